# Edge-chain shaping: the six loop-shaping tools and the chain ordering.
list(APPEND MW_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/shaping_bench.cpp)
