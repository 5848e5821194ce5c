// The Editable Poly object.
#include "host/scene/editable_poly.h"

#include <cmath>

#include "host/core/trace.h"
#include "host/mesh/mesh.h"
#include "host/mesh/mnmesh.h"
#include "host/scene/node.h"
#include "scene/mesh_change.h"
#include "scene/scene_internal.h"

using namespace scene_internal;

namespace {

// MN_DEAD marks an element that keeps its slot in the array but no longer counts as part of the
// mesh, so loops over numv, nume or numf have to test it before using an entry.
bool Live(const MNFlagged& x) { return !x.GetFlag(MN_DEAD); }

// Copies the MN_SEL flags of one level into a bit set indexed like the mesh arrays. Levels 1 and 2
// mean vertices and edges, and every other value falls through to faces, so callers check the
// range of the level first. Being a separate set, the result stays the same while an operation
// changes the flags it was read from.
BitArray Selected(const MNMesh& m, int level) {
    BitArray s;
    if (level == 1) m.getVerticesByFlag(s, MN_SEL);
    else if (level == 2) m.getEdgesByFlag(s, MN_SEL);
    else m.getFacesByFlag(s, MN_SEL);
    return s;
}

// Faces of a level's selection: level 3 the selected faces, level 1 the faces whose corners are
// all selected, level 2 the faces whose sides are all selected.
BitArray FacesOfSelection(const MNMesh& m, int level) {
    BitArray faces(m.numf);
    for (int f = 0; f < m.numf; ++f) {
        const MNFace& fc = m.f[static_cast<size_t>(f)];
        if (!Live(fc)) continue;
        // A face without corners starts as false, because the loop below would otherwise never run
        // and "all selected" would hold for it.
        bool all = fc.deg > 0;
        if (level == 3) {
            all = fc.GetFlag(MN_SEL);
        } else {
            // The loop stops at the first unselected corner or side. At level 1 a quad with three
            // of its four corners selected is left out, and one with all four is taken.
            for (int k = 0; k < fc.deg && all; ++k) {
                const int x = level == 1 ? fc.vtx[k] : fc.edg[k];
                all = level == 1 ? m.v[static_cast<size_t>(x)].GetFlag(MN_SEL) : m.e[static_cast<size_t>(x)].GetFlag(MN_SEL);
            }
        }
        if (all) faces.Set(f);
    }
    return faces;
}

// These two tests are handed to RecordedMeshOp to judge the operation's result. Changed is for
// operations that return a count, where 0 means nothing was done; Made is for those that return a
// new index, where 0 is a valid element and only a negative value is failure. Swapping them would
// misjudge a vertex created at index 0.
bool Changed(int n) { return n > 0; }
bool Made(int index) { return index >= 0; }

}  // namespace

EditablePolyObject::EditablePolyObject() : mesh_(new MNMesh) {}
EditablePolyObject::EditablePolyObject(const MNMesh& mesh) : mesh_(new MNMesh(mesh)) {}
EditablePolyObject::~EditablePolyObject() = default;

// The cast to PolyObjectInterface comes first so that the returned pointer addresses that base
// part of the object, which is what a caller casting it back needs. Unknown ids give null.
BaseInterface* EditablePolyObject::GetInterface(HostInterfaceId id) {
    if (id == kPolyObjectInterfaceId) return static_cast<PolyObjectInterface*>(this);
    return nullptr;
}

void EditablePolyObject::EvalTriMesh(TimeValue, Mesh& out) { mesh_->OutToTri(out); }

// Assigns into the existing MNMesh instead of allocating another, so a pointer handed out by
// PolyObjectMesh still refers to this object's mesh. Nothing is put on the undo hold here.
void EditablePolyObject::ReplaceMesh(const MNMesh& mesh) {
    *mesh_ = mesh;
    ObjectChanged();
}

// ---- PolyObjectInterface ------------------------------------------------------------------

MNMesh* EditablePolyObject::PolyObjectMesh() {
    HostTrace("PolyObjectMesh");
    return mesh_.get();
}

// The parts value goes only into the trace; whatever it holds, the whole object is reported as
// changed.
void EditablePolyObject::NotifyPolyChanged(unsigned parts) {
    HostTrace("NotifyPolyChanged " + std::to_string(parts));
    ObjectChanged();
}

