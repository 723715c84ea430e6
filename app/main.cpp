#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "app/Commands.h"

namespace {

// "540x960" → width and height; anything else is a bad argument.
std::string CheckSize(const std::string& text) {
    const size_t x = text.find('x');
    try {
        if (x == std::string::npos) {
            throw std::invalid_argument(text);
        }
        size_t used = 0;
        const int w = std::stoi(text.substr(0, x), &used);
        const bool wholeWidth = used == x;
        const int h = std::stoi(text.substr(x + 1), &used);
        if (!wholeWidth || used != text.size() - x - 1 || w < 64 || h < 64 || w > 8192 ||
            h > 8192) {
            throw std::invalid_argument(text);
        }
    } catch (const std::exception&) {
        return "expected WIDTHxHEIGHT between 64 and 8192, got " + text;
    }
    return "";
}

const CLI::Validator kSize(CheckSize, "WxH");
const CLI::Validator kAds = CLI::IsMember({"watch", "skip", "none"});

void AddSessionOptions(CLI::App& command, SessionFlags& flags) {
    command.add_option("--save", flags.savePath, "the save file")->type_name("PATH");
    command.add_flag("--fresh", flags.fresh, "start from an empty save");
    command.add_option("--ads", flags.ads, "how advertisements answer")
        ->check(kAds)
        ->type_name("watch|skip|none");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Pumpwick, an arcade-idle gym game. Without a command it opens the window."};
    app.require_subcommand(0, 1);

    PlayFlags play;
    CLI::App* playCommand = app.add_subcommand("play", "the game in a window");
    AddSessionOptions(*playCommand, play.session);
    playCommand->add_option("--size", play.size, "window size")->check(kSize)->type_name("WxH");
    playCommand->add_flag("--fullscreen", play.fullscreen, "fill the screen");
    playCommand->add_option("--font", play.font, "a TrueType font with Chinese glyphs")
        ->check(CLI::ExistingFile)
        ->type_name("PATH");

    SimFlags sim;
    CLI::App* simCommand = app.add_subcommand("sim", "the headless game played by the autopilot");
    AddSessionOptions(*simCommand, sim.session);
    simCommand->add_option("--minutes", sim.minutes, "simulated minutes")
        ->check(CLI::Range(0.0, 100000.0));
    simCommand->add_option("--seed", sim.seed, "the random seed")->check(CLI::Range(0, 1 << 30));
    simCommand->add_option("--report", sim.reportDirectory, "write summary and timeline there")
        ->type_name("DIR");
    simCommand->add_flag("--json", sim.json, "print the summary as JSON");

    ShotFlags shot;
    CLI::App* shotCommand = app.add_subcommand("shot", "play a while, then save one frame");
    shotCommand->add_option("--out", shot.out, "the PNG to write")->required()->type_name("FILE");
    shotCommand->add_option("--seconds", shot.seconds, "simulated seconds before the shot")
        ->check(CLI::Range(0.0, 36000.0));
    shotCommand->add_option("--seed", shot.seed, "the random seed")->check(CLI::Range(0, 1 << 30));
    shotCommand->add_option("--size", shot.size, "image size")->check(kSize)->type_name("WxH");
    shotCommand->add_flag("--bench", shot.bench, "also measure the renderer");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        // One line that says what was wrong; the usage is one --help away.
        std::cerr << "pumpwick: " << e.what() << " (see pumpwick --help)\n";
        return 2;
    }

    if (simCommand->parsed()) {
        return RunSim(sim);
    }
    if (shotCommand->parsed()) {
        return RunShot(shot);
    }
    return RunPlay(play);
}
