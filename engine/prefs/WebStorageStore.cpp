/*
 * Keeps preferences in memory and saves them as one JSON record in a single storage item. Opening
 * reads and checks that record once, and the getters then answer from the map of entries alone.
 * Setters encode a changed entry at once and mark the store dirty, so the end of a frame only has
 * to join the ready fragments and write them. A record that cannot be used is copied to another
 * item before the main one is overwritten, while single values that do not decode are dropped and
 * the rest is kept.
 */
#include "engine/prefs/WebStorageStore.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace engine {
namespace {

using nlohmann::json;
using Value = WebStorageStore::Value;

// The record: {"format":"pumpwick-save","version":1,"prefs":{"Money":["int",120],...}}.
constexpr const char* kFormat = "pumpwick-save";
constexpr int kFormatVersion = 1;
// Closes the prefs object and the record, both left open by RecordHead(); the two must change
// together.
constexpr const char* kRecordTail = "}}";
constexpr const char* kWhere = "The save in this browser";

// JSON has no NaN or infinities; they are written as these strings.
constexpr const char* kNotANumber = "nan";
constexpr const char* kInfinity = "inf";
constexpr const char* kMinusInfinity = "-inf";

std::string Quoted(const std::string& text) {
    // Text that is not UTF-8 cannot be JSON; it is kept with its bad bytes replaced.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

const std::string& RecordHead() {
    static const std::string head = R"({"format":)" + Quoted(kFormat) + R"(,"version":)" +
                                    std::to_string(kFormatVersion) + R"(,"prefs":{)";
    return head;
}

std::string EncodeFloat(float value) {
    if (std::isnan(value)) {
        return Quoted(kNotANumber);
    }
    // Handled before printing because "%.9g" would give a bare inf, which is not JSON.
    if (std::isinf(value)) {
        return Quoted(value > 0 ? kInfinity : kMinusInfinity);
    }
    // Nine significant digits bring every float back bit for bit; a point keeps it a
    // float in the JSON reader, which would read "-0" as the integer 0.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.9g", static_cast<double>(value));
    std::string text = digits;
    // Whole values print without a point: 120 gives "120" and becomes "120.0", while "0.5" and
    // "1e+20" already read as floats.
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// Gives one member of the prefs object without separators, which Commit() adds: Money with 120
// becomes "Money":["int",120].
std::string Encode(const std::string& key, const Value& value) {
    std::string encoded = Quoted(key) + ":[";
    if (const int* number = std::get_if<int>(&value)) {
        encoded += "\"int\"," + std::to_string(*number);
    } else if (const float* real = std::get_if<float>(&value)) {
        encoded += "\"float\"," + EncodeFloat(*real);
    } else {
        encoded += "\"string\"," + Quoted(*std::get_if<std::string>(&value));
    }
    return encoded + "]";
}

std::optional<Value> DecodeFloat(const json& value) {
    if (value.is_number()) {
        // Anything from half a step above the largest float up would become infinite.
        static const double kBeyondFloats = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
        const double real = value.get<double>();
        // The bound itself is refused: it lies midway between the largest float, 2^128 - 2^104,
        // and 2^128, and a tie would round up to infinity. So 3.4e38 passes and 1e39 does not.
        if (!(std::abs(real) < kBeyondFloats)) {
            return std::nullopt;
        }
        return static_cast<float>(real);
    }
    if (value == kNotANumber) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (value == kInfinity || value == kMinusInfinity) {
        const float infinity = std::numeric_limits<float>::infinity();
        return value == kInfinity ? infinity : -infinity;
    }
    return std::nullopt;
}

// Only what this store could have written is accepted.
std::optional<Value> Decode(const json& entry) {
    // The size is checked before indexing, since reading past the end of a const JSON array is
    // undefined.
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string()) {
        return std::nullopt;
    }
    const std::string& type = entry[0].get_ref<const std::string&>();
    const json& value = entry[1];
    // The parser stores integers without a minus sign as unsigned, so only the upper limit matters
    // here: 2147483647 passes and 2147483648 is refused. This test must come before the next one,
    // because is_number_integer() is true for unsigned numbers too.
    if (type == "int" && value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        return number <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                   ? std::optional<Value>(static_cast<int>(number))
                   : std::nullopt;
    }
    // Only numbers written with a minus sign get this far, so the lower limit is enough. Integers
    // too large for 64 bits were parsed as floating point and match neither branch.
    if (type == "int" && value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        return number >= std::numeric_limits<int>::min()
                   ? std::optional<Value>(static_cast<int>(number))
                   : std::nullopt;
    }
    if (type == "float") {
        return DecodeFloat(value);
    }
    if (type == "string" && value.is_string()) {
        return Value(value.get<std::string>());
    }
    return std::nullopt;
}

// Why a record is not a sound save (completing "The save in this browser ..."), or empty.
std::string CheckRecord(const json& record) {
    if (record.is_discarded()) {
        return "is damaged (it is not JSON)";
    }
    // Each member is looked up with contains() first, because operator[] on a const object
    // requires the key to exist.
    if (!record.is_object() || !record.contains("format") || record["format"] != kFormat) {
        return "is not a Pumpwick save";
    }
    const json* version = record.contains("version") ? &record["version"] : nullptr;
    if (version == nullptr || !version->is_number_integer() || version->get<int64_t>() < 1) {
        return "has no save format version";
    }
    // Tested before prefs, so that a newer save with another layout is reported as newer and not
    // as damaged.
    if (version->get<int64_t>() > kFormatVersion) {
        return "comes from a newer Pumpwick (save format " + version->dump() +
               ", this one reads up to " + std::to_string(kFormatVersion) + ")";
    }
    if (!record.contains("prefs") || !record["prefs"].is_object()) {
        return "is damaged (it has no prefs)";
    }
    return "";
}

// A free item name for a copy kept aside: pumpwick.save.damaged-<UTC time>[-n].
std::string AsideName(const KeyValueStorage& storage) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = std::string(WebStorageStore::kItem) + ".damaged-" + stamp;
    std::string name = base;
    // The stamp counts whole seconds, so a second copy within the same second finds its name taken
    // and gets "-2", the next "-3".
    for (int copy = 2; storage.Read(name); ++copy) {
        name = base + "-" + std::to_string(copy);
    }
    return name;
}

// Bit for bit, so that writing -0 over 0 still reaches the storage.
bool SameValue(const Value& a, const Value& b) {
    const float* x = std::get_if<float>(&a);
    const float* y = std::get_if<float>(&b);
    // Comparing bytes also lets a NaN equal the same NaN; with == it would count as a change each
    // time it was set.
    if (x != nullptr && y != nullptr) {
        return std::memcmp(x, y, sizeof(float)) == 0;
    }
    // Variants of different types are unequal, so int 1 and float 1 count as a change.
    return a == b;
}

}  // namespace

