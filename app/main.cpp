/*
 * Turns the command line into one run of the game: in a window, headless, for a single picture, as
 * a replay, or as a navigation bake. The standard streams are filled first, then the options of
 * each command are bound to a flags struct local to main, with validators that refuse bad values
 * during parsing. Once parsing succeeds, the struct of the chosen command goes to its Run
 * function, whose result becomes the exit status. Help and version requests exit with 0, and a
 * command line that cannot be parsed exits with 2 and a message on stderr.
 */
#include <fcntl.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/BuildIdentity.h"
#include "app/Commands.h"
#include "app/ShotScript.h"

namespace {

// A standard stream the game was started without is filled with /dev/null, read-only: a
// file opened later never takes its number, so output meant for a closed stdout fails as
// it should instead of landing in a save or a report.
void OccupyClosedStandardStreams() {
    // Ascending order matters: open() hands out the lowest free number, so with the lower streams
    // already filled the new descriptor normally is fd itself. With only stdout closed, open()
    // returns 1 and nothing more is needed. If open() fails, the stream stays closed.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            const int filler = open("/dev/null", O_RDONLY | O_CLOEXEC);
            // A filler equal to fd is the stream now and must stay open. Only one that landed on
            // another number is copied over and its spare closed.
            if (filler >= 0 && filler != fd) {
                dup2(filler, fd);
                close(filler);
            }
        }
    }
}

// "540x960" → width and height; anything else is a bad argument.
std::string CheckSize(const std::string& text) {
    const size_t x = text.find('x');
    try {
        if (x == std::string::npos) {
            throw std::invalid_argument(text);
        }
        size_t used = 0;
        const int w = std::stoi(text.substr(0, x), &used);
        // The height's parse overwrites used, so the width's result is kept first. In 540x960 the
        // x is at 3 and stoi reads 3 characters, a whole width; in "540 x960" it reads 3 of 4,
        // which is refused.
        const bool wholeWidth = used == x;
        const int h = std::stoi(text.substr(x + 1), &used);
        // The height must use up the rest of the text: 540x960 leaves 7 - 3 - 1 = 3 characters and
        // stoi reads 3, while 540x960px leaves 5. Both 64 and 8192 are themselves allowed.
        if (!wholeWidth || used != text.size() - x - 1 || w < 64 || h < 64 || w > 8192 ||
            h > 8192) {
            throw std::invalid_argument(text);
        }
    } catch (const std::exception&) {
        // stoi throws when it finds no number or one too large for an int, so those cases, a
        // missing x and a size out of bounds all end in this message.
        return "expected WIDTHxHEIGHT between 64 and 8192, got " + text;
    }
    // CLI11 takes an empty string from a validator as a pass and other text as the error to show.
    return "";
}

// CLI11's own range check calls every non-number "not in range" and lets NaN through.
CLI::Validator NumberIn(double low, double high, bool whole) {
    std::ostringstream expected;
    // The bounds in use are whole numbers, shown without an exponent.
    expected << "expected " << (whole ? "a whole number" : "a number") << " from "
             << static_cast<long long>(low) << " to " << static_cast<long long>(high) << ", got ";
    // The validator runs during parsing, after this function has returned, so it holds its own
    // copies of the bounds and of the finished message.
    return CLI::Validator(
        [low, high, whole, expected = expected.str()](std::string& text) -> std::string {
            // Both cases would slip through below: strtod and strtoll skip leading blanks, and on
            // empty text end already points at the terminator, which would read as a valid 0. The
            // quotes make such a value visible in the message.
            if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) != 0) {
                return expected + "\"" + text + "\"";
            }
            // The conversions set errno on failure but do not clear it on success, so an old
            // ERANGE would refuse a good number.
            errno = 0;
            char* end = nullptr;
            // strtoll in base 10 stops at the e of 1e3 and at the point of 2.5, so a whole-number
            // option refuses both, while strtod reads them as 1000 and 2.5.
            const double value = whole ? static_cast<double>(std::strtoll(text.c_str(), &end, 10))
                                       : std::strtod(text.c_str(), &end);
            // A number counts only when the conversion reached the end of the text. ERANGE marks a
            // value too large for the type, and isfinite refuses the words inf and nan, which
            // strtod accepts.
            const bool number = *end == '\0' && errno != ERANGE && std::isfinite(value);
            return number && value >= low && value <= high ? "" : expected + text;
        },
        "");
}

// An empty path would quietly mean "the default", and one that starts with "--" is the
// next flag taken as the value of a flag whose value was left out.
std::string CheckPath(const std::string& text) {
    if (text.empty()) {
        return "expected a path, got nothing";
    }
    // Searching backwards from position 0 tests the start of the text only. A file whose name
    // really begins with two dashes can still be given as ./--name.
    if (text.rfind("--", 0) == 0) {
        return "expected a path, got the flag " + text;
    }
    return "";
}

