set(MW_SHELL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/exports.cpp
)
set(MW_REGISTRY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/registry.cpp
)
# Poly toolkit: frame and write-backs, selection algebra, undo records, shared operations.
list(APPEND MW_SHELL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/algebra.cpp
  ${CMAKE_CURRENT_LIST_DIR}/arguments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/restore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_call.cpp
  ${CMAKE_CURRENT_LIST_DIR}/selection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tool_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/topology.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewport.cpp
)
# Mouse tracking command mode.
list(APPEND MW_SHELL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/tracking.cpp)
