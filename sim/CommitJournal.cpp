/*
 * Wraps a preference store so that changes also leave a readable trace in a log file. Reads go
 * straight to the store; each set goes to the store and is noted as a line in a pending buffer.
 * EndFrame and Flush turn the pending lines into one record, framed by a frame number and an end
 * line, and write it before the store's own EndFrame or Flush runs.
 */
#include "sim/CommitJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/FileOutput.h"
#include "engine/Log.h"

namespace {

// Enough for the commits of a busy frame; the buffers grow if one ever needs more.
constexpr std::size_t kRecordReserve = 4096;

}  // namespace

// On failure this fills error, which must not be null, and returns null; the store handed in is
// then destroyed with the parameter.
std::unique_ptr<CommitJournal> CommitJournal::Open(std::unique_ptr<engine::PreferenceStore> store,
                                                   const std::string& logPath, std::string* error) {
    // Truncating starts each opening with an empty log, so records of an earlier run are lost.
    const int log =
        ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
        *error = "cannot write the commit log " + logPath + " (" + std::strerror(errno) + ")";
        return nullptr;
    }
    return std::unique_ptr<CommitJournal>(new CommitJournal(std::move(store), logPath, log));
}

CommitJournal::CommitJournal(std::unique_ptr<engine::PreferenceStore> store, std::string logPath,
                             int log)
    : store_(std::move(store)), logPath_(std::move(logPath)), log_(log) {
    pending_.reserve(kRecordReserve);
    record_.reserve(kRecordReserve);
}

CommitJournal::~CommitJournal() {
    // Writes sets made since the last record, so it has to come before the descriptor is closed.
    Flush();
    ::close(log_);
}

int CommitJournal::GetInt(const std::string& key, int defaultValue) const {
    return store_->GetInt(key, defaultValue);
}

float CommitJournal::GetFloat(const std::string& key, float defaultValue) const {
    return store_->GetFloat(key, defaultValue);
}

std::string CommitJournal::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
    return store_->GetString(key, defaultValue);
}

bool CommitJournal::HasKey(const std::string& key) const {
    return store_->HasKey(key);
}

std::vector<engine::SavedEntry> CommitJournal::SavedEntries() const {
    return store_->SavedEntries();
}

void CommitJournal::SetInt(const std::string& key, int value) {
    store_->SetInt(key, value);
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    Note('i', key, text);
}

// Nine significant digits bring every float back bit for bit.
void CommitJournal::SetFloat(const std::string& key, float value) {
    store_->SetFloat(key, value);
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    Note('f', key, text);
}

void CommitJournal::SetString(const std::string& key, const std::string& value) {
    store_->SetString(key, value);
    Note('s', key, value.c_str());
}

// The frame number advances even when nothing was set, so numbers in the log can skip. Flush
// leaves it alone, so two records may carry the same number.
void CommitJournal::EndFrame() {
    WriteRecord();
    store_->EndFrame();
    ++frame_;
}

bool CommitJournal::Flush() {
    WriteRecord();
    const bool saved = store_->Flush();
    // A log failure is remembered: from then on this returns false even when the store saves.
    return saved && !logFailed_;
}

// Setting gold to the integer 5 adds i, a tab, gold, a tab, 5 and a newline.
void CommitJournal::Note(char type, const std::string& key, const char* value) {
    pending_ += type;
    pending_ += '\t';
    pending_ += key;
    pending_ += '\t';
    pending_ += value;
    pending_ += '\n';
}

void CommitJournal::WriteRecord() {
    if (pending_.empty()) {
        return;
    }
    char header[32];
    std::snprintf(header, sizeof header, "frame %llu\n", static_cast<unsigned long long>(frame_));
    record_.assign(header);
    record_ += pending_;
    record_ += "end\n";
    // Cleared before the write, so a record that fails is not tried again with the next one.
    pending_.clear();
    // A kill between two parts of a long record leaves a torn tail, which readers ignore:
    // its commit had not begun.
    const int failure = engine::WriteAll(log_, record_.data(), record_.size());
    // Only the first failure is reported, though later records are still attempted.
    if (failure != 0 && !logFailed_) {
        logFailed_ = true;
        engine::LogError("Cannot write the commit log " + logPath_ + " (" + std::strerror(failure) +
                         ").");
    }
}
