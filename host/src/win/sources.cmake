# Message queue, command modes and mouse dispatch of the stand-in host.
list(APPEND MW_HOST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_mode.cpp
)
