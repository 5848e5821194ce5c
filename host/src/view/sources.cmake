# Viewports, bitmaps and splines of the stand-in host.
list(APPEND MW_HOST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/viewport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_draw.cpp
  ${PROJECT_SOURCE_DIR}/host/src/bitmap/bitmap.cpp
  ${PROJECT_SOURCE_DIR}/host/src/bitmap/image_files.cpp
  ${PROJECT_SOURCE_DIR}/host/src/spline/spline.cpp
)

# Image files go through stb: the system's prebuilt library where it fits the target, otherwise
# the implementation compiled once from the headers.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  find_library(MW_STB_LIBRARY NAMES stb)
endif()
if(MW_STB_LIBRARY)
  list(APPEND MW_HOST_LIBRARIES ${MW_STB_LIBRARY})
else()
  list(APPEND MW_HOST_SOURCES ${PROJECT_SOURCE_DIR}/host/src/bitmap/stb_impl.cpp)
  # Third-party code: no project warnings, no sanitizer aborts on its integer idioms.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/host/src/bitmap/stb_impl.cpp PROPERTIES
                              COMPILE_OPTIONS "-w;-fno-sanitize=undefined")
endif()
