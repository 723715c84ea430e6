#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

// How a child starts besides its arguments.
struct ChildSetup {
    // Entries ("NAME=value") added to the test's own environment, replacing any of the same
    // name.
    std::vector<std::string> environment;
    // Bytes the child may write into any one file, its disk being full beyond that; writes
    // past it fail rather than kill it. Negative: no limit.
    long long fileSizeLimit = -1;
    // Where its standard output goes: empty for a file of the test's own, "-" for a closed
    // stream, or a path such as /dev/full.
    std::string standardOutput;
};

// The built pumpwick program as a child process, its output kept in files, so a test can
// wait for it to end or kill it at a moment of its own choosing. $XDG_DATA_HOME points into
// the work folder, so a run that ignores --save never touches the player's own save.
class GameProcess {
public:
    GameProcess(const std::vector<std::string>& args, const std::string& workFolder,
                const ChildSetup& setup = {});
    // A child still running is killed.
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Waits for the end; false when it ran past the timeout, and then it is killed.
    bool Wait(double timeoutSeconds);
    // SIGKILL, then waits for it to go.
    void Kill();
    bool Running();

    bool exited() const { return exited_; }
    int exitCode() const { return exitCode_; }  // -1 unless it exited by itself
    int signal() const { return signal_; }      // 0 unless a signal ended it
    std::string out() const;
    std::string err() const;
    // What became of it, for failure messages: "exit 3", "killed by signal 9", "running".
    std::string Ending() const;

private:
    void Reap(int status);

    pid_t pid_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
    int signal_ = 0;
    std::string outPath_;
    std::string errPath_;
};

// Runs `pumpwick args` to its end (killed after the timeout).
struct FinishedRun {
    bool finished = false;  // ended by itself within the timeout
    int exitCode = -1;
    std::string out;
    std::string err;
    std::string ending;
};
FinishedRun RunGame(const std::vector<std::string>& args, const std::string& workFolder,
                    double timeoutSeconds, const ChildSetup& setup = {});

// The lines of a text, without their line breaks; a last line without one counts too.
std::vector<std::string> Lines(const std::string& text);
