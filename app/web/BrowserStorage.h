#pragma once

#include <optional>
#include <string>

#include "engine/prefs/WebStorageStore.h"

// The page's localStorage. Every write is synchronous: the item is in the browser's hands
// before the frame that wrote it ends.
class BrowserStorage final : public engine::KeyValueStorage {
public:
    std::optional<std::string> Read(const std::string& item) const override;
    bool Write(const std::string& item, const std::string& text) override;
};
