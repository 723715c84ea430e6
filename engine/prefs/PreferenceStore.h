#pragma once

#include <string>
#include <variant>
#include <vector>

namespace engine {

// One saved value under its key.
struct SavedEntry {
    std::string key;
    std::variant<int, float, std::string> value;
};

// The game's saved progress: integers, floats and strings under text keys.
// Reads always come from memory, so a write is visible at once; a store that keeps
// a file makes the writes of one frame durable together when EndFrame() runs.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(const std::string& key,
                                  const std::string& defaultValue = "") const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    // The whole save, in key order (recordings start from it; state hashes cover it).
    virtual std::vector<SavedEntry> SavedEntries() const = 0;

    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    // Called by the world at the end of every frame: the frame's writes become durable.
    virtual void EndFrame() {}
    // Makes everything durable now and tidies the file (quit, focus lost, quiet moments).
    // False when some writes could not be made durable; the store has said why.
    virtual bool Flush() { return true; }
};

}  // namespace engine
