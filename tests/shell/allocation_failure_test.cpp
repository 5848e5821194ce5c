// Memory running out inside a script function, called as scripts call it (the registered
// function): every allocation of the call is made to fail in turn. A call either ends as it does
// with enough memory, or the failure becomes a script error that names the function (undefined,
// with nothing shown or left behind, for the bakers and the canvas); no C++ exception text comes
// out, the function leaves no hold level open, and cancelling the statement's hold gives back the
// mesh and every level's selection.
#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "host/bitmap/bitmap.h"
#include "host/script/execute.h"
#include "host/undo/hold.h"
#include "hostctl/script.h"
#include "hostctl/view.h"
#include "memory/allocation_failure.h"
#include "shell/tool_state.h"
#include "tests/topology/topology_testing.h"

namespace {

using topotest::MeshText;

struct FailureCase {
    const char* name;  // the script function
    std::function<MNMesh()> mesh;
    int level;
    std::function<void(MNMesh&)> select;
    std::function<std::vector<Value*>(const HostCtlEditScene&)> args;
    bool refuses;  // a baker or canvas call: undefined instead of an error
};

MNMesh GridWithMap(int n) {
    MNMesh m = MakeQuadGrid(n, n, 1.0f / static_cast<float>(n));
    m.InitMap(1);
    return m;
}

// The brush image of the canvas case, one per test process.
std::string BrushPath() { return ::testing::TempDir() + "mw_allocation_brush_" + std::to_string(getpid()) + ".png"; }

void SelectEvery(MNMesh& m, int level, int step) {
    const int n = level == 1 ? m.numv : (level == 2 ? m.nume : m.numf);
    BitArray s(n);
    for (int i = 0; i < n; i += step) s.Set(i);
    SetFlags(m, level, s);
}

const FailureCase kCases[] = {
    {"MeshWTopoRelax", [] { return MakeJitteredGrid(3, 3); }, 1, [](MNMesh& m) { SelectEvery(m, 1, 1); },
     [](const HostCtlEditScene&) { return std::vector<Value*>{Int(2)}; }, false},
    {"MeshWTopoTwos", [] { return MakeQuadGrid(3, 3); }, 0, nullptr,
     [](const HostCtlEditScene&) { return std::vector<Value*>{Bool(false)}; }, false},
    {"MeshWInsertVert", [] { return MakeQuadGrid(2, 2); }, 2, [](MNMesh& m) { SelectEvery(m, 2, 5); },
     [](const HostCtlEditScene&) { return std::vector<Value*>{Int(2)}; }, false},
    {"MeshWGrowLoop", [] { return MakeQuadGrid(3, 3); }, 2, [](MNMesh& m) { SelectEvery(m, 2, 7); },
     [](const HostCtlEditScene&) { return std::vector<Value*>{Bool(true)}; }, false},
    {"MeshWCavityMap", [] { return GridWithMap(3); }, 0, nullptr,
     [](const HostCtlEditScene& s) {
         return std::vector<Value*>{new NodeValue(s.node), Int(16), Int(16), Int(1), Int(1), Int(2)};
     },
     true},
    {"MeshWSubSurfaceMap", [] { return GridWithMap(2); }, 0, nullptr,
     [](const HostCtlEditScene& s) {
         return std::vector<Value*>{new NodeValue(s.node), Int(8), Int(8), Int(1), Int(2), Int(1)};
     },
     true},
    {"MeshWVCSetup", [] { return GridWithMap(3); }, 0, nullptr,
     [](const HostCtlEditScene& s) {
         const std::string brush =
             WriteTestPng(BrushPath(), 4, 4, [](int, int) { return BMM_Color_fl(1, 1, 1, 1); });
         return std::vector<Value*>{new String(brush), Int(4), new NodeValue(s.node)};
     },
     true},
};

// What one call under a failing allocation left.
struct Outcome {
    Value* result = nullptr;
    std::string error;  // the script error's text, empty without one
    long long allocations = 0;
    std::string before, after;
    int nestingBefore = 0, nestingAfter = 0;
    size_t shown = 0;
    int liveBefore = 0, liveAfter = 0;
};

class AllocationFailureTest : public EditedObjectTest {
protected:
    void TearDown() override {
        FailAllocationAt(0);
        std::remove(BrushPath().c_str());
        EditedObjectTest::TearDown();
    }

