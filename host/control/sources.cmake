# hostctl: each host area adds its control sources in host/control/src/<area>/sources.cmake.
set(MW_HOST_CONTROL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/src/hostctl.cpp)
foreach(area core script mesh scene view win loader)
  include(${CMAKE_CURRENT_LIST_DIR}/src/${area}/sources.cmake OPTIONAL)
endforeach()
