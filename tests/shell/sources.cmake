list(APPEND MW_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/registry_test.cpp
)
