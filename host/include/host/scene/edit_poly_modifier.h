// The Edit Poly modifier: a modifier with a mesh of its own (its result), the
// PolyModifierInterface and the properties that script texts on
// `(modpanel.getcurrentobject())` reach.
//
// Undo: while theHold is holding (and not suspended), selection writes and button operations put
// one record each, each queued operation one record, and each vertex move one record; writes
// made while recording is suspended are folded into the next recorded write's record, so undo
// restores every moved vertex. Restoring a queued operation that has not been committed yet
// removes it from the queue.
#pragma once

#include <memory>
#include <string>

#include "host/scene/object.h"
#include "host/scene/poly.h"

class MNMesh;

class EditPolyModifier : public Modifier, public PolyModifierInterface {
public:
    EditPolyModifier();
    explicit EditPolyModifier(const MNMesh& mesh);
    ~EditPolyModifier() override;

    PluginClassId ClassIdOf() const override { return kEditPolyModifierClassId; }
    const char* ClassName() const override { return "Edit Poly"; }
    BaseInterface* GetInterface(HostInterfaceId id) override;
    // Replaces the mesh below with the modifier's own mesh.
    void ModifyTriMesh(TimeValue t, Mesh& mesh) override;
    bool ReplacesTriMesh() const override { return true; }

    // ---- PolyModifierInterface ------------------------------------------------------------
    MNMesh* PolyModifierMesh(SceneNode* node = nullptr) override;
    int GetModifierSelectionLevel() override;
    void SetModifierSelectionLevel(int level) override;
    void SetModifierSelection(int level, const BitArray& set, SceneNode* node = nullptr) override;
    void RefreshPolyModifier() override;
    void CommitPolyModifier(TimeValue t = 0) override;
    void CancelPolyModifier() override;
    void NotifyModifierGeometryChanged(unsigned parts) override;
    void PrepareModifierVertexCommit(int flags = 0) override;
    bool ModifierButtonOp(int code) override;
    void SetModifierVertexPosition(const BitArray& verts, const Point3& pos,
                                   SceneNode* node = nullptr) override;
    int CreateModifierVertex(const Point3& p, SceneNode* node = nullptr) override;
    int CreateModifierFace(const Tab<int>& corners, SceneNode* node = nullptr) override;
    bool DivideModifierEdge(int edge, float fraction, SceneNode* node = nullptr) override;
    int ModifierFaceCount(SceneNode* node = nullptr) override;

    // ---- current operation (`cursel.SetOperation #Tessellate`, then `cursel.Commit()`) ----
    enum Operation { kOpNone = 0, kOpTessellate = 1 };
    // Sets the operation that the next CommitPolyModifier applies to the selected faces (by
    // tessellateByFace). Returns false (nothing changed) for an unknown name; names are matched
    // without regard to case ("Tessellate").
    bool SetOperation(const std::string& name);
    int CurrentOperation() const { return operation_; }
    // Operations queued and not yet committed.
    int PendingCount() const;

    // ---- properties -------------------------------------------------------------------------
    int ConnectEdgeSegments() const { return connectEdgeSegments_; }
    bool SetConnectEdgeSegments(int n);  // 1 .. 1000
    int ConnectEdgePinch() const { return connectEdgePinch_; }
    bool SetConnectEdgePinch(int n);  // -100 .. 100
    int ConnectEdgeSlide() const { return connectEdgeSlide_; }
    bool SetConnectEdgeSlide(int n);  // -100 .. 100
    bool DeleteIsolatedVerts() const { return deleteIsolatedVerts_; }
    void SetDeleteIsolatedVerts(bool on);
    int TessellateByFace() const { return tessellateByFace_; }
    bool SetTessellateByFace(int n);  // 0 by edge, 1 by face

    // The mesh without a trace record (host and hostctl use).
    MNMesh* MeshQuiet();
    // Replaces the mesh (hostctl); drops the queue; no record.
    void ReplaceMesh(const MNMesh& mesh);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    int operation_ = kOpNone;
    int connectEdgeSegments_ = 1;
    int connectEdgePinch_ = 0;
    int connectEdgeSlide_ = 0;
    bool deleteIsolatedVerts_ = true;
    int tessellateByFace_ = 0;
};
