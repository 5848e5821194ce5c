#include "host/core/trace.h"

namespace {
std::vector<std::string>& Records() {
    static std::vector<std::string> records;
    return records;
}
}  // namespace

void HostTrace(const std::string& record) { Records().push_back(record); }
const std::vector<std::string>& HostTraceRecords() { return Records(); }
void HostTraceClear() { Records().clear(); }
