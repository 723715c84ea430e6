#include "engine/FileInput.h"

#include <algorithm>
#include <fstream>

namespace engine {

// In one read: the browser build's standard library copies one stream into another a
// character at a time.
bool ReadFileUpTo(const std::string& path, std::size_t limit, std::string* bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || !in.seekg(0)) {
        return false;
    }
    const std::streamoff wanted = std::min(size, static_cast<std::streamoff>(limit) + 1);
    bytes->resize(static_cast<std::size_t>(wanted));
    in.read(bytes->data(), wanted);
    return in.gcount() == wanted;
}

}  // namespace engine
