# Loop end and corner builders; connecting and inserting; edge spin and loop removal.
list(APPEND MW_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/builders_test.cpp)
