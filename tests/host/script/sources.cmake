list(APPEND MW_HOST_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/syntax_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interp_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/values_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_texts_test.cpp
)
