// Interactive move and shift: drag steps written as previews and committed as one undo step on
// both kinds of object, the skip marker and short position arrays, the brush weights and axis
// locks, the candidate vertices, reset, and the commit protocol when the mesh shrank or a write
// fails.
#include <vector>

#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "drag_testing.h"
#include "host/undo/hold.h"
#include "shell/toolkit.h"
#include "host_trace_scope.h"

namespace {

using namespace dragtest;

// The 4 x 2 grid of 10-unit quads (vertex (i, j) = 5 j + i at (10 i, 10 j, 0)).
class MoveTest : public DrawingToolTest {
protected:
    MNMesh& BuildGrid(bool hold = false) { return BuildAt(MakeQuadGrid(4, 2, 10.0f), 1, hold); }
    static Value* Setup(std::initializer_list<int> verts) {
        return Call(MeshWMoveSetup, {BitsValue(15, verts), Bool(true), new Array()});
    }
    static Value* Drag(std::initializer_list<int> verts, const std::vector<Point3>& points) {
        auto* a = new Array();
        for (const Point3& p : points) a->append(new Point3Value(p));
        return Call(MeshWMoveSetup, {BitsValue(15, verts), Bool(false), a});
    }
};

const Point3 kSkip(-4900000.0f, 0.0f, 0.0f);

// Setup on 3 and 7, a drag whose second element is the skip marker: only 3 moves; apply keeps
// 3 there and 7 at its start, as one undo step.
TEST_P(MoveTest, DragAndApplyAsOneUndoStep) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildGrid(true);
    const std::vector<Point3> start = Positions(m);
    EXPECT_EQ(Setup({3, 7}), &ok);
    EXPECT_EQ(Positions(m), start);
    EXPECT_EQ(Drag({3, 7}, {{1, 2, 3}, kSkip}), &ok);
    EXPECT_EQ(Drag({3, 7}, {{5, 6, 7}, kSkip}), &ok);
    EXPECT_EQ(Moved(start, Positions(m)), std::vector<int>{3});
    EXPECT_EQ(m.P(3), Point3(5, 6, 7));
    EXPECT_EQ(VertRecords(), 0);
    HostTraceClear();
    EXPECT_EQ(Call(MeshWMoveApply), &ok);
    EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 2, true, true));
    const std::vector<Point3> moved = Positions(m);
    EXPECT_EQ(moved[3], Point3(5, 6, 7));
    EXPECT_EQ(moved[7], start[7]);
    HostCtlAcceptHold("Move");
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Positions(m), start);
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(Positions(m), moved);
}

// The elements go in order to the vertices both recorded and named by the step; a short Array
// moves only the first ones; world points are taken into object space.
TEST_P(MoveTest, DragStepTakesElementsInOrder) {
    struct Case {
        const char* name;
        std::vector<int> stepVerts;
        std::vector<Point3> points;
        std::vector<int> moved;  // expected, each at the next point in order
    };
    const std::vector<Case> cases = {
        {"all named", {1, 2, 3}, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {1, 2, 3}},
        {"short array", {1, 2, 3}, {{1, 1, 1}}, {1}},
        {"a subset named", {2, 9}, {{1, 1, 1}, {2, 2, 2}}, {2}},
        {"skip first", {1, 2, 3}, {kSkip, {2, 2, 2}}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh& m = BuildGrid();
        HostCtlSetNodeTransform(Scene().node, TransMatrix(Point3(100, 0, 0)));
        const std::vector<Point3> start = Positions(m);
        Setup({1, 2, 3});
        auto* a = new Array();
        for (const Point3& p : c.points) a->append(new Point3Value(p));
        BitArray named(15);
        for (int v : c.stepVerts) named.Set(v);
        EXPECT_EQ(Call(MeshWMoveSetup, {new BitArrayValue(named), Bool(false), a}), &ok);
        EXPECT_EQ(Moved(start, Positions(m)), c.moved);
        for (int v : c.moved) EXPECT_EQ(m.P(v).x, m.P(v).y - 100.0f) << v;
    }
}

TEST_P(MoveTest, ApplyRightAfterSetupAndStepsWithoutSetup) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildGrid(true);
    const std::vector<Point3> start = Positions(m);
    EXPECT_EQ(Drag({1, 2}, {{1, 1, 1}, {2, 2, 2}}), &ok);  // nothing recorded yet
    EXPECT_EQ(Positions(m), start);
    Setup({1, 2, 3, 4});
    HostTraceClear();
    EXPECT_EQ(Call(MeshWMoveApply), &ok);
    EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 4, true, true));
    EXPECT_EQ(Positions(m), start);
}