void EditablePolyObject::RefreshPolyObject() { HostTrace("RefreshPolyObject"); }

// A level outside MNM_SL_OBJECT to MNM_SL_FACE is ignored and the old level stays. The level
// steers HideSelection, HideUnselected and UnhideAll, while the commands that take a level
// argument do not read it.
void EditablePolyObject::SetPolySelectionLevel(int level) {
    HostTrace("SetPolySelectionLevel " + std::to_string(level));
    if (level < MNM_SL_OBJECT || level > MNM_SL_FACE) return;
    mesh_->selLevel = level;
}

int EditablePolyObject::GetPolySelectionLevel() {
    HostTrace("GetPolySelectionLevel");
    return mesh_->selLevel;
}

// Returns the index of the new vertex, or a negative value on failure. The point is stored in
// object space, so a world position is converted before the operation starts.
int EditablePolyObject::CreatePolyVertex(const Point3& p, bool local, bool select) {
    HostTrace("CreatePolyVertex " + FormatPoint(p) + (local ? " local" : " world") + (select ? " select" : ""));
    Point3 q = p;
    if (!local) {
        SceneNode* node = NodeShowing(this);
        // Multiplying by the inverse of the node's object transform takes world to object space.
        // With a node moved 10 along x, a world x of 12 is stored as 2. When no node shows this
        // object, the point is used as given.
        if (node) q = p * Inverse(node->ObjectTransformQuiet(ScriptTimeQuiet()));
    }
    // Tested after the conversion, so it catches a bad input point as well as a bad result from
    // the inverse, and it leaves before anything is recorded or changed.
    if (!IsFinite(q)) return -1;
    MNMesh& m = *mesh_;
    const int v = RecordedMeshOp(this, m, {}, 0, false, "Editable Poly: create vertex", [&] {
        const int nv = m.NewVert(q);
        // The flag is set inside the recorded operation, so that creating and selecting the vertex
        // form one step.
        if (nv >= 0 && select) m.v[static_cast<size_t>(nv)].SetFlag(MN_SEL);
        return nv;
    }, Made);
    ObjectChanged();
    return v;
}

// Returns the new face's index, or a negative value on failure. A null list or fewer than three
// corners is turned down before the mesh is touched.
int EditablePolyObject::CreatePolyFace(const int* verts, int count, bool select) {
    std::string t = "CreatePolyFace " + std::to_string(count);
    for (int k = 0; verts && k < count; ++k) t += " " + std::to_string(verts[k]);
    HostTrace(t + (select ? " select" : ""));
    if (!verts || count < 3) return -1;
    MNMesh& m = *mesh_;
    std::vector<int> seeds;
    // Only indices inside the vertex array become seeds, while CreateFace still gets the full list
    // and decides for itself. For 8 vertices, the list 2, 5, 9 gives the seeds 2 and 5.
    for (int k = 0; k < count; ++k)
        if (verts[k] >= 0 && verts[k] < m.numv) seeds.push_back(verts[k]);
    const int f = RecordedMeshOp(this, m, seeds, 0, false, "Editable Poly: create face", [&] {
        const int nf = m.CreateFace(count, verts);
        if (nf >= 0 && select) m.f[static_cast<size_t>(nf)].SetFlag(MN_SEL);
        return nf;
    }, Made);
    // Unlike CreatePolyVertex, this reports a change only when a face was really made.
    if (f >= 0) ObjectChanged();
    return f;
}

