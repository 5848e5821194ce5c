// Scene objects: identities, derived objects, triangle mesh objects, and the scene's ownership.
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "host/core/trace.h"
#include "host/mesh/mesh.h"
#include "host/scene/node.h"
#include "host/scene/object.h"
#include "scene/scene_internal.h"

namespace scene_internal {

SceneState& Scene() {
    static SceneState* state = new SceneState;
    return *state;
}

void ResetScene() {
    SceneState& s = Scene();
    // Undo records such as MeshChangeRestore keep plain pointers to objects and their meshes, so
    // they must go while the arena still holds those objects.
    ResetHold();
    s.nodes.clear();
    s.selection.clear();
    s.editObject = nullptr;
    // Nodes first (they hold evaluated states), then objects, newest first.
    while (!s.arena.empty()) s.arena.pop_back();
    s.time = 0;
    s.prompts.clear();
    s.redraws.clear();
    s.releaseCount = 0;
    s.mousePointBlocked = false;
    s.vertexWriteMode = 0;
    s.failVertexWriteIn = 0;
    s.modifierClasses.clear();
}

namespace {

// Walks down from `top`, testing each object and, on derived objects, its modifiers too. The first
// object that is not derived is the base and ends the walk; a null `top` gives false.
bool PipelineHas(Object* top, const BaseObject* obj) {
    for (Object* o = top; o;) {
        if (o == obj) return true;
        auto* d = dynamic_cast<IDerivedObject*>(o);
        if (!d) return false;
        for (int i = 0; i < d->NumModifiers(); ++i)
            if (d->GetModifier(i) == obj) return true;
        o = d->GetObjRef();
    }
    return false;
}

}  // namespace

SceneNode* NodeShowing(const BaseObject* obj) {
    if (!obj) return nullptr;
    for (SceneNode* n : Scene().nodes)
        if (PipelineHas(n->ObjectRefQuiet(), obj)) return n;
    return nullptr;
}

// Writes each run of set bits once, counting from 1. With bits 0, 2, 3 and 4 set, the first pass
// has i = j = 0 and writes 1, the second goes from i = 2 to j = 4 and writes 3..5. No set bits
// gives #{}.
std::string FormatBits(const BitArray& bits) {
    std::string r = "#{";
    bool first = true;
    const int n = bits.GetSize();
    for (int i = bits.NextSet(0); i >= 0 && i < n;) {
        int j = i;
        while (j + 1 < n && bits[j + 1]) ++j;
        if (!first) r += ",";
        first = false;
        r += std::to_string(i + 1);
        if (j > i) r += ".." + std::to_string(j + 1);
        // Bit j + 1 is clear or past the end here, so the search resumes there; -1 ends the loop
        // when the run reached the last bit.
        i = j + 1 < n ? bits.NextSet(j + 1) : -1;
    }
    return r + "}";
}

// %g keeps six significant digits, so 0.1234567 becomes 0.123457 and nearby values can give the
// same text.
std::string FormatNum(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string FormatPoint(const Point3& p) {
    return "[" + FormatNum(p.x) + "," + FormatNum(p.y) + "," + FormatNum(p.z) + "]";
}

std::string FormatHex(std::uint32_t x) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%" PRIx32, x);
    return buf;
}

bool IsFinite(const Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace scene_internal

using namespace scene_internal;

// The arena takes ownership and deletes the object at reset, so an object must be adopted only
// once and never deleted elsewhere. Null is ignored.
void SceneAdoptObject(Animatable* obj) {
    if (obj) Scene().arena.emplace_back(obj);
}

PluginClassId Animatable::ObjectClassId() const {
    HostTrace("ObjectClassId");
    return ClassIdOf();
}

BaseInterface* Animatable::FindInterface(HostInterfaceId id) {
    HostTrace("FindInterface " + FormatHex(id.a) + " " + FormatHex(id.b));
    return GetInterface(id);
}

void BaseObject::NotifyObjectGeometryChanged() {
    HostTrace("NotifyObjectGeometryChanged");
    // Set before ObjectChanged, so whatever runs from that call already finds the cache marked
    // invalid.
    geomCacheFlags |= kObjectGeomCacheInvalid;
    ObjectChanged();
}

// ---- derived objects ------------------------------------------------------------------------

Object* IDerivedObject::FindBaseObject() { return obj_ ? obj_->FindBaseObject() : nullptr; }

void IDerivedObject::EvalTriMesh(TimeValue t, Mesh& out) {
    // From the topmost modifier that replaces the mesh, when there is one: what lies below it
    // would only be thrown away.
    int from = -1;
    // Index 0 is the top of the stack, so the first hit is the topmost one.
    for (int i = 0; i < NumModifiers() && from < 0; ++i)
        if (mods_[static_cast<size_t>(i)].mod->ReplacesTriMesh()) from = i;
    if (from < 0) {
        from = NumModifiers() - 1;
        if (obj_)
            obj_->EvalTriMesh(t, out);
        else
            out.Clear();
    }
    // Runs upwards, each modifier working on the result of the one below. With three modifiers of
    // which index 1 replaces the mesh, only 1 and then 0 run. In that case `out` was neither
    // filled nor cleared, so a replacing modifier must overwrite all of it.
    for (int i = from; i >= 0; --i) mods_[static_cast<size_t>(i)].mod->ModifyTriMesh(t, out);
}

// SceneNode::WorldStateQuiet compares this number for equality to decide whether its cached mesh
// is still current. A part that could go down might cancel another's increase and leave a stale
// mesh in use.
unsigned IDerivedObject::EvalRevision() const {
    // Every part only ever grows, so the sum changes with any change below.
    unsigned r = revision_ + structure_ + (obj_ ? obj_->EvalRevision() : 0u);
    for (const Entry& e : mods_) r += e.mod->Revision();
    return r;
}

Modifier* IDerivedObject::GetModifier(int i) const {
    return i >= 0 && i < NumModifiers() ? mods_[static_cast<size_t>(i)].mod : nullptr;
}

ModContext* IDerivedObject::GetModContext(int i) const {
    return i >= 0 && i < NumModifiers() ? mods_[static_cast<size_t>(i)].mc.get() : nullptr;
}

bool IDerivedObject::DerivedAddModifier(Modifier* mod, ModContext* mc, int before) {
    HostTrace("DerivedAddModifier " + std::to_string(before));
    return AddModifierQuiet(mod, mc, before);
}

// Takes ownership of `mc` in every case, also on failure, so the caller must not free it. The
// position is clamped: with two modifiers, -1 inserts at the top and 9 goes to index 2, the
// bottom.
bool IDerivedObject::AddModifierQuiet(Modifier* mod, ModContext* mc, int before) {
    if (!mod) {
        delete mc;
        return false;
    }
    if (!mc) mc = new ModContext(new Matrix3(), nullptr, nullptr);
    if (before < 0) before = 0;
    if (before > NumModifiers()) before = NumModifiers();
    mods_.insert(mods_.begin() + before, Entry{mod, std::unique_ptr<ModContext>(mc)});
    // Counts the change of the stack itself, so EvalRevision changes even when the new modifier's
    // own revision is 0.
    ++structure_;
    return true;
}

IDerivedObject* CreateDerivedObject(Object* obj) {
    HostTrace("CreateDerivedObject");
    return SceneAdopt(new IDerivedObject(obj));
}

Object* Get_Object_Or_XRef_BaseObject(Object* obj) {
    HostTrace("Get_Object_Or_XRef_BaseObject");
    return obj ? obj->FindBaseObject() : nullptr;
}

// ---- triangle mesh objects ------------------------------------------------------------------

TriObject::TriObject() : mesh(new Mesh) {}
TriObject::~TriObject() { delete mesh; }

// Hands out a copy, so modifiers higher in the pipeline change `out` and not this object's own
// mesh. When `out` already is that mesh there is nothing to copy.
void TriObject::EvalTriMesh(TimeValue, Mesh& out) {
    if (&out != mesh) out = *mesh;
}

// Null when the state has no object or holds one that is not a TriObject, so callers must check.
// The mesh still belongs to the TriObject and dies with it.
Mesh* ObjectState::TriMesh() const {
    auto* tri = dynamic_cast<TriObject*>(obj);
    return tri ? tri->mesh : nullptr;
}
