#pragma once

#include <string>
#include <unordered_map>
#include <variant>

#include "engine/prefs/PreferenceStore.h"

namespace engine {

// Saved progress that lives as long as the object and is never written anywhere: game
// tests, and a fresh game that was asked not to touch the disk.
class MemoryStore final : public PreferenceStore {
public:
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    std::string GetString(const std::string& key,
                          const std::string& defaultValue = "") const override;
    bool HasKey(const std::string& key) const override;
    std::vector<SavedEntry> SavedEntries() const override;

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

private:
    using Value = std::variant<int, float, std::string>;

    template <class T>
    const T* Find(const std::string& key) const;

    std::unordered_map<std::string, Value> values_;
};

}  // namespace engine
