// The host's core interface: the Modify panel's current edit object, node selection, time,
// viewports, command modes, status prompts, message dispatch, redraw, the vertex-write setting
// and plug-in instance creation.
//
// Every operation appends a record to the host call trace ("HostSelectedNodeCount",
// "HostPushPrompt <text>", "SetVertexWriteModeSetting 4", ...). Viewport operations are traced
// by the view area, command modes and dispatch by the window area.
#pragma once

#include <string>

#include "host/core/types.h"
#include "host/scene/object.h"

class SceneNode;
class HostViewport;
class CommandMode;
struct MSG;

class Interface {
public:
    virtual ~Interface() = default;

    // The object shown in the Modify panel (an Editable Poly object, an Edit Poly modifier, or
    // another object), or null when the panel shows nothing.
    virtual EditedObject* HostCurrentEditObject();
    virtual int HostSelectedNodeCount();
    // Selected node by index in selection order; null outside 0 .. count - 1.
    virtual SceneNode* HostSelectedNode(int index);
    // Ends a use of the interface (counted; nothing else depends on it).
    virtual void HostReleaseInterface();
    // The host's current time (ticks).
    virtual TimeValue HostCurrentTime();

    // Viewports (forwarded to the view area). The active viewport always exists.
    virtual HostViewport* HostActiveViewport();
    virtual HostViewport* HostViewportOfWindow(HWND window);
    virtual void HostReleaseViewport(HostViewport* viewport);

    // Command modes and message dispatch (forwarded to the window area).
    virtual void HostPushCommandMode(CommandMode* mode);
    virtual void HostDeleteCommandMode(CommandMode* mode);
    virtual void HostDispatchMessage(MSG* msg);

    // Status prompts: a stack; popping an empty stack does nothing.
    virtual void HostPushPrompt(const char* text);
    virtual void HostPopPrompt();

    // True while the host wants a mouse point suppressed (settable through hostctl).
    virtual bool HostMousePointBlocked();
    // Redraws the viewports (recorded with its time and flags; the reserved pointer is unused).
    virtual void HostRedrawViews(TimeValue t, int flags = 0, void* reserved = nullptr);

    // The integer setting that vertex writes through the Edit Poly modifier set to 4.
    virtual int VertexWriteModeSetting();
    virtual void SetVertexWriteModeSetting(int value);

    // A new instance of a plug-in class: an Edit Poly modifier for kEditPolyModifierClassId, an
    // Editable Poly object for kEditablePolyClassId, a plain modifier for kPassModifierClassId
    // and for classes registered through hostctl; null for any other class or a superclass that
    // does not match. The instance belongs to the scene.
    virtual BaseObject* HostCreateInstance(SClass_ID superclass, PluginClassId id);
};

// The core interface (one for the program).
Interface* GetCOREInterface();
extern Interface* MAXScript_interface;

// The script thread's time when a time context is active (host/script/thread.h), else the
// host's current time. Traced ("ScriptCurrentTime").
TimeValue ScriptCurrentTime();
