/*
 * Gives tests a view of the script runtime's listener and dialogs, and lets them press buttons.
 * Dialogs are looked up in the runtime's records and handed out as snapshots, so a caller's copy
 * does not follow later changes. A button press runs the script handler inside a text context and
 * turns its errors into listener text. The interrupt functions pass straight through to the
 * runtime.
 */
#include "hostctl/script.h"

#include <cctype>

#include "host/script/listener.h"
#include "host/script/thread.h"
#include "host/script/value.h"
#include "script/interp.h"

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative char values other
// than EOF.
std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The Value pointers in options and props are copied as pointers, so they still refer to the
// runtime's values. A record without a rollout gives a dialog with no controls.
HostCtlDialog Snapshot(const script::DialogRecord& d) {
    HostCtlDialog out;
    out.rollout = d.name;
    out.title = d.title;
    out.width = d.width;
    out.height = d.height;
    out.has_bgcolor = d.has_bgcolor;
    out.bgcolor = d.bgcolor;
    out.options = d.options;
    if (d.rollout) {
        for (const script::RolloutControlValue* c : d.rollout->controls()) {
            HostCtlDialogControl ctl;
            ctl.kind = c->kind();
            ctl.name = c->name();
            ctl.caption = c->caption;
            ctl.enabled = c->enabled;
            ctl.props = c->props;
            out.controls.push_back(std::move(ctl));
        }
    }
    return out;
}

}  // namespace

// When a property was written twice, the first one wins.
Value* HostCtlDialogControl::Prop(const std::string& key) const {
    const std::string k = Lower(key);
    for (const auto& p : props)
        if (Lower(p.first) == k) return p.second;
    return nullptr;
}

std::string HostCtlListenerText() { return script::ListenerBuffer(); }

void HostCtlListenerClear() { script::ListenerBuffer().clear(); }

std::vector<HostCtlDialog> HostCtlDialogs() {
    std::vector<HostCtlDialog> out;
    for (const auto& d : script::Dialogs()) out.push_back(Snapshot(d));
    return out;
}

bool HostCtlFindDialog(const std::string& rollout, HostCtlDialog* out) {
    const script::DialogRecord* d = script::FindDialog(rollout);
    if (!d) return false;
    if (out) *out = Snapshot(*d);
    return true;
}

bool HostCtlPressDialogButton(const std::string& rollout, const std::string& button) {
    const script::DialogRecord* d = script::FindDialog(rollout);
    if (!d || !d->rollout) return false;
    script::RolloutValue* r = d->rollout;
    script::RolloutControlValue* c = r->FindControl(button);
    if (!c || c->kind() != "button") return false;
    try {
        script::TextContext context;
        return r->Fire(button, "pressed", nullptr, 0);
    } catch (const MAXScriptException& e) {
        // Script errors are also left pending on the script thread with their message; other
        // exceptions, caught below, only reach the listener.
        ScriptThread().error_pending = true;
        ScriptThread().error_message = e.message();
        ListenerPrint("-- Runtime error: " + e.message() + "\n");
    } catch (const std::exception& e) {
        ListenerPrint(std::string("-- Runtime error: ") + e.what() + "\n");
    }
    return false;
}

void HostCtlRequestInterrupt() { script::RequestInterrupt(); }
bool HostCtlInterruptRequested() { return script::InterruptRequested(); }
void HostCtlClearInterruptRequest() { script::ClearInterruptRequest(); }
void HostCtlInterruptAtCheck(long long n) { script::InterruptAtCheck(n); }
long long HostCtlInterruptChecks() { return script::InterruptChecks(); }
