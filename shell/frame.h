// The edited-object frame and the write-back protocols every tool follows: finding the poly object
// being edited, reading positional arguments, writing selections, vertex positions and previews
// back in the way each kind of object requires, results, script text and listener output.
//
// A tool's outer shape:
//     PolyEditTarget t;
//     if (!FindEditTarget(t)) return &undefined;        // before any argument is read
//     const bool flag = ArgBool(args, count, 0, "MeshWTool");
//     ... compute ...
//     SelectionWriteBack(t, level, set);
//     RefreshEditTarget(t);
//     return &ok;
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/core/bitarray.h"
#include "host/core/geom.h"
#include "host/core/tab.h"
#include "host/core/types.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/object.h"

class Value;
class Interface;
class Array;
class SceneNode;
class PolyObjectInterface;
class PolyModifierInterface;

// ---- the edited object ------------------------------------------------------------------------

// The edited object as the frame resolves it; rebuilt by every call, nothing survives the call.
struct PolyEditTarget {
    SceneNode* node = nullptr;                  // the first selected node (HostSelectedNode(0))
    EditedObject* object = nullptr;             // the edited object (Editable Poly or modifier)
    bool isModifier = false;                    // true: Edit Poly modifier; false: Editable Poly
    PolyObjectInterface* epoly = nullptr;       // set when !isModifier
    PolyModifierInterface* epolyMod = nullptr;  // set when isModifier
    MNMesh* mesh = nullptr;                     // PolyObjectMesh, or PolyModifierMesh(null)
};

enum class FrameVariant {
    // The Modify panel's current edit object with exactly one selected node, accepted when it is
    // an Editable Poly object or an Edit Poly modifier.
    EditObject,
    // As EditObject, but the edit object is taken as an Editable Poly object whatever its class.
    EditObjectAsPoly,
    // No edit object and no count test: the first selected node's base object (through any
    // external reference), accepted by EditObject's class test.
    SelectedNodeBase,
};

// Before a tool writes a level's selection flags of an Editable Poly directly (not through
// ApplySelection, e.g. to set up a host command): while an undo transaction is held, puts a
// MeshWSelectRestore of that level (unless the level is recorded since the last host command, see
// below), so that one undo step also brings back the selection as it was before the call, and
// redo the selection each write made. Nothing is put for the modifier (it records its own
// selections).
void RecordDirectSelectionWrite(MNMesh& mesh, PolyObjectInterface* poly, int level);
// Every MeshWSelectRestore tells the frame that its level is recorded, so a later direct write of
// that level needs no second record until the next host command: a direct write after a host
// command is recorded again, so that redo, replaying the records in order, writes it again too.
void NoteSelectionRecorded(const MNMesh* mesh, int level);
// Marks the end of a host command (topology operation or script text) for the rule above.
void NoteHostCommand();
// Calls NoteHostCommand when it goes out of scope, whichever way the command is left.
struct HostCommandScope {
    HostCommandScope() = default;
    ~HostCommandScope() { NoteHostCommand(); }
    HostCommandScope(const HostCommandScope&) = delete;
    HostCommandScope& operator=(const HostCommandScope&) = delete;
};
inline void RecordDirectSelectionWrite(const PolyEditTarget& t, int level) {
    if (!t.isModifier && t.mesh) RecordDirectSelectionWrite(*t.mesh, t.epoly, level);
}

// Resolves the edited object by `variant` and releases the core interface. Returns false when
// there is no suitable object (no edit object, a selected-node count other than one, another
// class, a null interface or mesh, no selected node or no poly object under SelectedNodeBase);
// the tool then returns &undefined without reading any argument. `target` is filled only on success.
bool FindEditTarget(PolyEditTarget& target, FrameVariant variant = FrameVariant::EditObject);
// The same resolution without starting a call (the levels RecordDirectSelectionWrite counts as
// recorded stay as they are): a look at the edited object before the call's own frame.
bool PeekEditTarget(PolyEditTarget& target, FrameVariant variant = FrameVariant::EditObject);

// The object of a node argument: the node's base object (NodeObjectRef through
// any external reference) used as an Editable Poly object without a class test. False (and the
// tool returns &undefined) when the node is null or its base object has no poly interface or mesh.
// `target.node` is that node. Tools that only read a node's evaluated state take the node itself.
// Tools that work on no object need no frame.
bool FindEditTargetOfNode(SceneNode* node, PolyEditTarget& target);
// The object of a modifier argument: the modifier used as an Edit Poly modifier without a class
// test (`target.isModifier` true, no node). False (and the tool returns &undefined) when the
// modifier is null or has no Edit Poly modifier interface or mesh.
bool FindEditTargetOfModifier(Modifier* modifier, PolyEditTarget& target);

