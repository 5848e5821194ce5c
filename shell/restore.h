// Undo records of the plug-in's own direct writes into an Editable Poly object: one level's
// selection flags (MeshWSelectRestore) and all vertex positions (MeshWVertRestore). Used only on
// the Editable Poly path; the Edit Poly modifier keeps its own undo.
//
// Create a record only while theHold.Holding() and hand it to theHold.Put at once; the hold owns
// it from then on:
//     if (theHold.Holding()) theHold.Put(new MeshWSelectRestore(node, epoly, mesh, 2));
#pragma once

#include "host/core/bitarray.h"
#include "host/core/geom.h"
#include "host/core/tab.h"
#include "host/scene/object.h"
#include "host/undo/hold.h"

class MNMesh;
class SceneNode;
class PolyObjectInterface;

// One level's selection (1 vertex, 2 edge, 3 face; any other level saves and writes nothing, but
// restore and redo still signal the selection change and refresh).
class MeshWSelectRestore : public RestoreObj {
public:
    // Captures the mesh's current selection of `level` into undoSelection.
    MeshWSelectRestore(SceneNode* node, PolyObjectInterface* epoly, MNMesh* mesh, int level);
    ~MeshWSelectRestore() override;

    // With isUndo nonzero first captures the current selection into redoSelection; then writes
    // undoSelection, NotifyPolyChanged(16), RefreshPolyObject.
    void Restore(int isUndo) override;
    // Writes redoSelection, NotifyPolyChanged(16), RefreshPolyObject.
    void Redo() override;
    // Clears the node's held flag.
    void EndHold() override;

    // Saved sets are written only as far as both they and the current mesh reach; elements
    // beyond keep their flags.
    BitArray undoSelection;
    BitArray redoSelection;  // empty until the first undo
    SceneNode* node;
    PolyObjectInterface* epoly;
    MNMesh* mesh;
    int level;
};

// Every vertex position of an Editable Poly object (the object itself; its own mesh is read and
// written).
class MeshWVertRestore : public RestoreObj {
public:
    // Captures every vertex position of the object's mesh into undoPositions.
    explicit MeshWVertRestore(EditedObject* object);
    ~MeshWVertRestore() override;

    // With isUndo nonzero first captures every current position into redoPositions; then writes
    // undoPositions and tells the object that its geometry changed.
    void Restore(int isUndo) override;
    // Writes redoPositions and tells the object that its geometry changed.
    void Redo() override;
    // Clears the object's held flag.
    void EndHold() override;

    // Saved positions are written only for vertices that both the table and the current mesh
    // hold.
    Tab<Point3> undoPositions;
    Tab<Point3> redoPositions;  // empty until the first undo
    EditedObject* object;
};
