// Pumpwick in a web page: one game session and its front end, driven by the page's frame
// callback (requestAnimationFrame) rather than a loop of its own, on the save kept in the
// page's localStorage. The page (web/index.html) sets Module.pumpwickOptions and listens
// through Module.pumpwickEvent.
#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/web/BrowserStorage.h"
#include "app/web/PageHook.h"
#include "app/web/PageRecording.h"
#include "client/FrontEnd.h"
#include "engine/prefs/MemoryStore.h"
#include "engine/prefs/WebStorageStore.h"
#include "sim/FullGym.h"
#include "sim/GameSession.h"

namespace {

// Where the page's data file puts the scenes and the font.
constexpr const char* kScenes = "/scenes";
constexpr const char* kFont = "/fonts/pumpwick.ttf";
// A phone keeps its frame rate with the 3D view at about a 540 × 960 screen's pixels; the
// interface still gets every device pixel.
constexpr int kScenePixels = 540 * 960;
// The page's canvas for the 3D view, under SDL's: the browser scales it to the screen.
constexpr const char* kSceneCanvas = "#scene";

struct Page {
    BrowserStorage storage;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<client::FrontEnd> frontEnd;
    std::unique_ptr<PageHook> hook;
    std::unique_ptr<PageRecording> recording;
    double previous = 0;
    int frames = 0;
    std::string answer;  // the last text handed to the page, alive until the next
};

Page* gPage = nullptr;

// A number from Module.pumpwickOptions (true and false count as 1 and 0). EM_JS bodies go
// through the C preprocessor, which splits "===", so they compare with "==".
EM_JS(int, PageOption, (const char* name, int fallback), {
    var options = Module["pumpwickOptions"] || {};
    var value = options[UTF8ToString(name)];
    if (typeof value == "boolean") {
        return value ? 1 : 0;
    }
    return typeof value == "number" ? value : fallback;
});

// The canvas's size in CSS pixels, which SDL takes as the window's.
EM_JS(int, CanvasWidth, (), { return Math.max(1, Math.round(Module["canvas"].clientWidth)); });
EM_JS(int, CanvasHeight, (), { return Math.max(1, Math.round(Module["canvas"].clientHeight)); });

EM_JS(void, TellPage, (const char* event, const char* text), {
    if (Module["pumpwickEvent"]) {
        Module["pumpwickEvent"](UTF8ToString(event), UTF8ToString(text));
    }
});

// Hands the page a finished recording's bytes (a copy: the heap may move).
EM_JS(void, HandOverRecording, (const char* bytes, int size), {
    if (Module["pumpwickRecorded"]) {
        Module["pumpwickRecorded"](HEAPU8.slice(bytes, bytes + size));
    }
});

// Lets the page read the texts the exported functions return.
EM_JS(void, ShareTextReader, (), { Module["pumpwickText"] = UTF8ToString; });

void Frame() {
    Page& page = *gPage;
    page.frontEnd->HandleEvents();
    const double now = emscripten_get_now() / 1000.0;
    const double realDt = page.frames == 0 ? 1.0 / 60.0 : now - page.previous;
    page.previous = now;
    page.frontEnd->Advance(static_cast<float>(std::min(realDt, 0.1)), realDt);
    page.frontEnd->DrawToWindow();
    if (++page.frames == 1) {
        TellPage("first-frame", "");
    }
}

// The save in localStorage; a full gym to look at plays on a save of its own in memory, so
// the player's progress is not touched. A save that cannot be kept leaves play in memory.
std::unique_ptr<engine::PreferenceStore> OpenStore(Page& page, bool fullGym, std::string* report) {
    if (fullGym) {
        return std::make_unique<engine::MemoryStore>();
    }
    std::unique_ptr<engine::PreferenceStore> store =
        engine::WebStorageStore::Open(page.storage, report);
    if (!store) {
        *report += " This tab plays without saving.";
        return std::make_unique<engine::MemoryStore>();
    }
    return store;
}

int Fail(const std::string& error) {
    TellPage("error", error.c_str());
    return 1;
}

}  // namespace

