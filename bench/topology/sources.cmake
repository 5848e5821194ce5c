# Topology generators: every generator at 100k and 1M faces.
list(APPEND MW_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/generators_bench.cpp)
