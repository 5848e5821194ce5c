// Control of the stand-in host's scene, Modify panel, time, undo and core-interface state.
// For tests, the command-line host and benchmarks only.
//
// After a reset the scene is empty: no nodes, no selection, nothing in the Modify panel, time 0,
// no open transaction, empty undo and redo stacks, no prompts, no redraws recorded, mouse points
// not blocked, vertex-write setting 0, no write failure armed.
#pragma once

#include <string>
#include <vector>

#include "host/core/geom.h"
#include "host/core/types.h"
#include "host/scene/object.h"

class MNMesh;
class Mesh;
class SceneNode;
class EditablePolyObject;
class EditPolyModifier;
class RestoreObj;

// ---- building -------------------------------------------------------------------------------

// A node without an object.
SceneNode* HostCtlAddNode(const std::string& name);
// A node whose object is a new Editable Poly holding a copy of `mesh`.
SceneNode* HostCtlAddPolyNode(const std::string& name, const MNMesh& mesh);
// A node whose object is a triangle mesh object holding a copy of `mesh`.
SceneNode* HostCtlAddTriNode(const std::string& name, const Mesh& mesh);
// Puts a new Edit Poly modifier on top of the node's object (wrapping it in a derived object when
// it is not one yet); the modifier's mesh starts as a copy of the Editable Poly base object's
// mesh. Null when the node has no Editable Poly base object.
EditPolyModifier* HostCtlAddEditPolyModifier(SceneNode* node);
// The node's Editable Poly base object, or null.
EditablePolyObject* HostCtlPolyObjectOf(SceneNode* node);
// The topmost Edit Poly modifier on the node, or null.
EditPolyModifier* HostCtlEditPolyModifierOf(SceneNode* node);

std::vector<SceneNode*> HostCtlNodes();
SceneNode* HostCtlFindNode(const std::string& name);  // null when none

// Transforms: a fixed object-to-world transform, or keys (the key at or before a time applies).
void HostCtlSetNodeTransform(SceneNode* node, const Matrix3& tm);
void HostCtlSetNodeTransformAt(SceneNode* node, TimeValue t, const Matrix3& tm);

// ---- selection and Modify panel --------------------------------------------------------------

// Replaces the node selection (order kept; null entries and duplicates dropped).
void HostCtlSelectNodes(const std::vector<SceneNode*>& nodes);
void HostCtlClearSelection();
// The object the Modify panel shows; null shows nothing.
void HostCtlSetEditObject(BaseObject* obj);
BaseObject* HostCtlEditObject();

// What the edited-object scenes below are made of.
enum class HostCtlEditKind { kEditablePoly, kEditPolyModifier };
const char* HostCtlEditKindName(HostCtlEditKind kind);

struct HostCtlEditScene {
    SceneNode* node = nullptr;
    EditablePolyObject* poly = nullptr;   // the base object (both kinds)
    EditPolyModifier* modifier = nullptr; // set for kEditPolyModifier
    BaseObject* edited = nullptr;         // what the Modify panel shows
    MNMesh* mesh = nullptr;               // the edited object's mesh
};
// One node over `mesh` (an Editable Poly, with an Edit Poly modifier on top for the modifier
// kind), selected alone and shown in the Modify panel.
HostCtlEditScene HostCtlBuildEditScene(const MNMesh& mesh, HostCtlEditKind kind,
                                       const std::string& name = "Object001");

// ---- time -----------------------------------------------------------------------------------

void HostCtlSetCurrentTime(TimeValue t);

// ---- undo -----------------------------------------------------------------------------------

void HostCtlBeginHold();
void HostCtlAcceptHold(const std::string& label);
void HostCtlCancelHold();
bool HostCtlUndo();
bool HostCtlRedo();
int HostCtlUndoDepth();
int HostCtlRedoDepth();
// Label of the undo transaction at depth i (0 newest); empty outside the range.
std::string HostCtlUndoLabel(int i);
// The records put into the open transactions so far, oldest first.
std::vector<RestoreObj*> HostCtlHeldRecords();
// Number of records of the newest undo transaction (0 when none).
int HostCtlUndoRecordCount();

// ---- core interface state ------------------------------------------------------------------

void HostCtlSetMousePointBlocked(bool blocked);
// The prompt stack, oldest first.
std::vector<std::string> HostCtlPrompts();
struct HostCtlRedraw {
    TimeValue time = 0;
    int flags = 0;
};
std::vector<HostCtlRedraw> HostCtlRedraws();
int HostCtlReleaseInterfaceCount();
void HostCtlSetVertexWriteModeSetting(int value);
int HostCtlVertexWriteModeSetting();

// Makes the nth SetModifierVertexPosition call from now (1 = the next) raise a ScriptError
// without changing anything; 0 disarms.
void HostCtlFailModifierVertexWrite(int nth);

// Adds a class that HostCreateInstance creates as a plain modifier.
void HostCtlRegisterModifierClass(PluginClassId id);
