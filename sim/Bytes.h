#pragma once

#include <cstdint>
#include <string>

// Plain bytes, the same on every platform: little-endian fixed-width numbers, unsigned
// LEB128 varints, zigzag for signed ones, and strings as a length and their bytes.
class ByteWriter {
public:
    void U8(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void U32(uint32_t value);
    void U64(uint64_t value);
    void Varint(uint64_t value);
    void Signed(int64_t value) {
        Varint((static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63));
    }
    void Float(float value);
    void Double(double value);
    void String(const std::string& text);
    void Raw(const std::string& bytes) { bytes_ += bytes; }

    const std::string& bytes() const { return bytes_; }
    void Clear() { bytes_.clear(); }

private:
    std::string bytes_;
};

// Reads what ByteWriter wrote. A read past the end or an overlong varint marks the reader
// failed and returns 0 (or an empty string); callers check ok() once they are done.
class ByteReader {
public:
    explicit ByteReader(const std::string& bytes, size_t from = 0) : bytes_(bytes), at_(from) {}

    uint8_t U8();
    uint32_t U32();
    uint64_t U64();
    uint64_t Varint();
    int64_t Signed() {
        const uint64_t raw = Varint();
        return static_cast<int64_t>(raw >> 1) ^ -static_cast<int64_t>(raw & 1);
    }
    float Float();
    double Double();
    std::string String();

    bool ok() const { return ok_; }
    bool atEnd() const { return at_ >= bytes_.size(); }
    size_t offset() const { return at_; }
    void Fail() { ok_ = false; }

private:
    bool Need(size_t count);

    const std::string& bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};
