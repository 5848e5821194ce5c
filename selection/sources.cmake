list(APPEND MW_selection_SOURCES ${CMAKE_CURRENT_LIST_DIR}/loop_ring.cpp)
list(APPEND MW_selection_SOURCES ${CMAKE_CURRENT_LIST_DIR}/patterns.cpp)
list(APPEND MW_selection_SOURCES ${CMAKE_CURRENT_LIST_DIR}/topology.cpp)
list(APPEND MW_selection_SOURCES ${CMAKE_CURRENT_LIST_DIR}/indices.cpp)
