# Loop-building recipes: builders, connections, spin and removal.
list(APPEND MW_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/recipes_bench.cpp)
# Edge-chain shaping: the six loop-shaping tools and the chain ordering.
list(APPEND MW_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/shaping_bench.cpp)
# Flow and spinners, regular polygon, symmetry, centring and rotation, quadrify, hiding.
list(APPEND MW_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/flow_bench.cpp)
