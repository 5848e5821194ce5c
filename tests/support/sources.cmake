# Test support: each owner lists its files in tests/support/<area>/sources.cmake.
foreach(area mesh scene script win shell memory files)
  include(${CMAKE_CURRENT_LIST_DIR}/${area}/sources.cmake OPTIONAL)
endforeach()
