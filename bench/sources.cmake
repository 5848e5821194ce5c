# Benchmarks: each area lists its files in bench/<area>/sources.cmake.
foreach(area support mesh view shell loops selection drawing topology texture)
  include(${CMAKE_CURRENT_LIST_DIR}/${area}/sources.cmake OPTIONAL)
endforeach()
