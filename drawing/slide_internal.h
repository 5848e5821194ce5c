// The collected slide loop as tests see it: the loop vertices and the two sides' cross edges
// that MeshWSlideLoopCollect left in the slide state.
#pragma once

#include <vector>

#include "host/core/bitarray.h"

namespace drawing_detail {

struct CollectedSlideLoop {
    std::vector<int> loopVerts;  // ascending
    BitArray sideEdges1;         // cross edges on the side of the anchor's lower side neighbour
    BitArray sideEdges2;         // cross edges on the other side
};

// A copy of the slide state's loop; plug-in code never calls it.
CollectedSlideLoop CollectedSlideLoopForTests();

}  // namespace drawing_detail
