list(APPEND MW_HOST_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/mnmesh_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recipes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/topology_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trimesh_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/walks_test.cpp
)
