// Reading and writing a mesh's selected flags by level in tests.
#pragma once

#include "host/core/bitarray.h"
#include "host/mesh/mnmesh.h"

// The selected flags of one level (1 vertex, 2 edge, 3 face) as a set of the level's count.
inline BitArray FlagsOf(const MNMesh& m, int level) {
    BitArray s;
    if (level == 1) m.getVerticesByFlag(s, MN_SEL);
    if (level == 2) m.getEdgesByFlag(s, MN_SEL);
    if (level == 3) m.getFacesByFlag(s, MN_SEL);
    return s;
}

// Writes the selected flags of one level straight into the mesh (the state a user left); bits
// past the end of `s` clear.
inline void SetFlags(MNMesh& m, int level, const BitArray& s) {
    if (level == 1)
        for (int i = 0; i < m.numv; ++i) m.v[static_cast<size_t>(i)].SetFlag(MN_SEL, s.Test(i));
    if (level == 2)
        for (int i = 0; i < m.nume; ++i) m.e[static_cast<size_t>(i)].SetFlag(MN_SEL, s.Test(i));
    if (level == 3)
        for (int i = 0; i < m.numf; ++i) m.f[static_cast<size_t>(i)].SetFlag(MN_SEL, s.Test(i));
}
