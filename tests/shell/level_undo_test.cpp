// The sub-object level is not an undo step: after a call that switches levels (for good, or on
// its way, as the modifier's tessellating generators do), undo and redo leave the level where the
// call left it, while the mesh and every level's selection go back and forth exactly. Both kinds
// of edited object.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "host/mesh/mnmesh.h"
#include "hostctl/scene.h"
#include "mesh/builders.h"
#include "mesh/difference.h"
#include "scene/scene_fixture.h"
#include "script/script_support.h"

namespace {

struct LevelCase {
    const char* name;
    int startLevel;             // the mesh's level before the call
    std::vector<int> selected;  // selected at that level (0-based)
    const char* call;           // one statement
    int objectLeft, modifierLeft;  // the level the call leaves on each kind
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

const LevelCase kCases[] = {
    // The modifier tessellates at face level and goes back to where it started.
    {"TopoEdgeDir", MNM_SL_OBJECT, {}, "MeshWTopoEdgeDir false", MNM_SL_OBJECT, MNM_SL_OBJECT},
    // The modifier tessellates at face level and stays there.
    {"TopoChaos", MNM_SL_EDGE, {}, "MeshWTopoChaos false", MNM_SL_EDGE, MNM_SL_FACE},
    {"InsertVert", MNM_SL_EDGE, {5}, "MeshWInsertVert 2", MNM_SL_VERTEX, MNM_SL_VERTEX},
    {"OutlineFacesToEdges", MNM_SL_FACE, {4}, "MeshWOutline true", MNM_SL_EDGE, MNM_SL_EDGE},
    // The modifier divides at edge level.
    {"DivideEdge", MNM_SL_VERTEX, {2}, "MeshWDivideEdge 5 0.5", MNM_SL_VERTEX, MNM_SL_EDGE},
};

class LevelUndoTest : public SceneFixture,
                      public ::testing::WithParamInterface<std::tuple<HostCtlEditKind, LevelCase>> {};

// The mesh with its level set to `level`, so that states are compared without it.
MNMesh AtLevel(MNMesh m, int level) {
    m.selLevel = level;
    return m;
}

TEST_P(LevelUndoTest, UndoAndRedoLeaveTheLevelTheCallLeft) {
    const HostCtlEditKind kind = std::get<0>(GetParam());
    const LevelCase& c = std::get<1>(GetParam());
    MNMesh start = MakeQuadGrid(3, 3);
    start.selLevel = c.startLevel;
    for (int i : c.selected) {
        if (c.startLevel == MNM_SL_VERTEX) start.v[static_cast<size_t>(i)].SetFlag(MN_SEL);
        if (c.startLevel == MNM_SL_EDGE) start.e[static_cast<size_t>(i)].SetFlag(MN_SEL);
        if (c.startLevel == MNM_SL_FACE) start.f[static_cast<size_t>(i)].SetFlag(MN_SEL);
    }
    Build(start, kind);
    const MNMesh before = Mesh();
    HostCtlBeginHold();
    const ScriptRun run = RunScript(c.call);
    ASSERT_TRUE(run.ok) << run.error;
    HostCtlAcceptHold(c.name);
    const int left = kind == HostCtlEditKind::kEditPolyModifier ? c.modifierLeft : c.objectLeft;
    ASSERT_EQ(Mesh().selLevel, left);
    const MNMesh after = Mesh();
    ASSERT_NE(MeshDifference(AtLevel(before, left), after), "") << "the call changed nothing";

    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Mesh().selLevel, left);
    EXPECT_EQ(MeshDifference(AtLevel(before, left), Mesh()), "");
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(Mesh().selLevel, left);
    EXPECT_EQ(MeshDifference(after, Mesh()), "");

    // A level chosen between the steps stays through both.
    ASSERT_TRUE(HostCtlUndo());
    Mesh().selLevel = MNM_SL_FACE;
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(Mesh().selLevel, MNM_SL_FACE);
    EXPECT_EQ(MeshDifference(AtLevel(after, MNM_SL_FACE), Mesh()), "");
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Mesh().selLevel, MNM_SL_FACE);
    EXPECT_EQ(MeshDifference(AtLevel(before, MNM_SL_FACE), Mesh()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Tools, LevelUndoTest, ::testing::Combine(::testing::ValuesIn(AllEditKinds()), ::testing::ValuesIn(kCases)),
    [](const ::testing::TestParamInfo<std::tuple<HostCtlEditKind, LevelCase>>& i) {
        return std::string(HostCtlEditKindName(std::get<0>(i.param))) + std::get<1>(i.param).name;
    });

}  // namespace
