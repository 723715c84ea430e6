#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "TestFolder.h"

// Every file and stream the program writes arrives whole or the run says which one failed,
// in one line, and ends with a status other than 0. No half-written file is left behind.
namespace {

namespace fs = std::filesystem;

constexpr double kRunTimeout = 300;
// Larger than any line the game writes on stderr, smaller than any report file.
constexpr long long kSmallDisk = 600;

struct FailedOutput {
    const char* name;
    std::vector<std::string> args;  // "DIR" stands for the test's folder
    ChildSetup setup;
    const char* line;          // the last line on stderr, DIR standing for the folder
    const char* leftOut = "";  // a file of the folder that must not be left behind
};

void PrintTo(const FailedOutput& output, std::ostream* out) {
    *out << output.name;
}

std::string InFolder(std::string text, const std::string& folder) {
    for (size_t at = text.find("DIR"); at != std::string::npos; at = text.find("DIR", at)) {
        text.replace(at, 3, folder);
        at += folder.size();
    }
    return text;
}

// The window-less renderer; its GL driver keeps a few allocations to the end, which the
// sanitizer build would otherwise report as leaks of the program's own.
const std::vector<std::string> kOffscreen = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                             "ASAN_OPTIONS=detect_leaks=0"};

const FailedOutput kFailedOutputs[] = {
    {"SummaryIntoAFullDevice",
     {"sim", "--fresh", "--minutes", "0.1", "--json"},
     {.standardOutput = "/dev/full"},
     "pumpwick sim: cannot write to standard output (No space left on device)"},
    {"SummaryIntoAClosedStream",
     {"sim", "--fresh", "--minutes", "0.1", "--json"},
     {.standardOutput = "-"},
     "pumpwick sim: cannot write to standard output (Bad file descriptor)"},
    {"OneLineSummaryIntoAFullDevice",
     {"sim", "--fresh", "--minutes", "0.1"},
     {.standardOutput = "/dev/full"},
     "pumpwick sim: cannot write to standard output (No space left on device)"},
    {"ReportOnAFullDisk",
     {"sim", "--fresh", "--minutes", "0.1", "--report", "DIR/report"},
     {.fileSizeLimit = kSmallDisk},
     "pumpwick sim: cannot write DIR/report/summary.json (File too large)",
     "report/summary.json"},
    {"CommitLogIntoAFullDevice",
     {"sim", "--fresh", "--minutes", "0.1", "--log-commits", "/dev/full"},
     {},
     "pumpwick sim: this run's progress was not written in full (the reason is above)"},
    {"ShotIntoAFullDevice",
     {"shot", "--out", "/dev/full", "--seconds", "0"},
     {.environment = kOffscreen},
     "pumpwick: cannot write /dev/full (No space left on device)"},
    {"ShotOnAFullDisk",
     {"shot", "--out", "DIR/shot.png", "--seconds", "0"},
     {.environment = kOffscreen, .fileSizeLimit = kSmallDisk},
     "pumpwick: cannot write DIR/shot.png (File too large)",
     "shot.png"},
    {"ShotLineIntoAFullDevice",
     {"shot", "--out", "DIR/shot.png", "--seconds", "0"},
     {.environment = kOffscreen, .standardOutput = "/dev/full"},
     "pumpwick: cannot write to standard output (No space left on device)"},
};

class FailedOutputs : public ::testing::TestWithParam<FailedOutput> {};

}  // namespace

TEST_P(FailedOutputs, EndTheRunWithOneLineNamingTheOutput) {
    const FailedOutput& output = GetParam();
    const std::string folder = TestFolder();
    std::vector<std::string> args;
    for (const std::string& arg : output.args) {
        args.push_back(InFolder(arg, folder));
    }
    const FinishedRun run = RunGame(args, folder, kRunTimeout, output.setup);
    ASSERT_TRUE(run.finished) << run.ending;
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), InFolder(output.line, folder)) << run.err;
    if (output.leftOut[0] != '\0') {
        EXPECT_FALSE(fs::exists(folder + "/" + output.leftOut)) << "a half-written file is left";
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, FailedOutputs, ::testing::ValuesIn(kFailedOutputs),
                         [](const ::testing::TestParamInfo<FailedOutput>& info) {
                             return std::string(info.param.name);
                         });
