// Scene state shared by the scene sources and hostctl's scene control.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/bitarray.h"
#include "host/core/geom.h"
#include "host/core/types.h"
#include "host/scene/object.h"

class SceneNode;
class EditablePolyObject;
class RestoreObj;

namespace scene_internal {

struct Redraw {
    TimeValue time = 0;
    int flags = 0;
};

struct SceneState {
    // Every object and node the host made; freed at reset.
    std::vector<std::unique_ptr<Animatable>> arena;
    std::vector<SceneNode*> nodes;
    std::vector<SceneNode*> selection;
    BaseObject* editObject = nullptr;
    TimeValue time = 0;
    std::vector<std::string> prompts;
    std::vector<Redraw> redraws;
    int releaseCount = 0;
    bool mousePointBlocked = false;
    int vertexWriteMode = 0;
    int failVertexWriteIn = 0;  // countdown to an injected SetModifierVertexPosition failure
    std::vector<PluginClassId> modifierClasses;
};

// The one scene (never destroyed, so records and objects outlive static destruction safely).
SceneState& Scene();
// Empties the scene (undo stacks first, then objects).
void ResetScene();

// The first scene node whose object pipeline has `obj` as its base object or as a modifier.
SceneNode* NodeShowing(const BaseObject* obj);

// Trace formatting: 1-based BitArray "#{1,3..5}", points "[x,y,z]", numbers "%g".
std::string FormatBits(const BitArray& bits);
std::string FormatNum(double v);
std::string FormatPoint(const Point3& p);
std::string FormatHex(std::uint32_t x);

bool IsFinite(const Point3& p);

// The connect-edge settings that both edited objects carry: segments, and pinch and slide in
// percent.
constexpr int kConnectSegmentsMin = 1, kConnectSegmentsMax = 1000;
constexpr int kConnectPercentMin = -100, kConnectPercentMax = 100;

// Stores `n` in `setting` when lo <= n <= hi; returns whether it did. The range check of the
// edited objects' integer properties.
inline bool SetWithin(int& setting, int n, int lo, int hi) {
    if (n < lo || n > hi) return false;
    setting = n;
    return true;
}

// ScriptCurrentTime without a trace record.
TimeValue ScriptTimeQuiet();

// Undo stacks (hold.cpp).
void ResetHold();
int UndoDepth();
int RedoDepth();
std::string UndoLabel(int i);
int UndoRecordCount();
std::vector<RestoreObj*> OpenRecords();

}  // namespace scene_internal
