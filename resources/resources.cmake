# The cursor resource table compiled into the plug-in.
add_library(mw_resources OBJECT ${PROJECT_SOURCE_DIR}/resources/resource_table.cpp)
target_link_libraries(mw_resources PUBLIC mw_host)
mw_target_flags(mw_resources)
