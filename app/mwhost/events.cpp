// Event files of mwhost: parsed strictly, line by line, and queued through the host's control.
#include "events.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "hostctl/view.h"
#include "hostctl/win.h"
#include "text_file.h"

namespace {

// The cast to unsigned char matters because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Accepts an optional leading sign and decimal digits, nothing else. The character check comes
// first because strtol alone would skip leading blanks. `out` is written only on success.
bool ParseWhole(const std::string& text, long lo, long hi, int* out) {
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])) && !(i == 0 && (text[i] == '-' || text[i] == '+')))
            return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // A lone "+" or "-" passes the character check but converts nothing, which leaves end at the
    // start of the text. The range is tested on the long, before the narrowing to int.
    if (errno != 0 || *end != '\0' || end == text.c_str() || v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

bool ModifierBit(const std::string& word, int* bit) {
    if (word == "shift") *bit = kHostCtlShift;
    else if (word == "ctrl") *bit = kHostCtlCtrl;
    else if (word == "alt") *bit = kHostCtlAlt;
    else return false;
    return true;
}

// Expects a word already in lower case. Letters give their upper-case character code and digits
// their own, which are also their virtual-key codes. The single letter "f" is taken here, before
// the function-key test.
bool KeyCode(const std::string& word, int* code) {
    if (word.size() == 1 && std::isalpha(static_cast<unsigned char>(word[0]))) {
        *code = std::toupper(static_cast<unsigned char>(word[0]));
        return true;
    }
    if (word.size() == 1 && std::isdigit(static_cast<unsigned char>(word[0]))) {
        *code = word[0];
        return true;
    }
    struct Named {
        const char* name;
        int code;
    };
    static const Named named[] = {{"shift", VK_SHIFT}, {"ctrl", VK_CONTROL}, {"alt", VK_MENU},
                                  {"escape", VK_ESCAPE}, {"space", 0x20},  {"enter", 0x0D},
                                  {"tab", 0x09},         {"backspace", 0x08}, {"delete", 0x2E}};
    for (const Named& n : named)
        if (word == n.name) {
            *code = n.code;
            return true;
        }
    int f = 0;
    // The tests on word[1] refuse forms that ParseWhole would accept, such as "f01" or "f+1". For
    // "f12" the result is 0x70 + 12 - 1 = 0x7B.
    if (word.size() >= 2 && word[0] == 'f' && ParseWhole(word.substr(1), 1, 12, &f) && word[1] != '0' &&
        word[1] != '+' && word[1] != '-') {
        *code = 0x70 + f - 1;  // F1 is 0x70
        return true;
    }
    return false;
}

const char kForms[] = "move, ldown, lup, rdown, rup, keydown, keyup, key or quit";
const char kKeys[] = "a letter, a digit, shift, ctrl, alt, escape, space, enter, tab, backspace, delete or f1..f12";

}  // namespace

