#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace client {

// Replaces *out with the code points of text; a malformed sequence becomes U+FFFD.
void DecodeUtf8(const std::string& text, std::vector<uint32_t>* out);

}  // namespace client
