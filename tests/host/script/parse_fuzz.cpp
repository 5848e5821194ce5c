// libFuzzer target for the script lexer and parser: any input either parses or raises a syntax
// error; nothing else may happen (no crash, no other exception, no runaway recursion).
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        script::Parse(text);
    } catch (const script::SyntaxError&) {
    }
    return 0;
}