bool ParseEvents(const std::string& path, const std::string& text, std::vector<HostEvent>* events,
                 std::string* error) {
    // Events collect here and reach the caller only after the last line has parsed, so an error
    // halfway through leaves the caller's list as it was.
    std::vector<HostEvent> out;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines are counted too, so that messages give the line number an editor
        // shows.
        ++line;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(Lower(s));
        if (w.empty() || w[0][0] == '#') continue;
        const std::string at = path + ":" + std::to_string(line) + ": ";
        // Returns false so that a caller can set the message and leave in one statement.
        auto fail = [&](const std::string& what) {
            *error = at + what;
            return false;
        };
        // `from` is the index of the first modifier word: 3 after a mouse verb with X and Y, 2
        // after a key. A repeated modifier sets the same bit again and changes nothing.
        auto modifiers = [&](size_t from, int* bits) {
            *bits = 0;
            for (size_t i = from; i < w.size(); ++i) {
                int bit = 0;
                if (!ModifierBit(w[i], &bit)) return fail("\"" + w[i] + "\" is not a modifier (shift, ctrl or alt)");
                *bits |= bit;
            }
            return true;
        };
        HostEvent e;
        e.line = line;
        const std::string& verb = w[0];
        // Stays 0 when the verb is not a mouse verb, which sends the line on to the key and quit
        // branches.
        UINT mouse = 0;
        if (verb == "move") mouse = WM_MOUSEMOVE;
        else if (verb == "ldown") mouse = WM_LBUTTONDOWN;
        else if (verb == "lup") mouse = WM_LBUTTONUP;
        else if (verb == "rdown") mouse = WM_RBUTTONDOWN;
        else if (verb == "rup") mouse = WM_RBUTTONUP;
        if (mouse != 0) {
            if (w.size() < 3 || !ParseWhole(w[1], -32768, 32767, &e.x) || !ParseWhole(w[2], -32768, 32767, &e.y))
                return fail(verb + " needs the cursor position X Y, whole client pixels in -32768..32767");
            if (!modifiers(3, &e.modifiers)) return false;
            e.kind = HostEvent::kMouse;
            e.message = mouse;
            out.push_back(e);
        } else if (verb == "keydown" || verb == "keyup" || verb == "key") {
            if (w.size() < 2 || !KeyCode(w[1], &e.key))
                return fail(verb + " needs a key: " + kKeys + (w.size() < 2 ? "" : ", got \"" + w[1] + "\""));
            int mods = 0;
            // Checked before the modifiers are parsed, so "keydown a shift" is told about the key
            // form even though shift is a valid modifier.
            if (verb != "key" && w.size() > 2) return fail(verb + " takes one key; type a key with modifiers as key KEY MODS");
            if (!modifiers(2, &mods)) return false;
            e.kind = HostEvent::kKey;
            // Copies e, so every message made from one line carries that line's number.
            auto push = [&](UINT message, int key) {
                HostEvent k = e;
                k.message = message;
                k.key = key;
                out.push_back(k);
            };
            const int modKeys[3][2] = {{kHostCtlShift, VK_SHIFT}, {kHostCtlCtrl, VK_CONTROL}, {kHostCtlAlt, VK_MENU}};
            if (verb == "keydown") {
                push(WM_KEYDOWN, e.key);
            } else if (verb == "keyup") {
                push(WM_KEYUP, e.key);
            } else {
                // "key z ctrl shift" becomes six messages: shift down, ctrl down, Z down, Z up,
                // ctrl up, shift up. The table decides the order, not the order in which the file
                // names the modifiers.
                for (const auto& m : modKeys)
                    if (mods & m[0]) push(WM_KEYDOWN, m[1]);
                push(WM_KEYDOWN, e.key);
                push(WM_KEYUP, e.key);
                // Releases run backwards through the table, so the modifier pressed last is let go
                // first.
                for (int i = 2; i >= 0; --i)
                    if (mods & modKeys[i][0]) push(WM_KEYUP, modKeys[i][1]);
            }
        } else if (verb == "quit") {
            // The lower bound is written as a subtraction because 2147483648 does not fit a 32-bit
            // long. A bare "quit" leaves quitCode at its default 0.
            if (w.size() > 2 || (w.size() == 2 && !ParseWhole(w[1], -2147483647L - 1, 2147483647L, &e.quitCode)))
                return fail("quit takes at most an exit code, a whole number");
            e.kind = HostEvent::kQuit;
            out.push_back(e);
        } else {
            return fail("unknown event \"" + verb + "\" (expected " + kForms + ")");
        }
    }
    *events = std::move(out);
    return true;
}

bool ReadEventFile(const std::string& path, std::vector<HostEvent>* events, std::string* error) {
    std::string text;
    if (!ReadTextFile(path, &text, error)) return false;
    return ParseEvents(path, text, events, error);
}

void QueueEvents(const std::vector<HostEvent>& events) {
    // The window is looked up once, so all mouse events of the batch go to the viewport that is
    // active now, even if another becomes active before they are taken.
    HWND window = HostCtlViewportWindow(HostCtlActiveViewportIndex());
    for (const HostEvent& e : events) {
        switch (e.kind) {
            case HostEvent::kMouse: HostCtlQueueMouse(window, e.message, e.x, e.y, e.modifiers); break;
            case HostEvent::kKey: HostCtlQueueKey(e.message, e.key); break;
            case HostEvent::kQuit: HostCtlQueueQuit(e.quitCode); break;
        }
    }
}
