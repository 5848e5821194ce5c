# The benchmarks' shared scenes, framing, calls and argument patterns.
list(APPEND MW_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_support.cpp)