// Deletes the faces that carry the flag themselves (face level) or that touch a vertex or edge
// carrying it. One flagged corner is enough here, whereas FacesOfSelection wants them all. The
// sets are complete before the operation starts, since it changes the flags and faces they are
// read from.
bool EditablePolyObject::DeletePolyFaces(int level, unsigned flag, bool deleteIsoVerts) {
    HostTrace("DeletePolyFaces " + std::to_string(level) + " " + std::to_string(flag) + " " +
              (deleteIsoVerts ? "1" : "0"));
    if (level < MNM_SL_VERTEX || level > MNM_SL_FACE) return false;
    MNMesh& m = *mesh_;
    // All bits of the mask have to be set: with flag 6, an element whose flags are 2 does not
    // match and one with 7 does. A mask of 0 matches every live element.
    auto carries = [flag](const MNFlagged& x) { return Live(x) && (x.flags & flag) == flag; };
    BitArray faces(m.numf);
    BitArray verts(m.numv);
    for (int f = 0; f < m.numf; ++f) {
        const MNFace& fc = m.f[static_cast<size_t>(f)];
        if (!Live(fc)) continue;
        bool del = false;
        if (level == MNM_SL_FACE) del = carries(fc);
        for (int k = 0; level != MNM_SL_FACE && k < fc.deg && !del; ++k)
            del = level == MNM_SL_VERTEX ? carries(m.v[static_cast<size_t>(fc.vtx[k])])
                                         : carries(m.e[static_cast<size_t>(fc.edg[k])]);
        if (del) faces.Set(f);
    }
    // At vertex level the flagged vertices are gathered as well, because one that belongs to no
    // face would not be reached through the face set.
    if (level == MNM_SL_VERTEX)
        for (int v = 0; v < m.numv; ++v)
            if (carries(m.v[static_cast<size_t>(v)])) verts.Set(v);
    // The seeds cover both the faces and the vertices, as the operation below alters both.
    std::vector<int> seeds = SeedsOfFaces(m, faces);
    for (int v : SeedsOfVerts(m, verts)) seeds.push_back(v);
    RecordedMeshOp(this, m, seeds, 0, true, "Editable Poly: delete faces", [&] {
        m.DeleteFaceSet(faces, deleteIsoVerts);
        // Runs after the faces are gone and takes out the flagged vertices themselves, whatever
        // deleteIsoVerts says.
        if (level == MNM_SL_VERTEX) m.RemoveVertices(verts);
        return 0;
    });
    ObjectChanged();
    return true;
}

// Returns the new vertex's index, or -1 when the edge is out of range or dead or the fraction is
// not finite. A finite fraction is passed to DivideEdge as it is, without a limit of 0 to 1 here.
int EditablePolyObject::DividePolyEdge(int edge, float fraction, bool select) {
    HostTrace("DividePolyEdge " + std::to_string(edge) + " " + FormatNum(fraction) + (select ? " select" : ""));
    MNMesh& m = *mesh_;
    if (edge < 0 || edge >= m.nume || !Live(m.e[static_cast<size_t>(edge)]) || !std::isfinite(fraction)) return -1;
    const MNEdge& ed = m.e[static_cast<size_t>(edge)];
    // The seeds are the two ends the edge has before the split; they are read from ed before the
    // lambda runs, while that reference still points at the undivided edge.
    const int v = RecordedMeshOp(this, m, {ed.v1, ed.v2}, 0, false, "Editable Poly: divide edge", [&] {
        const int nv = m.DivideEdge(edge, fraction);
        if (nv >= 0 && select) m.v[static_cast<size_t>(nv)].SetFlag(MN_SEL);
        return nv;
    }, Made, MeshReach::kSeeds);
    ObjectChanged();
    return v;
}

void EditablePolyObject::PolyObjectFinishOp() { HostTrace("PolyObjectFinishOp"); }

// ---- commands ---------------------------------------------------------------------------------

int EditablePolyObject::ConnectVertices() {
    HostTrace("EditablePoly.ConnectVertices");
    MNMesh& m = *mesh_;
    const BitArray sel = Selected(m, 1);
    // The selection is captured in sel beforehand, so ConnectVertices works from a fixed set even
    // if it alters the flags. A count of 0 fails the Changed test.
    const int n = RecordedMeshOp(this, m, SeedsOfVerts(m, sel), 0, false, "Editable Poly: connect vertices",
                                 [&] { return m.ConnectVertices(sel); }, Changed);
    ObjectChanged();
    return n;
}

int EditablePolyObject::ConnectEdges() {
    HostTrace("EditablePoly.ConnectEdges " + std::to_string(connectEdgeSegments_) + " " +
              std::to_string(connectEdgePinch_) + " " + std::to_string(connectEdgeSlide_));
    MNMesh& m = *mesh_;
    const BitArray sel = Selected(m, 2);
    // Besides the seeds around the selected edges, kScopeEdgeSel adds the edge selection flags to
    // what is recorded. The three settings are read when the operation runs, from the values the
    // property setters below last stored.
    const int n = RecordedMeshOp(this, m, SeedsOfEdges(m, sel), kScopeEdgeSel, false, "Editable Poly: connect edges",
                                 [&] { return m.ConnectEdges(sel, connectEdgeSegments_, connectEdgePinch_, connectEdgeSlide_); });
    ObjectChanged();
    return n;
}

