# Selection transfer between the mesh and a map channel.
list(APPEND MW_texture_SOURCES ${CMAKE_CURRENT_LIST_DIR}/uv_transfer.cpp)
