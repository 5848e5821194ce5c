// The plug-in's undo records for selection flags and vertex positions.
#include "restore.h"

#include <algorithm>

#include "frame.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/node.h"
#include "host/scene/poly.h"

namespace {

// Writes `saved` as the selection of `level` over the elements that both it and the mesh reach,
// through the mesh's whole-level selection write; elements beyond keep their flags.
void WriteLevelSelection(MNMesh& mesh, int level, const BitArray& saved) {
    if (level < 1 || level > 3) return;
    // Starts from the current flags because the write below replaces the whole level. With 12
    // vertices now and 10 saved flags, bits 0 to 9 come from the record and bits 10 and 11 are
    // written back as they were.
    BitArray set = CurrentSelection(mesh, level);
    const int n = std::min(set.GetSize(), saved.GetSize());
    for (int i = 0; i < n; ++i) set.Set(i, saved[i] ? 1 : 0);
    switch (level) {
        case 1: mesh.VertexSelect(set); break;
        case 2: mesh.EdgeSelect(set); break;
        case 3: mesh.FaceSelect(set); break;
        default: break;
    }
}

// Looks the mesh up afresh at each call, so a vertex record keeps only the object and works on
// whatever mesh it has at undo or redo time. Null when the object is null or does not offer the
// poly interface.
MNMesh* PolyMeshOf(EditedObject* object) {
    if (!object) return nullptr;
    auto* poly = dynamic_cast<PolyObjectInterface*>(object->GetInterface(kPolyObjectInterfaceId));
    return poly ? poly->PolyObjectMesh() : nullptr;
}

void CapturePositions(const MNMesh& mesh, Tab<Point3>& out) {
    // Bounded by both the vertex count and the array behind it; the clamp to zero keeps a negative
    // count out of SetCount.
    const int n = std::max(0, std::min(mesh.numv, static_cast<int>(mesh.v.size())));
    out.SetCount(n);
    for (int i = 0; i < n; ++i) out[i] = mesh.P(i);
}

void WritePositions(MNMesh& mesh, const Tab<Point3>& saved) {
    // An empty table gives zero passes, so a redo before the first undo moves nothing.
    const int n = std::min({mesh.numv, static_cast<int>(mesh.v.size()), saved.Count()});
    for (int i = 0; i < n; ++i) mesh.P(i) = saved[i];
}

}  // namespace

// ---- selection record ---------------------------------------------------------------------------

MeshWSelectRestore::MeshWSelectRestore(SceneNode* node_, PolyObjectInterface* epoly_, MNMesh* mesh_,
                                       int level_)
    : node(node_), epoly(epoly_), mesh(mesh_), level(level_) {
    SettleDragPreviews(mesh, epoly, nullptr);
    if (mesh) undoSelection = CurrentSelection(*mesh, level);
    NoteSelectionRecorded(mesh, level);
}

MeshWSelectRestore::~MeshWSelectRestore() = default;

void MeshWSelectRestore::Restore(int isUndo) {
    if (mesh) {
        // Must come before the write below, which overwrites the flags that a redo has to bring
        // back.
        if (isUndo) redoSelection = CurrentSelection(*mesh, level);
        WriteLevelSelection(*mesh, level, undoSelection);
    }
    if (epoly) {
        epoly->NotifyPolyChanged(16);
        epoly->RefreshPolyObject();
    }
}

void MeshWSelectRestore::Redo() {
    if (mesh) WriteLevelSelection(*mesh, level, redoSelection);
    if (epoly) {
        epoly->NotifyPolyChanged(16);
        epoly->RefreshPolyObject();
    }
}

void MeshWSelectRestore::EndHold() {
    if (node) node->ClearAFlag(A_HELD);
}

// ---- vertex record ------------------------------------------------------------------------------

MeshWVertRestore::MeshWVertRestore(EditedObject* object_) : object(object_) {
    if (MNMesh* mesh = PolyMeshOf(object)) {
        // Previews are put back before the capture; otherwise undoPositions would hold preview
        // positions and an undo would return to them.
        SettleDragPreviews(object, mesh);
        CapturePositions(*mesh, undoPositions);
    }
}

MeshWVertRestore::~MeshWVertRestore() = default;

void MeshWVertRestore::Restore(int isUndo) {
    MNMesh* mesh = PolyMeshOf(object);
    if (!mesh) return;
    // Taken while the edited positions are still in the mesh; after the next line they are gone.
    if (isUndo) CapturePositions(*mesh, redoPositions);
    WritePositions(*mesh, undoPositions);
    object->NotifyObjectGeometryChanged();
}

void MeshWVertRestore::Redo() {
    MNMesh* mesh = PolyMeshOf(object);
    if (!mesh) return;
    WritePositions(*mesh, redoPositions);
    object->NotifyObjectGeometryChanged();
}

// Clearing the flag lets a later hold record the object again.
void MeshWVertRestore::EndHold() {
    if (object) object->ClearAFlag(A_HELD);
}
