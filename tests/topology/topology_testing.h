// Test helpers of the topology generators: a whole-mesh text for exact comparison, the scene
// fixture with selection helpers, and one run of a script function on a fresh scene.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/bitarray.h"
#include "host/core/trace.h"
#include "host/mesh/mnmesh.h"
#include "host/script/value.h"
#include "hostctl/hostctl.h"
#include "hostctl/mesh.h"
#include "hostctl/scene.h"
#include "mesh/builders.h"
#include "mesh/selection_flags.h"
#include "scene/scene_fixture.h"
#include "script/values.h"

namespace topotest {

// Every count, position (bit for bit), flag word, edge and face of the mesh as text.
inline std::string MeshText(const MNMesh& m) {
    std::ostringstream o;
    o << "v" << m.numv << " e" << m.nume << " f" << m.numf << " level " << m.selLevel << "\n";
    for (int i = 0; i < m.numv; ++i) {
        const MNVert& v = m.v[static_cast<size_t>(i)];
        uint32_t b[3];
        std::memcpy(&b[0], &v.p.x, 4);
        std::memcpy(&b[1], &v.p.y, 4);
        std::memcpy(&b[2], &v.p.z, 4);
        o << "v" << i << " " << std::hex << b[0] << " " << b[1] << " " << b[2] << std::dec << " ("
          << v.p.x << "," << v.p.y << "," << v.p.z << ") fl " << v.flags << "\n";
    }
    for (int i = 0; i < m.nume; ++i) {
        const MNEdge& e = m.e[static_cast<size_t>(i)];
        o << "e" << i << " " << e.v1 << "-" << e.v2 << " f " << e.f1 << "," << e.f2 << " fl " << e.flags << "\n";
    }
    for (int i = 0; i < m.numf; ++i) {
        const MNFace& f = m.f[static_cast<size_t>(i)];
        o << "f" << i << " fl " << f.flags << " :";
        for (int k = 0; k < f.deg; ++k) o << " " << f.vtx[k] << "/" << f.edg[k];
        o << "\n";
    }
    return o.str();
}

// The area of a planar face.
inline float FaceArea(const MNMesh& m, int f) { return 0.5f * m.GetFaceNormal(f, false).Length(); }

// Face areas of a unit grid rounded to whole cells, sorted.
inline std::vector<int> CellCounts(const MNMesh& m) {
    std::vector<int> out;
    for (int f = 0; f < m.numf; ++f) out.push_back(static_cast<int>(std::lround(FaceArea(m, f))));
    std::sort(out.begin(), out.end());
    return out;
}

// The start of a run: a mesh with its level and the selection of each level.
struct Start {
    MNMesh mesh;
    int level = 0;
    BitArray sel[4];
};

inline Start StartOf(const MNMesh& m, int level = 0) {
    Start s;
    s.mesh = m;
    s.level = level;
    return s;
}

// What a run leaves: the mesh text, its result and the host call trace.
struct Outcome {
    std::string mesh;
    std::string result;
    std::vector<std::string> trace;
};

// The arguments of a call, made after the host reset that a fresh scene starts with.
using ArgMaker = std::function<std::vector<Value*>()>;

// Runs `fn` on a fresh scene of the kind over the start, with the host's random sequence
// seeded by `seed`.
inline Outcome RunOnFreshScene(const Start& s, HostCtlEditKind kind, uint32_t seed, PrimitiveFn fn,
                               const ArgMaker& makeArgs) {
    HostCtlReset();
    HostCtlEditScene scene = HostCtlBuildEditScene(s.mesh, kind);
    MNMesh& m = *scene.mesh;
    m.selLevel = s.level;
    for (int level = 1; level <= 3; ++level)
        if (s.sel[level].GetSize() > 0) SetFlags(m, level, s.sel[level]);
    HostCtlSetRandomSeed(seed);
    HostTraceClear();
    Outcome o;
    Value* r = Call(fn, makeArgs());
    o.result = r == &ok ? "ok" : (r == &undefined ? "undefined" : "other");
    o.mesh = MeshText(m);
    o.trace = HostTraceRecords();
    EXPECT_EQ(MeshIntegrityReport(m), "");
    return o;
}

// The shared scene fixture, parameterised over both kinds of edited object, with selection
// helpers.
class TopologyTest : public EditedObjectTest {
protected:
    // A fresh host each time, so that a test may build several scenes in turn.
    void Build(const MNMesh& m, int level = 0, bool openHold = false) {
        HostCtlReset();
        EditedObjectTest::Build(m, openHold);
        mesh().selLevel = level;
    }
    MNMesh& mesh() { return Mesh(); }
    void Select(int level, const BitArray& s) { SetFlags(mesh(), level, s); }
    BitArray Selected(int level) { return FlagsOf(mesh(), level); }
    void ExpectSound() { EXPECT_EQ(MeshIntegrityReport(mesh()), ""); }
};

#define TOPOTEST_BOTH_KINDS(suite) \
    INSTANTIATE_TEST_SUITE_P(BothKinds, suite, ::testing::ValuesIn(AllEditKinds()), EditKindParamName)

}  // namespace topotest
