list(APPEND MW_BENCH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/mesh_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../tests/support/mesh/builders.cpp
)
