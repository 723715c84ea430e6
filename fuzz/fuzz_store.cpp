// Bytes as a save file: opening it always gives a working store (the damaged file is kept
// aside) and never crashes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/Log.h"
#include "engine/prefs/SqliteStore.h"

namespace {

std::string folder;

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

// A real save as the first seed, so the fuzzer starts from inside the format.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    char pattern[] = "/tmp/pumpwick-fuzz-store-XXXXXX";
    folder = mkdtemp(pattern);
    for (int i = 1; i < *argc; ++i) {
        const std::string arg = (*argv)[i];
        if (arg.empty() || arg[0] == '-' || !std::filesystem::is_directory(arg)) {
            continue;
        }
        const std::string seed = arg + "/seed.sqlite";
        if (!std::filesystem::exists(seed)) {
            engine::LogCapture quiet;
            auto store = engine::SqliteStore::Open(seed);
            store->SetInt("Money", 120);
            store->SetFloat("XP", 40.5f);
            store->SetString("Grocery 1", "popo");
            store->EndFrame();
        }
        break;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;
    const std::string path = folder + "/save.sqlite";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    WriteFile(path, data, size);
    std::string report;
    auto store = engine::SqliteStore::Open(path, &report);
    if (!store) {
        // A save of a newer format is left untouched on purpose; anything else that opens
        // no store loses the player's game.
        if (report.find("made by a newer Pumpwick") != std::string::npos) {
            return 0;
        }
        std::cerr << "no store from a damaged file: " << report << '\n';
        std::abort();
    }
    store->GetInt("Money");
    store->GetFloat("XP");
    store->HasKey("Grocery 1");
    store->SetInt("Money", store->GetInt("Money") + 1);
    store->EndFrame();
    return 0;
}
