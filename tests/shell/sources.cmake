list(APPEND MW_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/registry_test.cpp
)
list(APPEND MW_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/algebra_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/selection_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/restore_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/redo_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_undo_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/topology_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewport_test.cpp
)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/tracking_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/robustness_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/interrupt_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/allocation_failure_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_call_test.cpp)
