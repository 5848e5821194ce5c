# Ray and line intersection queries, quick-info dialogs, face creation.
list(APPEND MW_drawing_SOURCES ${CMAKE_CURRENT_LIST_DIR}/help_dialogs.cpp)
list(APPEND MW_drawing_SOURCES ${CMAKE_CURRENT_LIST_DIR}/intersections.cpp)
list(APPEND MW_drawing_SOURCES ${CMAKE_CURRENT_LIST_DIR}/face_creation.cpp)
# The pick session; viewport picking; element queries and the flow target; geometry edits.
list(APPEND MW_drawing_SOURCES ${CMAKE_CURRENT_LIST_DIR}/pick_session.cpp)
list(APPEND MW_drawing_SOURCES ${CMAKE_CURRENT_LIST_DIR}/picking.cpp)
list(APPEND MW_drawing_SOURCES ${CMAKE_CURRENT_LIST_DIR}/queries.cpp)
list(APPEND MW_drawing_SOURCES ${CMAKE_CURRENT_LIST_DIR}/edits.cpp)
# Loop placing and sliding, surface growing, interactive move and shift.
list(APPEND MW_drawing_SOURCES ${CMAKE_CURRENT_LIST_DIR}/slide.cpp)
list(APPEND MW_drawing_SOURCES ${CMAKE_CURRENT_LIST_DIR}/surface.cpp)
list(APPEND MW_drawing_SOURCES ${CMAKE_CURRENT_LIST_DIR}/move.cpp)
