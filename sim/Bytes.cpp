/*
 * Turns numbers and strings into bytes and back with shifts, so the host's byte order never shows.
 * Reads advance only after Need has agreed, and a failure sticks: later reads give zero or an
 * empty string, so one ok() check can cover a whole batch.
 */
#include "sim/Bytes.h"

#include <cstring>

void ByteWriter::U32(uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        U8(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void ByteWriter::U64(uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        U8(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// Seven bits go out at a time, lowest first, with the high bit meaning more follow: 300 becomes
// 0xAC 0x02.
void ByteWriter::Varint(uint64_t value) {
    while (value >= 0x80) {
        U8(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    U8(static_cast<uint8_t>(value));
}

void ByteWriter::Float(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    U32(bits);
}

void ByteWriter::Double(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    U64(bits);
}

void ByteWriter::String(const std::string& text) {
    Varint(text.size());
    bytes_ += text;
}

// Comparing with the bytes left, instead of adding count to at_, keeps a huge length from wrapping
// round. This relies on at_ never lying past the end.
bool ByteReader::Need(size_t count) {
    if (!ok_ || bytes_.size() - at_ < count) {
        ok_ = false;
        return false;
    }
    return true;
}

uint8_t ByteReader::U8() {
    return Need(1) ? static_cast<uint8_t>(bytes_[at_++]) : 0;
}

uint32_t ByteReader::U32() {
    // Checking all four bytes first means a truncated number consumes none of them.
    if (!Need(4)) {
        return 0;
    }
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(U8()) << (8 * i);
    }
    return value;
}

uint64_t ByteReader::U64() {
    if (!Need(8)) {
        return 0;
    }
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value |= static_cast<uint64_t>(U8()) << (8 * i);
    }
    return value;
}

uint64_t ByteReader::Varint() {
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const uint8_t byte = U8();
        if (!ok_) {
            return 0;
        }
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            return value;
        }
    }
    // Ten bytes were read, the last at shift 63, and it still promised another.
    ok_ = false;
    return 0;
}

float ByteReader::Float() {
    const uint32_t bits = U32();
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double ByteReader::Double() {
    const uint64_t bits = U64();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string ByteReader::String() {
    const uint64_t size = Varint();
    if (!Need(size)) {
        return {};
    }
    std::string text = bytes_.substr(at_, size);
    at_ += size;
    return text;
}
