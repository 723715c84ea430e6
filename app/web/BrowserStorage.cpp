#include "app/web/BrowserStorage.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// A copy of the item on the wasm heap (freed by the caller), or null when there is none or
// the storage cannot be reached (a browser that refuses storage to the page).
EM_JS(char*, ReadItem, (const char* item), {
    var text = null;
    try {
        text = window.localStorage.getItem(UTF8ToString(item));
    } catch (e) {
    }
    if (text == null) {
        return 0;
    }
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});

// 1 once the storage holds the text; 0 when it refuses (full, or storage turned off).
// The page may watch every write (its test hook does).
EM_JS(int, WriteItem, (const char* item, const char* text), {
    var name = UTF8ToString(item);
    var value = UTF8ToString(text);
    try {
        window.localStorage.setItem(name, value);
    } catch (e) {
        return 0;
    }
    if (Module["pumpwickSaved"]) {
        Module["pumpwickSaved"](name, value);
    }
    return 1;
});

}  // namespace

std::optional<std::string> BrowserStorage::Read(const std::string& item) const {
    char* text = ReadItem(item.c_str());
    if (text == nullptr) {
        return std::nullopt;
    }
    std::string copy(text);
    std::free(text);
    return copy;
}

bool BrowserStorage::Write(const std::string& item, const std::string& text) {
    return WriteItem(item.c_str(), text.c_str()) != 0;
}
