# Tests of the command-line host: the OBJ reader and writer compiled in, and mwhost run as a
# program.
set(MW_APP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/mwhost_testing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/obj_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mwhost_test.cpp
  ${PROJECT_SOURCE_DIR}/app/mwhost/obj_file.cpp
)
