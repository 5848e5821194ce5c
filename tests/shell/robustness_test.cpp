// Robustness: seeded random sequences of calls to every registered function on random small
// meshes of both kinds of edited object, at random levels and selections. Each function's
// arguments come from its contract (the table below: flags drawn both ways, modes and levels in
// their range, element numbers and sets of the mesh, points on and near it, loadable image
// files, the edited node), checked against the argument kinds the function converts (learnt by
// probing it), with hostile ones mixed in (wrong types, missing and extra arguments, empty and
// over-long BitArrays, indices outside the mesh, non-finite numbers). A function that needs a
// selection (one edge, two vertices, ...) or an earlier call (a canvas, a gather, a drag's start)
// gets it first in the same step. After every call the mesh is sound and holds no NaN position,
// and no shown bitmap holds a NaN pixel; every step's undo step gives back the state before it
// and its redo the state after; after every sequence, undoing all its steps gives back the
// positions, faces and every level's selection exactly. The run must reach each function's work:
// every function returns something other than `undefined` at least once, a bitmap is shown, a
// canvas is set up, and each family gets most of its calls past argument checking.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "files/scratch_folder.h"
#include "host/bitmap/bitmap.h"
#include "host/core/random.h"
#include "host/core/trace.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/script/value.h"
#include "hostctl/hostctl.h"
#include "hostctl/mesh.h"
#include "hostctl/scene.h"
#include "hostctl/view.h"
#include "mesh/builders.h"
#include "scene/scene_fixture.h"
#include "shell/tool_state.h"

