/*
 * Starts the program in a child process with its own environment, output files and optional file
 * size limit, and follows it to its end. The shared state is pid_: it is positive while a child is
 * still to be collected, and Reap sets it back to -1 once waitpid has delivered the status. Wait
 * polls Running, and Kill asks it before sending a signal, so exit code and signal are known only
 * after one of the three has seen the end. RunGame wraps a whole run into one call.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every run gets files of its own, so a test may keep several children at once.
std::string NextOutputBase(const std::string& folder) {
    // The process id keeps test programs running side by side apart, the counter the runs within
    // one of them.
    static int runs = 0;
    return folder + "/run-" + std::to_string(getpid()) + "-" + std::to_string(++runs);
}

}  // namespace

GameProcess::GameProcess(const std::vector<std::string>& args, const std::string& workFolder,
                         const ChildSetup& setup) {
    std::filesystem::create_directories(workFolder + "/data");
    const std::string base = NextOutputBase(workFolder);
    outPath_ = base + ".out";
    errPath_ = base + ".err";

    std::vector<std::string> argv = {PUMPWICK_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argvPointers;
    // These pointers lead into the strings of argv, which must not change from here until exec;
    // envPointers relies on env in the same way.
    for (std::string& arg : argv) {
        argvPointers.push_back(arg.data());
    }
    argvPointers.push_back(nullptr);

    std::vector<std::string> env = setup.environment;
    env.push_back("XDG_DATA_HOME=" + std::filesystem::absolute(workFolder + "/data").string());
    const auto replaced = [&env](const std::string& entry) {
        // The name keeps its '=', so an own "HOME=/x" replaces "HOME=/y" but not "HOMEDIR=/z".
        const std::string name = entry.substr(0, entry.find('=') + 1);
        for (const std::string& own : env) {
            if (own.rfind(name, 0) == 0) {
                return true;
            }
        }
        return false;
    };
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!replaced(*entry)) {
            env.emplace_back(*entry);
        }
    }
    std::vector<char*> envPointers;
    for (std::string& entry : env) {
        envPointers.push_back(entry.data());
    }
    envPointers.push_back(nullptr);

    // Everything the child needs is made before the fork: between fork and exec only
    // async-signal-safe calls are allowed.
    const std::string& outTarget = setup.standardOutput.empty() ? outPath_ : setup.standardOutput;
    const bool closeOutput = setup.standardOutput == "-";
    if (closeOutput) {
        std::ofstream(outPath_).flush();  // out() reads an empty file
    }
    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error(std::string("cannot start ") + PUMPWICK_BINARY);
    }
    // From here on this is the child. Failures leave through _exit(127), which runs none of the
    // exit handlers copied from the test and doesn't flush its buffered output a second time.
    if (pid_ == 0) {
        const auto place = [](const char* path, int flags, int fd) {
            const int opened = ::open(path, flags, 0644);
            if (opened < 0 || ::dup2(opened, fd) < 0) {
                _exit(127);
            }
            // If open already returned the wanted descriptor, closing it would undo the
            // redirection.
            if (opened != fd) {
                ::close(opened);
            }
        };
        place("/dev/null", O_RDONLY, STDIN_FILENO);
        place(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
        if (closeOutput) {
            ::close(STDOUT_FILENO);
        } else {
            place(outTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
        }
        // By default SIGXFSZ would kill the child at the limit. Ignored signals stay ignored
        // across exec, so its writes fail with an error instead.
        if (setup.fileSizeLimit >= 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit),
                               static_cast<rlim_t>(setup.fileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                _exit(127);
            }
        }
        ::execve(argvPointers[0], argvPointers.data(), envPointers.data());
        // Reached only when execve failed; the parent then sees exit code 127.
        _exit(127);
    }
}

GameProcess::~GameProcess() {
    if (Running()) {
        Kill();
    }
}

// Looks at the child before the clock, so one that has already ended counts as finished even with
// a timeout of 0.
bool GameProcess::Wait(double timeoutSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (Running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            Kill();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void GameProcess::Kill() {
    // A collected process id may belong to another process by now, so no signal is sent unless the
    // child is still ours.
    if (!Running()) {
        return;
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    // A signal to the test can interrupt the wait, which is then simply repeated.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    Reap(status);
}

bool GameProcess::Running() {
    if (pid_ < 0) {
        return false;
    }
    int status = 0;
    // With WNOHANG the call returns 0 while the child lives and its id once it has ended. That
    // status can be fetched only once, so it is stored right away.
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
        Reap(status);
        return false;
    }
    return done == 0;
}

void GameProcess::Reap(int status) {
    // Makes later calls of Running and Kill return at once.
    pid_ = -1;
    if (WIFEXITED(status)) {
        exited_ = true;
        exitCode_ = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        signal_ = WTERMSIG(status);
    }
}

std::string GameProcess::out() const {
    return ReadAll(outPath_);
}

std::string GameProcess::err() const {
    return ReadAll(errPath_);
}

// Reports what was last collected and doesn't ask the system, so an ended child reads "running"
// until Wait, Kill or Running has noticed it.
std::string GameProcess::Ending() const {
    if (exited_) {
        return "exit " + std::to_string(exitCode_);
    }
    if (signal_ != 0) {
        return "killed by signal " + std::to_string(signal_);
    }
    return "running";
}

FinishedRun RunGame(const std::vector<std::string>& args, const std::string& workFolder,
                    double timeoutSeconds, const ChildSetup& setup) {
    GameProcess game(args, workFolder, setup);
    FinishedRun run;
    run.finished = game.Wait(timeoutSeconds);
    run.exitCode = game.exitCode();
    run.out = game.out();
    run.err = game.err();
    // After a timeout Ending would name the SIGKILL that Wait sent, which would hide the actual
    // reason.
    run.ending = run.finished ? game.Ending() : "still running after the timeout";
    return run;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}