// Vertices and edges are removed through RemoveVertices and RemoveEdges, while faces are deleted.
// Returns -1 for a bad level, otherwise the count for that level.
int EditablePolyObject::RemoveSelected(int level) {
    HostTrace("EditablePoly.Remove " + std::to_string(level));
    MNMesh& m = *mesh_;
    if (level < MNM_SL_VERTEX || level > MNM_SL_FACE) return -1;
    const BitArray sel = Selected(m, level);
    int n = 0;
    if (level == MNM_SL_VERTEX) {
        n = RecordedMeshOp(this, m, SeedsOfVerts(m, sel), 0, true, "Editable Poly: remove vertices",
                           [&] { return m.RemoveVertices(sel); });
    } else if (level == MNM_SL_EDGE) {
        n = RecordedMeshOp(this, m, SeedsOfEdges(m, sel), 0, true, "Editable Poly: remove edges",
                           [&] { return m.RemoveEdges(sel); });
    } else {
        n = RecordedMeshOp(this, m, SeedsOfFaces(m, sel), 0, true, "Editable Poly: delete faces", [&] {
            m.DeleteFaceSet(sel, deleteIsolatedVerts_);
            // The count comes from the set taken before the deletion, so it tells how many faces
            // were asked for and leaves out any isolated vertices deleted with them.
            return sel.NumberSet();
        });
    }
    ObjectChanged();
    return n;
}

// Each level is first turned into a set of edges, so one CollapseEdges call serves all three.
int EditablePolyObject::CollapseSelected(int level) {
    HostTrace("EditablePoly.Collapse " + std::to_string(level));
    MNMesh& m = *mesh_;
    if (level < MNM_SL_VERTEX || level > MNM_SL_FACE) return -1;
    BitArray edges(m.nume);
    if (level == MNM_SL_EDGE) {
        m.getEdgesByFlag(edges, MN_SEL);
    } else if (level == MNM_SL_VERTEX) {
        for (int e = 0; e < m.nume; ++e) {
            const MNEdge& ed = m.e[static_cast<size_t>(e)];
            // Both ends have to be selected. In a chain a-b-c with a and b selected, only the edge
            // a-b is collapsed.
            if (Live(ed) && m.v[static_cast<size_t>(ed.v1)].GetFlag(MN_SEL) && m.v[static_cast<size_t>(ed.v2)].GetFlag(MN_SEL))
                edges.Set(e);
        }
    } else {
        for (int f = 0; f < m.numf; ++f) {
            const MNFace& fc = m.f[static_cast<size_t>(f)];
            if (!Live(fc) || !fc.GetFlag(MN_SEL)) continue;
            // Every side of a selected face is taken, and a shared side sets the same bit twice
            // without harm: two quads with one side in common give 7 edges, not 8.
            for (int k = 0; k < fc.deg; ++k) edges.Set(fc.edg[k]);
        }
    }
    const int n = RecordedMeshOp(this, m, SeedsOfEdges(m, edges), 0, true, "Editable Poly: collapse",
                                 [&] { return m.CollapseEdges(edges); });
    ObjectChanged();
    return n;
}

namespace {

// The two hide commands: at vertex or face level only (elsewhere nothing happens), recording the
// level's selected and hidden flags.
void HideAtLevel(EditablePolyObject* obj, MNMesh& m, void (MNMesh::*hide)(int), const char* what) {
    const int level = m.selLevel;
    if (level != MNM_SL_VERTEX && level != MNM_SL_FACE) return;
    const unsigned scope = level == MNM_SL_VERTEX ? (kScopeVertSel | kScopeVertHidden) : (kScopeFaceSel | kScopeFaceHidden);
    RecordedMeshOp(obj, m, {}, scope, false, what, [&] {
        (m.*hide)(level);
        return 0;
    });
    obj->ObjectChanged();
}

}  // namespace

void EditablePolyObject::HideSelection() {
    HostTrace("EditablePoly.HideSelection");
    HideAtLevel(this, *mesh_, &MNMesh::HideSelection, "Editable Poly: hide");
}

