# The plug-in's resource table: the cursor files, embedded as byte arrays at build time.
set(MW_CURSOR_FILES
  ${PROJECT_SOURCE_DIR}/resources/cursor1.cur
  ${PROJECT_SOURCE_DIR}/resources/cursor2.cur
)
set(MW_RESOURCE_DATA ${PROJECT_BINARY_DIR}/generated/resource_data.cpp)
add_custom_command(
  OUTPUT ${MW_RESOURCE_DATA}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${MW_RESOURCE_DATA} "-DINPUTS=${MW_CURSOR_FILES}"
          -P ${PROJECT_SOURCE_DIR}/resources/embed.cmake
  DEPENDS ${MW_CURSOR_FILES} ${PROJECT_SOURCE_DIR}/resources/embed.cmake
  COMMENT "Embedding the cursor resources"
  VERBATIM)

add_library(mw_resources OBJECT ${PROJECT_SOURCE_DIR}/resources/resource_table.cpp ${MW_RESOURCE_DATA})
target_link_libraries(mw_resources PUBLIC mw_host)
mw_target_flags(mw_resources)
mw_plugin_flags(mw_resources)