extern "C" {

// Makes every write durable now (the page calls it when it is hidden or closed).
EMSCRIPTEN_KEEPALIVE void pumpwick_flush() {
    if (gPage != nullptr && gPage->session) {
        gPage->session->store().Flush();
    }
}

// The test hook's view of the game (PageHook::State), as JSON text.
EMSCRIPTEN_KEEPALIVE const char* pumpwick_state() {
    if (gPage == nullptr || !gPage->hook) {
        return "null";
    }
    gPage->answer = gPage->hook->State(gPage->frames);
    return gPage->answer.c_str();
}

// Runs one of PageHook's commands; its answer as JSON text.
EMSCRIPTEN_KEEPALIVE const char* pumpwick_hook(int command) {
    if (gPage == nullptr || !gPage->hook) {
        return "null";
    }
    gPage->answer = gPage->hook->Run(command);
    return gPage->answer.c_str();
}

// Ends the recording that ?record=1 started and hands its bytes to the page
// (Module.pumpwickRecorded); {"ok": true, "bytes": N} or {"ok": false, "why": ...}.
EMSCRIPTEN_KEEPALIVE const char* pumpwick_finish_recording() {
    if (gPage == nullptr || !gPage->recording) {
        return R"({"ok": false, "why": "this page is not recording"})";
    }
    std::string bytes;
    std::string error;
    const bool finished = gPage->recording->Finish(&bytes, &error);
    gPage->recording.reset();
    if (!finished) {
        gPage->answer = R"({"ok": false, "why": ")" + error + R"("})";
        return gPage->answer.c_str();
    }
    HandOverRecording(bytes.data(), static_cast<int>(bytes.size()));
    gPage->answer = R"({"ok": true, "bytes": )" + std::to_string(bytes.size()) + "}";
    return gPage->answer.c_str();
}

}  // extern "C"

int main() {
    gPage = new Page();  // lives as long as the page
    Page& page = *gPage;
    const bool fullGym = PageOption("fullGym", 0) != 0;

    SessionOptions sessionOptions;
    sessionOptions.scenesDirectory = kScenes;
    sessionOptions.seed = static_cast<uint64_t>(std::max(0, PageOption("seed", 1)));
    // Tests see every card they ask for, as `--ads watch` does on the desktop.
    if (PageOption("watchAds", 0) != 0) {
        sessionOptions.ads = engine::AdPolicy::Watch;
    }
    std::string report;
    page.session = std::make_unique<GameSession>(sessionOptions, OpenStore(page, fullGym, &report));
    std::string error;
    if (!page.session->Open(&error)) {
        return Fail(error);
    }
    if (fullGym && !BuildFullGym(*page.session, FullGymOptions{}, &error)) {
        return Fail(error);
    }

    client::FrontEndOptions frontEndOptions;
    frontEndOptions.size = {CanvasWidth(), CanvasHeight()};
    frontEndOptions.fontPath = kFont;
    frontEndOptions.sound = PageOption("sound", 1) != 0;
    frontEndOptions.maxScenePixels = PageOption("scenePixels", kScenePixels);
    frontEndOptions.sceneCanvas = kSceneCanvas;
    page.frontEnd = std::make_unique<client::FrontEnd>(page.session->world());
    if (!page.frontEnd->Open(frontEndOptions, &error)) {
        return Fail(error);
    }
    page.hook = std::make_unique<PageHook>(*page.session, *page.frontEnd);
    if (PageOption("record", 0) != 0) {
        page.recording = PageRecording::Start(*page.session, page.frontEnd->windowSize(), &error);
        if (!page.recording) {
            return Fail(error);
        }
    }
    ShareTextReader();
    if (!report.empty()) {
        TellPage("report", report.c_str());
    }
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
