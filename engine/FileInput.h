#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Reads the file at path into *bytes in one read of its size, and of a file longer than
// limit only limit + 1 bytes, so the caller can refuse it by its size without reading all
// of it. False when the file cannot be opened or read (a folder, a missing file).
bool ReadFileUpTo(const std::string& path, std::size_t limit, std::string* bytes);

}  // namespace engine
