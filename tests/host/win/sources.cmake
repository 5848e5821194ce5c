list(APPEND MW_HOST_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/message_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_mode_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cursor_follow_test.cpp
)