namespace {

// The kinds of argument a function converts.
enum class Kind { kInt, kFloat, kBool, kPoint3, kPoint2, kBits, kString, kNode, kRay, kMatrix, kArray, kName, kModifier, kAny };

Kind KindOfTypeName(const std::string& t) {
    if (t == "Integer") return Kind::kInt;
    if (t == "Float") return Kind::kFloat;
    if (t == "Boolean") return Kind::kBool;
    if (t == "Point3") return Kind::kPoint3;
    if (t == "Point2") return Kind::kPoint2;
    if (t == "BitArray") return Kind::kBits;
    if (t == "String") return Kind::kString;
    if (t == "node") return Kind::kNode;
    if (t == "Ray") return Kind::kRay;
    if (t == "Matrix3") return Kind::kMatrix;
    if (t == "Name") return Kind::kName;
    if (t == "Modifier") return Kind::kModifier;
    return Kind::kAny;
}

// ---- contracts ------------------------------------------------------------------------------

// One argument of a contract, written as a word:
//   b            Boolean, drawn both ways
//   i:LO:HI      Integer in [LO, HI] (a mode, a level, a count, a switch)
//   f:LO:HI      Float in [LO, HI]
//   vert edge face   a 1-based element number of the mesh (now and then 0 or one past the end);
//                bvert: mostly a vertex on an open border
//   vset eset fset   a BitArray of the level's count; vfew: 3 to 5 vertices; anyset: any level's
//   pt           a world point in the mesh's box; pt@K on the edge, or near the vertex or point,
//                of arg K
//   dir          a direction (mostly the view's); rgb 0..255 colour; col 0..1 colour
//   px           a viewport pixel; px@K a pixel near arg K's
//   node         the edited node (now and then another poly node, or a node with no object)
//   mod          the edited object as a value (the modifier, on the modifier kind)
//   image brush texture mask   image files that load (texture and mask are written by tools)
//   ray          a world ray down onto the mesh's box
//   tm           a brush transform in the mesh's box
//   pts          an Array of world points
//   chan         map channel: 1 mostly (the one the meshes carry), else 0 or 2
//   size         a bitmap side of 1 to 24 (now and then 0); pass: 0 to 2 border-growth passes
//   init         Integer: 1 at a drag's start, 0 in its steps; setup: the same as a Boolean
enum class Arg {
    kBool, kInt, kFloat, kVert, kBorderVert, kEdge, kFace, kVertSet, kEdgeSet, kFaceSet, kFewVerts, kAnySet, kPoint, kDir,
    kRgb, kCol, kPixel, kNode, kModifier, kImage, kBrush, kTexture, kMask, kRay, kBrushTM, kPoints, kChannel,
    kSize, kPasses, kInit, kSetup
};

struct ArgSpec {
    Arg arg = Arg::kInt;
    float lo = 0.0f, hi = 0.0f;
    int ref = -1;  // the argument a point or pixel is drawn near
};

Kind KindOfArg(Arg a) {
    switch (a) {
        case Arg::kBool: case Arg::kSetup: return Kind::kBool;
        case Arg::kFloat: return Kind::kFloat;
        case Arg::kVertSet: case Arg::kEdgeSet: case Arg::kFaceSet: case Arg::kFewVerts: case Arg::kAnySet: return Kind::kBits;
        case Arg::kPoint: case Arg::kDir: case Arg::kRgb: case Arg::kCol: return Kind::kPoint3;
        case Arg::kPixel: return Kind::kPoint2;
        case Arg::kNode: return Kind::kNode;
        case Arg::kModifier: return Kind::kModifier;
        case Arg::kImage: case Arg::kBrush: case Arg::kTexture: case Arg::kMask: return Kind::kString;
        case Arg::kRay: return Kind::kRay;
        case Arg::kBrushTM: return Kind::kMatrix;
        case Arg::kPoints: return Kind::kArray;
        default: return Kind::kInt;
    }
}

// A contract row: the function, its family (the file it lives in), its arguments, and the
// selection its work needs ("e1": edge level with one edge selected, "v2|f2": two vertices or
// two faces, "e": edge level with a few edges; empty: any).
struct Contract {
    const char* family;
    const char* name;
    const char* args;
    const char* state;
};

const Contract kContracts[] = {
    // texture
    {"texture/bakers", "MeshWCavityMap", "node size size chan f:0:2 pass", ""},
    {"texture/bakers", "MeshWDensityMap", "node size size chan pass", ""},
    {"texture/bakers", "MeshWDustMap", "node size size chan pass", ""},
    {"texture/bakers", "MeshWSubSurfaceMap", "node size size chan i:0:3 pass", ""},
    {"texture/texture_wrap", "MeshWTextureWrap", "node size size chan image pt pt f:0.5:2 pass node", ""},
    {"texture/selection_bitmap", "MeshWSelToBitmap", "node size size chan i:0:1 mod", "v|e|f"},
    {"texture/uv_transfer", "MeshWPolyToUV", "chan vset i:1:2", ""},
    {"texture/uv_transfer", "MeshWUVToPoly", "chan vset i:1:2", ""},
    {"texture/canvas", "MeshWVCSetup", "brush i:1:9 node", ""},
    {"texture/canvas", "MeshWVCGetMap", "image", ""},
    {"texture/canvas", "MeshWVCEnd", "", ""},
    {"texture/canvas", "MeshWVCDrawGizmo", "i:0:1 i:1:9 b node rgb", ""},
    {"texture/canvas", "MeshWVCHitMesh", "node", ""},
    {"texture/canvas", "MeshWVCSetBrush", "image i:1:9", ""},
    {"texture/canvas", "MeshWVCDraw", "col f:0:100 i:1:13 i:1:2 b node rgb", ""},
    {"texture/canvas", "MeshWVCClone", "f:0:100 px px@1 b node rgb", ""},
    {"texture/canvas", "MeshWVCErase", "f:0:100 b node rgb", ""},
    {"texture/canvas", "MeshWVCGetPixelCol", "", ""},
    {"texture/projection", "MeshWVCSetMap", "node texture b b mask i:0:1 image node", ""},
    // loops
    {"loops/builders", "MeshWBuildEnd", "", "e|v"},
    {"loops/builders", "MeshWBuildCorner", "", "v2"},
    {"loops/builders", "MeshWBuildCornerLoop", "b", "e"},
    {"loops/builders", "MeshWBuildEndLoops", "", "e"},
    {"loops/connections", "MeshWDistanceConnect", "", "e2|v2"},
    {"loops/connections", "MeshWRandomConnect", "f:-0.6:0.6 b b", "e"},
    {"loops/connections", "MeshWInsertVert", "i:0:3", "e"},
    {"loops/connections", "MeshWPaintConnect", "b eset", "e"},
    {"loops/spin_removal", "MeshWSpinEdge", "b", "e"},
    {"loops/spin_removal", "MeshWRemoveLoop", "b", "v|e|f"},
    {"loops/chains", "MeshWSpaceLoop", "b b", "e1|e"},
    {"loops/chains", "MeshWCurveLoop", "b b b", "e1|e"},
    {"loops/chains", "MeshWStraightLoop", "b b b", "e1|e"},
    {"loops/chains", "MeshWCircleLoop", "b b", "e1|e"},
    {"loops/chains", "MeshWRelaxLoop", "b b", "e1|e"},
    {"loops/chains", "MeshWSmoothLoop", "b b", "e1|e"},
    {"loops/flow", "MeshWSetFlow", "b b", "e"},
    {"loops/flow", "MeshWSetFlowVertex", "", "v"},
    {"loops/spinners", "MeshWSetFlowSpinner", "b f:-1:1 i:-2:2 init", "e|v"},
    {"loops/spinners", "MeshWAdjustSpinner1", "b f:-1:1 f:0:100 init", "e"},
    {"loops/spinners", "MeshWAdjustSpinner2", "b f:-1:1 f:0:100 init", "e"},
    {"loops/spinners", "MeshWAdjustUndo", "", ""},
    {"loops/regular_polygon", "MeshWGeoPoly", "", "f"},
    {"loops/symmetry", "MeshWSymmetryGather", "node i:1:3 f:0:0.1", ""},
    {"loops/symmetry", "MeshWSymmetryMake", "i:0:3 i:1:3", ""},
    {"loops/symmetry", "MeshWSymmetryCopy", "", "v"},
    {"loops/symmetry", "MeshWSymmetryPaste", "", ""},
    {"loops/centring", "MeshWCenterLoop", "b", "e"},
    {"loops/centring", "MeshWRotateSel", "f:-90:90 i:1:3 dir", "v|e|f"},
    {"loops/quadrify", "MeshWQuadrify", "b b", ""},
    {"loops/hiding", "MeshWMultiHide", "b b b", "v|f"},
    {"loops/hiding", "MeshWSetSize", "node", ""},
    {"loops/hiding", "MeshWUpdateUV", "node", ""},
    // selection
    {"selection/loop_ring", "MeshWLoop", "b", "v|e|f"},
    {"selection/loop_ring", "MeshWRing", "", "e|f"},
    {"selection/loop_ring", "MeshWGrowLoop", "b b", "v|e|f"},
    {"selection/loop_ring", "MeshWGrowShrinkRing", "b", "e"},
    {"selection/loop_ring", "MeshWModeLoopRing", "i:0:2 eset", "e"},
    {"selection/patterns", "MeshWPattern1", "", "v|e|f"},
    {"selection/patterns", "MeshWPattern2", "", "v|e|f"},
    {"selection/patterns", "MeshWPattern3", "", "v|e|f"},
    {"selection/patterns", "MeshWPattern4", "", "v|e|f"},
    {"selection/patterns", "MeshWPattern5", "", "v|e|f"},
    {"selection/patterns", "MeshWPattern6", "", "v|e|f"},
    {"selection/patterns", "MeshWPattern7", "", "v|e|f"},
    {"selection/patterns", "MeshWPattern8", "", "v|e|f"},
    {"selection/patterns", "MeshWPatternDots", "", "v|e|f"},
    {"selection/patterns", "MeshWPatternChecker", "", "v|e|f"},
    {"selection/patterns", "MeshWPatternGrowline", "", "v|e|f"},
    {"selection/patterns", "MeshWPatternOnering", "", "f"},
    {"selection/topology", "MeshWNumericFaces", "i:3:6 i:1:5 b", ""},
    {"selection/topology", "MeshWNumericVerts", "i:2:5 i:1:3 b", ""},
    {"selection/topology", "MeshWNumericEdges", "b", ""},
    {"selection/topology", "MeshWGetHardEdges", "b", ""},
    {"selection/topology", "MeshWSelectTops", "b", "v|e|f"},
    {"selection/indices", "MeshWEvenOdd", "i:0:1 i:-1:3 b", ""},
    {"selection/indices", "MeshWNthselect", "i:-3:3 b b", "f"},
    {"selection/outline_fill", "MeshWOutline", "b", "v|e|f"},
    {"selection/outline_fill", "MeshWSelectFill", "", "v2|f2"},
    {"selection/outline_fill", "MeshWSelectFillHole", "", "v|e|f"},
    {"selection/loop_walks", "MeshWDotLoop", "i:0:3 b b", "v|e|f"},
    {"selection/loop_walks", "MeshWShrinkLoop", "", "v|e|f"},
    {"selection/paths", "MeshWStepLoop", "b b", "v2|e2|f2"},
    {"selection/geometric", "MeshWPerspectiveGrow", "f:0:2 pt", ""},
    {"selection/geometric", "MeshWDistanceSelect", "f:0:100 pt pt", ""},
    {"selection/geometric", "MeshWPerspectiveSelect", "f:0:90 dir b b", ""},
    {"selection/geometric", "MeshWNormalSelect", "i:1:3 f:0:90 b", ""},
    {"selection/geometric", "MeshWSelectHalf", "i:1:3 b b", ""},
    {"selection/symmetry", "MeshWSymmetrySelect", "i:0:2", "v|e|f"},
    {"selection/symmetry", "MeshWConvexConcave", "f:-1:1 i:1:3", "v|e|f"},
    {"selection/similarity", "MeshWSimilarSelect", "i:0:1 i:0:1 i:0:1 i:0:1 i:0:1", "v|e|f"},
    {"selection/random", "MeshWRandomSelect", "i:0:100 i:0:6 i:1:2 b", ""},
    {"selection/random", "MeshWRandomGrowShrink", "b", "v|e|f"},
    {"selection/bitmap", "MeshWBitmapToSel", "image chan rgb", "v|e|f"},
    // drawing
    {"drawing/intersections", "MeshWIntersect", "node ray", ""},
    {"drawing/intersections", "MeshWIntersectNormal", "node ray", ""},
    {"drawing/intersections", "MeshWIntersectVC", "node ray", ""},
    {"drawing/intersections", "MeshWPIntersect", "ray", ""},
    {"drawing/intersections", "MeshWIntersectLines", "pt pt pt@0 pt", ""},
    {"drawing/help_dialogs", "MeshWHelpBuild", "", ""},
    {"drawing/help_dialogs", "MeshWHelpConnect", "", ""},
    {"drawing/help_dialogs", "MeshWHelpSwiftLoop", "", ""},
    {"drawing/help_dialogs", "MeshWHelpBorder", "", ""},
    {"drawing/help_dialogs", "MeshWHelpMove", "", ""},
    {"drawing/help_dialogs", "MeshWHelpOptimizer", "", ""},
    {"drawing/help_dialogs", "MeshWHelpPolyTopo", "", ""},
    {"drawing/help_dialogs", "MeshWHelpPolySurf", "", ""},
    {"drawing/help_dialogs", "MeshWHelpPolyShapes", "", ""},
    {"drawing/help_dialogs", "MeshWHelpPolyStrips", "", ""},
    {"drawing/help_dialogs", "MeshWHelpPolyBranch", "", ""},
    {"drawing/help_dialogs", "MeshWHelpSplines", "", ""},
    {"drawing/face_creation", "MeshWCreateFace", "vfew", ""},
    {"drawing/picking", "MeshWGetMouseVert", "i:0:1", ""},
    {"drawing/picking", "MeshWGetPSMouseVert", "", ""},
    {"drawing/picking", "MeshWGetConnectVert", "vset", ""},
    {"drawing/picking", "MeshWGetMouseFace", "", ""},
    {"drawing/picking", "MeshWGetBorderEdge", "i:0:1", ""},
    {"drawing/picking", "MeshWGetMouseEdge", "i:0:1 i:0:1 eset", ""},
    {"drawing/picking", "MeshWGetDrawVerts", "", ""},
    {"drawing/queries", "MeshWGetSingleVert", "vert", ""},
    {"drawing/queries", "MeshWGetEdgeVerts", "edge", ""},
    {"drawing/queries", "MeshWGetSel", "i:1:3", ""},
    {"drawing/queries", "MeshWGetVE", "eset", ""},
    {"drawing/queries", "MeshWGetVF", "fset", ""},
    {"drawing/queries", "MeshWGetElement", "face", ""},
    {"drawing/queries", "MeshWGetMWo_selectedges", "i:0:1 vset vset", ""},
    {"drawing/queries", "MeshWSetPaintFlow", "edge", ""},
    {"drawing/slide", "MeshWPlaceLoop", "edge pt@0", ""},
    {"drawing/slide", "MeshWSlideLoopCollect", "", "e"},
    {"drawing/slide", "MeshWSlideLoop", "b", ""},
    {"drawing/slide", "MeshWSlideApply", "", ""},
    {"drawing/slide", "MeshWSlideReset", "", ""},
    {"drawing/slide", "MeshWGetSlideVert", "", ""},
    {"drawing/surface", "MeshWPolySurf", "edge i:1:3 i:0:1 f:0.2:2 node", ""},
    {"drawing/surface", "MeshWRemTris", "", ""},
    {"drawing/move", "MeshWMoveSetup", "vset setup pts", ""},
    {"drawing/move", "MeshWMoveApply", "", ""},
    {"drawing/move", "MeshWShiftGetVerts", "b b", ""},
    {"drawing/move", "MeshWShiftCollect", "vset f:0:1 f:1:3 f:0:1 tm", ""},
    {"drawing/move", "MeshWShiftMove", "dir b b b b b b vset", ""},
    {"drawing/move", "MeshWShiftReset", "", ""},
    {"drawing/move", "MeshWShiftApply", "", ""},
    {"drawing/edits", "MeshWCreateVert", "pt", ""},
    {"drawing/edits", "MeshWDivideEdge", "edge f:0:1", ""},
    {"drawing/edits", "MeshWSetSel", "i:0:3 anyset", ""},
    {"drawing/edits", "MeshWConnectVerts", "vset", ""},
    {"drawing/edits", "MeshWConnectEdges", "eset", ""},
    {"drawing/edits", "MeshWRemoveVerts", "vset", ""},
    {"drawing/edits", "MeshWRemoveEdges", "eset", ""},
    {"drawing/edits", "MeshWRemoveLoopEdges", "eset", ""},
    {"drawing/edits", "MeshWDeleteFace", "face b b", ""},
    {"drawing/edits", "MeshWSetSingleVert", "vert pt@0", ""},
    {"drawing/edits", "MeshWConnectDouble", "edge i:0:1 eset", ""},
    {"drawing/edits", "MeshWCollapseEdges", "eset b", ""},
    {"drawing/edits", "MeshWBorderDragVert", "bvert pt@0", ""},
    // topology
    {"topology/relaxation", "MeshWTopoRemVerts", "b", "v|e|f"},
    {"topology/relaxation", "MeshWTopoRelax", "i:0:4", "v|e|f"},
    {"topology/tilings", "MeshWTopoBrickTile", "", "e1"},
    {"topology/tilings", "MeshWTopoHive", "", "e1"},
    {"topology/tilings", "MeshWTopoEdgeDir", "b", "v|e|f"},
    {"topology/merges", "MeshWTopoBrick", "b", "v|e|f"},
    {"topology/merges", "MeshWTopoBrick2", "b", "v|e|f"},
    {"topology/merges", "MeshWTopoHoles", "b", "v|e|f"},
    {"topology/merges", "MeshWTopoTwos", "b", "v|e|f"},
    {"topology/merges", "MeshWTopoSkin", "b", "v|e|f"},
    {"topology/strips", "MeshWTopoBrick3", "b", "v|e|f"},
    {"topology/strips", "MeshWTopoPlanks1", "b", "v|e|f"},
    {"topology/strips", "MeshWTopoPlanks2", "b", "v|e|f"},
    {"topology/strips", "MeshWTopoPlanks3", "b", "v|e|f"},
    {"topology/strips", "MeshWTopoPlanks4", "b", "v|e|f"},
    {"topology/patches", "MeshWTopoStar", "b", "v|e|f"},
    {"topology/patches", "MeshWTopoCross", "b", "v|e|f"},
    {"topology/patches", "MeshWTopoChaos", "b", "v|e|f"},
    {"topology/patches", "MeshWTopoTatter", "b i:1:3 i:1:3 i:0:5", "v|e|f"},
    {"topology/patches", "MeshWTopoSimplify", "b b", "v|e|f"},
    // shell
    {"shell/tracking", "MWEndTrack", "", ""},
};

std::vector<ArgSpec> ParseArgs(const std::string& text) {
    static const std::map<std::string, Arg> words = {
        {"b", Arg::kBool}, {"vert", Arg::kVert}, {"bvert", Arg::kBorderVert}, {"edge", Arg::kEdge}, {"face", Arg::kFace},
        {"vset", Arg::kVertSet}, {"eset", Arg::kEdgeSet}, {"fset", Arg::kFaceSet}, {"vfew", Arg::kFewVerts},
        {"anyset", Arg::kAnySet}, {"pt", Arg::kPoint}, {"dir", Arg::kDir}, {"rgb", Arg::kRgb}, {"col", Arg::kCol},
        {"px", Arg::kPixel}, {"node", Arg::kNode}, {"mod", Arg::kModifier}, {"image", Arg::kImage},
        {"brush", Arg::kBrush}, {"texture", Arg::kTexture}, {"mask", Arg::kMask}, {"ray", Arg::kRay},
        {"tm", Arg::kBrushTM}, {"pts", Arg::kPoints}, {"chan", Arg::kChannel}, {"size", Arg::kSize},
        {"pass", Arg::kPasses}, {"init", Arg::kInit}, {"setup", Arg::kSetup}};
    std::vector<ArgSpec> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) {
        ArgSpec s;
        if (w.size() > 2 && (w[0] == 'i' || w[0] == 'f') && w[1] == ':') {
            s.arg = w[0] == 'i' ? Arg::kInt : Arg::kFloat;
            const size_t colon = w.find(':', 2);
            s.lo = std::stof(w.substr(2, colon - 2));
            s.hi = std::stof(w.substr(colon + 1));
        } else {
            const size_t at = w.find('@');
            if (at != std::string::npos) {
                s.ref = std::stoi(w.substr(at + 1));
                w = w.substr(0, at);
            }
            auto it = words.find(w);
            if (it == words.end()) throw std::invalid_argument("unknown argument word " + w);
            s.arg = it->second;
        }
        out.push_back(s);
    }
    return out;
}

