#pragma once

#include <string>
#include <vector>

namespace engine {

// The one log of the program: information and error lines go to stderr and, while a
// capture is installed, into it as well (tests read the capture).
enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

void LogInfo(const std::string& text);
void LogError(const std::string& text);

// Lines are kept while a capture lives; stderr can be silenced for noisy tests.
class LogCapture {
public:
    explicit LogCapture(bool echoToStderr = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(LogLevel level, const std::string& text) const;
    int Count(LogLevel level, const std::string& text) const;
    void Clear() { lines_.clear(); }

private:
    friend void WriteLog(LogLevel, const std::string&);
    std::vector<LogLine> lines_;
    bool echo_;
    LogCapture* previous_;
};

// Whether lines without a capture reach stderr (the headless runner quiets chatter).
void SetLogEcho(bool infoToStderr, bool errorsToStderr);

}  // namespace engine
