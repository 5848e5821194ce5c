# Topology generators: the skeleton, the relaxation, the tilings and the random merges, and all of
# them against their literal reference forms.
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/reference.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/reference_test.cpp)
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/generator_test.cpp)
