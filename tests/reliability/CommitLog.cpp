/*
 * Reads back a log of commits and replays it over saved rows, so that a test can work out what a
 * save should hold after a given number of commits. ReadCommitLog first cuts the text after its
 * last complete record, then splits it into frames whose lines ParseValue turns into typed values.
 */
#include "CommitLog.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// "i\tMoney\t120" → ("Money", 120).
std::pair<std::string, SavedValue> ParseValue(const std::string& line) {
    const std::size_t keyStart = line.find('\t');
    const std::size_t valueStart =
        keyStart == std::string::npos ? keyStart : line.find('\t', keyStart + 1);
    // The type is a single character, so the first tab must be at position 1. "i\tMoney" has no
    // second tab and throws.
    if (keyStart != 1 || valueStart == std::string::npos) {
        throw std::runtime_error("commit log line of an unknown shape: " + line);
    }
    std::string key = line.substr(keyStart + 1, valueStart - keyStart - 1);
    // Takes the rest of the line, so a string value may itself contain tabs.
    const std::string text = line.substr(valueStart + 1);
    switch (line[0]) {
        case 'i':
            return {std::move(key), static_cast<int>(std::strtol(text.c_str(), nullptr, 10))};
        case 'f':
            return {std::move(key), std::strtof(text.c_str(), nullptr)};
        case 's':
            return {std::move(key), text};
        default:
            throw std::runtime_error("commit log line of an unknown type: " + line);
    }
}

}  // namespace

std::vector<CommitRecord> ReadCommitLog(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream whole;
    whole << file.rdbuf();
    std::string text = whole.str();
    const std::size_t lastEnd = text.rfind("\nend\n");
    // Keeps the text up to and including the last "\nend\n", which is 5 characters long. Without
    // one, as with an empty file or one that can't be opened, nothing is left and the result has
    // no records.
    text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 5);

    std::vector<CommitRecord> records;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("frame ", 0) == 0) {
            records.emplace_back();
            records.back().frame = std::strtoull(line.c_str() + 6, nullptr, 10);
        } else if (line != "end" && !records.empty()) {
            records.back().values.push_back(ParseValue(line));
        }
    }
    return records;
}

// Later records overwrite earlier ones, key by key. A count above the number of records applies
// them all, and 0 returns the rows unchanged.
SavedRows Apply(SavedRows rows, const std::vector<CommitRecord>& records, std::size_t count) {
    for (std::size_t i = 0; i < count && i < records.size(); ++i) {
        for (const auto& [key, value] : records[i].values) {
            rows[key] = value;
        }
    }
    return rows;
}
