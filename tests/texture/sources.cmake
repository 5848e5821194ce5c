# Selection transfer between the mesh and a map channel.
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/uv_transfer_test.cpp)
# Bakers, selection to bitmap and texture wrap
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/baking_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/bakers_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/selection_bitmap_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/texture_wrap_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/canvas_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/wire_overlay_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/projection_test.cpp)
