/*
 * Starts the game once for each row of four tables of bad arguments and checks how it refuses
 * them. All tables feed one parameterized test, so a new case takes only a new row. A row pairs
 * the arguments with a piece of text that the error line must contain, which shows that the right
 * fault was found and not just some fault.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProcess.h"
#include "TestFolder.h"

// Every command refuses a bad command line before it starts anything: exit status 2 and
// one line on stderr that names what was wrong.
namespace {

// A refusal takes milliseconds; a command line taken for good starts a game instead.
constexpr double kRefusalTimeout = 20;

struct BadCommandLine {
    std::vector<std::string> args;
    const char* named;  // what the line must mention
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadCommandLine; without it a failing case would be shown as raw bytes.
void PrintTo(const BadCommandLine& line, std::ostream* out) {
    for (const std::string& arg : line.args) {
        *out << arg << ' ';
    }
}

class BadCommandLines : public ::testing::TestWithParam<BadCommandLine> {};

// Flags belong to their command: sim takes --fresh, shot must refuse it. For a stray flag with a
// value, the line must quote both.
const BadCommandLine kUnknown[] = {
    {{"dance"}, "dance"},
    {{"--minutes", "3"}, "--minutes 3"},
    {{"play", "--speed", "2"}, "--speed 2"},
    {{"sim", "--bogus"}, "--bogus"},
    {{"sim", "extra"}, "extra"},
    {{"shot", "--out", "a.png", "--fresh"}, "--fresh"},
};

// A flag followed by another flag has no value: in "--minutes --seed 3" the fault lies with
// --minutes, and --seed must not be swallowed as its value. An empty argument counts as missing
// too, and shot cannot do without --out.
const BadCommandLine kMissingValues[] = {
    {{"play", "--save"}, "--save"},
    {{"play", "--size"}, "--size"},
    {{"play", "--font"}, "--font"},
    {{"play", "--ads"}, "--ads"},
    {{"sim", "--minutes"}, "--minutes"},
    {{"sim", "--seed"}, "--seed"},
    {{"sim", "--report"}, "--report"},
    {{"sim", "--log-commits"}, "--log-commits"},
    {{"sim", "--minutes", "--seed", "3"}, "--minutes"},
    {{"sim", "--save", ""}, "--save"},
    {{"sim", "--report", ""}, "--report"},
    {{"shot"}, "--out"},
    {{"shot", "--out"}, "--out"},
    {{"shot", "--out", "--seconds", "3"}, "--out"},
    {{"shot", "--out", ""}, "--out"},
    {{"sim", "--away-minutes"}, "--away-minutes"},
    {{"shot", "--out", "a.png", "--save", ""}, "--save"},
};

// The whole argument has to parse, so "3 " with its trailing space is refused. "nan" is here
// because C's number parsers accept it, and 1.5 because seeds and sessions are whole numbers.
const BadCommandLine kNotNumbers[] = {
    {{"play", "--size", "wide"}, "wide"},
    {{"play", "--size", "100x"}, "100x"},
    {{"play", "--size", "1e3x100"}, "1e3x100"},
    {{"play", "--fullscreen=maybe"}, "--fullscreen"},
    {{"sim", "--minutes", "abc"}, "abc"},
    {{"sim", "--minutes", "nan"}, "nan"},
    {{"sim", "--minutes", "3 "}, "--minutes"},
    {{"sim", "--seed", "1.5"}, "1.5"},
    {{"sim", "--seed", "seven"}, "seven"},
    {{"sim", "--fresh=maybe"}, "--fresh"},
    {{"sim", "--ads", "maybe"}, "maybe"},
    {{"shot", "--out", "a.png", "--seconds", "soon"}, "soon"},
    {{"shot", "--out", "a.png", "--seed", "0.5"}, "0.5"},
    {{"sim", "--sessions", "1.5"}, "1.5"},
    {{"sim", "--away-minutes", "later"}, "later"},
};

// These are well formed but unusable. "-1" and "-5" begin with a dash yet must be read as values,
// since the line has to name them. "1e400" overflows a double, and the seed of twenty nines a
// 64-bit integer. A flag given twice and a font file that does not exist are refused as well.
const BadCommandLine kOutOfRange[] = {
    {{"play", "--size", "10x10"}, "10x10"},
    {{"play", "--size", "9000x600"}, "9000x600"},
    {{"sim", "--minutes", "-1"}, "-1"},
    {{"sim", "--minutes", "100001"}, "100001"},
    {{"sim", "--minutes", "inf"}, "inf"},
    {{"sim", "--minutes", "1e400"}, "1e400"},
    {{"sim", "--seed", "-5"}, "-5"},
    {{"sim", "--seed", "1073741825"}, "1073741825"},
    {{"sim", "--seed", "99999999999999999999"}, "99999999999999999999"},
    {{"sim", "--minutes", "1", "--minutes", "2"}, "--minutes"},
    {{"shot", "--out", "a.png", "--seconds", "-3"}, "-3"},
    {{"shot", "--out", "a.png", "--seconds", "36001"}, "36001"},
    {{"shot", "--out", "a.png", "--size", "0x0"}, "0x0"},
    {{"sim", "--away-minutes", "-1"}, "-1"},
    {{"sim", "--sessions", "0"}, "0"},
    {{"sim", "--session-minutes", "100001"}, "100001"},
    {{"play", "--font", "/no/such/font.ttf"}, "/no/such/font.ttf"},
};

}  // namespace

TEST_P(BadCommandLines, ExitWithStatusTwoAndOneLineNamingTheFault) {
    const BadCommandLine& line = GetParam();
    const FinishedRun run = RunGame(line.args, TestFolder(), kRefusalTimeout);
    // Asserted first, because a run that was cut off by the timeout has no exit status worth
    // checking.
    ASSERT_TRUE(run.finished) << "taken for a good command line: " << run.ending;
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> lines = Lines(run.err);
    // Has to stop the test on failure, as the checks below read lines[0].
    ASSERT_EQ(lines.size(), 1u) << run.err;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(lines[0].rfind("pumpwick: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(line.named), std::string::npos) << lines[0];
}

// A table runs only if it is instantiated here. The name given and the row's index become part of
// the test's name, and so of its folder, which keeps cases running side by side apart. A row put
// in the middle of a table renumbers those after it.
INSTANTIATE_TEST_SUITE_P(UnknownCommandsAndFlags, BadCommandLines, ::testing::ValuesIn(kUnknown));
INSTANTIATE_TEST_SUITE_P(MissingValues, BadCommandLines, ::testing::ValuesIn(kMissingValues));
INSTANTIATE_TEST_SUITE_P(NotNumbers, BadCommandLines, ::testing::ValuesIn(kNotNumbers));
INSTANTIATE_TEST_SUITE_P(OutOfRange, BadCommandLines, ::testing::ValuesIn(kOutOfRange));
