/*
 * Keeps saved values in a hash map from text key to a variant of int, float or string. The typed
 * getters share one lookup that yields a pointer or null, and each turns null into the caller's
 * default.
 */
#include "engine/prefs/MemoryStore.h"

#include <algorithm>

namespace engine {

// A key saved under one type and read as another reads as the default, as in the file.
template <class T>
const T* MemoryStore::Find(const std::string& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : std::get_if<T>(&found->second);
}

int MemoryStore::GetInt(const std::string& key, int defaultValue) const {
    const int* value = Find<int>(key);
    return value != nullptr ? *value : defaultValue;
}

float MemoryStore::GetFloat(const std::string& key, float defaultValue) const {
    const float* value = Find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

std::string MemoryStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const std::string* value = Find<std::string>(key);
    return value != nullptr ? *value : defaultValue;
}

bool MemoryStore::HasKey(const std::string& key) const {
    // Type plays no part here: after SetInt("a", 1) this is true, yet GetFloat("a", 2.0f) gives
    // 2.0f.
    return values_.count(key) != 0;
}

std::vector<SavedEntry> MemoryStore::SavedEntries() const {
    std::vector<SavedEntry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        entries.push_back({key, value});
    }
    // The hash map iterates in no set order, so sorting supplies the key order callers rely on;
    // keys are unique, so no ties arise.
    std::sort(entries.begin(), entries.end(),
              [](const SavedEntry& a, const SavedEntry& b) { return a.key < b.key; });
    return entries;
}

void MemoryStore::SetInt(const std::string& key, int value) {
    // Assignment replaces the type too, so a float held under this key is gone.
    values_[key] = value;
}

void MemoryStore::SetFloat(const std::string& key, float value) {
    values_[key] = value;
}

void MemoryStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
}

}  // namespace engine
