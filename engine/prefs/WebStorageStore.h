#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/prefs/PreferenceStore.h"

namespace engine {

// A browser's key-value storage as the save sees it (localStorage in the page, a map in
// tests). Each Write replaces one item whole or leaves it as it was.
class KeyValueStorage {
public:
    virtual ~KeyValueStorage() = default;

    virtual std::optional<std::string> Read(const std::string& item) const = 0;
    // False when the storage refuses, as a full one does.
    virtual bool Write(const std::string& item, const std::string& text) = 0;
};

// The save in a browser. The whole save is one item, a JSON record with a format marker
// and version, rewritten at the end of every frame that changed something: the storage
// replaces an item whole, so a reload, a closed tab or a crash loses at most the frame in
// progress and never leaves half of one frame's writes.
class WebStorageStore final : public PreferenceStore {
public:
    static constexpr const char* kItem = "pumpwick.save";

    // Reads the save from the storage, which must outlive the store. A record that is not
    // a sound Pumpwick save is kept aside as the item "pumpwick.save.damaged-<UTC time>"
    // and a fresh save begins; entries that do not fit their type are dropped and the
    // rest is kept. Anything worth telling the player is logged as one sentence and left
    // in *report. Returns null, leaving the item as it was, when a damaged save cannot be
    // kept aside.
    static std::unique_ptr<WebStorageStore> Open(KeyValueStorage& storage,
                                                 std::string* report = nullptr);

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    std::string GetString(const std::string& key,
                          const std::string& defaultValue = "") const override;
    bool HasKey(const std::string& key) const override;
    std::vector<SavedEntry> SavedEntries() const override;

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    void EndFrame() override;
    bool Flush() override;

    using Value = std::variant<int, float, std::string>;

private:
    struct Entry {
        Value value;
        std::string encoded;  // `"key":[type,value]`, kept so a frame re-encodes only its writes
    };

    explicit WebStorageStore(KeyValueStorage& storage) : storage_(storage) {}
    template <class T>
    const T* Find(const std::string& key) const;
    void Set(const std::string& key, Value value);
    void Commit();

    KeyValueStorage& storage_;
    // Ordered, so the record reads the same whatever order keys were written in.
    std::map<std::string, Entry> entries_;
    std::string record_;
    bool dirty_ = false;
    bool writeFailing_ = false;
};

}  // namespace engine