// A bad element raises the host's conversion error and moves nothing; so does a positions
// argument that is not an Array.
TEST_P(MoveTest, BadPositionsChangeNothing) {
    MNMesh& m = BuildGrid();
    Setup({1, 2});
    const std::vector<Point3> start = Positions(m);
    auto* a = new Array();
    a->append(new Point3Value(1, 1, 1));
    a->append(Int(4));
    EXPECT_THROW(Call(MeshWMoveSetup, {BitsValue(15, {1, 2}), Bool(false), a}), ConversionError);
    EXPECT_THROW(Call(MeshWMoveSetup, {BitsValue(15, {1, 2}), Bool(false), Int(3)}), ConversionError);
    EXPECT_EQ(Positions(m), start);
    Call(MeshWMoveApply);
    EXPECT_EQ(Positions(m), start);
}

// The state belongs to the mesh of its setup: on another object (here a smaller one) a drag step
// and the apply write nothing at all, and the hold is left as it was.
TEST_P(MoveTest, ApplyOnAnotherObjectWritesNothing) {
    HostTraceScope hostTrace;
    BuildGrid();
    Setup({3, 4, 5, 7, 9});
    MNMesh& small = BuildAt(MakeQuadGrid(2, 1), 1, true);  // 6 vertices
    const std::vector<Point3> start = Positions(small);
    HostTraceClear();
    EXPECT_EQ(Drag({3, 4, 5}, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}), &ok);
    EXPECT_EQ(Call(MeshWMoveApply), &ok);
    EXPECT_EQ(WriteProtocol(), std::vector<std::string>{});
    EXPECT_FALSE(theHold.IsSuspended());
    EXPECT_EQ(Positions(small), start);
    EXPECT_EQ(small.numv, 6);
}

// A failing modifier write propagates to the script, with the hold resumed and the vertex-write
// setting restored.
class MoveWriteFailureTest : public MoveTest {};

TEST_P(MoveWriteFailureTest, ResumesTheHold) {
    BuildGrid(true);
    Setup({1, 2, 3, 4, 5});
    HostCtlFailModifierVertexWrite(3);
    EXPECT_THROW(Call(MeshWMoveApply), ScriptError);
    EXPECT_FALSE(theHold.IsSuspended());
    EXPECT_EQ(HostCtlVertexWriteModeSetting(), 0);
}

FLOWTEST_BOTH_KINDS(MoveTest);
INSTANTIATE_TEST_SUITE_P(EditPolyModifier, MoveWriteFailureTest,
                         ::testing::Values(HostCtlEditKind::kEditPolyModifier), EditKindParamName);

// ---- shift ----------------------------------------------------------------------------------

// A 10 x 1 grid of unit quads: bottom vertices 0..10 at x = 0..10 (y 0), top 11..21 at y = 1.
// The brush centre is the world origin unless a case moves it.
class ShiftTest : public DrawingToolTest {
protected:
    MNMesh& BuildStrip(bool hold = false) { return BuildAt(MakeQuadGrid(10, 1), 1, hold); }
    static Value* Collect(const BitArray& verts, float inner, float outer, float strength,
                          const Matrix3& brush = Matrix3()) {
        return Call(MeshWShiftCollect,
                    {new BitArrayValue(verts), Flt(inner), Flt(outer), Flt(strength), new Matrix3Value(brush)});
    }
    static Value* Shift(const Point3& offset, std::vector<bool> locks = std::vector<bool>(6, false),
                        const BitArray& sel = BitArray()) {
        std::vector<Value*> args = {new Point3Value(offset)};
        for (bool b : locks) args.push_back(Bool(b));
        args.push_back(new BitArrayValue(sel));
        return Call(MeshWShiftMove, args);
    }
    static BitArray All(const MNMesh& m) {
        BitArray b(m.numv);
        b.SetAll();
        return b;
    }
};

