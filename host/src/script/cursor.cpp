// The cursor for scripts: `hostSetCursor [x, y]` places the cursor at a client pixel of the
// active viewport, so that a script run from the command line can pick at one place, move on and
// pick again (the name keeps clear of the plug-in's MeshW and MW prefixes); `mouse.pos` reads it
// back as a Point2 in the same client pixels.
#include <cctype>
#include <cmath>
#include <string>

#include "host/core/trace.h"
#include "host/view/cursor.h"
#include "script/bindings.h"
#include "script/interp.h"
#include "view/view_internal.h"

namespace script {

namespace {

constexpr float kMaxClient = 32767.0f;

// One Point2 (or a Point3, whose z is ignored) in client pixels; each coordinate is truncated
// toward zero and must lie within -32768..32767. Returns ok.
Value* HostSetCursor(Value** args, int count, const KeywordArgs& kw) {
    CheckArgCount("hostSetCursor", count, 1, 1);
    if (!kw.empty()) throw ScriptError("hostSetCursor: unexpected keyword argument " + kw.front().first->text + ":");
    Point2 p;
    if (dynamic_cast<Point3Value*>(args[0])) {
        const Point3 q = args[0]->to_point3();
        p = Point2(q.x, q.y);
    } else {
        p = args[0]->to_point2();
    }
    const float x = std::trunc(p.x), y = std::trunc(p.y);
    if (!(x >= -kMaxClient - 1.0f && x <= kMaxClient && y >= -kMaxClient - 1.0f && y <= kMaxClient))
        throw ScriptError("hostSetCursor: position out of range -32768..32767: " + args[0]->print());
    HostViewport::Impl* vp = ViewAt(ViewActiveIndex());
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    HostTrace("hostSetCursor " + std::to_string(cx) + " " + std::to_string(cy));
    ViewSetCursor(vp->originX + cx, vp->originY + cy);
    return &ok;
}

// `mouse`: its `pos` property is the cursor in the active viewport's client pixels.
class MouseValue : public Value {
public:
    static void* operator new(std::size_t) = delete;
    const char* type_name() const override { return "Interface"; }
    std::string print() const override { return "<Interface:mouse>"; }
    Value* get_property(Name* prop) override {
        std::string key = prop->text;
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (key != "pos") throw ScriptError("Unknown property: \"" + prop->text + "\" in mouse");
        POINT p;
        GetCursorPos(&p);
        const HostViewport::Impl* vp = ViewAt(ViewActiveIndex());
        return new Point2Value(static_cast<float>(p.x - vp->originX), static_cast<float>(p.y - vp->originY));
    }
};

HostFunction g_host_set_cursor("hostSetCursor", HostSetCursor);
MouseValue g_mouse;

struct Register {
    Register() {
        GlobalSet("hostSetCursor", &g_host_set_cursor);
        GlobalSet("mouse", &g_mouse);
    }
} g_register;

}  // namespace

}  // namespace script
