#include "host/core/trace.h"

namespace {
std::vector<std::string>& Records() {
    static std::vector<std::string> records;
    return records;
}
bool& Enabled() {
    static bool enabled = true;
    return enabled;
}
}  // namespace

void HostTrace(const std::string& record) {
    if (Enabled()) Records().push_back(record);
}
void HostTraceSetEnabled(bool on) { Enabled() = on; }
bool HostTraceEnabled() { return Enabled(); }
const std::vector<std::string>& HostTraceRecords() { return Records(); }
void HostTraceClear() { Records().clear(); }