// The node's object-to-world transform at the script's current time.
Matrix3 NodeTransformNow(SceneNode* node);

// ---- arguments --------------------------------------------------------------------------------
// Positional reading: `index` is 0-based (argument 1 is index 0). A missing argument raises the
// host's ArgCountError naming `fn`; a value of the wrong type raises the host's ConversionError.

Value* ArgValue(Value** args, int count, int index, const char* fn);
int ArgInt(Value** args, int count, int index, const char* fn);
float ArgFloat(Value** args, int count, int index, const char* fn);
bool ArgBool(Value** args, int count, int index, const char* fn);
Point3 ArgPoint3(Value** args, int count, int index, const char* fn);
Point2 ArgPoint2(Value** args, int count, int index, const char* fn);
SceneNode* ArgNode(Value** args, int count, int index, const char* fn);
WorldRay ArgRay(Value** args, int count, int index, const char* fn);
std::string ArgString(Value** args, int count, int index, const char* fn);
Matrix3 ArgMatrix3(Value** args, int count, int index, const char* fn);
Modifier* ArgModifier(Value** args, int count, int index, const char* fn);
// An Array value (the script's array, unconverted).
Array* ArgArray(Value** args, int count, int index, const char* fn);
// The bit set of a BitArray value (0-based bits), at its own length.
BitArray ArgBitArray(Value** args, int count, int index, const char* fn);
// The same, cut or extended (with clear bits) to exactly `length` bits: a script set longer than
// the mesh never reaches past the element count.
BitArray ArgBitArrayCut(Value** args, int count, int index, int length, const char* fn);
// A script element number (1-based) as a 0-based index below `elementCount`, or -1 when it names
// no element (see ElementIndex).
int ArgIndex(Value** args, int count, int index, int elementCount, const char* fn);

// `set` cut or extended to exactly `length` bits (bits kept, new ones clear).
BitArray CutToCount(const BitArray& set, int length);

// ---- levels and selections --------------------------------------------------------------------

// Element count of a mesh level (1 vertex, 2 edge, 3 face); 0 for any other level.
int LevelCount(const MNMesh& mesh, int level);
// The current selection of a level (selected flag, mask 0): a set of the level's count; an empty
// set of length 0 for any other level.
BitArray CurrentSelection(const MNMesh& mesh, int level);

// The modifier's sub-object numbering (GetModifierSelectionLevel / SetModifierSelectionLevel:
// 1 vertex, 2 edge, 4 face, 0 object) against the mesh's (1, 2, 3, 0).
int ModifierLevelFromMeshLevel(int meshLevel);  // 3 -> 4; 0, 1, 2 unchanged; others -> 0
int MeshLevelFromModifierLevel(int modLevel);   // 4 -> 3; 0, 1, 2 unchanged; others -> 0

// ---- write-backs ------------------------------------------------------------------------------

// Selection write-back of `sel` at level 1, 2 or 3 (no refresh). Modifier: SetModifierSelection(
// level, sel, null). Editable Poly: ApplySelection (a MeshWSelectRestore while holding, the flags,
// NotifyPolyChanged(16)).
void SelectionWriteBack(const PolyEditTarget& target, int level, const BitArray& sel);

// The refresh that ends most tools: RefreshPolyModifier or RefreshPolyObject.
void RefreshEditTarget(const PolyEditTarget& target);

// One vertex position (object space) to write.
struct VertexMove {
    int vert;
    Point3 pos;
};

// Vertex write-back, in the order given (tools pass increasing vertex order). Entries naming no
// vertex of the mesh and non-finite positions are skipped; n counts the writes actually made.
// Editable Poly: a MeshWVertRestore while holding (also when nothing is written), positions
// written into the mesh, NotifyPolyChanged(2), RefreshPolyObject.
// Modifier: VertexWriteModeSetting saved and set to 4; one SetModifierVertexPosition per vertex
// (a set of the vertex count holding that vertex alone); with n >= 3 the hold is suspended just
// before write 2 and resumed just before write n; CommitPolyModifier(0); the setting restored. No
// record, no refresh. On every way out, exceptions included, a suspended hold is resumed and the
// setting restored; a failing write ends the writes, CancelPolyModifier drops the ones queued
// (the modifier and its mesh stay as before the call), and the failure propagates (see
// RunOrReport).
void VertexWriteBack(const PolyEditTarget& target, const std::vector<VertexMove>& moves);