std::unique_ptr<WebStorageStore> WebStorageStore::Open(KeyValueStorage& storage,
                                                       std::string* report) {
    std::string sentence;
    // Each return below goes through here, so the log and the report carry the same sentence, and
    // a report string left from earlier is cleared when all went well.
    const auto finish = [&](std::unique_ptr<WebStorageStore> store) {
        if (!sentence.empty()) {
            LogError(sentence);
        }
        if (report != nullptr) {
            *report = sentence;
        }
        return store;
    };

    std::unique_ptr<WebStorageStore> store(new WebStorageStore(storage));
    const std::optional<std::string> text = storage.Read(kItem);
    // No item means no save yet: the store starts empty and there is nothing to tell.
    if (!text) {
        return finish(std::move(store));
    }
    // The last argument turns exceptions off; bad text yields a discarded value, which
    // CheckRecord() tests first.
    const json record = json::parse(*text, nullptr, false);
    if (const std::string reason = CheckRecord(record); !reason.empty()) {
        const std::string aside = AsideName(storage);
        // The copy must succeed before Commit() replaces the item. If it is refused, opening fails
        // and the only copy of the old text stays where it is.
        if (!storage.Write(aside, *text)) {
            sentence = "Cannot open the save in this browser: it " + reason +
                       " and cannot be kept aside (the storage refused it).";
            return finish(nullptr);
        }
        sentence = std::string(kWhere) + " " + reason + ", so it was kept as " + aside +
                   " and a fresh save begins.";
        // Set by hand because no setter ran; if this commit is refused, EndFrame() tries again.
        store->dirty_ = true;
        store->Commit();
        return finish(std::move(store));
    }

    std::vector<std::string> misfits;
    for (const auto& [key, entry] : record["prefs"].items()) {
        if (std::optional<Value> value = Decode(entry)) {
            // The fragment is encoded afresh from the decoded value, so a float stored as 3 is
            // written back as 3.0.
            store->entries_[key] = Entry{*value, Encode(key, *value)};
        } else {
            misfits.push_back(key);
        }
    }
    if (!misfits.empty()) {
        std::string keys;
        for (const std::string& key : misfits) {
            keys += (keys.empty() ? "" : ", ") + Quoted(key);
        }
        const std::string aside = AsideName(storage);
        // Unlike above, a refused copy does not stop the opening; the sentence then leaves the
        // copy out.
        const bool copied = storage.Write(aside, *text);
        sentence = std::string(kWhere) + " holds values that do not fit their keys (" + keys +
                   "), so " + (copied ? "a copy was kept as " + aside + ", " : "") +
                   "those keys read as their defaults and the rest of the progress is kept.";
        // Rewriting drops the misfits from the item, so once it succeeds the next opening does not
        // report them again.
        store->dirty_ = true;
        store->Commit();
    }
    return finish(std::move(store));
}

