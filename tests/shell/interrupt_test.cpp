// The long loops of the tools stop at the host's interrupt: a call interrupted at the first, a
// middle or the last of the checks it makes ends with the script interrupt, and cancelling the
// statement's hold gives back the mesh and every level's selection, with no bitmap shown or left
// behind; a call that is never interrupted gives the result it gives without the hook.
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/bitmap/bitmap.h"
#include "host/script/thread.h"
#include "hostctl/script.h"
#include "hostctl/view.h"
#include "loops/loops.h"
#include "tests/topology/topology_testing.h"
#include "texture/texture.h"
#include "topology/topology.h"

namespace {

using topotest::MeshText;

struct LoopCase {
    const char* name;
    std::function<MNMesh()> mesh;
    int level;
    std::function<void(MNMesh&)> select;
    std::function<Value*(const HostCtlEditScene&)> call;
};

Value* Run(PrimitiveFn fn, std::vector<Value*> args) {
    return fn(args.empty() ? nullptr : args.data(), static_cast<int>(args.size()));
}

MNMesh GridWithMap(int n) {
    MNMesh m = MakeQuadGrid(n, n, 1.0f / static_cast<float>(n));
    m.InitMap(1);
    return m;
}

// A torus with map channel 1 (positions as UVs): opposite-facing vertices for the thickness.
MNMesh TorusWithMap() {
    MNMesh m = MakeTorus(24, 12);
    m.InitMap(1);
    return m;
}

void SelectAll(MNMesh& m, int level) {
    const int n = level == 1 ? m.numv : (level == 2 ? m.nume : m.numf);
    BitArray all(n);
    all.SetAll();
    SetFlags(m, level, all);
}

Value* NodeArg(const HostCtlEditScene& s) { return new NodeValue(s.node); }

// The tri-planar image of the texture wrap, written afresh for each run (a gradient of 16 x 16).
std::string WrapImagePath() { return ::testing::TempDir() + "mw_interrupt_wrap_" + std::to_string(getpid()) + ".png"; }
std::string WrapImage() {
    return WriteTestPng(WrapImagePath(), 16, 16, [](int x, int y) {
        return BMM_Color_fl(static_cast<float>(x) / 16.0f, static_cast<float>(y) / 16.0f, 0.5f, 1.0f);
    });
}

const LoopCase kLoops[] = {
    {"RelaxSweeps", [] { return MakeJitteredGrid(16, 16); }, 1, [](MNMesh& m) { SelectAll(m, 1); },
     [](const HostCtlEditScene&) { return Run(MeshWTopoRelax, {Int(12)}); }},
    // The permutation visits, the patches' growth and the relaxation after the removal.
    {"TatterGrowthAndRelax", [] { return MakeQuadGrid(24, 24); }, 0, nullptr,
     [](const HostCtlEditScene&) { return Run(MeshWTopoTatter, {Bool(false), Int(3), Int(4), Int(3)}); }},
    {"TwosVisits", [] { return MakeQuadGrid(24, 24); }, 0, nullptr,
     [](const HostCtlEditScene&) { return Run(MeshWTopoTwos, {Bool(false)}); }},
    {"InsertVertCount", [] { return MakeQuadGrid(3, 3); }, 2,
     [](MNMesh& m) { SetFlags(m, 2, MakeBits(m.nume, {0, 5})); },
     [](const HostCtlEditScene&) { return Run(MeshWInsertVert, {Int(6)}); }},
    // The raster's rows, border growth and the copy into the bitmap.
    {"CavityBakeRows", [] { return GridWithMap(8); }, 0, nullptr,
     [](const HostCtlEditScene& s) {
         return Run(MeshWCavityMap, {NodeArg(s), Int(64), Int(64), Int(1), Int(1), Int(3)});
     }},
    // The thickness search, vertex by vertex on the calling thread.
    {"SubSurfaceThickness", TorusWithMap, 0, nullptr,
     [](const HostCtlEditScene& s) {
         return Run(MeshWSubSurfaceMap, {NodeArg(s), Int(16), Int(16), Int(1), Int(2), Int(0)});
     }},
    {"TextureWrapRows", [] { return GridWithMap(8); }, 0, nullptr,
     [](const HostCtlEditScene& s) {
         return Run(MeshWTextureWrap, {NodeArg(s), Int(64), Int(64), Int(1), new String(WrapImage()),
                                       new Point3Value(Point3(1, 1, 1)), new Point3Value(Point3(0, 0, -1)),
                                       new Float(1.0f), Int(2), NodeArg(s)});
     }},
    {"SelToBitmapRows", [] { return GridWithMap(8); }, 3, [](MNMesh& m) { SelectAll(m, 3); },
     [](const HostCtlEditScene& s) {
         return Run(MeshWSelToBitmap, {NodeArg(s), Int(96), Int(96), Int(1), Int(0), &undefined});
     }},
};

// What one run of a case leaves.
struct Outcome {
    bool interrupted = false;
    long long checks = 0;
    std::string before, after;  // the mesh text before the call and after the hold's end
    Value* result = nullptr;
    size_t shown = 0;
    int liveBitmapsBefore = 0, liveBitmapsAfter = 0;
};

class ToolLoopInterruptTest : public EditedObjectTest {
protected:
    void TearDown() override {
        HostCtlInterruptAtCheck(0);
        HostCtlClearInterruptRequest();
        ScriptClearInterrupts();
        std::remove(WrapImagePath().c_str());
        EditedObjectTest::TearDown();
    }

