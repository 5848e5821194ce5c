// The one registration table: every script function of the library, in registration order.
// Static initialisation constructs the Primitives in the order written here, and unloading
// destroys them in reverse. Each group lists the names it holds, in order: put a function's row
// in its place in its group, and add a row only for a function that is built.
//
// Adding a script function takes six steps:
//   1. its contract in the subsystem header (loops/loops.h, selection/selection.h, ...), under its
//      family file: arguments, result, what it writes, failures;
//   2. its body in the family file, C++ name = script name, and the file in the subsystem's
//      sources.cmake if it is new;
//   3. its row here, in its group, in the form its contract asks for (below: MW_PRIMITIVE unless
//      it changes no object or is a drag's own call), and its name in the ordered list of
//      tests/shell/registry_names.h;
//   4. state kept between calls in its family file, with a ToolStateResetRegistrar
//      (shell/tool_state.h) that lets tests start clean; an interactive drag keeps a DragSession
//      (shell/drag.h) in it and writes its previews and commit through it;
//   5. tests on both kinds of edited object in the mirrored tests/ folder, and a 100k/1M-face
//      benchmark in bench/;
//   6. for an interactive drag, its row in kDrags of tests/shell/robustness_test.cpp.

#include "host/script/value.h"

#include "drawing/drawing.h"
#include "loops/loops.h"
#include "module.h"
#include "script_call.h"
#include "selection/selection.h"
#include "texture/texture.h"
#include "topology/topology.h"
#include "tracking.h"