// ---- learning the converted kinds ---------------------------------------------------------

// A value of a known kind that every conversion of that kind takes; unknown positions get an
// Integer whose value names its position, so that a conversion error says which one failed (a
// small one: taken as a size or a count, it asks for little work).
constexpr int kProbeBase = 20;
Value* ProbeValue(Kind k, int position, const HostCtlEditScene& scene) {
    switch (k) {
        case Kind::kFloat: return new Float(0.5f);
        case Kind::kBool: return &false_value;
        case Kind::kPoint3: return new Point3Value(Point3(0.5f, 0.5f, 1.0f));
        case Kind::kPoint2: return new Point2Value(Point2(10.0f, 10.0f));
        case Kind::kBits: return new BitArrayValue(BitArray(4));
        case Kind::kString: return new String("");
        case Kind::kNode: return new NodeValue(scene.node);
        case Kind::kRay: return new RayValue(WorldRay(Point3(0.0f, 0.0f, 10.0f), Point3(0.0f, 0.0f, -1.0f)));
        case Kind::kMatrix: return new Matrix3Value(Matrix3());
        case Kind::kName: return Name::intern("continue");
        case Kind::kArray: return new Array();
        case Kind::kModifier: return scene.modifier ? static_cast<Value*>(new ObjectValue(scene.edited)) : &undefined;
        default: return new Integer(kProbeBase + position);
    }
}

