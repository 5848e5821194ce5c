set(MW_LOADER_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/loader_test.cpp
)
# Small libraries the loader tests load besides the plug-in; see fixture_module.cpp.
set(MW_LOADER_FIXTURE_SOURCE ${CMAKE_CURRENT_LIST_DIR}/fixture_module.cpp)
set(MW_LOADER_FIXTURES probe refuses no_libinit throws bad_resources)