// The bracket around a run of modifier vertex writes: saves the vertex-write setting and sets it
// to 4; Suspend and Resume suspend and resume the undo hold. Whichever way the run is left,
// exceptions included, a suspended hold is resumed and the setting restored.
class ModifierWriteBracket {
public:
    explicit ModifierWriteBracket(Interface* ip);
    ~ModifierWriteBracket();
    void Suspend();
    void Resume();
    // The n writes write(k), k = 1..n, in order; with n >= 3 the hold suspended just before
    // write 2 and resumed just before write n (writes 2 to n then share one record, put by write
    // n). A failing write ends the run: the writes queued so far are dropped (CancelPolyModifier,
    // so none reaches the mesh unrecorded) and the failure propagates. No commit.
    template <typename Write>
    void Writes(PolyModifierInterface* mod, int n, Write&& write) {
        try {
            for (int k = 1; k <= n; ++k) {
                if (n >= 3 && k == 2) Suspend();
                if (n >= 3 && k == n) Resume();
                write(k);
            }
        } catch (...) {
            DropQueuedWrites(mod);
            throw;
        }
    }
    ModifierWriteBracket(const ModifierWriteBracket&) = delete;
    ModifierWriteBracket& operator=(const ModifierWriteBracket&) = delete;

private:
    static void DropQueuedWrites(PolyModifierInterface* mod) noexcept;
    Interface* ip_;
    int saved_;
    bool suspended_ = false;
};

// The drag protocol built on the three writes below (stamps, abandon and settling) is drag.h's.
// Before a record path changes an object, the previews of a drag still pending on that object and
// mesh are put back (see drag.h); nothing happens when none is pending. The plug-in's record and
// write-back paths call it themselves, with the live object (or its poly interface) they hold.
// A null mesh stands for the object's own.
void SettleDragPreviews(const EditedObject* object, const MNMesh* mesh);
void SettleDragPreviews(const MNMesh* mesh, const PolyObjectInterface* poly, const PolyModifierInterface* mod);
inline void SettleDragPreviews(const PolyEditTarget& t) { SettleDragPreviews(t.object, t.mesh); }
// The settle at the start of a registered call that may change the edited object (see
// CallScriptFunction): with previews pending, resolves the edited object (PeekEditTarget) and
// puts them back when they are on it. Nothing pending: no host call at all.
void SettleDragPreviewsBeforeCall();

// Commit of a preview: writes `start` straight into the mesh (so the record captures the state
// before the move), then the vertex write-back of `final`; on the modifier path
// PrepareModifierVertexCommit(0) is called once, after the setting is set to 4 and before the
// first write.
void CommitPreview(const PolyEditTarget& target, const std::vector<VertexMove>& start,
                   const std::vector<VertexMove>& final);

// Preview write: positions straight into the mesh without any record (invalid entries skipped as
// above), then PreviewNotify.
void PreviewWrite(const PolyEditTarget& target, const std::vector<VertexMove>& moves);
// The notice after a preview write made by the tool itself. Modifier:
// NotifyModifierGeometryChanged(2), RefreshPolyModifier; Editable Poly: NotifyPolyChanged(2),
// RefreshPolyObject.
void PreviewNotify(const PolyEditTarget& target);

// Topology write-back goes through the shared topology operations of toolkit.h, the interfaces'
// own operations or RunScriptText on the selected object; never through the mesh arrays. On the
// modifier path created and divided elements show in the counts only after CommitPolyModifier.

// ---- results ----------------------------------------------------------------------------------

// A 0-based element index as a script Integer, 1-based (-1, none, gives 0).
Value* IndexResult(int zeroBasedIndex);
// A 1-based script element number as a 0-based index below `count`; -1 for 0 (none) and for every
// number outside 1..count. The range is checked before the conversion, so no number overflows.
inline int ElementIndex(int oneBased, int count) {
    return oneBased >= 1 && oneBased <= count ? oneBased - 1 : -1;
}
inline int OneBased(int zeroBased) { return zeroBased + 1; }
Value* IntResult(int v);
Value* FloatResult(float v);
Value* Point2Result(const Point2& p);
Value* Point3Result(const Point3& p);
Value* SetResult(const BitArray& set);

// ---- script text and listener -----------------------------------------------------------------

// Runs a script text with errors suppressed and the result ignored (ExecuteMAXScriptScript(text,
// quiet)). Returns whether it ran without error.
bool RunScriptText(const char* text);
// Runs a script text with its errors shown in the listener (the quick-info dialogs only).
bool RunScriptTextShown(const char* text);
// printf-style formatting of a script text (for texts with %d / %f fields).
std::string FormatScriptText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints a fixed text (ending in a newline) to the listener.
void PrintToListener(const char* text);

// "Print to the listener and go on": runs `body`; when it throws, prints `failureText` to the
// listener and returns false; true when it ran through. The loop-shaping tools wrap their modifier
// vertex writes ("Error in setvert\n") and their spline work ("Error in splinestuff\n") in it.
template <typename Body>
bool RunOrReport(const char* failureText, Body&& body) {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (...) {
        PrintToListener(failureText);
        return false;
    }
}
