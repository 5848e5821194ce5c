// The selection tools' test helpers over the shared scene fixture: the mesh's level set at
// build, selections set and read as flags, script calls and host call trace counts. Also
// grid-coordinate set builders, so that expected selections are written as shapes rather than
// index lists.
#pragma once

#include <functional>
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
#include "mesh/selection_flags.h"
#include "scene/scene_fixture.h"
#include "script/values.h"
#include "shell/tool_state.h"

namespace seltest {

// ---- grid shapes ------------------------------------------------------------------------------
// For MakeQuadGrid(w, h): vertex (i, j) is j * (w + 1) + i, face (i, j) is j * w + i.

inline BitArray GridVertSet(const MNMesh& m, int w, const std::function<bool(int, int)>& pred) {
    BitArray s(m.numv);
    for (int v = 0; v < m.numv; ++v)
        if (pred(v % (w + 1), v / (w + 1))) s.Set(v);
    return s;
}

inline BitArray GridFaceSet(const MNMesh& m, int w, const std::function<bool(int, int)>& pred) {
    BitArray s(m.numf);
    for (int f = 0; f < m.numf; ++f)
        if (pred(f % w, f / w)) s.Set(f);
    return s;
}

// Edges by their lower-left end (i, j) and direction: horizontal (to (i + 1, j)) or vertical
// (to (i, j + 1)).
inline BitArray GridEdgeSet(const MNMesh& m, int w,
                            const std::function<bool(int i, int j, bool horizontal)>& pred) {
    BitArray s(m.nume);
    for (int e = 0; e < m.nume; ++e) {
        const MNEdge& ed = m.e[static_cast<size_t>(e)];
        if (ed.GetFlag(MN_DEAD)) continue;
        const int a = ed.v1 < ed.v2 ? ed.v1 : ed.v2;
        const int b = ed.v1 < ed.v2 ? ed.v2 : ed.v1;
        const int ai = a % (w + 1), aj = a / (w + 1);
        const bool horizontal = b == a + 1;
        if (pred(ai, aj, horizontal)) s.Set(e);
    }
    return s;
}

inline std::string Indices(const BitArray& s) {
    std::string out = "{";
    for (int i = s.NextSet(0); i >= 0; i = s.NextSet(i + 1)) out += (out.size() > 1 ? "," : "") + std::to_string(i);
    return out + "}";
}

// ---- the fixture ------------------------------------------------------------------------------

// The shared scene fixture (both kinds of edited object) with the mesh's selection level set,
// tool state reset and selection and trace helpers.
class EditSceneTest : public EditedObjectTest {
protected:
    void SetUp() override {
        EditedObjectTest::SetUp();
        ResetToolState();
    }

    // Builds the scene over `m` at `level`; the trace starts empty.
    void Build(const MNMesh& m, int level) {
        scene_ = &EditedObjectTest::Build(m);
        mesh().selLevel = level;
    }
    MNMesh& mesh() { return Mesh(); }
    SceneNode* node() { return scene_->node; }

    void Select(int level, const BitArray& s) { SetFlags(mesh(), level, s); }
    BitArray Selected(int level) { return FlagsOf(mesh(), level); }

    static int TraceCount(const std::string& prefix) { return static_cast<int>(TraceWithPrefix(prefix).size()); }
    // Refreshes of the edited object since the scene was built.
    int Refreshes() const { return TraceCount(IsModifier() ? "RefreshPolyModifier" : "RefreshPolyObject"); }
    // Selection write-backs (SetModifierSelection, or the selection signal of ApplySelection).
    int SelectionWrites() const {
        return TraceCount(IsModifier() ? "SetModifierSelection" : "NotifyPolyChanged 16");
    }

    void ExpectSound() { EXPECT_EQ(MeshIntegrityReport(mesh()), ""); }

private:
    HostCtlEditScene* scene_ = nullptr;
};

#define SELTEST_BOTH_KINDS(suite) \
    INSTANTIATE_TEST_SUITE_P(BothKinds, suite, ::testing::ValuesIn(AllEditKinds()), EditKindParamName)

// Calls a script function with the given arguments.


}  // namespace seltest
