/*
 * Takes a snapshot of the game and makes two snapshots comparable: by a 64-bit hash for a quick
 * check, and by a sentence that names the first difference found. ReadGameState copies the save,
 * the player's figures, the objects and the queues out of the world; StateHash and FirstDifference
 * then work on snapshots alone. Fractional numbers are compared in whole thousandths, so
 * differences lost in that rounding do not count. The order of objects and queues is part of the
 * state.
 */
#include "sim/GameState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/scene/World.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/people/PeopleBasics.h"
#include "game/people/Qmanager.h"
#include "game/player/PlayerLevel.h"
#include "sim/Bytes.h"

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// An empty input returns the offset unchanged, and the multiplication wraps modulo 2^64. The cast
// to uint8_t matters where char is signed: a negative byte would otherwise flip the upper bits of
// the hash too.
uint64_t Fnv1a(const std::string& bytes) {
    uint64_t hash = kFnvOffset;
    for (const char byte : bytes) {
        hash ^= static_cast<uint8_t>(byte);
        hash *= kFnvPrime;
    }
    return hash;
}

// Saved floats count in thousandths, like every other float the hash sees.
void WriteValue(ByteWriter& out, const engine::SavedEntry& entry) {
    // The type's index goes first, so that an int 5 and a float 0.005, which both scale to 5, do
    // not give the same bytes.
    out.U8(static_cast<uint8_t>(entry.value.index()));
    if (const int* whole = std::get_if<int>(&entry.value)) {
        out.Signed(*whole);
    } else if (const float* number = std::get_if<float>(&entry.value)) {
        out.Signed(Thousandths(*number));
    } else {
        out.String(std::get<std::string>(entry.value));
    }
}

std::string ValueText(const engine::SavedEntry& entry) {
    std::ostringstream text;
    if (const int* whole = std::get_if<int>(&entry.value)) {
        text << *whole;
    } else if (const float* number = std::get_if<float>(&entry.value)) {
        text << *number;
    } else {
        text << '"' << std::get<std::string>(entry.value) << '"';
    }
    return text.str();
}

// Compares the encoded bytes, so the answer agrees with the hash: floats 1.0001 and 1.0004 both
// become 1000 and are equal, while an int 1 and a float 1 differ.
bool SameValue(const engine::SavedEntry& a, const engine::SavedEntry& b) {
    ByteWriter left;
    ByteWriter right;
    WriteValue(left, a);
    WriteValue(right, b);
    return left.bytes() == right.bytes();
}

std::string Metres(const glm::i64vec3& millimetres) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(3);
    text << "(" << millimetres.x / 1000.0 << ", " << millimetres.y / 1000.0 << ", "
         << millimetres.z / 1000.0 << ")";
    return text.str();
}

std::string Numbered(const std::string& what, int64_t recorded, int64_t now) {
    return what + ": " + std::to_string(recorded) + " recorded, " + std::to_string(now) + " now";
}

// Walks both lists in step like a merge, which needs each sorted by key; the smaller of two
// unequal keys is one the other side lacks. Recorded a, c against replayed a, b, c stops at b,
// absent in the recording.
std::string SavedDifference(const GameState& recorded, const GameState& replayed) {
    auto a = recorded.saved.begin();
    auto b = replayed.saved.begin();
    while (a != recorded.saved.end() || b != replayed.saved.end()) {
        if (b == replayed.saved.end() || (a != recorded.saved.end() && a->key < b->key)) {
            return "saved key \"" + a->key + "\": " + ValueText(*a) + " recorded, absent now";
        }
        if (a == recorded.saved.end() || b->key < a->key) {
            return "saved key \"" + b->key + "\": absent in the recording, " + ValueText(*b) +
                   " now";
        }
        if (!SameValue(*a, *b)) {
            return "saved key \"" + a->key + "\": " + ValueText(*a) + " recorded, " +
                   ValueText(*b) + " now";
        }
        ++a;
        ++b;
    }
    return "";
}

std::string OccupantNames(const GameState& state, const GameState::Queue& queue) {
    std::string names;
    for (const int index : queue.occupants) {
        // Occupants are indexes into the objects of the same snapshot, so a queue must be passed
        // with its own state. An index outside the list prints as a question mark.
        names += (names.empty() ? "" : ", ") +
                 (index >= 0 && static_cast<size_t>(index) < state.objects.size()
                      ? state.objects[index].name + " #" + std::to_string(index)
                      : "?");
    }
    return "[" + names + "]";
}

std::string QueueDifference(const GameState& recorded, const GameState& replayed) {
    if (recorded.queues.size() != replayed.queues.size()) {
        return Numbered("queues", static_cast<int64_t>(recorded.queues.size()),
                        static_cast<int64_t>(replayed.queues.size()));
    }
    // Queues are matched by position, which the equal counts make possible. Occupants compare by
    // object index, so an object added or removed earlier in the list can show up here first.
    for (size_t i = 0; i < recorded.queues.size(); ++i) {
        const GameState::Queue& a = recorded.queues[i];
        const GameState::Queue& b = replayed.queues[i];
        if (a.name != b.name || a.occupants != b.occupants) {
            return "queue \"" + a.name + "\": " + OccupantNames(recorded, a) + " recorded, " +
                   OccupantNames(replayed, b) + " now";
        }
    }
    return "";
}