// The argument kinds each function converts, learnt by calling it on a small edited grid of its
// own at each level (the face level on the modifier kind): an argument-count error extends the
// list, a conversion error of a position's probe value sets that position's kind. Positions
// never refused are taken as Integers.
std::map<std::string, std::vector<Kind>> LearnKinds(const std::vector<std::string>& names) {
    std::map<std::string, std::vector<Kind>> learnt;
    const std::regex count(R"(expected at least (\d+))");
    const std::regex conv(R"(Unable to convert: (\d+) to type: (\w+))");
    for (int level = 1; level <= 3; ++level) {
        HostCtlReset();
        MNMesh m = MakeQuadGrid(3, 3);
        m.InitMap(1);
        for (int i = 0; i < m.nume; i += 3) m.e[static_cast<size_t>(i)].SetFlag(MN_SEL);
        for (int i = 0; i < m.numv; i += 4) m.v[static_cast<size_t>(i)].SetFlag(MN_SEL);
        for (int i = 0; i < m.numf; i += 2) m.f[static_cast<size_t>(i)].SetFlag(MN_SEL);
        m.selLevel = level;
        for (const std::string& name : names) {
            Primitive* p = dynamic_cast<Primitive*>(GlobalLookup(name));
            if (!p) continue;
            std::vector<Kind>& kinds = learnt[name];
            const HostCtlEditScene scene =
                HostCtlBuildEditScene(m, level == 3 ? HostCtlEditKind::kEditPolyModifier : HostCtlEditKind::kEditablePoly);
            for (int attempt = 0; attempt < 16; ++attempt) {
                std::vector<Value*> args;
                for (size_t i = 0; i < kinds.size(); ++i) args.push_back(ProbeValue(kinds[i], static_cast<int>(i), scene));
                std::string message;
                try {
                    p->function()(args.empty() ? nullptr : args.data(), static_cast<int>(args.size()));
                    break;
                } catch (const ArgCountError& e) {
                    message = e.message();
                    std::smatch mt;
                    if (!std::regex_search(message, mt, count)) break;
                    const size_t n = static_cast<size_t>(std::stoi(mt[1]));
                    if (n <= kinds.size() || n > 12) break;
                    kinds.resize(n, Kind::kAny);
                } catch (const ConversionError& e) {
                    message = e.message();
                    std::smatch mt;
                    if (!std::regex_search(message, mt, conv)) break;
                    const int at = std::stoi(mt[1]) - kProbeBase;
                    if (at < 0 || at >= static_cast<int>(kinds.size()) || kinds[static_cast<size_t>(at)] != Kind::kAny) break;
                    const Kind k = KindOfTypeName(mt[2]);
                    kinds[static_cast<size_t>(at)] = k == Kind::kAny ? Kind::kArray : k;
                } catch (...) {
                    break;
                }
            }
            ResetToolState();
        }
    }
    for (auto& l : learnt)
        for (Kind& k : l.second)
            if (k == Kind::kAny) k = Kind::kInt;
    HostCtlReset();
    return learnt;
}

// ---- sessions ------------------------------------------------------------------------------

// Calls that would leave the one edited object or the host's own state behind the test's back:
// the tracking loop waits for messages, and adding a modifier puts another object in the panel.
const std::set<std::string> kLeftOut = {"MWStartTrack", "MeshWAddMod"};

// The interactive tools run as a drag: a collect (or set-up, or spinner init), previews written
// without records, and a commit that writes the drag as one undo step from the start. The test
// runs each drag whole as one step of a sequence when it draws any of its functions.
struct Drag {
    std::vector<const char*> start, previews;
    const char* commit;
};
const Drag kDrags[] = {
    {{"MeshWSlideLoopCollect"}, {"MeshWSlideLoop", "MeshWGetSlideVert"}, "MeshWSlideApply"},
    {{"MeshWMoveSetup"}, {"MeshWMoveSetup"}, "MeshWMoveApply"},
    {{"MeshWShiftCollect"}, {"MeshWShiftMove", "MeshWShiftGetVerts"}, "MeshWShiftApply"},
    {{"MeshWSetFlowSpinner", "MeshWAdjustSpinner1", "MeshWAdjustSpinner2"},
     {"MeshWSetFlowSpinner", "MeshWAdjustSpinner1", "MeshWAdjustSpinner2"},
     "MeshWAdjustUndo"},
};
const Drag* DragOf(const std::string& name) {
    for (const Drag& d : kDrags) {
        if (name == d.commit) return &d;
        for (const char* n : d.start)
            if (name == n) return &d;
        for (const char* n : d.previews)
            if (name == n) return &d;
    }
    return nullptr;
}

// Functions whose work needs an earlier call: they get it first in the same step, most of the
// time (the canvas calls only while the test knows no canvas to be active).
struct Needs {
    const char* name;
    std::vector<const char*> before;
};
const Needs kNeeds[] = {
    {"MeshWSymmetryMake", {"MeshWSymmetryGather"}},
    {"MeshWSymmetryPaste", {"MeshWSymmetryCopy"}},
    {"MeshWVCSetMap", {"MeshWVCHitMesh", "MeshWVCDraw"}},
};
bool IsCanvasCall(const std::string& name) {
    return name.compare(0, 6, "MeshWV") == 0 && name != "MeshWVCSetup" && name != "MeshWVCEnd";
}

// ---- argument draws ------------------------------------------------------------------------

struct World {
    HostCtlEditScene scene;
    SceneNode* other = nullptr;  // a second poly node
    SceneNode* empty = nullptr;  // a node with no object
    BaseObject* otherModifier = nullptr;  // the Edit Poly modifier on the other node
    std::string image, brush, texture, mask;
};

// The client size of the test's viewport and its orthographic camera over the mesh's box.
constexpr int kViewW = 64, kViewH = 48;

struct Box {
    Point3 lo, hi;
    Point3 Centre() const { return (lo + hi) * 0.5f; }
    float Extent() const { return std::max(std::max(hi.x - lo.x, hi.y - lo.y), 1.0f); }
};

Box BoxOf(const MNMesh& m) {
    Box b{Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 1.0f, 0.0f)};
    bool first = true;
    for (int i = 0; i < m.numv; ++i) {
        const MNVert& v = m.v[static_cast<size_t>(i)];
        if (v.GetFlag(MN_DEAD)) continue;
        if (first) b.lo = b.hi = v.p;
        first = false;
        b.lo = Point3(std::min(b.lo.x, v.p.x), std::min(b.lo.y, v.p.y), std::min(b.lo.z, v.p.z));
        b.hi = Point3(std::max(b.hi.x, v.p.x), std::max(b.hi.y, v.p.y), std::max(b.hi.z, v.p.z));
    }
    return b;
}

class Fuzz {
public:
    Fuzz(unsigned seed, const World& w) : world_(w) { rng_.srand(seed); }

