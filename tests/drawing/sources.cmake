# Ray and line intersection queries, quick-info dialogs, face creation.
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/help_dialogs_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/intersections_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/face_creation_test.cpp)
# Shared picking steps; viewport picking; element queries and the flow target; geometry edits.
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/picking_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/queries_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/edits_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/edit_calls_test.cpp)
# Loop placing and sliding, surface growing, interactive move and shift.
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/slide_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/surface_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/move_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/drag_protocol_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/literal_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/element_numbers_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/loop_rules_test.cpp)
