// The core interface: Modify panel, selection, time, prompts, redraws, settings and instance
// creation; viewports are the view area's, command modes and dispatch the window area's.
#include "host/scene/interface.h"

#include <new>

#include "host/core/reset.h"
#include "host/core/trace.h"
#include "host/scene/edit_poly_modifier.h"
#include "host/scene/editable_poly.h"
#include "host/script/thread.h"
#include "host/view/viewport.h"
#include "host/win/command_mode.h"
#include "scene/scene_internal.h"

using namespace scene_internal;

namespace {

// Answers the host interface's calls from the one state that Scene() returns, with most methods
// writing a trace line before they touch it. Viewport, command mode and message calls go straight
// to the View and Win functions and trace nothing here. Script time is the exception to scene
// state, since a time context in the script thread can override it. The registrar hands ResetScene
// to the host's reset mechanism during static initialisation.
HostResetRegistrar g_reset([] { ResetScene(); });

}  // namespace

EditedObject* Interface::HostCurrentEditObject() {
    HostTrace("HostCurrentEditObject");
    return Scene().editObject;
}

int Interface::HostSelectedNodeCount() {
    HostTrace("HostSelectedNodeCount");
    return static_cast<int>(Scene().selection.size());
}

SceneNode* Interface::HostSelectedNode(int index) {
    HostTrace("HostSelectedNode " + std::to_string(index));
    const auto& sel = Scene().selection;
    // With three nodes selected, 0 to 2 give a node, while -1 and 3 give null.
    if (index < 0 || index >= static_cast<int>(sel.size())) return nullptr;
    return sel[static_cast<size_t>(index)];
}

void Interface::HostReleaseInterface() {
    // Never fails, as ViewReleaseViewport.
    try {
        HostTrace("HostReleaseInterface");
    } catch (const std::bad_alloc&) {
    }
    // Counted outside the try, so a release still registers when memory runs out while tracing it.
    ++Scene().releaseCount;
}

TimeValue Interface::HostCurrentTime() {
    HostTrace("HostCurrentTime");
    return Scene().time;
}

HostViewport* Interface::HostActiveViewport() { return ViewActiveViewport(); }

HostViewport* Interface::HostViewportOfWindow(HWND window) { return ViewViewportOfWindow(window); }

void Interface::HostReleaseViewport(HostViewport* viewport) { ViewReleaseViewport(viewport); }

void Interface::HostPushCommandMode(CommandMode* mode) { WinPushCommandMode(mode); }

void Interface::HostDeleteCommandMode(CommandMode* mode) { WinDeleteCommandMode(mode); }

void Interface::HostDispatchMessage(MSG* msg) { WinDispatchMessage(msg); }

void Interface::HostPushPrompt(const char* text) {
    // A null text still pushes an empty prompt, so the matching pop removes this entry and not the
    // one beneath it.
    const std::string t = text ? text : "";
    HostTrace("HostPushPrompt " + t);
    Scene().prompts.push_back(t);
}

void Interface::HostPopPrompt() {
    HostTrace("HostPopPrompt");
    auto& p = Scene().prompts;
    // Popping an empty vector is undefined, so a surplus pop is ignored.
    if (!p.empty()) p.pop_back();
}

bool Interface::HostMousePointBlocked() {
    HostTrace("HostMousePointBlocked");
    return Scene().mousePointBlocked;
}

void Interface::HostRedrawViews(TimeValue t, int flags, void* /*reserved*/) {
    HostTrace("HostRedrawViews " + std::to_string(t) + " " + std::to_string(flags));
    Scene().redraws.push_back(Redraw{t, flags});
    // Cleared before the viewports redraw, so a request raised during that redraw is not wiped
    // here.
    ScriptThread().redraw_pending = false;
    ViewRedrawViewports();
}

int Interface::VertexWriteModeSetting() {
    HostTrace("GetVertexWriteModeSetting");
    return Scene().vertexWriteMode;
}

void Interface::SetVertexWriteModeSetting(int value) {
    HostTrace("SetVertexWriteModeSetting " + std::to_string(value));
    Scene().vertexWriteMode = value;
}

BaseObject* Interface::HostCreateInstance(SClass_ID superclass, PluginClassId id) {
    HostTrace("HostCreateInstance " + FormatHex(superclass) + " " + FormatHex(id.a) + " " + FormatHex(id.b));
    if (superclass == kModifierSuperClassId) {
        if (id == kEditPolyModifierClassId) return SceneAdopt(new EditPolyModifier);
        if (id == kPassModifierClassId) return SceneAdopt(new PassModifier(id));
        // PassModifier serves every class id listed in the scene and carries the id it was asked
        // for; an unlisted id yields null.
        for (const PluginClassId& c : Scene().modifierClasses)
            if (c == id) return SceneAdopt(new PassModifier(id));
        return nullptr;
    }
    if (superclass == kGeomObjectSuperClassId && id == kEditablePolyClassId)
        return SceneAdopt(new EditablePolyObject);
    return nullptr;
}

Interface* GetCOREInterface() {
    // Built on first call, so static initialisers elsewhere can use it, and never deleted, so the
    // pointer stays valid through shutdown.
    static Interface* ip = new Interface;
    return ip;
}

// Set during static initialisation; initialisers in other source files may run earlier and should
// call GetCOREInterface() instead.
Interface* MAXScript_interface = GetCOREInterface();

TimeValue scene_internal::ScriptTimeQuiet() {
    const ScriptThreadState& th = ScriptThread();
    // With an active context at 480 and the scene at 0, scripts get 480 while HostCurrentTime
    // still returns 0.
    return th.time_context_active ? th.time_context : Scene().time;
}

TimeValue ScriptCurrentTime() {
    HostTrace("ScriptCurrentTime");
    return ScriptTimeQuiet();
}
