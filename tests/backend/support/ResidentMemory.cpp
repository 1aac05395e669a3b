/*
 * Scans a process's status file under /proc for its resident size.
 */
#include "tests/backend/support/ResidentMemory.h"

#include <fstream>
#include <string>

namespace backend::test {

long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // stol skips the padding and stops at the unit: "VmRSS:   1234 kB" gives 1234.
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    // Also reached when the file could not be opened, as getline then fails at once.
    return 0;
}

} // namespace backend::test
