// The Editable Poly object: a base object holding a live MNMesh, with the PolyObjectInterface
// and the commands and properties that script texts on `$` reach.
//
// Undo: while theHold is holding, every topology operation, selection command and hide command
// of this class puts one record that restores the mesh exactly; direct writes into the mesh
// (tools) put nothing of the object's own.
#pragma once

#include <memory>

#include "host/scene/object.h"
#include "host/scene/poly.h"

class MNMesh;

class EditablePolyObject : public Object, public PolyObjectInterface {
public:
    EditablePolyObject();
    explicit EditablePolyObject(const MNMesh& mesh);
    ~EditablePolyObject() override;

    PluginClassId ClassIdOf() const override { return kEditablePolyClassId; }
    const char* ClassName() const override { return "Editable Poly"; }
    BaseInterface* GetInterface(HostInterfaceId id) override;
    void EvalTriMesh(TimeValue t, Mesh& out) override;

    // ---- PolyObjectInterface --------------------------------------------------------------
    MNMesh* PolyObjectMesh() override;
    void NotifyPolyChanged(unsigned parts) override;
    void RefreshPolyObject() override;
    void SetPolySelectionLevel(int level) override;
    int GetPolySelectionLevel() override;
    int CreatePolyVertex(const Point3& p, bool local = false, bool select = true) override;
    int CreatePolyFace(const int* verts, int count, bool select = true) override;
    bool DeletePolyFaces(int level, unsigned flag, bool deleteIsoVerts) override;
    int DividePolyEdge(int edge, float fraction, bool select = true) override;
    void PolyObjectFinishOp() override;

    // ---- commands (script texts on `$`) ---------------------------------------------------
    // All work on the current selection; each is traced and, while holding, undoable.
    // `$.EditablePoly.ConnectVertices ()`: returns the number of new edges (appended, selected).
    int ConnectVertices();
    // `$.EditablePoly.ConnectEdges ()` with connectEdgeSegments/Pinch/Slide: returns the number
    // of new vertices (appended); the edge selection becomes the new connecting edges.
    int ConnectEdges();
    // `$.remove selLevel:#Vertex|#Edge|#Face`: level 1 removes the selected vertices, 2 the
    // selected edges (faces merge, vertices stay), 3 deletes the selected faces (isolated
    // vertices by deleteIsolatedVerts). Dead elements are collapsed afterwards. Returns the
    // number of elements removed, or -1 for another level.
    int RemoveSelected(int level);
    // `$.EditablePoly.collapse #Vertex|#Edge|#Face`: level 2 collapses the selected edges, level 1
    // the edges between selected vertices, level 3 the edges of the selected faces. Dead elements
    // are collapsed afterwards. Returns the number of vertices removed, or -1 for another level.
    int CollapseSelected(int level);
    // `$.EditablePoly.buttonOp #HideSelection|#HideUnselected|#UnhideAll` at the current level
    // (vertex or face level; edge level does nothing but unhide, which unhides both).
    void HideSelection();
    void HideUnselected();
    void UnhideAll();
    // `$.EditablePoly.tessellate #Face` (level 3: the selected faces; level 1 and 2: the faces
    // whose corners or sides are all selected) by tesselateBy (0 edge, 1 face). Returns the number
    // of new vertices, or -1 for another level.
    int Tessellate(int level);
    // Whole-level selection writes (`polyop.setVertSelection $.baseobject #all` and its kin):
    // SelectAll selects every live unhidden element, SetSelection writes `set` (bits beyond it
    // clear). Level 1, 2 or 3; false (nothing changed) otherwise. Signal a selection change.
    bool SelectAll(int level);
    bool SetSelection(int level, const BitArray& set);

    // ---- properties -------------------------------------------------------------------------
    // Setters return false (nothing changed) for values outside the range given.
    int ConnectEdgeSegments() const { return connectEdgeSegments_; }
    bool SetConnectEdgeSegments(int n);  // 1 .. 1000
    int ConnectEdgePinch() const { return connectEdgePinch_; }
    bool SetConnectEdgePinch(int n);  // -100 .. 100
    int ConnectEdgeSlide() const { return connectEdgeSlide_; }
    bool SetConnectEdgeSlide(int n);  // -100 .. 100
    int TesselateBy() const { return tesselateBy_; }
    bool SetTesselateBy(int n);  // 0 edge, 1 face
    bool DeleteIsolatedVerts() const { return deleteIsolatedVerts_; }
    void SetDeleteIsolatedVerts(bool on);

    // The mesh without a trace record (host and hostctl use).
    MNMesh* PolyObjectMeshQuiet() { return mesh_.get(); }
    // Replaces the mesh (hostctl); no record.
    void ReplaceMesh(const MNMesh& mesh);

private:
    std::unique_ptr<MNMesh> mesh_;
    int connectEdgeSegments_ = 1;
    int connectEdgePinch_ = 0;
    int connectEdgeSlide_ = 0;
    int tesselateBy_ = 0;
    bool deleteIsolatedVerts_ = true;
};
