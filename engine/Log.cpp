/*
 * Routes each log line to the innermost live capture and then, where the switches allow, to
 * stderr. Captures form a stack through previous_, so an outer one receives nothing while an inner
 * one lives.
 */
#include "engine/Log.h"

#include <iostream>

namespace engine {

namespace {
LogCapture* activeCapture = nullptr;
bool echoInfo = true;
bool echoErrors = true;
}  // namespace

void WriteLog(LogLevel level, const std::string& text) {
    if (activeCapture != nullptr) {
        activeCapture->lines_.push_back({level, text});
        // A capture that echoes still falls through to the switches below, so SetLogEcho can
        // silence its lines too.
        if (!activeCapture->echo_) {
            return;
        }
    }
    const bool echo = level == LogLevel::Error ? echoErrors : echoInfo;
    if (echo) {
        std::cerr << (level == LogLevel::Error ? "error: " : "") << text << '\n';
    }
}

void LogInfo(const std::string& text) {
    WriteLog(LogLevel::Info, text);
}
void LogError(const std::string& text) {
    WriteLog(LogLevel::Error, text);
}

void SetLogEcho(bool infoToStderr, bool errorsToStderr) {
    echoInfo = infoToStderr;
    echoErrors = errorsToStderr;
}

LogCapture::LogCapture(bool echoToStderr) : echo_(echoToStderr), previous_(activeCapture) {
    activeCapture = this;
}

LogCapture::~LogCapture() {
    // Captures must end in reverse order of creation; otherwise activeCapture would be left
    // pointing at one already destroyed.
    activeCapture = previous_;
}

bool LogCapture::Contains(LogLevel level, const std::string& text) const {
    return Count(level, text) > 0;
}

int LogCapture::Count(LogLevel level, const std::string& text) const {
    int count = 0;
    for (const LogLine& line : lines_) {
        if (line.level == level && line.text == text) {
            ++count;
        }
    }
    return count;
}

}  // namespace engine
