/*
 * Walks the bytes once, taking the sequence length from each lead byte and six bits from each
 * continuation byte.
 */
#include "client/Utf8.h"

namespace client {

void DecodeUtf8(const std::string& text, std::vector<uint32_t>* out) {
    constexpr uint32_t kReplacement = 0xFFFD;
    out->clear();
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        uint32_t codepoint = 0;
        if (lead < 0x80) {
            length = 1;
            codepoint = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codepoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codepoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codepoint = lead & 0x07;
        }
        // Checked before the loop below, which would otherwise read past the end of a cut-off
        // sequence.
        bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            // E4 BD A0 starts as 4, becomes 0x13D, then 0x4F60.
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        if (!valid) {
            out->push_back(kReplacement);
            // Only one byte is skipped, so a valid character right after a broken lead survives;
            // E4 BD at the end gives two replacements.
            ++i;
            continue;
        }
        out->push_back(codepoint);
        i += static_cast<size_t>(length);
    }
}

}  // namespace client