// One row: the script name and the C++ function of the same name, called through
// CallScriptFunction; flags 0. The form says what the call does with a drag's pending previews
// (shell/drag.h) and what it gives when memory runs out:
//   MW_PRIMITIVE            may change the edited object: the previews are put back before it
//                           reads anything, so it reads and records committed positions only;
//   MW_DRAG_PRIMITIVE       a call of a drag's own (start, preview, commit, reset of the move,
//                           the shift, the slide and the spinners): the drag session decides;
//   MW_READING_PRIMITIVE    changes no object (picks, element and ray queries, the quick-info
//                           dialogs, the tracking loop, the map transfers, the clipboard copy):
//                           the previews stay and the drag stays live, so a panel may call them
//                           between two previews;
//   MW_REFUSING_PRIMITIVE   a baker or canvas call: changes no object either (it makes and
//                           paints bitmaps), and gives undefined when memory runs out.
#define MW_PRIMITIVE_WITH(fn, onFailure, previews)                                                   \
    Primitive fn##_primitive(                                                                        \
        #fn,                                                                                         \
        [](Value** args, int count) { return CallScriptFunction(#fn, fn, args, count, onFailure, previews); }, 0)
#define MW_PRIMITIVE(fn) MW_PRIMITIVE_WITH(fn, OnAllocationFailure::kScriptError, DragPreviews::kSettle)
#define MW_DRAG_PRIMITIVE(fn) MW_PRIMITIVE_WITH(fn, OnAllocationFailure::kScriptError, DragPreviews::kKeep)
#define MW_READING_PRIMITIVE(fn) MW_PRIMITIVE_WITH(fn, OnAllocationFailure::kScriptError, DragPreviews::kKeep)
#define MW_REFUSING_PRIMITIVE(fn) MW_PRIMITIVE_WITH(fn, OnAllocationFailure::kUndefined, DragPreviews::kKeep)

namespace {
// ---- Map bakers (texture) ----
//   MeshWCavityMap, MeshWDensityMap, MeshWDustMap, MeshWSubSurfaceMap, MeshWTextureWrap
MW_REFUSING_PRIMITIVE(MeshWCavityMap);
MW_REFUSING_PRIMITIVE(MeshWDensityMap);
MW_REFUSING_PRIMITIVE(MeshWDustMap);
MW_REFUSING_PRIMITIVE(MeshWSubSurfaceMap);
MW_REFUSING_PRIMITIVE(MeshWTextureWrap);

// ---- Loop construction, loop shaping and symmetry (loops) ----
//   MeshWBuildEnd, MeshWBuildCorner, MeshWBuildCornerLoop, MeshWBuildEndLoops, MeshWDistanceConnect,
//   MeshWRandomConnect, MeshWInsertVert, MeshWSpinEdge, MeshWRemoveLoop, MeshWSpaceLoop,
//   MeshWCurveLoop, MeshWStraightLoop, MeshWCircleLoop, MeshWRelaxLoop, MeshWSmoothLoop,
//   MeshWSymmetryGather, MeshWSymmetryMake, MeshWSymmetryCopy, MeshWSymmetryPaste
MW_PRIMITIVE(MeshWBuildEnd);
MW_PRIMITIVE(MeshWBuildCorner);
MW_PRIMITIVE(MeshWBuildCornerLoop);
MW_PRIMITIVE(MeshWBuildEndLoops);
MW_PRIMITIVE(MeshWDistanceConnect);
MW_PRIMITIVE(MeshWRandomConnect);
MW_PRIMITIVE(MeshWInsertVert);
MW_PRIMITIVE(MeshWSpinEdge);
MW_PRIMITIVE(MeshWRemoveLoop);
MW_PRIMITIVE(MeshWSpaceLoop);
MW_PRIMITIVE(MeshWCurveLoop);
MW_PRIMITIVE(MeshWStraightLoop);
MW_PRIMITIVE(MeshWCircleLoop);
MW_PRIMITIVE(MeshWRelaxLoop);
MW_PRIMITIVE(MeshWSmoothLoop);
MW_PRIMITIVE(MeshWSymmetryGather);
MW_PRIMITIVE(MeshWSymmetryMake);
MW_READING_PRIMITIVE(MeshWSymmetryCopy);
MW_PRIMITIVE(MeshWSymmetryPaste);

// ---- Mouse tracking (shell) ----
//   MWStartTrack, MWEndTrack
MW_READING_PRIMITIVE(MWStartTrack);
MW_READING_PRIMITIVE(MWEndTrack);
}  // namespace
// The one tracking command mode, constructed between MWEndTrack and the patterns.
TrackMouseCommandMode trackMouseCommandMode;
namespace {

// ---- Selection patterns (selection) ----
//   MeshWPattern1, MeshWPattern2, MeshWPattern3, MeshWPattern4, MeshWPattern5, MeshWPattern6,
//   MeshWPattern7, MeshWPattern8, MeshWPatternDots, MeshWPatternChecker, MeshWPatternGrowline,
//   MeshWPatternOnering
MW_PRIMITIVE(MeshWPattern1);
MW_PRIMITIVE(MeshWPattern2);
MW_PRIMITIVE(MeshWPattern3);
MW_PRIMITIVE(MeshWPattern4);
MW_PRIMITIVE(MeshWPattern5);
MW_PRIMITIVE(MeshWPattern6);
MW_PRIMITIVE(MeshWPattern7);
MW_PRIMITIVE(MeshWPattern8);
MW_PRIMITIVE(MeshWPatternDots);
MW_PRIMITIVE(MeshWPatternChecker);
MW_PRIMITIVE(MeshWPatternGrowline);
MW_PRIMITIVE(MeshWPatternOnering);

// ---- Ray and line intersection queries (drawing) ----
//   MeshWIntersect, MeshWIntersectNormal, MeshWIntersectVC, MeshWPIntersect, MeshWIntersectLines
MW_READING_PRIMITIVE(MeshWIntersect);
MW_READING_PRIMITIVE(MeshWIntersectNormal);
MW_READING_PRIMITIVE(MeshWIntersectVC);
MW_READING_PRIMITIVE(MeshWPIntersect);
MW_READING_PRIMITIVE(MeshWIntersectLines);

// ---- Selection and flow tools, interleaved (selection and loops; MeshWSelToBitmap: texture) ----
//   MeshWSymmetrySelect, MeshWSimilarSelect, MeshWUpdateUV, MeshWQuadrify, MeshWGeoPoly,
//   MeshWGetHardEdges, MeshWNumericFaces, MeshWNumericVerts, MeshWNumericEdges, MeshWSelectHalf,
//   MeshWNormalSelect, MeshWPerspectiveSelect, MeshWDistanceSelect, MeshWPerspectiveGrow,
//   MeshWAdjustUndo, MeshWSetFlow, MeshWSetFlowVertex, MeshWSetFlowSpinner, MeshWAdjustSpinner1,
//   MeshWAdjustSpinner2, MeshWCenterLoop, MeshWDotLoop, MeshWGrowLoop, MeshWShrinkLoop,
//   MeshWGrowShrinkRing, MeshWStepLoop, MeshWSelectTops, MeshWOutline, MeshWLoop, MeshWRing,
//   MeshWSelectFill, MeshWSelectFillHole, MeshWRandomGrowShrink, MeshWModeLoopRing,
//   MeshWRandomSelect, MeshWEvenOdd, MeshWNthselect, MeshWPaintConnect, MeshWConvexConcave,
//   MeshWSelToBitmap, MeshWBitmapToSel, MeshWSetSize, MeshWRotateSel, MeshWMultiHide
MW_PRIMITIVE(MeshWSymmetrySelect);
MW_PRIMITIVE(MeshWSimilarSelect);
MW_PRIMITIVE(MeshWUpdateUV);
MW_PRIMITIVE(MeshWQuadrify);
MW_PRIMITIVE(MeshWGeoPoly);
MW_PRIMITIVE(MeshWGetHardEdges);
MW_PRIMITIVE(MeshWNumericFaces);
MW_PRIMITIVE(MeshWNumericVerts);
MW_PRIMITIVE(MeshWNumericEdges);
MW_PRIMITIVE(MeshWSelectHalf);
MW_PRIMITIVE(MeshWNormalSelect);
MW_PRIMITIVE(MeshWPerspectiveSelect);
MW_PRIMITIVE(MeshWDistanceSelect);
MW_PRIMITIVE(MeshWPerspectiveGrow);
MW_DRAG_PRIMITIVE(MeshWAdjustUndo);
MW_PRIMITIVE(MeshWSetFlow);
MW_PRIMITIVE(MeshWSetFlowVertex);
MW_DRAG_PRIMITIVE(MeshWSetFlowSpinner);
MW_DRAG_PRIMITIVE(MeshWAdjustSpinner1);
MW_DRAG_PRIMITIVE(MeshWAdjustSpinner2);
MW_PRIMITIVE(MeshWCenterLoop);
MW_PRIMITIVE(MeshWDotLoop);
MW_PRIMITIVE(MeshWGrowLoop);
MW_PRIMITIVE(MeshWShrinkLoop);
MW_PRIMITIVE(MeshWGrowShrinkRing);
MW_PRIMITIVE(MeshWStepLoop);
MW_PRIMITIVE(MeshWSelectTops);
MW_PRIMITIVE(MeshWOutline);
MW_PRIMITIVE(MeshWLoop);
MW_PRIMITIVE(MeshWRing);
MW_PRIMITIVE(MeshWSelectFill);
MW_PRIMITIVE(MeshWSelectFillHole);
MW_PRIMITIVE(MeshWRandomGrowShrink);
MW_PRIMITIVE(MeshWModeLoopRing);
MW_PRIMITIVE(MeshWRandomSelect);
MW_PRIMITIVE(MeshWEvenOdd);
MW_PRIMITIVE(MeshWNthselect);
MW_PRIMITIVE(MeshWPaintConnect);
MW_PRIMITIVE(MeshWConvexConcave);
MW_REFUSING_PRIMITIVE(MeshWSelToBitmap);
MW_PRIMITIVE(MeshWBitmapToSel);
MW_PRIMITIVE(MeshWSetSize);
MW_PRIMITIVE(MeshWRotateSel);
MW_PRIMITIVE(MeshWMultiHide);

// ---- Interactive drawing tools (drawing) ----
//   MeshWGetMouseVert, MeshWGetConnectVert, MeshWGetMouseEdge, MeshWGetBorderEdge,
//   MeshWGetMouseFace, MeshWGetDrawVerts, MeshWAddMod, MeshWPlaceLoop, MeshWSlideReset,
//   MeshWGetSlideVert, MeshWSlideLoopCollect, MeshWSlideLoop, MeshWSlideApply, MeshWSetPaintFlow,
//   MeshWRemTris, MeshWHelpBuild, MeshWHelpConnect, MeshWHelpSwiftLoop, MeshWHelpBorder,
//   MeshWHelpMove, MeshWHelpOptimizer, MeshWHelpPolyTopo, MeshWHelpPolySurf, MeshWHelpPolyShapes,
//   MeshWHelpPolyStrips, MeshWHelpPolyBranch, MeshWHelpSplines, MeshWGetSel, MeshWSetSel,
//   MeshWConnectVerts, MeshWConnectEdges, MeshWRemoveVerts, MeshWRemoveEdges, MeshWRemoveLoopEdges,
//   MeshWDivideEdge, MeshWDeleteFace, MeshWCreateFace, MeshWCreateVert, MeshWMoveSetup,
//   MeshWMoveApply, MeshWGetSingleVert, MeshWSetSingleVert, MeshWGetMWo_selectedges,
//   MeshWConnectDouble, MeshWBorderDragVert, MeshWGetEdgeVerts, MeshWGetVE, MeshWGetVF,
//   MeshWGetElement, MeshWCollapseEdges, MeshWPolySurf
MW_READING_PRIMITIVE(MeshWGetMouseVert);
MW_READING_PRIMITIVE(MeshWGetConnectVert);
MW_READING_PRIMITIVE(MeshWGetMouseEdge);
MW_READING_PRIMITIVE(MeshWGetBorderEdge);
MW_READING_PRIMITIVE(MeshWGetMouseFace);
MW_READING_PRIMITIVE(MeshWGetDrawVerts);
MW_PRIMITIVE(MeshWAddMod);
MW_PRIMITIVE(MeshWPlaceLoop);
MW_DRAG_PRIMITIVE(MeshWSlideReset);
MW_READING_PRIMITIVE(MeshWGetSlideVert);
MW_DRAG_PRIMITIVE(MeshWSlideLoopCollect);
MW_DRAG_PRIMITIVE(MeshWSlideLoop);
MW_DRAG_PRIMITIVE(MeshWSlideApply);
MW_READING_PRIMITIVE(MeshWSetPaintFlow);
MW_PRIMITIVE(MeshWRemTris);
MW_READING_PRIMITIVE(MeshWHelpBuild);
MW_READING_PRIMITIVE(MeshWHelpConnect);
MW_READING_PRIMITIVE(MeshWHelpSwiftLoop);
MW_READING_PRIMITIVE(MeshWHelpBorder);
MW_READING_PRIMITIVE(MeshWHelpMove);
MW_READING_PRIMITIVE(MeshWHelpOptimizer);
MW_READING_PRIMITIVE(MeshWHelpPolyTopo);
MW_READING_PRIMITIVE(MeshWHelpPolySurf);
MW_READING_PRIMITIVE(MeshWHelpPolyShapes);
MW_READING_PRIMITIVE(MeshWHelpPolyStrips);
MW_READING_PRIMITIVE(MeshWHelpPolyBranch);
MW_READING_PRIMITIVE(MeshWHelpSplines);
MW_READING_PRIMITIVE(MeshWGetSel);
MW_PRIMITIVE(MeshWSetSel);
MW_PRIMITIVE(MeshWConnectVerts);
MW_PRIMITIVE(MeshWConnectEdges);
MW_PRIMITIVE(MeshWRemoveVerts);
MW_PRIMITIVE(MeshWRemoveEdges);
MW_PRIMITIVE(MeshWRemoveLoopEdges);
MW_PRIMITIVE(MeshWDivideEdge);
MW_PRIMITIVE(MeshWDeleteFace);
MW_PRIMITIVE(MeshWCreateFace);
MW_PRIMITIVE(MeshWCreateVert);
MW_DRAG_PRIMITIVE(MeshWMoveSetup);
MW_DRAG_PRIMITIVE(MeshWMoveApply);
MW_READING_PRIMITIVE(MeshWGetSingleVert);
MW_PRIMITIVE(MeshWSetSingleVert);
MW_READING_PRIMITIVE(MeshWGetMWo_selectedges);
MW_PRIMITIVE(MeshWConnectDouble);
MW_PRIMITIVE(MeshWBorderDragVert);
MW_READING_PRIMITIVE(MeshWGetEdgeVerts);
MW_READING_PRIMITIVE(MeshWGetVE);
MW_READING_PRIMITIVE(MeshWGetVF);
MW_READING_PRIMITIVE(MeshWGetElement);
MW_PRIMITIVE(MeshWCollapseEdges);
MW_PRIMITIVE(MeshWPolySurf);

// ---- Shift brush (drawing) ----
//   MeshWGetPSMouseVert, MeshWShiftGetVerts, MeshWShiftCollect, MeshWShiftMove, MeshWShiftApply,
//   MeshWShiftReset
MW_READING_PRIMITIVE(MeshWGetPSMouseVert);
MW_READING_PRIMITIVE(MeshWShiftGetVerts);
MW_DRAG_PRIMITIVE(MeshWShiftCollect);
MW_DRAG_PRIMITIVE(MeshWShiftMove);
MW_DRAG_PRIMITIVE(MeshWShiftApply);
MW_DRAG_PRIMITIVE(MeshWShiftReset);

// ---- Topology generators (topology) ----
//   MeshWTopoBrick, MeshWTopoBrick2, MeshWTopoRemVerts, MeshWTopoBrickTile, MeshWTopoHive,
//   MeshWTopoSimplify, MeshWTopoRelax, MeshWTopoHoles, MeshWTopoTwos, MeshWTopoSkin,
//   MeshWTopoEdgeDir, MeshWTopoBrick3, MeshWTopoStar, MeshWTopoPlanks1, MeshWTopoPlanks2,
//   MeshWTopoPlanks3, MeshWTopoPlanks4, MeshWTopoCross, MeshWTopoChaos, MeshWTopoTatter
MW_PRIMITIVE(MeshWTopoBrick);
MW_PRIMITIVE(MeshWTopoBrick2);
MW_PRIMITIVE(MeshWTopoRemVerts);
MW_PRIMITIVE(MeshWTopoBrickTile);
MW_PRIMITIVE(MeshWTopoHive);
MW_PRIMITIVE(MeshWTopoSimplify);
MW_PRIMITIVE(MeshWTopoRelax);
MW_PRIMITIVE(MeshWTopoHoles);
MW_PRIMITIVE(MeshWTopoTwos);
MW_PRIMITIVE(MeshWTopoSkin);
MW_PRIMITIVE(MeshWTopoEdgeDir);
MW_PRIMITIVE(MeshWTopoBrick3);
MW_PRIMITIVE(MeshWTopoStar);
MW_PRIMITIVE(MeshWTopoPlanks1);
MW_PRIMITIVE(MeshWTopoPlanks2);
MW_PRIMITIVE(MeshWTopoPlanks3);
MW_PRIMITIVE(MeshWTopoPlanks4);
MW_PRIMITIVE(MeshWTopoCross);
MW_PRIMITIVE(MeshWTopoChaos);
MW_PRIMITIVE(MeshWTopoTatter);

// ---- UV transfer and viewport canvas (texture) ----
//   MeshWPolyToUV, MeshWUVToPoly, MeshWVCSetup, MeshWVCGetMap, MeshWVCEnd, MeshWVCDrawGizmo,
//   MeshWVCHitMesh, MeshWVCSetBrush, MeshWVCSetMap, MeshWVCDraw, MeshWVCClone, MeshWVCErase,
//   MeshWVCGetPixelCol
MW_READING_PRIMITIVE(MeshWPolyToUV);
MW_READING_PRIMITIVE(MeshWUVToPoly);
MW_REFUSING_PRIMITIVE(MeshWVCSetup);
MW_REFUSING_PRIMITIVE(MeshWVCGetMap);
MW_REFUSING_PRIMITIVE(MeshWVCEnd);
MW_REFUSING_PRIMITIVE(MeshWVCDrawGizmo);
MW_REFUSING_PRIMITIVE(MeshWVCHitMesh);
MW_REFUSING_PRIMITIVE(MeshWVCSetBrush);
MW_REFUSING_PRIMITIVE(MeshWVCSetMap);
MW_REFUSING_PRIMITIVE(MeshWVCDraw);
MW_REFUSING_PRIMITIVE(MeshWVCClone);
MW_REFUSING_PRIMITIVE(MeshWVCErase);
MW_REFUSING_PRIMITIVE(MeshWVCGetPixelCol);

}  // namespace
