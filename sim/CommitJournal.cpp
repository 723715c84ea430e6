#include "sim/CommitJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Enough for the commits of a busy frame; the buffers grow if one ever needs more.
constexpr std::size_t kRecordReserve = 4096;

}  // namespace

std::unique_ptr<CommitJournal> CommitJournal::Open(std::unique_ptr<engine::PreferenceStore> store,
                                                   const std::string& logPath, std::string* error) {
    const int log =
        ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
        *error = "cannot write the commit log " + logPath + " (" + std::strerror(errno) + ")";
        return nullptr;
    }
    return std::unique_ptr<CommitJournal>(new CommitJournal(std::move(store), log));
}

CommitJournal::CommitJournal(std::unique_ptr<engine::PreferenceStore> store, int log)
    : store_(std::move(store)), log_(log) {
    pending_.reserve(kRecordReserve);
    record_.reserve(kRecordReserve);
}

CommitJournal::~CommitJournal() {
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

void CommitJournal::EndFrame() {
    WriteRecord();
    store_->EndFrame();
    ++frame_;
}

void CommitJournal::Flush() {
    WriteRecord();
    store_->Flush();
}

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
    pending_.clear();
    // A kill between two parts of a long record leaves a torn tail, which readers ignore:
    // its commit had not begun.
    std::size_t written = 0;
    while (written < record_.size()) {
        const ssize_t step = ::write(log_, record_.data() + written, record_.size() - written);
        if (step < 0 && errno == EINTR) {
            continue;
        }
        if (step <= 0) {
            return;
        }
        written += static_cast<std::size_t>(step);
    }
}