std::string ObjectDifference(const GameState& recorded, const GameState& replayed) {
    const size_t common = std::min(recorded.objects.size(), replayed.objects.size());
    // The shared part is compared before the counts, so the report names the first object that
    // differs: A, B, C against A, C speaks of object #1, not of 3 and 2 objects.
    for (size_t i = 0; i < common; ++i) {
        const GameState::Object& a = recorded.objects[i];
        const GameState::Object& b = replayed.objects[i];
        if (a.name != b.name) {
            return "object #" + std::to_string(i) + ": \"" + a.name + "\" recorded, \"" + b.name +
                   "\" now";
        }
        if (a.millimetres != b.millimetres) {
            return "object \"" + a.name + "\" (#" + std::to_string(i) + "): at " +
                   Metres(a.millimetres) + " recorded, " + Metres(b.millimetres) + " now";
        }
    }
    if (recorded.objects.size() != replayed.objects.size()) {
        return Numbered("objects", static_cast<int64_t>(recorded.objects.size()),
                        static_cast<int64_t>(replayed.objects.size()));
    }
    return "";
}

}  // namespace

int64_t Thousandths(double value) {
    // NaN and both infinities become the smallest int64, which no finite value can reach because
    // those are clamped to 9.0e18 either way. That limit also keeps the cast from overflowing.
    if (!std::isfinite(value)) {
        return std::numeric_limits<int64_t>::min();
    }
    const double scaled = std::round(value * 1000.0);
    constexpr double kLimit = 9.0e18;
    return static_cast<int64_t>(std::clamp(scaled, -kLimit, kLimit));
}

GameState ReadGameState(engine::World& world) {
    GameState state;
    state.saved = world.prefs().SavedEntries();
    if (const PlayerBehaviour* hub = PlayerBehaviour::Instance()) {
        if (const PlayerMoney* wallet = hub->PlayerMoney()) {
            state.money = wallet->currentMoney;
        }
        if (const PlayerLevel* level = hub->PlayerLevel()) {
            state.level = level->currentLevel;
            state.experienceThousandths = Thousandths(level->currentXPAmount);
        }
    }
    const auto& objects = world.objects();
    state.objects.reserve(objects.size());
    std::vector<const Qmanager*> queues;
    std::vector<std::pair<const PeopleBasics*, int>> queued;
    for (const auto& object : objects) {
        const glm::vec3 p = object->transform().position();
        state.objects.push_back({object->name(),
                                 {Thousandths(p.x), Thousandths(p.y), Thousandths(p.z)},
                                 object->creationOrder()});
        if (const Qmanager* queue = object->GetComponent<Qmanager>()) {
            queues.push_back(queue);
        }
        const PeopleBasics* person = object->GetComponent<PeopleBasics>();
        // A person counts as queued only with a non-zero queue number and a position above 0. The
        // index is that of the object just pushed, so the push has to come first.
        if (person != nullptr && person->myNumber != 0 && person->qpos > 0) {
            queued.emplace_back(person, static_cast<int>(state.objects.size() - 1));
        }
    }
    // Front first; people who share a spot stay in creation order.
    std::stable_sort(queued.begin(), queued.end(),
                     [](const auto& a, const auto& b) { return a.first->qpos < b.first->qpos; });
    // A queue may stand before or after its people in the object list, so occupants are gathered
    // in this second pass, which keeps the sorted order.
    for (const Qmanager* queue : queues) {
        GameState::Queue entry{queue->gameObject().name(), {}};
        for (const auto& [person, index] : queued) {
            if (static_cast<float>(person->myNumber) == queue->myNumber) {
                entry.occupants.push_back(index);
            }
        }
        state.queues.push_back(std::move(entry));
    }
    return state;
}

// Each list is preceded by its size, so items cannot slide from one list into the next and still
// give the same bytes. Changing the order or encoding of the fields changes the hash, and hashes
// recorded before then no longer match.
uint64_t StateHash(const GameState& state) {
    ByteWriter out;
    out.Varint(state.saved.size());
    for (const engine::SavedEntry& entry : state.saved) {
        out.String(entry.key);
        WriteValue(out, entry);
    }
    out.Signed(state.money);
    out.Signed(state.level);
    out.Signed(state.experienceThousandths);
    out.Varint(state.objects.size());
    for (const GameState::Object& object : state.objects) {
        out.String(object.name);
        out.Signed(object.millimetres.x);
        out.Signed(object.millimetres.y);
        out.Signed(object.millimetres.z);
    }
    out.Varint(state.queues.size());
    for (const GameState::Queue& queue : state.queues) {
        out.String(queue.name);
        out.Varint(queue.occupants.size());
        for (const int index : queue.occupants) {
            out.Varint(static_cast<uint64_t>(index));
        }
    }
    return Fnv1a(out.bytes());
}

// Stops at the first hit, with single figures before the lists, so a change that moves many
// objects still gives one line. An empty text means that no compared field differs.
std::string FirstDifference(const GameState& recorded, const GameState& replayed) {
    if (recorded.money != replayed.money) {
        return Numbered("money", recorded.money, replayed.money);
    }
    if (recorded.level != replayed.level) {
        return Numbered("level", recorded.level, replayed.level);
    }
    if (recorded.experienceThousandths != replayed.experienceThousandths) {
        return Numbered("experience (thousandths)", recorded.experienceThousandths,
                        replayed.experienceThousandths);
    }
    for (const auto& find : {SavedDifference, QueueDifference, ObjectDifference}) {
        if (std::string difference = find(recorded, replayed); !difference.empty()) {
            return difference;
        }
    }
    return "";
}
