# Ray and line intersection queries, quick-info dialogs, face creation.
list(APPEND MW_drawing_SOURCES ${CMAKE_CURRENT_LIST_DIR}/help_dialogs.cpp)
list(APPEND MW_drawing_SOURCES ${CMAKE_CURRENT_LIST_DIR}/intersections.cpp)
list(APPEND MW_drawing_SOURCES ${CMAKE_CURRENT_LIST_DIR}/face_creation.cpp)
