# Generator skeleton, local sets and relaxation; deterministic tilings; random merges; strips; patches.
list(APPEND MW_topology_SOURCES ${CMAKE_CURRENT_LIST_DIR}/generator.cpp)
list(APPEND MW_topology_SOURCES ${CMAKE_CURRENT_LIST_DIR}/local_sets.cpp)
list(APPEND MW_topology_SOURCES ${CMAKE_CURRENT_LIST_DIR}/relaxation.cpp)
list(APPEND MW_topology_SOURCES ${CMAKE_CURRENT_LIST_DIR}/tilings.cpp)
list(APPEND MW_topology_SOURCES ${CMAKE_CURRENT_LIST_DIR}/merges.cpp)
list(APPEND MW_topology_SOURCES ${CMAKE_CURRENT_LIST_DIR}/strips.cpp)
list(APPEND MW_topology_SOURCES ${CMAKE_CURRENT_LIST_DIR}/patches.cpp)