    int Draw(int n) { return n > 0 ? rng_.rand() % n : 0; }
    bool Chance(int percent) { return Draw(100) < percent; }
    float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Draw(10001)) / 10000.0f; }

    float AnyFloat() {
        const float pool[] = {0.0f, 0.5f, 1.0f, -1.0f, 2.5f, 1e9f, -1e-9f, NAN, INFINITY};
        return Chance(80) ? static_cast<float>(Draw(2001) - 1000) / 250.0f : pool[Draw(9)];
    }
    int AnyInt(int count) {
        // Indices far outside the mesh, but no count so large that a call doing that much work
        // could not finish (a huge count of sweeps or insertions is a long request, not a fault;
        // and thousands of vertices inserted into one edge leave a face that later calls split
        // and triangulate at a cost growing with the cube of its corners).
        const int pool[] = {0, 1, 2, 3, -1, -5, 7, 100, 500, -100000, INT_MIN};
        return Chance(70) ? Draw(count + 3) - 1 : pool[Draw(11)];
    }
    BitArray AnyBits(int count) {
        const int size = Chance(15) ? 0 : (Chance(15) ? count * 2 + 70 : count);
        BitArray b(size);
        for (int i = 0; i < size; ++i)
            if (Chance(25)) b.Set(i);
        return b;
    }
    Point3 AnyPoint() { return Point3(AnyFloat(), AnyFloat(), AnyFloat()); }

    // A set of `count` bits: a few (1 to 4) or a random share set; now and then none or all.
    BitArray Set(int count) {
        BitArray b(count > 0 ? count : 0);
        if (count <= 0 || Chance(5)) return b;
        if (Chance(5)) {
            b.SetAll();
            return b;
        }
        if (Chance(50)) {
            for (int k = 1 + Draw(4); k > 0; --k) b.Set(Draw(count));
        } else {
            const int share = 10 + Draw(40);
            for (int i = 0; i < count; ++i)
                if (Chance(share)) b.Set(i);
        }
        return b;
    }
    // `n` distinct vertices drawn at random (fewer when the mesh has fewer).
    BitArray FewVerts(const MNMesh& m, int n) {
        BitArray b(m.numv);
        for (int k = 0; k < n * 4 && b.NumberSet() < n && m.numv > 0; ++k) b.Set(Draw(m.numv));
        return b;
    }
    // Three to five vertices following each other along an open border (the rim of a hole, which
    // a new face can close), or random ones when the mesh has no open edge.
    BitArray BorderRun(const MNMesh& m) {
        std::vector<int> open;
        for (int i = 0; i < m.nume; ++i)
            if (!m.e[static_cast<size_t>(i)].GetFlag(MN_DEAD) && m.e[static_cast<size_t>(i)].f2 < 0) open.push_back(i);
        if (open.empty()) return FewVerts(m, 3);
        const MNEdge& first = m.e[static_cast<size_t>(open[static_cast<size_t>(Draw(static_cast<int>(open.size())))])];
        BitArray b(m.numv);
        b.Set(first.v1);
        int at = first.v2;
        const int want = 3 + Draw(3);
        while (b.NumberSet() < want && !b[at]) {
            b.Set(at);
            int next = -1;
            for (int e : open) {
                const MNEdge& o = m.e[static_cast<size_t>(e)];
                if (o.v1 == at && !b[o.v2]) next = o.v2;
            }
            if (next < 0) break;
            at = next;
        }
        return b;
    }
    // A 1-based element number: mostly one of the mesh's, now and then none or one past the end.
    int Element(int count) {
        if (count > 0 && Chance(92)) return 1 + Draw(count);
        return Chance(50) ? 0 : count + 1;
    }
    Point3 InBox(const Box& b) {
        return Point3(Uniform(b.lo.x, b.hi.x), Uniform(b.lo.y, b.hi.y), Uniform(b.lo.z, b.hi.z));
    }
    // The viewport pixel of a world point under the test's camera.
    static Point2 PixelOf(const Box& b, const Point3& p) {
        const float scale = static_cast<float>(kViewW) / (b.Extent() * 1.6f);
        const Point3 c = b.Centre();
        return Point2(kViewW * 0.5f + (p.x - c.x) * scale, kViewH * 0.5f - (p.y - c.y) * scale);
    }

    Value* Plausible(const ArgSpec& s, const std::vector<ArgSpec>& specs, const std::vector<Value*>& done, const MNMesh& m) {
        const Box box = BoxOf(m);
        switch (s.arg) {
            case Arg::kBool: case Arg::kSetup: return Chance(50) ? &true_value : &false_value;
            case Arg::kInt: case Arg::kInit: {
                const int lo = static_cast<int>(s.lo), hi = static_cast<int>(s.hi);
                return new Integer(lo + Draw(hi - lo + 1));
            }
            case Arg::kFloat: return new Float(Uniform(s.lo, s.hi));
            case Arg::kVert: return new Integer(Element(m.numv));
            case Arg::kBorderVert: {
                std::vector<int> border;
                for (int i = 0; i < m.nume; ++i) {
                    const MNEdge& e = m.e[static_cast<size_t>(i)];
                    if (!e.GetFlag(MN_DEAD) && e.f2 < 0) border.push_back(e.v1);
                }
                if (border.empty() || Chance(20)) return new Integer(Element(m.numv));
                return new Integer(1 + border[static_cast<size_t>(Draw(static_cast<int>(border.size())))]);
            }
            case Arg::kEdge: return new Integer(Element(m.nume));
            case Arg::kFace: return new Integer(Element(m.numf));
            case Arg::kVertSet: return new BitArrayValue(Set(m.numv));
            case Arg::kEdgeSet: return new BitArrayValue(Set(m.nume));
            case Arg::kFaceSet: return new BitArrayValue(Set(m.numf));
            case Arg::kAnySet: {
                const int counts[] = {m.numv, m.nume, m.numf};
                return new BitArrayValue(Set(counts[Draw(3)]));
            }
            case Arg::kFewVerts: return new BitArrayValue(Chance(50) ? BorderRun(m) : FewVerts(m, 3 + Draw(2)));
            case Arg::kPoint: return new Point3Value(PointNear(s, specs, done, m, box));
            case Arg::kDir: {
                if (Chance(60)) return new Point3Value(Point3(0.0f, 0.0f, 1.0f));
                return new Point3Value(Point3(Uniform(-1.0f, 1.0f), Uniform(-1.0f, 1.0f), Uniform(-1.0f, 1.0f)));
            }
            case Arg::kRgb: return new Point3Value(Point3(static_cast<float>(Draw(256)), static_cast<float>(Draw(256)), static_cast<float>(Draw(256))));
            case Arg::kCol: return new Point3Value(Point3(Uniform(0.0f, 1.0f), Uniform(0.0f, 1.0f), Uniform(0.0f, 1.0f)));
            case Arg::kPixel: {
                if (s.ref >= 0 && s.ref < static_cast<int>(done.size()))
                    if (auto* near = dynamic_cast<Point2Value*>(done[static_cast<size_t>(s.ref)]))
                        return new Point2Value(near->value.x + static_cast<float>(Draw(7) - 3), near->value.y + static_cast<float>(Draw(7) - 3));
                return new Point2Value(static_cast<float>(Draw(kViewW)), static_cast<float>(Draw(kViewH)));
            }
            case Arg::kNode: {
                const int pick = Draw(100);
                return new NodeValue(pick < 85 ? world_.scene.node : (pick < 95 ? world_.other : world_.empty));
            }
            case Arg::kModifier: {
                // The edited modifier, or the other node's.
                BaseObject* mod = world_.scene.modifier && Chance(80) ? world_.scene.edited : world_.otherModifier;
                return new ObjectValue(mod);
            }
            case Arg::kImage: return new String(world_.image);
            case Arg::kBrush: return new String(world_.brush);
            case Arg::kTexture: return new String(world_.texture);
            case Arg::kMask: return new String(world_.mask);
            case Arg::kRay: {
                const Point3 at = InBox(box);
                const Point3 dir = Chance(85) ? Point3(0.0f, 0.0f, -1.0f) : Point3(Uniform(-1.0f, 1.0f), Uniform(-1.0f, 1.0f), -1.0f);
                return new RayValue(WorldRay(Point3(at.x, at.y, box.hi.z + 5.0f), dir));
            }
            case Arg::kBrushTM: return new Matrix3Value(TransMatrix(InBox(box)));
            case Arg::kPoints: {
                auto* a = new Array();
                for (int i = Draw(6); i > 0; --i) a->append(new Point3Value(InBox(box)));
                return a;
            }
            case Arg::kChannel: return new Integer(Chance(85) ? 1 : (Chance(50) ? 0 : 2));
            case Arg::kSize: return new Integer(Chance(95) ? 1 + Draw(24) : 0);
            case Arg::kPasses: return new Integer(Draw(3));
        }
        return Hostile(m.nume);
    }

    // A point in the box; on the edge, or near the vertex, that argument `ref` names.
    Point3 PointNear(const ArgSpec& s, const std::vector<ArgSpec>& specs, const std::vector<Value*>& done, const MNMesh& m,
                     const Box& box) {
        if (s.ref < 0 || s.ref >= static_cast<int>(done.size()) || Chance(15)) return InBox(box);
        auto* n = dynamic_cast<Integer*>(done[static_cast<size_t>(s.ref)]);
        const int index = n ? n->value - 1 : -1;
        const Arg of = specs[static_cast<size_t>(s.ref)].arg;
        if (of == Arg::kEdge && index >= 0 && index < m.nume) {
            const MNEdge& e = m.e[static_cast<size_t>(index)];
            if (e.v1 >= 0 && e.v1 < m.numv && e.v2 >= 0 && e.v2 < m.numv) {
                const float t = Uniform(0.05f, 0.95f);
                return m.v[static_cast<size_t>(e.v1)].p * (1.0f - t) + m.v[static_cast<size_t>(e.v2)].p * t;
            }
        }
        if (auto* p = dynamic_cast<Point3Value*>(done[static_cast<size_t>(s.ref)])) {
            if (Chance(40)) return p->value;  // the same point: segments that share an end
            return Point3(p->value.x + Uniform(-1.0f, 1.0f), p->value.y + Uniform(-1.0f, 1.0f), p->value.z);
        }
        if ((of == Arg::kVert || of == Arg::kBorderVert) && index >= 0 && index < m.numv) {
            const Point3& p = m.v[static_cast<size_t>(index)].p;
            return Point3(p.x + Uniform(-0.5f, 0.5f), p.y + Uniform(-0.5f, 0.5f), p.z + Uniform(-0.2f, 0.2f));
        }
        return InBox(box);
    }

    Value* Hostile(int count) {
        switch (Draw(12)) {
            case 0: return new Integer(AnyInt(count));
            case 1: return new Float(AnyFloat());
            case 2: return Chance(50) ? &true_value : &false_value;
            case 3: return new Point3Value(AnyPoint());
            case 4: return new Point2Value(AnyFloat(), AnyFloat());
            case 5: return new BitArrayValue(AnyBits(count));
            case 6: return new String(Chance(50) ? "x" : "/nonexistent-folder/none.png");
            case 7: return &undefined;
            case 8: return new NodeValue(world_.other);
            case 9: return new RayValue(WorldRay(AnyPoint(), AnyPoint()));
            case 10: return new Matrix3Value(Matrix3(0));
            default: return new Array();
        }
    }

    // The arguments of one call: mostly the contract's; else the contract's with one hostile
    // argument or one too few or too many; else a hostile list, often of the wrong length.
    std::vector<Value*> Args(const std::vector<ArgSpec>& specs, const MNMesh& m) {
        std::vector<Value*> args;
        const int kind = Draw(100);
        if (kind >= 90) {
            for (int n = std::max(0, static_cast<int>(specs.size()) + Draw(5) - 2); n > 0; --n) args.push_back(Hostile(m.nume));
            return args;
        }
        for (size_t i = 0; i < specs.size(); ++i) args.push_back(Plausible(specs[i], specs, args, m));
        if (kind >= 75) {
            const int change = Draw(static_cast<int>(args.size()) + 2);
            if (change < static_cast<int>(args.size())) args[static_cast<size_t>(change)] = Hostile(m.nume);
            else if (change == static_cast<int>(args.size())) args.push_back(Hostile(m.nume));
            else if (!args.empty()) args.pop_back();
        }
        return args;
    }

