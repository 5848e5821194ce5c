// Scene nodes: a name, an object-to-world transform over time, an object reference, and the
// evaluated world state (the node's object with its modifiers as a triangle mesh, cached).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/core/geom.h"
#include "host/core/types.h"
#include "host/scene/object.h"

class SceneNode : public Animatable {
public:
    explicit SceneNode(std::string name);
    ~SceneNode() override;

    PluginClassId ClassIdOf() const override { return kSceneNodeClassId; }
    SClass_ID SuperClassId() const override { return kNodeSuperClassId; }
    const char* ClassName() const override { return "Node"; }
    const std::string& NodeName() const { return name_; }

    // Object-to-world transform at time t (row-vector convention, p * M). Without keys the
    // node's fixed transform; with keys, the key at or before t (the first key before them).
    // Traced ("NodeObjectTransform <t>").
    Matrix3 NodeObjectTransform(TimeValue t);

    // The evaluated state at time t: `obj` is a triangle mesh object in object space holding the
    // node's object with every modifier applied (the Edit Poly modifier's own mesh when it is on
    // the node). The mesh is cached and handed out again, changes made to it included, until the
    // node's object reference or any object in its pipeline changes (a change notice, a
    // topology operation, a commit). A node without an object gives a null `obj`.
    // Traced ("NodeWorldState <t>").
    ObjectState NodeWorldState(TimeValue t);
    // The same without a trace record (the host's own scene drawing).
    ObjectState WorldStateQuiet(TimeValue t);

    // The node's object reference (the top of its pipeline: a derived object when a modifier
    // was added). Traced ("NodeObjectRef").
    Object* NodeObjectRef();
    // Replaces the object reference. Traced ("SetNodeObjectRef").
    void SetNodeObjectRef(Object* obj);

    // Transforms (not traced; set up by hostctl).
    void SetFixedTransform(const Matrix3& tm);
    void SetTransformKey(TimeValue t, const Matrix3& tm);
    void ClearTransformKeys();
    bool HasTransformKeys() const { return !keys_.empty(); }
    Object* ObjectRefQuiet() const { return obj_; }
    void SetNodeObjectRefQuiet(Object* obj);
    Matrix3 ObjectTransformQuiet(TimeValue t) const;
    // Drops the cached evaluated state.
    void InvalidateWorldState();

private:
    std::string name_;
    Matrix3 tm_;
    std::map<TimeValue, Matrix3> keys_;
    Object* obj_ = nullptr;
    std::unique_ptr<TriObject> evaluated_;
    Object* evaluatedFrom_ = nullptr;
    unsigned evaluatedRevision_ = 0;
};

// The scene's node of that name (case-insensitive), or null.
SceneNode* FindSceneNodeByName(const std::string& name);
