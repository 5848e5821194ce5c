list(APPEND MW_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/loop_pattern_bench.cpp)
list(APPEND MW_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/walk_fill_bench.cpp)
list(APPEND MW_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/shape_random_bench.cpp)