private:
    const World& world_;
    Random rng_;
};

// ---- meshes and snapshots ------------------------------------------------------------------

// Channel 1 laid out over the mesh's x and y, scaled into the unit square.
void PlanarMap(MNMesh& m) {
    m.InitMap(1);
    const Box b = BoxOf(m);
    MNMap* map = m.M(1);
    const float sx = std::max(b.hi.x - b.lo.x, 1e-3f), sy = std::max(b.hi.y - b.lo.y, 1e-3f);
    for (int i = 0; i < map->numv; ++i) {
        const Point3& p = m.v[static_cast<size_t>(i)].p;
        map->v[static_cast<size_t>(i)] = Point3((p.x - b.lo.x) / sx, (p.y - b.lo.y) / sy, 0.0f);
    }
}

MNMesh RandomMesh(Fuzz& f) {
    MNMesh m;
    // Quad meshes most often: the loop and tiling tools need their loops.
    switch (f.Draw(13)) {
        case 0: case 1: case 2: case 3: m = MakeQuadGrid(2 + f.Draw(4), 2 + f.Draw(3)); break;
        case 4: case 5: case 6: m = MakeTorus(5, 4); break;
        case 7: m = MakeCylinder(5, 2, f.Chance(50)); break;
        case 8: m = MakeStripWithNgon(); break;
        case 9: m = MakeCube(); break;
        case 10: m = MakeMixedPatch(); break;
        case 11: m = MakeGridWithDeadElements(); break;
        default: m = MakeTriangleFan(5); break;
    }
    // Channel 1 in the unit square mostly; now and then the positions themselves, or none.
    const int map = f.Draw(10);
    if (map < 8) PlanarMap(m);
    else if (map == 8) m.InitMap(1);
    for (int i = 0; i < m.numv; ++i)
        if (!m.v[static_cast<size_t>(i)].GetFlag(MN_DEAD)) m.v[static_cast<size_t>(i)].SetFlag(MN_SEL, f.Chance(25));
    for (int i = 0; i < m.nume; ++i)
        if (!m.e[static_cast<size_t>(i)].GetFlag(MN_DEAD)) m.e[static_cast<size_t>(i)].SetFlag(MN_SEL, f.Chance(20));
    for (int i = 0; i < m.numf; ++i)
        if (!m.f[static_cast<size_t>(i)].GetFlag(MN_DEAD)) m.f[static_cast<size_t>(i)].SetFlag(MN_SEL, f.Chance(30));
    m.selLevel = f.Draw(4);
    return m;
}

// A selection of `n` live elements of `level` (a few when n is 0), as a set of the level's count.
BitArray SmallSelection(Fuzz& f, const MNMesh& m, int level, int n) {
    const int count = level == 1 ? m.numv : (level == 2 ? m.nume : m.numf);
    std::vector<int> live;
    for (int i = 0; i < count; ++i) {
        const bool dead = level == 1 ? m.v[static_cast<size_t>(i)].GetFlag(MN_DEAD)
                                     : (level == 2 ? m.e[static_cast<size_t>(i)].GetFlag(MN_DEAD) : m.f[static_cast<size_t>(i)].GetFlag(MN_DEAD));
        if (!dead) live.push_back(i);
    }
    BitArray b(count);
    if (n == 0) n = 1 + f.Draw(4);
    // Two vertices: often two corners of one face, across it where it has four or more.
    if (level == 1 && n == 2 && f.Chance(60) && m.numf > 0) {
        const MNFace& face = m.f[static_cast<size_t>(f.Draw(m.numf))];
        if (!face.GetFlag(MN_DEAD) && face.deg >= 3) {
            const int k = f.Draw(face.deg);
            b.Set(face.vtx[k]);
            b.Set(face.vtx[(k + (face.deg >= 4 ? 2 : 1)) % face.deg]);
            return b;
        }
    }
    // One edge: often one whose loop goes on.
    if (level == 2 && n == 1 && f.Chance(60)) {
        std::vector<int> onLoop;
        for (int e : live) {
            BitArray loop(m.nume);
            loop.Set(e);
            m.SelectEdgeLoop(loop);
            if (loop.NumberSet() > 1) onLoop.push_back(e);
        }
        if (!onLoop.empty()) {
            b.Set(onLoop[static_cast<size_t>(f.Draw(static_cast<int>(onLoop.size())))]);
            return b;
        }
    }
    for (int k = 0; k < n && !live.empty(); ++k) {
        const size_t at = static_cast<size_t>(f.Draw(static_cast<int>(live.size())));
        b.Set(live[at]);
        live.erase(live.begin() + static_cast<long>(at));
    }
    return b;
}

struct Snapshot {
    std::vector<float> pos;
    std::vector<std::vector<int>> faces;
    std::vector<std::vector<int>> selected;
    bool operator==(const Snapshot& o) const { return pos == o.pos && faces == o.faces && selected == o.selected; }
};

Snapshot SnapshotOf(const MNMesh& m) {
    Snapshot s;
    s.selected.resize(3);
    for (int i = 0; i < m.numv; ++i) {
        const MNVert& v = m.v[static_cast<size_t>(i)];
        s.pos.insert(s.pos.end(), {v.p.x, v.p.y, v.p.z, v.GetFlag(MN_DEAD) ? 1.0f : 0.0f});
        if (v.GetFlag(MN_SEL)) s.selected[0].push_back(i);
    }
    for (int i = 0; i < m.nume; ++i)
        if (m.e[static_cast<size_t>(i)].GetFlag(MN_SEL)) s.selected[1].push_back(i);
    for (int i = 0; i < m.numf; ++i) {
        const MNFace& fc = m.f[static_cast<size_t>(i)];
        std::vector<int> c(fc.vtx.begin(), fc.vtx.end());
        c.push_back(fc.GetFlag(MN_DEAD) ? 1 : 0);
        s.faces.push_back(c);
        if (fc.GetFlag(MN_SEL)) s.selected[2].push_back(i);
    }
    return s;
}

// The first difference between two snapshots, for failure messages.
std::string Difference(const Snapshot& a, const Snapshot& b) {
    if (a.pos.size() != b.pos.size()) return std::to_string(a.pos.size() / 4) + " vertices, then " + std::to_string(b.pos.size() / 4);
    for (size_t i = 0; i < a.pos.size(); ++i)
        if (a.pos[i] != b.pos[i]) return "vertex " + std::to_string(i / 4) + (i % 4 == 3 ? " dead flag" : " position");
    if (a.faces.size() != b.faces.size()) return std::to_string(a.faces.size()) + " faces, then " + std::to_string(b.faces.size());
    for (size_t i = 0; i < a.faces.size(); ++i)
        if (a.faces[i] != b.faces[i]) return "face " + std::to_string(i) + ": " + ::testing::PrintToString(a.faces[i]) + ", then " + ::testing::PrintToString(b.faces[i]);
    const char* levels[] = {"vertex", "edge", "face"};
    for (size_t l = 0; l < 3; ++l)
        if (a.selected[l] != b.selected[l])
            return std::string(levels[l]) + " selection " + ::testing::PrintToString(a.selected[l]) + ", then " + ::testing::PrintToString(b.selected[l]);
    return "none";
}

