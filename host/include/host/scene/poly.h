// The two poly-editing interfaces found on edited objects through FindInterface:
// PolyObjectInterface on the Editable Poly object (kPolyObjectInterfaceId) and
// PolyModifierInterface on the Edit Poly modifier (kPolyModifierInterfaceId).
//
// Every operation appends a record to the host call trace: its name and the arguments that
// matter ("SetModifierSelection 2 #{1,3}", "NotifyPolyChanged 16", "DividePolyEdge 4 0.5 select",
// "SetModifierVertexPosition #{3} [1,2,3] mode 4" with the vertex-write setting at that moment).
// BitArrays are traced 1-based without blanks ("#{1,3..5}"); integer arguments as passed
// (0-based); points as "[x,y,z]".
//
// Undo: both objects put records of their own for what their operations change (mesh topology,
// selection, hiding, vertex positions) while theHold is holding; restoring puts the mesh back
// exactly as it was (same counts, numbering, flags, positions and map channels).
#pragma once

#include "host/core/bitarray.h"
#include "host/core/geom.h"
#include "host/core/tab.h"
#include "host/core/types.h"
#include "host/scene/object.h"

class MNMesh;
class SceneNode;

// Change parts of NotifyPolyChanged.
constexpr unsigned kPolyPartTopology = 1;
constexpr unsigned kPolyPartGeometry = 2;
constexpr unsigned kPolyPartSelection = 16;
constexpr unsigned kPolyPartVertexColor = 128;

// Numbered button operations of the Edit Poly modifier (ModifierButtonOp).
enum ModifierButtonCode {
    kModOpHideVertex = 1,             // hide the selected vertices
    kModOpHideFace = 2,               // hide the selected faces
    kModOpUnhideAllVertex = 3,        // unhide every vertex
    kModOpUnhideAllFace = 4,          // unhide every face
    kModOpHideUnselectedVertex = 5,   // hide the unselected vertices
    kModOpHideUnselectedFace = 6,     // hide the unselected faces
    kModOpDeleteFace = 11,            // delete the selected faces (deleteIsolatedVerts option)
    kModOpCollapseEdge = 17,          // collapse the selected edges
    kModOpFinish = 26,                // end the current interactive step (no mesh change)
    kModOpConnectEdge = 43,           // connect the selected edges (segments, pinch, slide)
    kModOpConnectVertex = 44,         // connect the selected vertices
    kModOpRemoveVertex = 49,          // remove the selected vertices
    kModOpRemoveEdge = 50,            // remove the selected edges
};

// Editable Poly object. Levels are the mesh's selection levels: 0 object, 1 vertex, 2 edge,
// 3 face.
class PolyObjectInterface : public BaseInterface {
public:
    HostInterfaceId InterfaceId() const override { return kPolyObjectInterfaceId; }

    // The object's live mesh: direct writes to positions and flags are the object's data.
    virtual MNMesh* PolyObjectMesh() = 0;
    // Change notice (parts: kPolyPart*): invalidates evaluated states; no data change.
    virtual void NotifyPolyChanged(unsigned parts) = 0;
    // Asks the host to redraw the object.
    virtual void RefreshPolyObject() = 0;
    // Sets the sub-object level (0..3; others are ignored) and the mesh's selLevel with it.
    virtual void SetPolySelectionLevel(int level) = 0;
    virtual int GetPolySelectionLevel() = 0;

    // Appends a vertex at `p`: object space when `local`, else world space, taken into object
    // space by the inverse transform of the object's node at ScriptCurrentTime (the first node
    // that shows the object; identity when none). `select` adds it to the vertex selection.
    // Returns the new index, or -1 (nothing changed) for a non-finite point.
    virtual int CreatePolyVertex(const Point3& p, bool local = false, bool select = true) = 0;
    // Appends a face over `count` corners in the given winding; `select` selects it. Returns the
    // new face, or -1 (nothing changed) when the mesh refuses it (fewer than 3 corners, a bad,
    // dead or repeated vertex, an edge that would get a third face or two faces running along it
    // in the same direction) or `verts` is null.
    virtual int CreatePolyFace(const int* verts, int count, bool select = true) = 0;
    // Deletes the faces carrying `flag` (level 3), the faces using a vertex carrying it (level 1,
    // the vertices themselves die too) or the faces along an edge carrying it (level 2), and the
    // edges left without a face; vertices left without a face die only with `deleteIsoVerts`.
    // Dead elements are then collapsed (survivors renumbered in order). Returns false (nothing
    // changed) for another level.
    virtual bool DeletePolyFaces(int level, unsigned flag, bool deleteIsoVerts) = 0;
    // Divides a live edge at `fraction` from its first vertex (clamped to 0..1). The new vertex
    // is appended (index numv - 1) and, with `select`, added to the vertex selection; the piece
    // from v1 keeps the edge's index, the piece to v2 is appended; the new vertex's edge list
    // holds the two pieces in that order. Returns the new vertex, or -1 (nothing changed) for a
    // bad or dead edge or a non-finite fraction.
    virtual int DividePolyEdge(int edge, float fraction, bool select = true) = 0;
    // Ends the current interactive creation step; changes nothing in the mesh.
    virtual void PolyObjectFinishOp() = 0;
};

