// Bytes as a scene file: the loader either accepts them or names what is wrong, with the
// file and a JSON pointer, and never crashes.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/data/SceneLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::SceneLibrary library;
    std::vector<std::string> errors;
    const bool ok = library.AddSceneText(text, "fuzz.json", &errors) && library.Check(&errors);
    if (ok == !errors.empty()) {
        std::cerr << "the loader's verdict and its errors disagree\n";
        std::abort();
    }
    for (const std::string& line : errors) {
        if (line.rfind("fuzz.json", 0) != 0) {
            std::cerr << "an error that does not name the file: " << line << '\n';
            std::abort();
        }
    }
    if (ok) {
        engine::World world;
        world.SetSceneSource(&library);
        if (!world.LoadScene(0)) {
            std::cerr << "a checked scene failed to load\n";
            std::abort();
        }
        for (int i = 0; i < 3; ++i) {
            world.Frame(1.0f / 60.0f);
        }
    }
    return 0;
}
