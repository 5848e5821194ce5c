// Control of the stand-in host's script runtime: the listener text and the dialogs that scripts
// open. For tests, the command-line host and benchmarks only.
//
// A host reset (HostCtlReset) empties the listener, closes every dialog, drops every global a
// script assigned (functions, rollouts, variables) and clears the script thread's state.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/core/geom.h"

class Value;

// ---- listener -------------------------------------------------------------------------------

// Everything printed to the listener since the last clear.
std::string HostCtlListenerText();
void HostCtlListenerClear();

// ---- dialogs --------------------------------------------------------------------------------

struct HostCtlDialogControl {
    std::string kind;     // "hyperlink", "label", "button", "progressbar"
    std::string name;     // as written in the rollout
    std::string caption;
    bool enabled = true;
    // Keyword properties in the order written (enabled:, align:, color:, offset:, ...).
    std::vector<std::pair<std::string, Value*>> props;
    // The property of that name (case-insensitive), or null.
    Value* Prop(const std::string& key) const;
};

struct HostCtlDialog {
    std::string rollout;  // rollout name as written
    std::string title;
    int width = 0, height = 0;  // height 0: fitted to the controls (createDialog without size)
    bool has_bgcolor = false;
    Point3 bgcolor;             // components 0..255
    std::vector<HostCtlDialogControl> controls;  // in the rollout's order
    // Keyword arguments of createDialog, in order.
    std::vector<std::pair<std::string, Value*>> options;
};

// The open dialogs, in the order they were created.
std::vector<HostCtlDialog> HostCtlDialogs();
// The open dialog of that rollout (case-insensitive); false when it is not open.
bool HostCtlFindDialog(const std::string& rollout, HostCtlDialog* out = nullptr);
// Presses a button of an open dialog: runs its `on <button> pressed do ...` handler. Errors of
// the handler are shown in the listener. False when the dialog, the button or the handler is
// missing (or the handler failed).
bool HostCtlPressDialogButton(const std::string& rollout, const std::string& button);

// ---- interrupt ------------------------------------------------------------------------------

// Asks the script runtime to stop, as Ctrl+C does: the evaluator raises the script interrupt
// (SignalException, "** interrupted **") at its next check (statement, call, loop step, every
// 2^20 bits of a BitArray literal), and again at every later check, also after a tracking
// callback absorbed it, until the request is cleared. Safe to call from a signal handler (it
// sets one lock-free flag). A host reset clears it.
void HostCtlRequestInterrupt();
bool HostCtlInterruptRequested();
void HostCtlClearInterruptRequest();
// Test hook for the interrupt checks that long operations make (ScriptCheckInterrupts): the n-th
// check from now (n >= 1) requests the interrupt as HostCtlRequestInterrupt does; 0 requests
// none. Either way the count of checks starts again from 0. A host reset sets it to 0.
void HostCtlInterruptAtCheck(long long n);
// The checks made since the last HostCtlInterruptAtCheck (or host reset).
long long HostCtlInterruptChecks();
