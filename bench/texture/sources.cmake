list(APPEND MW_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/uv_transfer_bench.cpp)