// The validators carry no description of their own: the option's type name says it, and
// CLI11 would show both, joined by a colon, in the help and in its messages.
const CLI::Validator kSize(CheckSize, "");
// The match is exact, so Watch with a capital is refused.
const CLI::Validator kAds = CLI::IsMember({"capped", "watch", "skip", "none"}).description("");
// The description is cleared on a copy, which leaves CLI11's own ExistingFile as it was.
const CLI::Validator kExistingFile = CLI::Validator(CLI::ExistingFile).description("");
const CLI::Validator kPath(CheckPath, "");
// This is 1073741824, the limit written out in the help text of both --seed options; change them
// together.
constexpr int kMaxSeed = 1 << 30;

// CLI11 keeps references to these fields and writes to them during parsing, so flags must still be
// alive when the app parses.
void AddSessionOptions(CLI::App& command, SessionFlags& flags) {
    command.add_option("--save", flags.savePath, "the save file")->check(kPath)->type_name("PATH");
    command.add_flag("--fresh", flags.fresh, "start from an empty save");
    command
        .add_option("--ads", flags.ads,
                    "how advertisements answer (capped: videos watched, full-screen cards paced)")
        ->check(kAds)
        ->type_name("capped|watch|skip|none");
}

}  // namespace

int main(int argc, char** argv) {
    // This has to come before anything that may open a file, or that file could take the number of
    // a closed stream.
    OccupyClosedStandardStreams();
    CLI::App app{"Pumpwick, an arcade-idle gym game. Without a command it opens the window."};
    // No command at all is allowed and leads to RunPlay at the end; more than one is not.
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", BuildIdentity(), "the build's version and commit");

    PlayFlags play;
    CLI::App* playCommand = app.add_subcommand("play", "the game in a window");
    AddSessionOptions(*playCommand, play.session);
    playCommand->add_option("--size", play.size, "window size")->check(kSize)->type_name("WxH");
    playCommand->add_flag("--fullscreen", play.fullscreen, "fill the screen");
    // The checks run in the order they are added, so an empty path or a swallowed flag gets its
    // own message before the file is looked for.
    playCommand->add_option("--font", play.font, "a TrueType font with Chinese glyphs")
        ->check(kPath)
        ->check(kExistingFile)
        ->type_name("PATH");
    // Only the form of the path is checked, since a recording about to be made need not exist yet.
    playCommand->add_option("--record", play.record, "record the game there")
        ->check(kPath)
        ->type_name("FILE");

    SimFlags sim;
    CLI::App* simCommand = app.add_subcommand("sim", "the headless game played by the autopilot");
    AddSessionOptions(*simCommand, sim.session);
    simCommand->add_option("--minutes", sim.minutes, "simulated minutes (0 to 100000)")
        ->check(NumberIn(0, 100000, false))
        ->type_name("M");
    simCommand->add_option("--seed", sim.seed, "the random seed (0 to 1073741824)")
        ->check(NumberIn(0, kMaxSeed, true))
        ->type_name("S");
    simCommand->add_option("--report", sim.reportDirectory, "write summary and timeline there")
        ->check(kPath)
        ->type_name("DIR");
    simCommand->add_flag("--json", sim.json, "print the summary as JSON");
    simCommand
        ->add_option("--away-minutes", sim.awayMinutes,
                     "start each session as if this long had passed since the save's last "
                     "frame (0 to 1000000)")
        ->check(NumberIn(0, 1000000, false))
        ->type_name("N");
    simCommand
        ->add_option("--sessions", sim.sessions,
                     "play this many sessions on one save, closing the game in between "
                     "(1 to 1000)")
        ->check(NumberIn(1, 1000, true))
        ->type_name("K");
    simCommand
        ->add_option("--session-minutes", sim.sessionMinutes,
                     "simulated minutes of each session (0 to 100000; default --minutes)")
        ->check(NumberIn(0, 100000, false))
        ->type_name("M");
    simCommand
        ->add_option("--log-commits", sim.commitLogPath,
                     "write down every save commit before it happens (for crash tests)")
        ->check(kPath)
        ->type_name("FILE");

    ShotFlags shot;
    CLI::App* shotCommand = app.add_subcommand("shot", "play a while, then save one frame");
    shotCommand->add_option("--out", shot.out, "the PNG to write")
        ->required()
        ->check(kPath)
        ->type_name("FILE");
    shotCommand
        ->add_option("--seconds", shot.seconds, "simulated seconds before the shot (0 to 36000)")
        ->check(NumberIn(0, 36000, false))
        ->type_name("T");
    shotCommand->add_option("--seed", shot.seed, "the random seed (0 to 1073741824)")
        ->check(NumberIn(0, kMaxSeed, true))
        ->type_name("S");
    shotCommand->add_option("--size", shot.size, "image size")->check(kSize)->type_name("WxH");
    shotCommand
        ->add_option("--save", shot.savePath,
                     "start from a copy of this save (the file stays as it is)")
        ->check(kPath)
        ->type_name("PATH");
    shotCommand
        ->add_option("--away-minutes", shot.awayMinutes,
                     "start as if this long had passed since the save's last frame "
                     "(0 to 1000000)")
        ->check(NumberIn(0, 1000000, false))
        ->type_name("N");
    shotCommand->add_flag(
        "--bench", shot.bench,
        "also measure the renderer on a full gym (build/bench/client.json) and save "
        "that gym as FILE-full-gym.png");
    shotCommand->add_flag("--full-gym", shot.fullGym,
                          "start from the full gym the benchmarks measure (every room bought)");
    // The upper bound still fits a signed 32-bit integer, whose largest value is 2147483647.
    shotCommand
        ->add_option("--money", shot.money, "the wallet's balance in the frame (0 to 2000000000)")
        ->check(NumberIn(0, 2000000000, true))
        ->type_name("M");
    shotCommand
        ->add_option("--input", shot.input,
                     "steps played first through the window's events, then the autopilot "
                     "plays on to --seconds: w:2 (hold keys w/a/s/d), drag:DX:DY:SECONDS "
                     "(from mid-window, y up), click:X:Y (picture pixels), wait:SECONDS; "
                     "comma-separated")
        ->check(CLI::Validator(
            [](std::string& text) {
                // The parse here serves only to report a bad script before anything runs. The
                // steps are dropped, and shot.input keeps the text.
                std::vector<ShotStep> steps;
                return ParseShotScript(text, &steps);
            },
            ""))
        ->type_name("STEPS");
    shotCommand->add_option("--record", shot.record, "record the game there")
        ->check(kPath)
        ->type_name("FILE");

    ReplayFlags replay;
    CLI::App* replayCommand = app.add_subcommand(
        "replay", "replay a recording headless and say whether it plays out the same");
    replayCommand->add_option("FILE", replay.recording, "a recording (play/shot --record)")
        ->required()
        ->check(kPath)
        ->check(kExistingFile)
        ->type_name("FILE");
    replayCommand
        ->add_option("--until", replay.until, "stop after this many game seconds (0 to 1000000)")
        ->check(NumberIn(0, 1000000, false))
        ->type_name("SECONDS");
    replayCommand->add_option("--shot", replay.shot, "save the last frame replayed as a PNG")
        ->check(kPath)
        ->type_name("OUT.png");
    replayCommand
        ->add_option("--size", replay.size, "the shot's size (default: the recorded window's)")
        ->check(kSize)
        ->type_name("WxH");
    replayCommand->add_option("--report", replay.reportDirectory, "write replay.json there")
        ->check(kPath)
        ->type_name("DIR");

    BakeNavFlags bakeNav;
    CLI::App* bakeNavCommand = app.add_subcommand(
        "bake-nav", "build the gym's walkable floors into the bake beside the scenes");
    bakeNavCommand
        ->add_option("--scenes", bakeNav.scenesDirectory,
                     "the scenes folder (default: the scenes of the source tree)")
        ->check(kPath)
        ->type_name("DIR");

    try {
        // The validators run inside this call, so past the try block the values given have been
        // checked.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << BuildIdentity() << "\n";
        return 0;
    } catch (const CLI::ExtrasError&) {
        // CLI11 lists the extra arguments last first; they read better as typed.
        std::string extras;
        // Passing true also collects what the subcommands left over, such as a stray word after
        // sim.
        for (const std::string& arg : app.remaining(true)) {
            extras += (extras.empty() ? "" : " ") + arg;
        }
        std::cerr << "pumpwick: not expected: " << extras << " (see pumpwick --help)\n";
        return 2;
    } catch (const CLI::ParseError& e) {
        // One line that says what was wrong; the usage is one --help away.
        std::cerr << "pumpwick: " << e.what() << " (see pumpwick --help)\n";
        return 2;
    }

    // At most one of these can be parsed. Falling through means play was named or no command was
    // given, and in the second case the play struct still holds its defaults.
    if (simCommand->parsed()) {
        return RunSim(sim);
    }
    if (shotCommand->parsed()) {
        return RunShot(shot);
    }
    if (replayCommand->parsed()) {
        return RunReplay(replay);
    }
    if (bakeNavCommand->parsed()) {
        return RunBakeNav(bakeNav);
    }
    return RunPlay(play);
}
