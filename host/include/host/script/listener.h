// The listener: the script runtime's output stream.
//
// Plug-in code prints with ListenerPrint; the text goes to the stream exactly as given (no
// newline is added). Tests and the command-line host read and clear it through hostctl/script.h.
#pragma once

#include <string>

void ListenerPrint(const char* text);
void ListenerPrint(const std::string& text);
// printf-style form of ListenerPrint.
void ListenerPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
