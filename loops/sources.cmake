# Loop end and corner builders; connecting and inserting; edge spin and loop removal.
list(APPEND MW_loops_SOURCES ${CMAKE_CURRENT_LIST_DIR}/recipe.cpp)
list(APPEND MW_loops_SOURCES ${CMAKE_CURRENT_LIST_DIR}/builders.cpp)
list(APPEND MW_loops_SOURCES ${CMAKE_CURRENT_LIST_DIR}/connections.cpp)
list(APPEND MW_loops_SOURCES ${CMAKE_CURRENT_LIST_DIR}/spin_removal.cpp)
# Edge-chain shaping: the chain framework, spline and line shaping, circle, relax and smooth.
list(APPEND MW_loops_SOURCES ${CMAKE_CURRENT_LIST_DIR}/chains.cpp)
list(APPEND MW_loops_SOURCES ${CMAKE_CURRENT_LIST_DIR}/splines.cpp)
list(APPEND MW_loops_SOURCES ${CMAKE_CURRENT_LIST_DIR}/shaping.cpp)
# Flow and spinners, regular polygon, symmetry, centring and rotation, quadrify, hiding.
list(APPEND MW_loops_SOURCES ${CMAKE_CURRENT_LIST_DIR}/flow.cpp)
list(APPEND MW_loops_SOURCES ${CMAKE_CURRENT_LIST_DIR}/spinners.cpp)
list(APPEND MW_loops_SOURCES ${CMAKE_CURRENT_LIST_DIR}/regular_polygon.cpp)
list(APPEND MW_loops_SOURCES ${CMAKE_CURRENT_LIST_DIR}/symmetry.cpp)
list(APPEND MW_loops_SOURCES ${CMAKE_CURRENT_LIST_DIR}/centring.cpp)
list(APPEND MW_loops_SOURCES ${CMAKE_CURRENT_LIST_DIR}/quadrify.cpp)
list(APPEND MW_loops_SOURCES ${CMAKE_CURRENT_LIST_DIR}/hiding.cpp)
