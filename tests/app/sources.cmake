# Tests of the command-line host: its camera, OBJ, output and sample parts compiled in, and mwhost run as a
# program.
set(MW_APP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/mwhost_testing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bakes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/camera_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/obj_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mwhost_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canvas_sample_test.cpp
  ${PROJECT_SOURCE_DIR}/app/mwhost/camera.cpp
  ${PROJECT_SOURCE_DIR}/app/mwhost/events.cpp
  ${PROJECT_SOURCE_DIR}/app/mwhost/obj_file.cpp
  ${PROJECT_SOURCE_DIR}/app/mwhost/options.cpp
  ${PROJECT_SOURCE_DIR}/app/mwhost/output.cpp
  ${PROJECT_SOURCE_DIR}/app/mwhost/picture.cpp
  ${PROJECT_SOURCE_DIR}/app/mwhost/samples.cpp
  ${PROJECT_SOURCE_DIR}/app/mwhost/text_file.cpp
)
