// The host's own script globals: colour, ray and matrix constructors, listener output, dialogs
// and actions.
#include <cctype>

#include "host/core/trace.h"
#include "host/script/listener.h"
#include "host/script/thread.h"
#include "script/bindings.h"
#include "script/interp.h"

namespace script {

namespace {

// Gives script text a set of built-in functions and the actionMan interface. The builtins take an
// argument array, a count and keyword pairs, convert what they need and return a Value;
// CheckArgCount turns a wrong count into a script error. The static wrapper objects near the end
// bind the functions to names, and g_register then publishes them as globals during static
// initialisation. createDialog and destroyDialog share the list behind Dialogs() and fire the
// rollout's open and close handlers after changing it, so a handler already sees the new state.
std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

Value* Color(Value** args, int count, const KeywordArgs&) {
    CheckArgCount("color", count, 3, 4);
    const float r = args[0]->to_float(), g = args[1]->to_float(), b = args[2]->to_float();
    if (count == 4) args[3]->to_float();  // alpha: checked, not kept
    return new ColorValue(Point3(r, g, b));
}

// ray <origin> <direction>: both Point3 (the direction kept as given, not normalised).
Value* MakeRay(Value** args, int count, const KeywordArgs&) {
    CheckArgCount("ray", count, 2, 2);
    const Point3 origin = args[0]->to_point3();
    const Point3 dir = args[1]->to_point3();
    return new RayValue(WorldRay(origin, dir));
}

// matrix3 1 (identity), matrix3 0 (all zero), or matrix3 <row1> <row2> <row3> <row4> (Point3
// rows; the fourth is the translation).
Value* MakeMatrix3(Value** args, int count, const KeywordArgs&) {
    if (count == 1) {
        const int which = args[0]->to_int();
        if (which != 0 && which != 1)
            throw ScriptError("matrix3 needs 0, 1 or four rows, got: " + args[0]->print());
        return new Matrix3Value(Matrix3(which));
    }
    // Any count other than 1 or 4 fails this check and throws, so the row loop below can rely on
    // four arguments.
    if (count != 4) CheckArgCount("matrix3", count, 4, 4);
    Point3 rows[4];
    for (int i = 0; i < 4; ++i) rows[i] = args[i]->to_point3();
    return new Matrix3Value(Matrix3(rows[0], rows[1], rows[2], rows[3]));
}

Value* Print(Value** args, int count, const KeywordArgs&) {
    CheckArgCount("print", count, 1, 1);
    ListenerPrint(args[0]->print() + "\n");
    return args[0];
}

// format "<text with % marks>" args...: each % takes the next argument (strings without quotes).
Value* Format(Value** args, int count, const KeywordArgs&) {
    // With no arguments this check throws, so args[0] exists from here on.
    if (count < 1) CheckArgCount("format", count, 1, 1);
    const std::string fmt = args[0]->to_string();
    std::string out;
    // Argument 0 is the text itself, so values start at 1. For "% of %" with two values, next goes
    // from 1 to 3 and then equals count, which is 3.
    int next = 1;
    for (char c : fmt) {
        if (c != '%') { out += c; continue; }
        if (next >= count) throw ScriptError("format: too few arguments for \"" + fmt + "\"");
        Value* v = args[next++];
        auto* s = dynamic_cast<String*>(v);
        out += s ? s->value : v->print();
    }
    // Both count errors are thrown before ListenerPrint, so a failing call prints no partial text.
    if (next != count) throw ScriptError("format: too many arguments for \"" + fmt + "\"");
    ListenerPrint(out);
    return &ok;
}

// The cast gives null for any other type of value; fn puts the calling builtin's name in the
// message.
RolloutValue* RolloutArg(Value* v, const char* fn) {
    auto* r = dynamic_cast<RolloutValue*>(v);
    if (!r) throw ScriptError(std::string(fn) + " needs a rollout, got: " + v->print());
    return r;
}

// createDialog <rollout> [width height [x y]] [bgcolor:(color r g b)] ...
Value* CreateDialog(Value** args, int count, const KeywordArgs& kw) {
    CheckArgCount("createDialog", count, 1, 5);
    RolloutValue* r = RolloutArg(args[0], "createDialog");
    DialogRecord rec;
    rec.rollout = r;
    rec.name = r->name();
    rec.title = r->title();
    rec.width = 160;
    rec.height = 0;  // fitted to the controls
    if (count >= 2) rec.width = args[1]->to_int();
    if (count >= 3) rec.height = args[2]->to_int();
    // The position arguments must convert to integers, but they are not stored in the record.
    if (count >= 4) args[3]->to_int();
    if (count >= 5) args[4]->to_int();
    // A height of 0 is accepted only as the default: "createDialog r 200" keeps 0, while an
    // explicit height of 0 throws.
    if (rec.width <= 0 || (count >= 3 && rec.height <= 0))
        throw ScriptError("createDialog: the dialog size must be positive");
    for (const auto& k : kw) {
        if (Lower(k.first->text) == "bgcolor") {
            auto* c = dynamic_cast<ColorValue*>(k.second);
            if (!c) throw ConversionError("Unable to convert: " + k.second->print() + " to type: Color");
            rec.has_bgcolor = true;
            rec.bgcolor = c->value;
        }
        // bgcolor lands here too, besides its typed field, so options holds the full keyword list
        // in call order.
        rec.options.emplace_back(k.first->text, k.second);
    }
    HostTrace("createDialog " + rec.name + " " + std::to_string(rec.width) + " " + std::to_string(rec.height));
    // A dialog already recorded under this name is overwritten in place, so opening it twice
    // leaves one record.
    if (DialogRecord* open = FindDialog(rec.name)) *open = rec;
    else Dialogs().push_back(rec);
    r->Fire(r->name(), "open", nullptr, 0);
    return &true_value;
}

Value* DestroyDialog(Value** args, int count, const KeywordArgs&) {
    CheckArgCount("destroyDialog", count, 1, 1);
    RolloutValue* r = RolloutArg(args[0], "destroyDialog");
    HostTrace("destroyDialog " + r->name());
    auto& d = Dialogs();
    for (auto it = d.begin(); it != d.end(); ++it) {
        // The name match lets a rollout that was defined again close the dialog recorded for the
        // earlier object. The close event goes to the rollout passed in.
        if (it->rollout == r || Lower(it->name) == Lower(r->name())) {
            // Erasing invalidates the iterator, and the handler may change the list as well, so
            // the loop must end right after the event.
            d.erase(it);
            r->Fire(r->name(), "close", nullptr, 0);
            break;
        }
    }
    return &ok;
}

Value* SetRedraws(bool on, int count, const char* fn) {
    CheckArgCount(fn, count, 0, 0);
    ScriptThread().redraws_enabled = on;
    return &ok;
}

// actionMan.executeAction <table> "<action id>": runs a host action; the host records it.
Value* ExecuteAction(Value** args, int count, const KeywordArgs&) {
    CheckArgCount("executeAction", count, 2, 2);
    const int table = args[0]->to_int();
    const std::string id = args[1]->to_string();
    HostTrace("executeAction " + std::to_string(table) + " " + id);
    return &true_value;
}

HostFunction g_color("color", Color);
HostFunction g_ray("ray", MakeRay);
HostFunction g_matrix3("matrix3", MakeMatrix3);
HostFunction g_print("print", Print);
HostFunction g_format("format", Format);
HostFunction g_create_dialog("createDialog", CreateDialog);
HostFunction g_destroy_dialog("destroyDialog", DestroyDialog);
HostFunction g_enable_redraw("enableSceneRedraw",
                             [](Value**, int count, const KeywordArgs&) { return SetRedraws(true, count, "enableSceneRedraw"); });
HostFunction g_disable_redraw("disableSceneRedraw",
                              [](Value**, int count, const KeywordArgs&) { return SetRedraws(false, count, "disableSceneRedraw"); });
// Method names are listed in lower case because call_method lowers the requested name before
// comparing.
HostInterfaceValue g_action_man("actionMan", {{"executeaction", ExecuteAction}});

// Must stay below the wrapper objects: statics in one source file are constructed in order of
// definition, so the wrappers exist before their addresses are published.
struct Register {
    Register() {
        GlobalSet("color", &g_color);
        GlobalSet("ray", &g_ray);
        GlobalSet("matrix3", &g_matrix3);
        GlobalSet("print", &g_print);
        GlobalSet("format", &g_format);
        GlobalSet("createDialog", &g_create_dialog);
        GlobalSet("destroyDialog", &g_destroy_dialog);
        GlobalSet("enableSceneRedraw", &g_enable_redraw);
        GlobalSet("disableSceneRedraw", &g_disable_redraw);
        GlobalSet("actionMan", &g_action_man);
    }
} g_register;

}  // namespace

HostInterfaceValue::HostInterfaceValue(std::string name, std::vector<std::pair<std::string, Method>> methods)
    : name_(std::move(name)), methods_(std::move(methods)) {}

// Takes the first entry whose name matches, ignoring the case of the request; unknown names fall
// through to the base class.
Value* HostInterfaceValue::call_method(Name* method, Value** args, int count, const KeywordArgs& kw) {
    const std::string m = Lower(method->text);
    for (const auto& e : methods_)
        if (e.first == m) return e.second(args, count, kw);
    return Value::call_method(method, args, count, kw);
}

// Both bounds are inclusive. Six arguments against 1..5 report "got 6, expected 1..5"; equal
// bounds print as a single number.
void CheckArgCount(const char* fn, int count, int lo, int hi) {
    if (count >= lo && count <= hi) return;
    std::string expected = std::to_string(lo);
    if (hi != lo) expected += ".." + std::to_string(hi);
    throw ArgCountError(std::string("Wrong number of arguments in call to ") + fn + ": got " + std::to_string(count) +
                        ", expected " + expected);
}

}  // namespace script
