# Viewport picking and element queries.
list(APPEND MW_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/picking_bench.cpp)
# Geometry edits.
list(APPEND MW_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/edits_bench.cpp)
# Loop placing and sliding, surface growing, border-triangle cleanup, move and shift.
list(APPEND MW_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/drag_bench.cpp)
# Ray and line intersection queries.
list(APPEND MW_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/intersections_bench.cpp)