    // A fresh scene of the case; the call inside a hold with allocation `at` failing (a huge
    // `at` only counts). A call that fails has its hold cancelled, as a failed statement's is.
    Outcome RunCase(const FailureCase& c, long long at) {
        HostCtlReset();
        ResetToolState();
        const HostCtlEditScene& scene = Build(c.mesh());
        Mesh().selLevel = c.level;
        if (c.select) c.select(Mesh());
        HostCtlSetRandomSeed(3);
        Primitive* p = dynamic_cast<Primitive*>(GlobalLookup(c.name));
        EXPECT_NE(p, nullptr) << c.name;
        Outcome o;
        if (!p) return o;
        std::vector<Value*> args = c.args(scene);
        o.before = MeshText(Mesh());
        o.liveBefore = HostCtlLiveBitmapCount();
        HostCtlBeginHold();
        o.nestingBefore = theHold.Nesting();
        FailAllocationAt(at);
        try {
            o.result = p->function()(args.empty() ? nullptr : args.data(), static_cast<int>(args.size()));
        } catch (const MAXScriptException& e) {
            o.error = e.message();
        }
        o.allocations = AllocationsCounted();
        FailAllocationAt(0);
        o.nestingAfter = theHold.Nesting();
        if (o.error.empty()) HostCtlAcceptHold(c.name);
        else HostCtlCancelHold();
        o.after = MeshText(Mesh());
        o.shown = HostCtlShownBitmaps().size();
        o.liveAfter = HostCtlLiveBitmapCount();
        EXPECT_EQ(MeshIntegrityReport(Mesh()), "");
        return o;
    }
};

TEST_P(AllocationFailureTest, EachFailingAllocationEndsTheCallCleanly) {
    for (const FailureCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Outcome plain = RunCase(c, 1LL << 62);
        ASSERT_EQ(plain.error, "");
        ASSERT_GT(plain.allocations, 0);
        // Every allocation in turn, or an even spread of 200 of them in a long call.
        const long long step = std::max(1LL, plain.allocations / 200);
        int failed = 0;
        for (long long at = 1; at <= plain.allocations; at += step) {
            SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(plain.allocations));
            const Outcome o = RunCase(c, at);
            EXPECT_EQ(o.nestingAfter, o.nestingBefore) << "a hold level of the function left open";
            if (c.refuses) {
                EXPECT_EQ(o.error, "");
                if (o.result == &undefined) {
                    ++failed;
                    EXPECT_EQ(o.shown, 0u);
                    EXPECT_EQ(o.liveAfter, o.liveBefore);
                } else {
                    EXPECT_EQ(o.result, plain.result);
                }
            } else if (!o.error.empty()) {
                ++failed;
                EXPECT_EQ(o.error, std::string(c.name) + ": not enough memory; nothing was changed");
                EXPECT_EQ(o.after, o.before);
            } else {
                EXPECT_EQ(o.result, plain.result);
            }
        }
        EXPECT_GT(failed, 0) << "no failing allocation reached the caller";
    }
}

// Through the interpreter, every allocation of the statement failing in turn: the listener
// shows the function's error where the failure was inside it, and never a C++ exception's text.
TEST_P(AllocationFailureTest, TheListenerNeverShowsACppExceptionText) {
    const char* statement = "MeshWTopoRelax 5";
    auto run = [&](long long at) {
        HostCtlReset();
        Build(MakeQuadGrid(3, 3));
        Mesh().selLevel = 1;
        SelectEvery(Mesh(), 1, 1);
        HostCtlListenerClear();
        FailAllocationAt(at);
        ExecuteMAXScriptScript(statement, false);
        const long long counted = AllocationsCounted();
        FailAllocationAt(0);
        return std::make_pair(HostCtlListenerText(), counted);
    };
    const long long total = run(1LL << 62).second;
    ASSERT_GT(total, 0);
    int named = 0;
    for (long long at = 1; at <= total; ++at) {
        SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(total));
        const std::string listener = run(at).first;
        EXPECT_EQ(listener.find("std::"), std::string::npos) << listener;
        EXPECT_EQ(listener.find("bad_alloc"), std::string::npos) << listener;
        // Without a hold around the statement nothing was recorded: the error claims no undo.
        EXPECT_EQ(listener.find("nothing was changed"), std::string::npos) << listener;
        if (listener.find("MeshWTopoRelax: not enough memory") != std::string::npos) ++named;
    }
    EXPECT_GT(named, 0);
}

