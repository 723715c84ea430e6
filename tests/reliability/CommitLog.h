#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "SaveFile.h"

// One record of pumpwick sim --log-commits: the values a commit was about to write.
struct CommitRecord {
    uint64_t frame = 0;
    std::vector<std::pair<std::string, SavedValue>> values;
};

// The whole records of a commit log; a torn last record (the kill struck while it was being
// written, before its commit began) is left out.
std::vector<CommitRecord> ReadCommitLog(const std::string& path);

// The rows after the records were committed on top of them.
SavedRows Apply(SavedRows rows, const std::vector<CommitRecord>& records, std::size_t count);
