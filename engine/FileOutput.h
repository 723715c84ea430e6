#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Whole outputs written in one go and checked to the end: a full disk, a closed stream or
// a device that refuses writes is a failure the caller can report, never a silent success.

// Replaces the file at path with bytes. False with "cannot write PATH (reason)"; a partly
// written file is removed again, so no half picture or half report is left behind.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error);

// Writes bytes to standard output. False with "cannot write to standard output (reason)".
bool WriteToStandardOutput(const std::string& bytes, std::string* error);

// Writes every byte to an open file, going on after interruptions: 0, or the errno of the
// first failure (ENOSPC when the file takes no more).
int WriteAll(int fd, const char* bytes, std::size_t size);

}  // namespace engine
