#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/prefs/PreferenceStore.h"

// A save that writes down, just before each commit, every value written since the last one,
// so whoever kills the game can tell what the file must hold afterwards: the last record,
// or the one before it when the kill struck between a record and its commit. Only the
// crash tests ask for it (pumpwick sim --log-commits).
//
// The log is text, one record a commit: "frame N", then one line a value
// ("i|f|s <tab> key <tab> value"), then "end". Each record reaches the file in one write,
// so a killed game leaves whole records behind.
class CommitJournal final : public engine::PreferenceStore {
public:
    // Wraps the store; null with *error when the log cannot be created.
    static std::unique_ptr<CommitJournal> Open(std::unique_ptr<engine::PreferenceStore> store,
                                               const std::string& logPath, std::string* error);
    ~CommitJournal() override;
    CommitJournal(const CommitJournal&) = delete;
    CommitJournal& operator=(const CommitJournal&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    std::string GetString(const std::string& key,
                          const std::string& defaultValue = "") const override;
    bool HasKey(const std::string& key) const override;
    std::vector<engine::SavedEntry> SavedEntries() const override;

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    void EndFrame() override;
    // False also when a record could not be written to the log.
    bool Flush() override;

private:
    CommitJournal(std::unique_ptr<engine::PreferenceStore> store, std::string logPath, int log);

    void Note(char type, const std::string& key, const char* value);
    // Writes the pending record, if any; the commit follows.
    void WriteRecord();

    std::unique_ptr<engine::PreferenceStore> store_;
    std::string logPath_;
    int log_;
    bool logFailed_ = false;  // said once; the log no longer tells what the save holds
    uint64_t frame_ = 0;
    std::string pending_;
    std::string record_;
};
