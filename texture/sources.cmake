# Selection transfer between the mesh and a map channel.
list(APPEND MW_texture_SOURCES ${CMAKE_CURRENT_LIST_DIR}/uv_transfer.cpp)
# Bakers, selection to bitmap and texture wrap
list(APPEND MW_texture_SOURCES ${CMAKE_CURRENT_LIST_DIR}/baking.cpp)
list(APPEND MW_texture_SOURCES ${CMAKE_CURRENT_LIST_DIR}/bakers.cpp)
list(APPEND MW_texture_SOURCES ${CMAKE_CURRENT_LIST_DIR}/thickness.cpp)
# The thickness search runs on worker threads.
find_package(Threads REQUIRED)
list(APPEND MW_texture_LIBRARIES Threads::Threads)
list(APPEND MW_texture_SOURCES ${CMAKE_CURRENT_LIST_DIR}/selection_bitmap.cpp)
list(APPEND MW_texture_SOURCES ${CMAKE_CURRENT_LIST_DIR}/texture_wrap.cpp)
# The viewport canvas: setup, reference and brush, painting, gizmo and wire overlay.
list(APPEND MW_texture_SOURCES ${CMAKE_CURRENT_LIST_DIR}/canvas.cpp)
list(APPEND MW_texture_SOURCES ${CMAKE_CURRENT_LIST_DIR}/wire_overlay.cpp)
# Projection of the canvas into a texture.
list(APPEND MW_texture_SOURCES ${CMAKE_CURRENT_LIST_DIR}/projection.cpp)