std::string FirstNaN(const MNMesh& m) {
    for (int i = 0; i < m.numv; ++i) {
        const Point3& p = m.v[static_cast<size_t>(i)].p;
        if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) return "vertex " + std::to_string(i);
    }
    for (const HostCtlShownBitmap& b : HostCtlShownBitmaps()) {
        if (!b.bitmap) continue;
        const int w = b.bitmap->Width(), h = b.bitmap->Height();
        std::vector<BMM_Color_fl> row(static_cast<size_t>(w > 0 ? w : 0));
        for (int y = 0; y < h; ++y) {
            b.bitmap->GetPixels(0, y, w, row.data());
            for (const BMM_Color_fl& c : row)
                if (std::isnan(c.r) || std::isnan(c.g) || std::isnan(c.b) || std::isnan(c.a))
                    return "pixel of bitmap " + b.title;
        }
    }
    return "";
}

// The image files the contracts name, written afresh for every sequence (the projection
// writes its texture and mask files over).
void WriteImages(World& w, const std::string& dir) {
    // The image has the viewport's size, so that it can stand for the canvas or its reference.
    w.image = WriteTestPng(dir + "/image.png", kViewW, kViewH, [](int x, int y) {
        return BMM_Color_fl(static_cast<float>(x) / (kViewW - 1), static_cast<float>(y) / (kViewH - 1), (x / 4 + y / 4) % 2 ? 1.0f : 0.0f, 1.0f);
    });
    w.brush = WriteTestPng(dir + "/brush.png", 8, 8, [](int x, int y) {
        const float d = std::hypot(static_cast<float>(x) - 3.5f, static_cast<float>(y) - 3.5f) / 4.0f;
        const float v = std::max(0.0f, 1.0f - d);
        return BMM_Color_fl(v, v, v, 1.0f);
    });
    w.texture = WriteTestPng(dir + "/texture.png", 16, 16, [](int, int) { return BMM_Color_fl(0.5f, 0.5f, 0.5f, 1.0f); });
    w.mask = WriteTestPng(dir + "/mask.png", 16, 16, [](int, int) { return BMM_Color_fl(0.0f, 0.0f, 0.0f, 1.0f); });
}

// What the run reached, per function.
struct Tally {
    int calls = 0, refusals = 0, results = 0;  // results: returns other than `undefined`
};

// One call of a step: the function, its arguments, and whether it counts in the tallies (the
// selection a step starts with is set up by an uncounted MeshWSetSel).
struct Call {
    std::string name;
    std::vector<Value*> args;
    bool counted = true;
};

