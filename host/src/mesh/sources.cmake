list(APPEND MW_HOST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/compaction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/in_place_paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mnmesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/topology.cpp
  ${CMAKE_CURRENT_LIST_DIR}/topology_in_place.cpp
  ${CMAKE_CURRENT_LIST_DIR}/walks.cpp
)
