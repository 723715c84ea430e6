/*
 * Runs one game in a window, from opening its save to the last write, and turns failures into an
 * exit status: 2 without a display, 1 for what fails later. The session opens first because the
 * front end is built on its world, and a recorder starts last because its header takes the
 * window's size. When the loop ends, the store is flushed before the recording is finished.
 */
#include <filesystem>
#include <iostream>

#include "app/ClientCommands.h"
#include "app/RecordSession.h"
#include "client/FrontEnd.h"
#include "engine/prefs/SqliteStore.h"

int PlayInWindow(const SessionOptions& options, const PlayFlags& flags) {
    if (!client::Window::HasDisplay()) {
        std::cerr << "pumpwick: no display to open a window on (DISPLAY is unset); "
                     "try pumpwick sim to play headless\n";
        return 2;
    }
    GameSession session(options);
    std::string error;
    if (!session.Open(&error)) {
        std::cerr << error;
        return 1;
    }
    // Screenshots go next to the save, even when this run keeps its save in memory.
    const std::filesystem::path save =
        options.savePath.empty() ? engine::DefaultSavePath() : options.savePath;
    std::error_code ignored;
    std::filesystem::create_directories(save.parent_path(), ignored);

    client::FrontEndOptions clientOptions;
    clientOptions.size = ParseScreenSize(flags.size);
    clientOptions.fullscreen = flags.fullscreen;
    clientOptions.fontPath = flags.font;
    clientOptions.screenshotDirectory = save.parent_path().string();
    client::FrontEnd client(session.world());
    if (!client.Open(clientOptions, &error)) {
        std::cerr << "pumpwick: " << error << "\n";
        return 1;
    }
    std::unique_ptr<GameRecorder> recorder;
    if (!flags.record.empty()) {
        // The size is asked of the client, since a fullscreen window need not have the size in
        // flags.size.
        recorder = RecordSession(session, flags.record, client.windowSize(), &error);
        if (!recorder) {
            std::cerr << "pumpwick: " << error << "\n";
            return 1;
        }
    }
    engine::PreferenceStore& store = session.store();
    client.Run([&store] { store.Flush(); });
    // The callback above drops the result of its flushes, so this last one decides the exit
    // status.
    if (!store.Flush()) {
        std::cerr << "pumpwick: the end of this game could not be saved (the reason is above)\n";
        return 1;
    }
    if (recorder && !FinishRecording(*recorder, flags.record, session.world().time().time)) {
        return 1;
    }
    return 0;
}
