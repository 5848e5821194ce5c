list(APPEND MW_TEST_SUPPORT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/builders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/difference.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trimesh_compare.cpp
)