void EditablePolyObject::HideUnselected() {
    HostTrace("EditablePoly.HideUnselected");
    HideAtLevel(this, *mesh_, &MNMesh::HideUnselected, "Editable Poly: hide unselected");
}

void EditablePolyObject::UnhideAll() {
    HostTrace("EditablePoly.UnhideAll");
    MNMesh& m = *mesh_;
    const int level = m.selLevel;
    // Both hidden scopes are recorded at any level, because the call below may get 0 instead of a
    // single level. Edge and object level both lead to that 0.
    RecordedMeshOp(this, m, {}, kScopeVertHidden | kScopeFaceHidden, false, "Editable Poly: unhide", [&] {
        m.UnhideAll(level == MNM_SL_VERTEX || level == MNM_SL_FACE ? level : 0);
        return 0;
    });
    ObjectChanged();
}

// The level picks faces through FacesOfSelection, so at vertex level a face with only some of its
// corners selected is left alone. Returns -1 for a bad level.
int EditablePolyObject::Tessellate(int level) {
    HostTrace("EditablePoly.Tessellate " + std::to_string(level) + " " + std::to_string(tesselateBy_));
    MNMesh& m = *mesh_;
    if (level < MNM_SL_VERTEX || level > MNM_SL_FACE) return -1;
    const BitArray faces = FacesOfSelection(m, level);
    const int n = RecordedMeshOp(this, m, SeedsOfFaces(m, faces), 0, false, "Editable Poly: tessellate", [&] {
        // A setting of 1 tessellates by face and anything else by edge; SetTesselateBy passes 0
        // and 1 as the limits.
        return tesselateBy_ == 1 ? m.TessellateByFace(faces) : m.TessellateByEdge(faces);
    }, Changed);
    ObjectChanged();
    return n;
}

bool EditablePolyObject::SelectAll(int level) {
    HostTrace("EditablePoly.SelectAll " + std::to_string(level));
    if (level < MNM_SL_VERTEX || level > MNM_SL_FACE) return false;
    MNMesh& m = *mesh_;
    // Only the flags of the level being selected are recorded, so this scope has to match the
    // level given to the operation.
    const unsigned scope = level == 1 ? kScopeVertSel : (level == 2 ? kScopeEdgeSel : kScopeFaceSel);
    RecordedMeshOp(this, m, {}, scope, false, "Editable Poly: select", [&] {
        m.SelectAll(level);
        return 0;
    });
    ObjectChanged();
    return true;
}

bool EditablePolyObject::SetSelection(int level, const BitArray& set) {
    // Tracing is checked first because FormatBits would otherwise turn the whole set into text on
    // each call, even when nobody reads it.
    if (HostTraceEnabled())
        HostTrace("EditablePoly.SetSelection " + std::to_string(level) + " " + FormatBits(set));
    if (level < MNM_SL_VERTEX || level > MNM_SL_FACE) return false;
    MNMesh& m = *mesh_;
    const unsigned scope = level == 1 ? kScopeVertSel : (level == 2 ? kScopeEdgeSel : kScopeFaceSel);
    // The scope chosen above and the branch taken here both follow level; if they disagreed, undo
    // would bring back the flags of the wrong element type.
    RecordedMeshOp(this, m, {}, scope, false, "Editable Poly: select", [&] {
        if (level == 1) m.VertexSelect(set);
        else if (level == 2) m.EdgeSelect(set);
        else m.FaceSelect(set);
        return 0;
    });
    ObjectChanged();
    return true;
}

// ---- properties ---------------------------------------------------------------------------

bool EditablePolyObject::SetConnectEdgeSegments(int n) {
    return SetWithin(connectEdgeSegments_, n, kConnectSegmentsMin, kConnectSegmentsMax);
}

bool EditablePolyObject::SetConnectEdgePinch(int n) {
    return SetWithin(connectEdgePinch_, n, kConnectPercentMin, kConnectPercentMax);
}

bool EditablePolyObject::SetConnectEdgeSlide(int n) {
    return SetWithin(connectEdgeSlide_, n, kConnectPercentMin, kConnectPercentMax);
}

bool EditablePolyObject::SetTesselateBy(int n) { return SetWithin(tesselateBy_, n, 0, 1); }

void EditablePolyObject::SetDeleteIsolatedVerts(bool on) { deleteIsolatedVerts_ = on; }