// The vertex writes: a call whose allocation fails either changes nothing or gives its full
// result, whichever way the failure ends (a script error, or a write failure the tool reports and
// goes on from); undo gives back the mesh before it and redo the one after. On the modifier the
// writes from the second to the last share a record that only the last write puts.
const FailureCase kWriteCases[] = {
    {"MeshWRotateSel", [] { return MakeJitteredGrid(4, 4); }, 1, [](MNMesh& m) { SelectEvery(m, 1, 1); },
     [](const HostCtlEditScene&) {
         return std::vector<Value*>{new Float(30.0f), Int(1), new Point3Value(Point3(0, 0, 1))};
     },
     false},
    {"MeshWTopoRelax", [] { return MakeJitteredGrid(4, 4); }, 1, [](MNMesh& m) { SelectEvery(m, 1, 1); },
     [](const HostCtlEditScene&) { return std::vector<Value*>{Int(2)}; }, false},
};

TEST_P(AllocationFailureTest, AFailingVertexWriteChangesNothing) {
    for (const FailureCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        const Outcome plain = RunCase(c, 1LL << 62);
        ASSERT_EQ(plain.error, "");
        ASSERT_NE(plain.after, plain.before) << "the call moves vertices";
        int unchanged = 0;
        for (long long at = 1; at <= plain.allocations; ++at) {
            SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(plain.allocations));
            const Outcome o = RunCase(c, at);
            if (o.after == o.before) {
                ++unchanged;
                continue;
            }
            ASSERT_EQ(o.after, plain.after);
            ASSERT_TRUE(HostCtlUndo());
            EXPECT_EQ(MeshText(Mesh()), o.before);
            ASSERT_TRUE(HostCtlRedo());
            EXPECT_EQ(MeshText(Mesh()), o.after);
        }
        EXPECT_GT(unchanged, 0) << "no failing allocation stopped the call";
    }
}

// A failure caught by the script: what the function had put into the statement's hold is undone,
// so the statement, its hold accepted, ends at the start or at the full result, and undo gives
// back the start.
TEST_P(AllocationFailureTest, ACaughtFailureKeepsNothingOfTheCall) {
    const std::string statement = "try (MeshWTopoTwos false) catch (print \"caught\")";
    auto run = [&](long long at) {
        HostCtlReset();
        ResetToolState();
        Build(MakeQuadGrid(3, 3));
        HostCtlSetRandomSeed(3);
        const std::string before = MeshText(Mesh());
        HostCtlListenerClear();
        HostCtlBeginHold();
        FailAllocationAt(at);
        ExecuteMAXScriptScript(statement, false);
        const long long counted = AllocationsCounted();
        FailAllocationAt(0);
        HostCtlAcceptHold("statement");
        return std::make_tuple(before, MeshText(Mesh()), HostCtlListenerText(), counted);
    };
    const auto [start, full, plainText, total] = run(1LL << 62);
    ASSERT_NE(full, start);
    ASSERT_EQ(plainText.find("caught"), std::string::npos);
    int caught = 0;
    for (long long at = 1; at <= total; ++at) {
        SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(total));
        const auto [before, after, listener, counted] = run(at);
        if (listener.find("caught") != std::string::npos) {
            ++caught;
            EXPECT_EQ(after, before);
        } else if (after != before) {
            EXPECT_EQ(after, full);
            ASSERT_TRUE(HostCtlUndo());
            EXPECT_EQ(MeshText(Mesh()), before);
        }
    }
    EXPECT_GT(caught, 0);
}

// The relax case moves vertices (a regular grid's relaxation would change nothing).
TEST_P(AllocationFailureTest, TheRelaxCaseMovesVertices) {
    const Outcome plain = RunCase(kCases[0], 1LL << 62);
    ASSERT_EQ(plain.error, "");
    EXPECT_NE(plain.after, plain.before);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, AllocationFailureTest, ::testing::ValuesIn(AllEditKinds()), EditKindParamName);

}  // namespace
