/*
 * Finds font files on the system by running fontconfig's fc-match, with fixed Debian paths behind
 * it. A candidate may turn out to be unreadable or lack characters, so the caller tries them in
 * order.
 */
#include "client/FontLocator.h"

#include <cstdio>
#include <filesystem>

namespace client {
namespace {

constexpr const char* kDebianPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kDebianFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The file fontconfig picks for a pattern; empty without fontconfig or a match.
std::string AskFontconfig(const char* pattern) {
    // The pattern stands inside single quotes in a shell command, so it must not contain one
    // itself.
    const std::string command = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return "";
    }
    std::string path;
    char buffer[512];
    while (const size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) {
        path.append(buffer, read);
    }
    pclose(pipe);
    std::error_code ignored;
    // A missing fc-match leaves path empty, which is not a regular file, so that case ends here as
    // well.
    return std::filesystem::is_regular_file(path, ignored) ? path : "";
}

}  // namespace

std::vector<std::string> FontCandidates(const std::string& requested) {
    if (!requested.empty()) {
        return {requested};
    }
    std::vector<std::string> candidates;
    const std::string matched = AskFontconfig("WenQuanYi Micro Hei");
    if (!matched.empty()) {
        candidates.push_back(matched);
    }
    // Skipped when fontconfig already named this file, so it is not tried twice.
    if (matched != kDebianPath) {
        candidates.push_back(kDebianPath);
    }
    return candidates;
}

std::string FallbackFont() {
    const std::string matched = AskFontconfig("sans-serif");
    if (!matched.empty()) {
        return matched;
    }
    std::error_code ignored;
    return std::filesystem::is_regular_file(kDebianFallback, ignored) ? kDebianFallback : "";
}

}  // namespace client