// MW_ROBUSTNESS_SEEDS sets the number of sequences (60 by default, the count the coverage checks
// are made for) and MW_ROBUSTNESS_FIRST_SEED the first (1); MW_ROBUSTNESS_REPORT prints the
// tallies per family and function.
TEST(RobustnessTest, RandomCallsKeepTheMeshSoundAndUndoGivesBackTheStart) {
    HostTraceSetEnabled(false);
    std::vector<std::string> names;
    std::map<std::string, const Contract*> contractOf;
    std::map<std::string, std::vector<ArgSpec>> specs;
    for (const Contract& c : kContracts) {
        ASSERT_TRUE(contractOf.emplace(c.name, &c).second) << c.name << " has two contracts";
        specs[c.name] = ParseArgs(c.args);
    }
    // Every registered function has a contract whose kinds agree with what it converts.
    for (const std::string& n : PrimitiveNamesInOrder()) {
        if (kLeftOut.count(n)) continue;
        names.push_back(n);
        ASSERT_TRUE(contractOf.count(n)) << n << " has no contract";
    }
    const std::map<std::string, std::vector<Kind>> learnt = LearnKinds(names);
    for (const std::string& n : names) {
        const std::vector<Kind>& l = learnt.at(n);
        const std::vector<ArgSpec>& s = specs[n];
        ASSERT_GE(s.size(), l.size()) << n << " converts more arguments than its contract names";
        for (size_t i = 0; i < l.size(); ++i) {
            if (l[i] != Kind::kInt) {
                EXPECT_EQ(static_cast<int>(KindOfArg(s[i].arg)), static_cast<int>(l[i])) << n << " argument " << i + 1;
            }
        }
    }
    ASSERT_EQ(names.size(), contractOf.size()) << "a contract names no registered function";

    ScratchFolder scratch;
    ASSERT_TRUE(scratch.Create("mw_robustness"));
    const std::string dir = scratch.Dir();

    std::map<std::string, Tally> tally;
    int shownBitmaps = 0;
    const char* seedsText = std::getenv("MW_ROBUSTNESS_SEEDS");
    const char* firstText = std::getenv("MW_ROBUSTNESS_FIRST_SEED");
    const unsigned seeds = seedsText ? static_cast<unsigned>(std::atoi(seedsText)) : 60u;
    const unsigned first = firstText ? std::max(1u, static_cast<unsigned>(std::atoi(firstText))) : 1u;
    constexpr int kSteps = 80;
    // The functions are dealt in rounds, each a fresh shuffle of all of them, so that every one
    // is drawn about equally often whatever the seeds; a step's function depends only on its
    // place in the run, so any sequence repeats alone.
    auto nameAt = [&](unsigned seed, int step) -> const std::string& {
        const size_t n = names.size();
        const size_t g = static_cast<size_t>(seed - 1) * kSteps + static_cast<size_t>(step);
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i) order[i] = i;
        Random deal(static_cast<uint32_t>(g / n) + 7u);
        for (size_t i = n - 1; i > 0; --i) std::swap(order[i], order[static_cast<size_t>(deal.rand()) % (i + 1)]);
        return names[order[g % n]];
    };
    for (unsigned seed = first; seed < first + seeds; ++seed) {
        HostCtlReset();
        HostCtlSetRandomSeed(seed);  // the tools' own draws repeat with the sequence
        HostTraceSetEnabled(false);
        ResetToolState();
        World w;
        WriteImages(w, dir);
        Fuzz f(seed, w);
        const HostCtlEditKind kind = f.Chance(50) ? HostCtlEditKind::kEditablePoly : HostCtlEditKind::kEditPolyModifier;
        MNMesh built = RandomMesh(f);
        const Box box = BoxOf(built);
        w.scene = HostCtlBuildEditScene(built, kind);
        MNMesh second = MakeQuadGrid(2, 2);
        PlanarMap(second);
        w.other = HostCtlAddPolyNode("Other", second);
        w.otherModifier = HostCtlAddEditPolyModifier(w.other);
        w.empty = HostCtlAddNode("Empty");
        HostCtlCamera cam;
        cam.orthoWidth = box.Extent() * 1.6f;
        const Point3 c = box.Centre();
        cam.cameraTM = HostCtlLookAt(Point3(c.x, c.y, box.hi.z + 10.0f), c, Point3(0.0f, 1.0f, 0.0f));
        const int vp = HostCtlAddViewport(cam, kViewW, kViewH);
        HostCtlSetActiveViewport(vp);
        MNMesh& m = *w.scene.mesh;
        // The cursor over a vertex of the mesh mostly, else anywhere in the window.
        auto moveCursor = [&]() {
            if (m.numv > 0 && f.Chance(70)) {
                const Point2 p = Fuzz::PixelOf(box, m.v[static_cast<size_t>(f.Draw(m.numv))].p);
                HostCtlSetCursorClientPos(vp, static_cast<int>(p.x) + f.Draw(5) - 2, static_cast<int>(p.y) + f.Draw(5) - 2);
            } else {
                HostCtlSetCursorClientPos(vp, f.Draw(kViewW), f.Draw(kViewH));
            }
        };
        moveCursor();
        const Snapshot start = SnapshotOf(m);
        std::vector<std::string> done;
        bool canvasActive = false;
        for (int step = 0; step < kSteps; ++step) {
            const std::string& name = nameAt(seed, step);
            const std::string where = " (seed " + std::to_string(seed) + ", step " + std::to_string(step) + ", " + HostCtlEditKindName(kind) + ")";
            if (f.Chance(30)) m.selLevel = f.Draw(4);
            if (f.Chance(40)) moveCursor();
            done.push_back(name);
            const Snapshot before = SnapshotOf(m);
            const int depth = HostCtlUndoDepth();
            // The calls of this step: the selection the function's work needs, the calls it
            // needs first, then the function alone or its whole drag.
            std::vector<Call> run;
            auto add = [&](const std::string& n) { run.push_back({n, f.Args(specs[n], m), true}); };
            const std::string state = contractOf[name]->state;
            if (!state.empty() && f.Chance(70)) {
                std::vector<std::string> options;
                std::istringstream in(state);
                for (std::string o; std::getline(in, o, '|');) options.push_back(o);
                const std::string& o = options[static_cast<size_t>(f.Draw(static_cast<int>(options.size())))];
                const int level = o[0] == 'v' ? 1 : (o[0] == 'e' ? 2 : 3);
                const int n = o.size() > 1 ? std::stoi(o.substr(1)) : 0;
                m.selLevel = level;
                run.push_back({"MeshWSetSel", {new Integer(level), new BitArrayValue(SmallSelection(f, m, level, n))}, false});
            }
            if (IsCanvasCall(name) && !canvasActive && f.Chance(90)) add("MeshWVCSetup");
            for (const Needs& nd : kNeeds)
                if (name == nd.name && f.Chance(70))
                    for (const char* b : nd.before)
                        if (f.Chance(80)) add(b);
            if (const Drag* d = DragOf(name)) {
                ResetToolState();  // a drag starts from its own collect, never an older one's
                canvasActive = false;
                // The drag's start and steps get their flag arguments set: init 1 and setup
                // true start it, 0 and false step it.
                auto mark = [&](bool begin) {
                    std::vector<Value*>& a = run.back().args;
                    const std::vector<ArgSpec>& s = specs[run.back().name];
                    for (size_t i = 0; i < a.size() && i < s.size(); ++i) {
                        if (s[i].arg == Arg::kInit) a[i] = new Integer(begin ? 1 : 0);
                        if (s[i].arg == Arg::kSetup) a[i] = begin ? &true_value : &false_value;
                    }
                };
                add(d->start[static_cast<size_t>(f.Draw(static_cast<int>(d->start.size())))]);
                mark(true);
                for (int k = f.Draw(3); k > 0; --k) {
                    if (f.Chance(50)) moveCursor();
                    add(d->previews[static_cast<size_t>(f.Draw(static_cast<int>(d->previews.size())))]);
                    mark(false);
                }
                add(d->commit);
            } else {
                add(name);
            }
            HostCtlBeginHold();  // a step is one transaction, as its panel holds it
            for (Call& call : run) {
                Primitive* q = dynamic_cast<Primitive*>(GlobalLookup(call.name));
                ASSERT_NE(q, nullptr) << call.name;
                Tally& t = tally[call.name];
                if (call.counted) ++t.calls;
                try {
                    Value* r = q->function()(call.args.empty() ? nullptr : call.args.data(), static_cast<int>(call.args.size()));
                    if (call.counted && r != &undefined) ++t.results;
                    if (call.name == "MeshWVCSetup" && r != &undefined) canvasActive = true;
                } catch (const MAXScriptException& e) {
                    // A C++ failure inside a function reaches the script as an error naming it:
                    // a fault, not a refusal.
                    const std::string& text = e.message();
                    if (text.find("internal failure") != std::string::npos || text.find("not enough memory") != std::string::npos)
                        ADD_FAILURE() << call.name << ": " << text << where;
                    if (call.counted) ++t.refusals;
                } catch (const std::exception& e) {
                    ADD_FAILURE() << call.name << " threw " << e.what() << where;
                }
                if (call.name == "MeshWVCEnd") canvasActive = false;
                ASSERT_EQ(MeshIntegrityReport(m), "") << call.name << " in the step of " << name << where;
            }
            HostCtlAcceptHold(name);
            ASSERT_EQ(MeshIntegrityReport(m), "") << name << where;
            ASSERT_EQ(FirstNaN(m), "") << name << where;
            // The step's own undo step, when it made one, goes back and forth exactly.
            if (HostCtlUndoDepth() > depth) {
                const Snapshot after = SnapshotOf(m);
                ASSERT_TRUE(HostCtlUndo());
                EXPECT_TRUE(SnapshotOf(m) == before) << "undo of " << name << where << ": " << Difference(before, SnapshotOf(m));
                ASSERT_TRUE(HostCtlRedo());
                EXPECT_TRUE(SnapshotOf(m) == after) << "redo of " << name << where << ": " << Difference(after, SnapshotOf(m));
            } else {
                EXPECT_TRUE(SnapshotOf(m) == before) << name << " changed the mesh without an undo step" << where << ": "
                                                     << Difference(before, SnapshotOf(m));
            }
        }
        shownBitmaps += static_cast<int>(HostCtlShownBitmaps().size());
        while (HostCtlUndo()) {
        }
        EXPECT_TRUE(SnapshotOf(m) == start) << "seed " << seed << " after " << ::testing::PrintToString(done) << ": "
                                            << Difference(start, SnapshotOf(m));
        EXPECT_EQ(MeshIntegrityReport(m), "") << "seed " << seed;
        ScriptCollectAll();
    }
    HostCtlReset();
    HostTraceSetEnabled(true);
    ResetToolState();
    scratch.Remove();

    // Per family: calls, refusals and results other than `undefined`.
    std::map<std::string, Tally> families;
    for (const Contract& c : kContracts) {
        const Tally& t = tally[c.name];
        Tally& fam = families[c.family];
        fam.calls += t.calls;
        fam.refusals += t.refusals;
        fam.results += t.results;
    }
    if (std::getenv("MW_ROBUSTNESS_REPORT")) {
        std::printf("%-26s %6s %6s %6s\n", "family", "calls", "refused", "results");
        for (const auto& fam : families)
            std::printf("%-26s %6d %6d %6d\n", fam.first.c_str(), fam.second.calls, fam.second.refusals, fam.second.results);
        for (const Contract& c : kContracts) {
            const Tally& t = tally[c.name];
            std::printf("  %-26s %5d calls %5d refused %5d results\n", c.name, t.calls, t.refusals, t.results);
        }
        std::printf("%d bitmaps shown\n", shownBitmaps);
    }
    if (first != 1 || seeds < 60) return;  // the coverage checks below are made for the full run
    // The run reached every function's work, showed bitmaps and set a canvas up.
    for (const Contract& c : kContracts)
        EXPECT_GT(tally[c.name].results, 0) << c.name << " never returned anything but undefined (" << tally[c.name].calls
                                            << " calls, " << tally[c.name].refusals << " refused)";
    EXPECT_GT(shownBitmaps, 0);
    EXPECT_GT(tally["MeshWVCSetup"].results, 0) << "no canvas was set up";
    // Most calls of each family get past argument checking (a share the hostile arguments leave
    // room for).
    for (const auto& fam : families)
        EXPECT_GE(fam.second.calls - fam.second.refusals, fam.second.calls * 6 / 10)
            << fam.first << ": " << fam.second.refusals << " of " << fam.second.calls << " calls refused";
}

}  // namespace

namespace {

// Faults the random run found, each pinned by the case it was found in.

// A face that MeshWCreateFace makes and then deletes again because it turned out facing away
// (here a concave quad ordered from its reflex corner) leaves the call `undefined`; on the
// Editable Poly the deletion's direct write of the face selection (only the new face) is not
// undone by the cancelled transaction, so the user's face selection is lost.
TEST(RobustnessFindingsTest, AFaceMadeAndDeletedAgainKeepsTheFaceSelection) {
    for (HostCtlEditKind kind : AllEditKinds()) {
        HostCtlReset();
        MNMesh m = MakeQuadGrid(1, 1);
        // A dart away from the quad, vertices 4 to 7 in this order; 5 is its reflex corner.
        for (const Point3& p : {Point3(5.0f, 2.0f, 0.0f), Point3(5.5f, 1.0f, 0.0f), Point3(5.0f, 0.0f, 0.0f), Point3(7.0f, 1.0f, 0.0f)})
            m.NewVert(p);
        m.f[0].SetFlag(MN_SEL);
        m.selLevel = 3;
        const HostCtlEditScene scene = HostCtlBuildEditScene(m, kind);
        const Snapshot before = SnapshotOf(*scene.mesh);
        Primitive* createFace = dynamic_cast<Primitive*>(GlobalLookup("MeshWCreateFace"));
        ASSERT_NE(createFace, nullptr);
        Value* args[] = {new BitArrayValue(MakeBits(scene.mesh->numv, {4, 5, 6, 7}))};
        HostCtlBeginHold();
        Value* r = createFace->function()(args, 1);
        HostCtlAcceptHold("Create Face");
        EXPECT_EQ(r, &undefined) << HostCtlEditKindName(kind);
        EXPECT_TRUE(SnapshotOf(*scene.mesh) == before) << HostCtlEditKindName(kind) << ": " << Difference(before, SnapshotOf(*scene.mesh));
    }
    HostCtlReset();
}

}  // namespace
