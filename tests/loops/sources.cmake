# Loop end and corner builders; connecting and inserting; edge spin and loop removal.
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/builders_test.cpp)
# Edge-chain shaping: the chain framework, spline and line shaping, circle, relax and smooth.
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/chains_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/splines_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/shaping_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/connections_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/spin_removal_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/recipe_calls_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/recipe_test.cpp)
# Flow and spinners, regular polygon, symmetry, centring and rotation, quadrify, hiding.
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/flow_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/spinners_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/regular_polygon_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/symmetry_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/centring_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/quadrify_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/hiding_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/flow_script_test.cpp)