// Edit Poly modifier. Its own sub-object levels are 0 object, 1 vertex, 2 edge, 4 face; the
// selection operation takes the mesh's levels (1 vertex, 2 edge, 3 face).
//
// Timing: selection writes and button operations change the modifier's mesh at once. Vertex
// moves, vertex and face creation and edge division are queued and applied, in call order, by
// CommitPolyModifier; until then the mesh's counts and positions are unchanged.
class PolyModifierInterface : public BaseInterface {
public:
    HostInterfaceId InterfaceId() const override { return kPolyModifierInterfaceId; }

    // The modifier's mesh (the node argument is accepted and not needed).
    virtual MNMesh* PolyModifierMesh(SceneNode* node = nullptr) = 0;
    // Sub-object level 0, 1, 2 or 4; setting it also sets the mesh's selLevel (0, 1, 2, 3).
    // Other values are ignored.
    virtual int GetModifierSelectionLevel() = 0;
    virtual void SetModifierSelectionLevel(int level) = 0;
    // Replaces the selection of mesh level 1, 2 or 3 with `set` (bits beyond the set are clear,
    // bits beyond the count ignored), at once. Level 0 (and any other) changes nothing.
    virtual void SetModifierSelection(int level, const BitArray& set, SceneNode* node = nullptr) = 0;
    // Asks the host to redraw the modifier's result.
    virtual void RefreshPolyModifier() = 0;
    // Applies the queued operations in call order, then the current operation (see
    // EditPolyModifier::SetOperation), and ends the edit.
    virtual void CommitPolyModifier(TimeValue t = 0) = 0;
    // Ends the edit without applying: the queued operations and the current operation are
    // dropped, the mesh stays as it is (records of dropped operations then restore nothing).
    virtual void CancelPolyModifier() = 0;
    // Preview notice after direct writes into the mesh: invalidates evaluated states.
    virtual void NotifyModifierGeometryChanged(unsigned parts) = 0;
    // Starts the final vertex writes of an interactive edit (no mesh change).
    virtual void PrepareModifierVertexCommit(int flags = 0) = 0;
    void PrepareModifierCommit(int flags = 0) { PrepareModifierVertexCommit(flags); }

    // A numbered operation (ModifierButtonCode) on the current selection, at once. Returns
    // false (nothing changed) for an unknown code.
    virtual bool ModifierButtonOp(int code) = 0;
    // Queues moving every vertex of `verts` (bits beyond the count ignored) to `pos` (object
    // space). Non-finite positions are refused (nothing queued).
    virtual void SetModifierVertexPosition(const BitArray& verts, const Point3& pos,
                                           SceneNode* node = nullptr) = 0;
    // Queues a new vertex at `p` (object space); returns the index it will get (numv plus the
    // vertices queued before it), or -1 for a non-finite point. Selected when made.
    virtual int CreateModifierVertex(const Point3& p, SceneNode* node = nullptr) = 0;
    // Queues a face over the corners; returns the index it will get when made, or -1 for fewer
    // than 3 corners. At commit the mesh may refuse it (as CreatePolyFace); ModifierFaceCount
    // then stays. Selected when made.
    virtual int CreateModifierFace(const Tab<int>& corners, SceneNode* node = nullptr) = 0;
    // Queues a division of `edge` at `fraction` from its first vertex (as DividePolyEdge, the
    // new vertex added to the vertex selection). Returns false for a bad index or non-finite
    // fraction at the time of the call.
    virtual bool DivideModifierEdge(int edge, float fraction, SceneNode* node = nullptr) = 0;
    // The mesh's face count (dead faces included, as numf).
    virtual int ModifierFaceCount(SceneNode* node = nullptr) = 0;
};