    // A fresh scene of the case, the call inside a hold with the interrupt requested at check
    // `at` (0: never); an interrupted call's hold is cancelled, as a failed statement's is.
    Outcome RunCase(const LoopCase& c, long long at) {
        HostCtlReset();
        const HostCtlEditScene& scene = Build(c.mesh());
        Mesh().selLevel = c.level;
        if (c.select) c.select(Mesh());
        HostCtlSetRandomSeed(7);
        Outcome o;
        o.before = MeshText(Mesh());
        o.liveBitmapsBefore = HostCtlLiveBitmapCount();
        HostCtlBeginHold();
        HostCtlInterruptAtCheck(at);
        try {
            o.result = c.call(scene);
        } catch (const SignalException&) {
            o.interrupted = true;
        }
        o.checks = HostCtlInterruptChecks();
        HostCtlInterruptAtCheck(0);
        if (o.interrupted) {
            HostCtlCancelHold();
            HostCtlClearInterruptRequest();
            ScriptClearInterrupts();
        } else {
            HostCtlAcceptHold(c.name);
        }
        o.after = MeshText(Mesh());
        o.shown = HostCtlShownBitmaps().size();
        o.liveBitmapsAfter = HostCtlLiveBitmapCount();
        EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
        return o;
    }
};

TEST_P(ToolLoopInterruptTest, AnInterruptAtTheStartMiddleOrEndUndoesTheCall) {
    for (const LoopCase& c : kLoops) {
        SCOPED_TRACE(c.name);
        const Outcome plain = RunCase(c, 0);
        ASSERT_FALSE(plain.interrupted);
        ASSERT_GE(plain.checks, 3) << "the loops look for the interrupt as they go";
        for (const long long at : {1LL, (plain.checks + 1) / 2, plain.checks}) {
            SCOPED_TRACE("interrupted at check " + std::to_string(at) + " of " + std::to_string(plain.checks));
            const Outcome o = RunCase(c, at);
            EXPECT_TRUE(o.interrupted);
            EXPECT_EQ(o.checks, at) << "the call ends at the check that saw the interrupt";
            EXPECT_EQ(o.after, o.before);
            EXPECT_EQ(o.shown, 0u);
            EXPECT_EQ(o.liveBitmapsAfter, o.liveBitmapsBefore);
        }
        // Armed beyond the last check: never interrupted, the same result.
        const Outcome late = RunCase(c, plain.checks + 1);
        EXPECT_FALSE(late.interrupted);
        EXPECT_EQ(late.result, plain.result);
        EXPECT_EQ(late.after, plain.after);
        EXPECT_EQ(late.shown, plain.shown);
    }
}

// The relax case moves vertices (a regular grid's relaxation would change nothing).
TEST_P(ToolLoopInterruptTest, TheRelaxCaseMovesVertices) {
    const Outcome plain = RunCase(kLoops[0], 0);
    ASSERT_FALSE(plain.interrupted);
    EXPECT_NE(plain.after, plain.before);
}

// An interrupt already requested before the call (Ctrl+C while the statement starts) ends it at
// its first check.
TEST_P(ToolLoopInterruptTest, ARequestMadeBeforeTheCallStopsItAtTheFirstCheck) {
    const LoopCase& relax = kLoops[0];
    HostCtlReset();
    Build(relax.mesh());
    Mesh().selLevel = relax.level;
    relax.select(Mesh());
    const std::string before = MeshText(Mesh());
    HostCtlBeginHold();
    HostCtlRequestInterrupt();
    HostCtlInterruptAtCheck(0);
    EXPECT_THROW(relax.call(Scene()), SignalException);
    EXPECT_EQ(HostCtlInterruptChecks(), 1);
    HostCtlCancelHold();
    EXPECT_EQ(MeshText(Mesh()), before);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, ToolLoopInterruptTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
