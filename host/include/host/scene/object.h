// Scene objects: class and interface identities, the animatable flag word, geometric objects,
// modifiers, derived objects (a base object under a stack of modifiers) and evaluated states.
//
// Ownership: every object made by the host (hostctl builders, HostCreateInstance,
// CreateDerivedObject) belongs to the scene and lives until the host is reset, so node
// references, the Modify panel and undo records may hold plain pointers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/geom.h"
#include "host/core/types.h"

class Mesh;
class MNMesh;
class SceneNode;
class Box3;

typedef std::uint32_t SClass_ID;

// A host class identifier: two 32-bit words.
struct PluginClassId {
    std::uint32_t a = 0, b = 0;
    constexpr PluginClassId() = default;
    constexpr PluginClassId(std::uint32_t a_, std::uint32_t b_) : a(a_), b(b_) {}
    constexpr bool operator==(const PluginClassId& o) const { return a == o.a && b == o.b; }
    constexpr bool operator!=(const PluginClassId& o) const { return !(*this == o); }
    std::uint32_t PartA() const { return a; }
    std::uint32_t PartB() const { return b; }
};

// A host interface identifier: two 32-bit words.
struct HostInterfaceId {
    std::uint32_t a = 0, b = 0;
    constexpr HostInterfaceId() = default;
    constexpr HostInterfaceId(std::uint32_t a_, std::uint32_t b_) : a(a_), b(b_) {}
    constexpr bool operator==(const HostInterfaceId& o) const { return a == o.a && b == o.b; }
    constexpr bool operator!=(const HostInterfaceId& o) const { return !(*this == o); }
};

// Superclasses.
constexpr SClass_ID kGeomObjectSuperClassId = 0x10;
constexpr SClass_ID kModifierSuperClassId = 0x810;
constexpr SClass_ID kNodeSuperClassId = 0x1;

// Classes.
constexpr PluginClassId kEditablePolyClassId{0x1bf8338d, 0x192f6098};
constexpr PluginClassId kEditPolyModifierClassId{0x79aa6e1d, 0x71a075b7};
constexpr PluginClassId kTriObjectClassId{0x0009, 0x0};
constexpr PluginClassId kDerivedObjectClassId{0x2, 0x0};
constexpr PluginClassId kSceneNodeClassId{0x1, 0x0};
// A plain modifier class the host can create (HostCreateInstance); it leaves the mesh as it is.
constexpr PluginClassId kPassModifierClassId{0x618372d, 0x67ad0adf};

// Interfaces.
constexpr HostInterfaceId kPolyObjectInterfaceId{0x92779, 0x634020};
constexpr HostInterfaceId kPolyModifierInterfaceId{0x405e217d, 0x49c2abc};

// Animatable flag word: set while an undo hold keeps a record of the object; records clear it
// when the hold ends.
constexpr unsigned A_HELD = 0x1000;
// Geometry cache flag: the object's cached geometry is out of date.
constexpr unsigned kObjectGeomCacheInvalid = 0x20;

// Base of every interface found through FindInterface.
class BaseInterface {
public:
    virtual ~BaseInterface() = default;
    virtual HostInterfaceId InterfaceId() const = 0;
};

class MaxHeapOperators {};

class InterfaceServer {
public:
    virtual ~InterfaceServer() = default;
    // The interface with this id, or null (no trace; FindInterface is the traced entry).
    virtual BaseInterface* GetInterface(HostInterfaceId /*id*/) { return nullptr; }
};

class Animatable : public InterfaceServer, public MaxHeapOperators {
public:
    Animatable() = default;
    Animatable(const Animatable&) = delete;
    Animatable& operator=(const Animatable&) = delete;
    ~Animatable() override = default;

    // Traced ("ObjectClassId", "FindInterface a b").
    PluginClassId ObjectClassId() const;
    BaseInterface* FindInterface(HostInterfaceId id);

    virtual PluginClassId ClassIdOf() const = 0;
    virtual SClass_ID SuperClassId() const = 0;
    virtual const char* ClassName() const = 0;

    // The animatable flag word (A_HELD, ...).
    unsigned aflag = 0;
    void SetAFlag(unsigned mask) { aflag |= mask; }
    void ClearAFlag(unsigned mask) { aflag &= ~mask; }
    bool TestAFlag(unsigned mask) const { return (aflag & mask) != 0; }
};

// Anything the Modify panel can show: an object or a modifier.
class BaseObject : public Animatable {
public:
    // Geometry cache flags (kObjectGeomCacheInvalid).
    unsigned geomCacheFlags = 0;

    // The object's geometry changed: sets kObjectGeomCacheInvalid, then runs the object's own
    // change operation (ObjectChanged). Traced as "NotifyObjectGeometryChanged".
    void NotifyObjectGeometryChanged();
    // The object's parameterless change operation: its dependents (evaluated node states) are
    // rebuilt on their next read.
    virtual void ObjectChanged() { ++revision_; }
    // Grows with every change; evaluated node states compare it.
    unsigned Revision() const { return revision_; }

protected:
    unsigned revision_ = 0;
};

