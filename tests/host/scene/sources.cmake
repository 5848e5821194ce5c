list(APPEND MW_HOST_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/edit_poly_modifier_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editable_poly_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hold_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interface_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_change_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_fixture_test.cpp
)
