list(APPEND MW_HOST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/edit_poly_modifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editable_poly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hold.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_change.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objects.cpp
)