// What the Modify panel shows and the frame resolves.
using EditedObject = BaseObject;

// A geometric object (base object, derived object or triangle mesh object).
class Object : public BaseObject {
public:
    SClass_ID SuperClassId() const override { return kGeomObjectSuperClassId; }
    virtual bool IsDerivedObject() const { return false; }
    // The object at the bottom of any derived-object wrapping (itself for a base object).
    virtual Object* FindBaseObject() { return this; }
    // Evaluates the object (with its modifiers, for a derived object) into a triangle mesh in
    // object space.
    virtual void EvalTriMesh(TimeValue t, Mesh& out) = 0;
    // A value that changes whenever the evaluation result may have changed.
    virtual unsigned EvalRevision() const { return revision_; }
};

class Modifier : public BaseObject {
public:
    SClass_ID SuperClassId() const override { return kModifierSuperClassId; }
    // Applies the modifier to the mesh below it (object space). The default leaves it alone.
    virtual void ModifyTriMesh(TimeValue /*t*/, Mesh& /*mesh*/) {}
    // Whether ModifyTriMesh writes a mesh that does not depend on the mesh below (so that the
    // stack below need not be evaluated).
    virtual bool ReplacesTriMesh() const { return false; }
};

// A plain modifier of a class the host knows but does not model (kPassModifierClassId or a
// class registered through hostctl): it carries its class id and leaves the mesh unchanged.
class PassModifier : public Modifier {
public:
    explicit PassModifier(PluginClassId id) : id_(id) {}
    PluginClassId ClassIdOf() const override { return id_; }
    const char* ClassName() const override { return "Modifier"; }

private:
    PluginClassId id_;
};

// Where a modifier sits on an object: the modifier's transform, bounding box and local data.
// The context owns `tm` (deleted with the context); box and local data are not used here.
class ModContext {
public:
    Matrix3* tm = nullptr;
    Box3* box = nullptr;
    void* localData = nullptr;
    ModContext() = default;
    ModContext(Matrix3* tm_, Box3* box_, void* localData_) : tm(tm_), box(box_), localData(localData_) {}
    ~ModContext() { delete tm; }
    ModContext(const ModContext&) = delete;
    ModContext& operator=(const ModContext&) = delete;
};

// A base object under a stack of modifiers. Modifier 0 is the top of the stack (applied last).
class IDerivedObject : public Object {
public:
    explicit IDerivedObject(Object* obj) : obj_(obj) {}
    PluginClassId ClassIdOf() const override { return kDerivedObjectClassId; }
    const char* ClassName() const override { return "DerivedObject"; }
    bool IsDerivedObject() const override { return true; }
    Object* FindBaseObject() override;
    void EvalTriMesh(TimeValue t, Mesh& out) override;
    unsigned EvalRevision() const override;

    // The wrapped object (may itself be derived).
    Object* GetObjRef() const { return obj_; }
    int NumModifiers() const { return static_cast<int>(mods_.size()); }
    Modifier* GetModifier(int i) const;      // null outside 0 .. NumModifiers() - 1
    ModContext* GetModContext(int i) const;  // null outside the range
    // Inserts `mod` before position `before` (0: on top; clamped to the stack). Takes ownership
    // of `mc` (a null context gets an identity one). A null modifier is refused (false).
    // Traced as "DerivedAddModifier <before>".
    bool DerivedAddModifier(Modifier* mod, ModContext* mc, int before = 0);
    // The same without a trace record (hostctl).
    bool AddModifierQuiet(Modifier* mod, ModContext* mc, int before = 0);

private:
    struct Entry {
        Modifier* mod;
        std::unique_ptr<ModContext> mc;
    };
    Object* obj_;
    std::vector<Entry> mods_;
    unsigned structure_ = 0;
};

// A triangle mesh object: evaluated node states, and nodes built from a triangle mesh.
class TriObject : public Object {
public:
    TriObject();
    ~TriObject() override;
    PluginClassId ClassIdOf() const override { return kTriObjectClassId; }
    const char* ClassName() const override { return "Editable Mesh"; }
    void EvalTriMesh(TimeValue t, Mesh& out) override;
    Mesh& GetMesh() { return *mesh; }
    // Owned.
    Mesh* mesh;
};

// An evaluated state: `obj` is the node's object evaluated at a time, always a TriObject owned
// by the node (valid until the node's pipeline changes and is evaluated again).
struct ObjectState {
    Object* obj = nullptr;
    // The evaluated triangle mesh, or null when `obj` is not a triangle mesh object.
    Mesh* TriMesh() const;
};

// Wraps `obj` in a new derived object (scene-owned) without modifiers. Traced
// ("CreateDerivedObject").
IDerivedObject* CreateDerivedObject(Object* obj = nullptr);
// The base object under any derived-object wrapping; null for null. Traced
// ("Get_Object_Or_XRef_BaseObject").
Object* Get_Object_Or_XRef_BaseObject(Object* obj);

// Hands an object to the scene, which then owns it until reset; returns it.
void SceneAdoptObject(Animatable* obj);
template <class T>
T* SceneAdopt(T* obj) {
    SceneAdoptObject(obj);
    return obj;
}
