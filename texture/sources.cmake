# Selection transfer between the mesh and a map channel.
list(APPEND MW_texture_SOURCES ${CMAKE_CURRENT_LIST_DIR}/uv_transfer.cpp)
# Bakers, selection to bitmap and texture wrap
list(APPEND MW_texture_SOURCES ${CMAKE_CURRENT_LIST_DIR}/baking.cpp)
list(APPEND MW_texture_SOURCES ${CMAKE_CURRENT_LIST_DIR}/bakers.cpp)
list(APPEND MW_texture_SOURCES ${CMAKE_CURRENT_LIST_DIR}/thickness.cpp)
list(APPEND MW_texture_SOURCES ${CMAKE_CURRENT_LIST_DIR}/selection_bitmap.cpp)
list(APPEND MW_texture_SOURCES ${CMAKE_CURRENT_LIST_DIR}/texture_wrap.cpp)