// Weights by brush-plane distance: strength inside the inner radius, t + t^2 (1 - t) / 2 between
// the radii (t the strength-scaled share of the way in), nothing from the outer one; an outer
// radius not above the inner one weights only the inside.
TEST_P(ShiftTest, WeightsFallOffBetweenTheRadii) {
    struct Case {
        float inner, outer, strength;
        float z[4];  // lift of bottom vertices 0, 2, 4, 6 by an offset of 10 up
    };
    const std::vector<Case> cases = {
        {2, 6, 1.0f, {10, 10, 5.625f, 0}},
        {2, 6, 0.5f, {5, 5.625f, 2.734375f, 0}},
        {6, 2, 1.0f, {10, 10, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inner << " " << c.outer << " " << c.strength);
        MNMesh& m = BuildStrip();
        Collect(All(m), c.inner, c.outer, c.strength);
        EXPECT_EQ(Shift(Point3(0, 0, 10)), &ok);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(m.P(2 * k).z, c.z[k], 1e-5f) << 2 * k;
        // Every step starts again from the collect positions.
        Shift(Point3(0, 0, 20));
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(m.P(2 * k).z, 2 * c.z[k], 1e-4f) << 2 * k;
        ResetToolState();
    }
}

// The nearest set vertex to the brush centre (brush space: the world moved by -3.4, -0.2) comes
// back in world space; vertices outside the set are neither weighted nor nearest.
TEST_P(ShiftTest, CollectReturnsTheNearestSetVertex) {
    MNMesh& m = BuildStrip();
    HostCtlSetNodeTransform(Scene().node, TransMatrix(Point3(0, 0, 5)));
    const Matrix3 brush = TransMatrix(Point3(-3.4f, -0.2f, 0.0f));
    EXPECT_EQ(ResultPoint(Collect(All(m), 1, 2, 1, brush)), Point3(3.0f, 0.0f, 5.0f));
    EXPECT_EQ(ResultPoint(Collect(MakeBits(m.numv, {7, 8}), 1, 2, 1, brush)), Point3(7.0f, 0.0f, 5.0f));
    const std::vector<Point3> start = Positions(m);
    Shift(Point3(0, 0, 1));
    EXPECT_EQ(Positions(m), start);  // 7 and 8 lie beyond the outer radius
    EXPECT_EQ(ResultPoint(Collect(BitArray(m.numv), 1, 2, 1, brush)), Point3());
    Shift(Point3(0, 0, 1));
    EXPECT_EQ(Positions(m), start);
}

// lockZ keeps every weighted vertex's world z; selLockX keeps world x only for the vertices in
// sel (here vertex 1 of the node moved and turned, so world and object axes differ).
TEST_P(ShiftTest, AxisLocksKeepWorldComponents) {
    MNMesh& m = BuildStrip();
    Matrix3 tm = RotateZMatrix(kPi / 2);
    tm.SetTrans(Point3(0, 0, 3));
    HostCtlSetNodeTransform(Scene().node, tm);
    Collect(All(m), 100, 200, 1.0f);  // everything at full weight
    const Point3 offset(1, 2, 3);
    const BitArray sel = MakeBits(m.numv, {1});
    Shift(offset, {false, false, true, true, false, false}, sel);
    const Matrix3 toWorld = tm;
    for (int v : {0, 1, 2, 12}) {
        const Point3 origWorld = MakeQuadGrid(10, 1).P(v) * toWorld;
        const Point3 now = m.P(v) * toWorld;
        EXPECT_NEAR(now.z, origWorld.z, 1e-4f) << v;
        EXPECT_NEAR(now.y, origWorld.y + 2, 1e-4f) << v;
        EXPECT_NEAR(now.x, v == 1 ? origWorld.x : origWorld.x + 1, 1e-4f) << v;
    }
}

// Collect, previews, apply: one undo returns the collect positions, one redo the shift.
TEST_P(ShiftTest, DragCommitsAsOneUndoStep) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildStrip(true);
    const std::vector<Point3> start = Positions(m);
    Collect(All(m), 2, 6, 1.0f);
    Shift(Point3(0, 0, 4));
    Shift(Point3(0, 1, 2));
    const std::vector<Point3> shifted = Positions(m);
    // Weighted: bottom 0..5 and top 11..16 (within 6 of the origin in the brush plane).
    EXPECT_EQ(Moved(start, shifted), (std::vector<int>{0, 1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(VertRecords(), 0);
    HostTraceClear();
    EXPECT_EQ(Call(MeshWShiftApply), &ok);
    EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 12, true, true));
    HostCtlAcceptHold("Shift");
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Positions(m), start);
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(Positions(m), shifted);
}

