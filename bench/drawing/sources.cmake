# Viewport picking and element queries.
list(APPEND MW_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/picking_bench.cpp)
