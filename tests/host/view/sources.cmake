list(APPEND MW_HOST_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/viewport_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_draw_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lazy_redraw_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_fuzz_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spline_test.cpp
)