// Reset after an apply empties the brush without touching the object: a later shift and apply
// write nothing (the modifier still commits an empty change).
TEST_P(ShiftTest, ResetThenApplyWritesNothing) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildStrip(true);
    Collect(All(m), 2, 6, 1.0f);
    Shift(Point3(0, 0, 4));
    const std::vector<Point3> shifted = Positions(m);
    EXPECT_EQ(Call(MeshWShiftApply), &ok);
    HostTraceClear();
    EXPECT_EQ(Call(MeshWShiftReset), &ok);
    EXPECT_EQ(HostTraceRecords(), std::vector<std::string>{});
    Shift(Point3(0, 0, 9));
    HostTraceClear();
    EXPECT_EQ(Call(MeshWShiftApply), &ok);
    EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 0, true, true));
    EXPECT_EQ(Positions(m), shifted);
}

// The candidates: all or the selected vertices, without those whose faces all face away (front
// only) and never the hidden ones.
TEST_P(ShiftTest, CandidateVertices) {
    struct Case {
        bool selectedOnly, frontOnly, flipped;
        std::vector<int> want;
    };
    std::vector<int> allButHidden;
    for (int v = 0; v < 22; ++v)
        if (v != 4) allButHidden.push_back(v);
    const std::vector<Case> cases = {
        {false, false, false, allButHidden},
        {true, false, false, {1, 2}},
        {false, true, false, allButHidden},
        {false, true, true, {}},
        {false, false, true, allButHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selectedOnly << c.frontOnly << c.flipped);
        MNMesh& m = BuildStrip();
        if (c.flipped) HostCtlSetNodeTransform(Scene().node, RotateXMatrix(kPi));
        SelectFlags(m, 1, {1, 2, 4});
        m.v[4].SetFlag(MN_HIDDEN);
        Value* r = Call(MeshWShiftGetVerts, {Bool(c.selectedOnly), Bool(c.frontOnly)});
        auto* bits = dynamic_cast<BitArrayValue*>(r);
        ASSERT_NE(bits, nullptr);
        EXPECT_EQ(bits->bits.GetSize(), m.numv);
        EXPECT_EQ(BitIndices(bits->bits), c.want);
    }
}

// Against the whole-mesh form of the candidates (every face's facing, then the vertices all of whose faces
// look away), on a cube and a capped cylinder seen from several sides, with a selection and an
// isolated vertex.
TEST_P(ShiftTest, CandidatesMatchTheWholeMeshFacingTest) {
    MNMesh cube = MakeCube();
    cube.v.push_back(MNVert());
    const std::vector<MNMesh> meshes = {cube, MakeCylinder(7, 2, true)};
    const std::vector<Matrix3> turns = {Matrix3(), RotateXMatrix(0.7f), RotateYMatrix(2.0f) * RotateXMatrix(-1.1f),
                                        RotateXMatrix(kPi)};
    for (size_t mi = 0; mi < meshes.size(); ++mi)
        for (size_t ti = 0; ti < turns.size(); ++ti)
            for (bool selectedOnly : {false, true}) {
                SCOPED_TRACE(testing::Message() << "mesh " << mi << " turn " << ti << " selected " << selectedOnly);
                MNMesh src = meshes[mi];
                if (mi == 0) {
                    src.numv = static_cast<int>(src.v.size());
                    src.vedg.resize(src.v.size());
                    src.vfac.resize(src.v.size());
                }
                MNMesh& m = BuildAt(src, 1);
                HostCtlSetNodeTransform(Scene().node, turns[ti]);
                SelectFlags(m, 1, {0, 3, 5, m.numv - 1});
                BitArray want(m.numv);
                if (selectedOnly) m.getVerticesByFlag(want, MN_SEL);
                else want.SetAll();
                const BitArray away = ConvertSelectionStrict(3, 1, m, GetBackFacingFaces(m, Scene().node));
                for (int v = 0; v < m.numv; ++v)
                    if (away[v]) want.Clear(v);
                auto* got = dynamic_cast<BitArrayValue*>(Call(MeshWShiftGetVerts, {Bool(selectedOnly), Bool(true)}));
                ASSERT_NE(got, nullptr);
                EXPECT_EQ(BitIndices(got->bits), BitIndices(want));
            }
}

TEST_P(ShiftTest, WithoutAnEditedObjectEveryFrameCallIsUndefined) {
    BuildStrip();
    HostCtlClearSelection();
    for (PrimitiveFn fn : {MeshWShiftGetVerts, MeshWShiftCollect, MeshWShiftMove, MeshWShiftApply,
                           MeshWMoveSetup, MeshWMoveApply})
        EXPECT_EQ(Call(fn, {Bool(false), Bool(false)}), &undefined);
    EXPECT_EQ(Call(MeshWShiftReset), &ok);
}

FLOWTEST_BOTH_KINDS(ShiftTest);

}  // namespace
