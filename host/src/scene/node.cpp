// Scene nodes: transforms over time, object references and the cached evaluated state.
#include "host/scene/node.h"

#include <cctype>

#include "host/core/trace.h"
#include "host/mesh/mesh.h"
#include "scene/scene_internal.h"


SceneNode::SceneNode(std::string name) : name_(std::move(name)) {}
SceneNode::~SceneNode() = default;

Matrix3 SceneNode::NodeObjectTransform(TimeValue t) {
    HostTrace("NodeObjectTransform " + std::to_string(t));
    return ObjectTransformQuiet(t);
}

// Keys hold their value and are not blended: upper_bound finds the first key after t, and the one
// before it applies. With keys at 0 and 160, t = 100 gives the key at 0 and t = 160 gives its own.
// A time before the first key gets the first key, since there is nothing earlier to step back to.
Matrix3 SceneNode::ObjectTransformQuiet(TimeValue t) const {
    if (keys_.empty()) return tm_;
    auto it = keys_.upper_bound(t);
    if (it == keys_.begin()) return it->second;
    return std::prev(it)->second;
}

ObjectState SceneNode::NodeWorldState(TimeValue t) {
    HostTrace("NodeWorldState " + std::to_string(t));
    return WorldStateQuiet(t);
}

// Evaluates the object's pipeline again only when the object or its revision differs from what the
// cached mesh was built from. The node keeps ownership of the returned object, and the next
// evaluation overwrites its mesh.
ObjectState SceneNode::WorldStateQuiet(TimeValue t) {
    ObjectState os;
    if (!obj_) return os;
    const unsigned rev = obj_->EvalRevision();
    if (!evaluated_ || evaluatedFrom_ != obj_ || evaluatedRevision_ != rev) {
        if (!evaluated_) evaluated_.reset(new TriObject);
        obj_->EvalTriMesh(t, *evaluated_->mesh);
        evaluatedFrom_ = obj_;
        evaluatedRevision_ = rev;
    }
    os.obj = evaluated_.get();
    return os;
}

Object* SceneNode::NodeObjectRef() {
    HostTrace("NodeObjectRef");
    return obj_;
}

void SceneNode::SetNodeObjectRef(Object* obj) {
    HostTrace("SetNodeObjectRef");
    SetNodeObjectRefQuiet(obj);
}

void SceneNode::SetNodeObjectRefQuiet(Object* obj) {
    obj_ = obj;
    InvalidateWorldState();
}

void SceneNode::SetFixedTransform(const Matrix3& tm) {
    tm_ = tm;
    keys_.clear();
}

void SceneNode::SetTransformKey(TimeValue t, const Matrix3& tm) { keys_[t] = tm; }

void SceneNode::ClearTransformKeys() { keys_.clear(); }

// Clearing the source pointer is enough: it cannot equal a non-null obj_, so the next
// WorldStateQuiet evaluates again into the same TriObject.
void SceneNode::InvalidateWorldState() { evaluatedFrom_ = nullptr; }

SceneNode* FindSceneNodeByName(const std::string& name) {
    auto lower = [](std::string s) {
        // tolower is undefined for negative values, which a plain char above 127 may be, hence the
        // cast to unsigned char.
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string key = lower(name);
    for (SceneNode* n : scene_internal::Scene().nodes)
        if (n && lower(n->NodeName()) == key) return n;
    return nullptr;
}
