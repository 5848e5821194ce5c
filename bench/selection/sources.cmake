list(APPEND MW_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/loop_pattern_bench.cpp)
