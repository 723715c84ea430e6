/*
 * Tells this process's age and its memory peak from the text files Linux keeps under /proc. The
 * age is the time since boot less the recorded start, or a steady clock's reading when either is
 * unavailable.
 */
#include "app/ProcessClock.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const auto kStaticStart = std::chrono::steady_clock::now();

// Field 22 of /proc/self/stat: clock ticks from boot to the process's start.
bool KernelStartSeconds(double* seconds) {
    std::ifstream file("/proc/self/stat");
    std::string line;
    if (!std::getline(file, line)) {
        return false;
    }
    // The command name in parentheses may hold spaces; fields are counted after it.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return false;
    }
    // Skipping the parenthesis and the space after it makes field 3 the first one read, which is
    // why the count starts at 3.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    for (int index = 3; index <= 22 && (fields >> field); ++index) {
        if (index == 22) {
            *seconds = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
            return true;
        }
    }
    return false;
}

double StatusMegabytes(const char* key) {
    std::ifstream file("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(file, line)) {
        // The colon in the prefix makes the key match a whole name. The value is in kB and stod
        // stops at the unit, so "204800 kB" gives 200.
        if (line.rfind(prefix, 0) == 0) {
            return std::stod(line.substr(prefix.size())) / 1024.0;
        }
    }
    return 0.0;
}

}  // namespace

double SecondsSinceProcessStart() {
    double started = 0.0;
    timespec boot{};
    // Both times count from boot and include suspended time, so they can be subtracted: 5001.00
    // less 5000.25 is 0.75 s.
    if (KernelStartSeconds(&started) && clock_gettime(CLOCK_BOOTTIME, &boot) == 0) {
        return static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9 -
               started;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kStaticStart).count();
}

double PeakResidentMegabytes() {
    return StatusMegabytes("VmHWM");
}