// Null both for a missing key and for one holding another type, so GetInt() on a float key returns
// the default instead of converting.
template <class T>
const T* WebStorageStore::Find(const std::string& key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : std::get_if<T>(&found->second.value);
}

int WebStorageStore::GetInt(const std::string& key, int defaultValue) const {
    const int* value = Find<int>(key);
    return value != nullptr ? *value : defaultValue;
}

float WebStorageStore::GetFloat(const std::string& key, float defaultValue) const {
    const float* value = Find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

std::string WebStorageStore::GetString(const std::string& key,
                                       const std::string& defaultValue) const {
    const std::string* value = Find<std::string>(key);
    return value != nullptr ? *value : defaultValue;
}

// True whatever the type, so a key can exist while a getter of another type still returns its
// default.
bool WebStorageStore::HasKey(const std::string& key) const {
    return entries_.count(key) != 0;
}

void WebStorageStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}

void WebStorageStore::SetFloat(const std::string& key, float value) {
    Set(key, value);
}

void WebStorageStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

void WebStorageStore::EndFrame() {
    if (dirty_) {
        Commit();
    }
}

// With nothing dirty this writes nothing and returns true. After a refused write the store is
// still dirty, so this call tries once more and reports how that went.
bool WebStorageStore::Flush() {
    EndFrame();
    return !writeFailing_;
}

std::vector<SavedEntry> WebStorageStore::SavedEntries() const {
    std::vector<SavedEntry> saved;
    saved.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) {
        saved.push_back({key, entry.value});
    }
    return saved;
}

// Replaces the type along with the value, so a key that held an int may become a string.
void WebStorageStore::Set(const std::string& key, Value value) {
    // An existing entry is left as it is, and a new key gets a blank one. A new key must skip the
    // comparison below, or setting it to the blank value would go unsaved.
    const auto [place, added] = entries_.try_emplace(key);
    Entry& entry = place->second;
    // Components rewrite markers they already hold; an unchanged value costs no write.
    if (!added && SameValue(entry.value, value)) {
        return;
    }
    // Encoded before the move on the next line, which empties a string value.
    entry.encoded = Encode(key, value);
    entry.value = std::move(value);
    dirty_ = true;
}

// The whole save in one write. When the storage refuses, the save stays dirty and the
// next frame tries again.
void WebStorageStore::Commit() {
    // Rebuilt from the head each time. With Money at 120 and Lives at 3, the fragments are joined
    // by one comma inside the prefs braces; with no entries the braces stay empty, which still
    // opens as a sound save.
    record_.assign(RecordHead());
    bool first = true;
    for (const auto& [key, entry] : entries_) {
        if (!first) {
            record_ += ',';
        }
        record_ += entry.encoded;
        first = false;
    }
    record_ += kRecordTail;
    if (storage_.Write(kItem, record_)) {
        dirty_ = false;
        writeFailing_ = false;
        return;
    }
    // Logged once per run of failures, not once per frame; a write that works clears the flag, so
    // a later failure is told again.
    if (!writeFailing_) {
        writeFailing_ = true;
        LogError(std::string("Cannot write the save in this browser (the storage refused it; ") +
                 "it may be full); play goes on and the game tries again next frame.");
    }
}

}  // namespace engine
