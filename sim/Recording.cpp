/*
 * Turns a game's inputs, frame times, advertisement answers and checkpoints into a compact byte
 * stream, and that stream back into a Recording. The writer gathers records in a buffer that goes
 * to the file after the header, at checkpoints and at the end. Many values are stored against
 * earlier ones (pointer, frame time, names, state), so both sides must start alike and update in
 * the same order. For each frame the calls go Input, Frame, AdAnswer, Checkpoint: the reader gives
 * inputs to the next frame, and answers and checkpoints to the last one.
 */
#include "sim/Recording.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>

#include "engine/input/InputService.h"

namespace {

constexpr char kMagic[] = "PUMPWICK-REC";
// The reader refuses any other number, so a change to the byte layout needs a new one here.
constexpr uint8_t kFormat = 1;
constexpr float kGrid = 64.0f;  // pointer positions are whole 1/64 interface pixels

// These letters are part of the file format. Records carry no length, so a reader that meets an
// unknown tag cannot step over it and fails.
enum Tag : uint8_t {
    kScreenTag = 'S',
    kPointerTag = 'P',
    kKeyTag = 'K',
    kFrameTag = 'F',
    kAdTag = 'A',
    kCheckpointTag = 'H',
    kEndTag = 'E',
};

// Frame flags: what follows the flags byte.
enum : uint8_t {
    kNewDt = 1,         // the frame time (a float), else the last one's
    kRealDtDouble = 2,  // the real time as a double, else the frame time's
    kRealDtMicros = 4,  // the real time as whole microseconds
    kDtFromRealDt = 8,  // the frame time is the real time, capped, as a float
};

// Object list edits, from the last checkpoint's list to this one's.
enum : uint8_t {
    // The numbers follow from the order here and are written to the file, so a new edit belongs at
    // the end; put in between, it would change the meaning of existing recordings.
    kObjectsEnd,
    kCopy,     // n objects as they were
    kSkip,     // n objects gone
    kJump,     // continue from this index of the old list
    kMoved,    // the next old object, moved by (dx, dy, dz) millimetres
    kRenamed,  // the next old object, under a new name and moved
    kNew,      // a new object: its name and position
    kAlike,    // n old objects, each moved as the last moved one (children follow parents)
};

void WriteSaved(ByteWriter& out, const engine::SavedEntry& entry) {
    out.String(entry.key);
    // The type byte is the position of the held type in the variant, which ReadSaved maps back as
    // 0 int, 1 float, 2 string. Reordering the variant's types would break existing files.
    out.U8(static_cast<uint8_t>(entry.value.index()));
    if (const int* whole = std::get_if<int>(&entry.value)) {
        out.Signed(*whole);
    } else if (const float* number = std::get_if<float>(&entry.value)) {
        out.Float(*number);
    } else {
        out.String(std::get<std::string>(entry.value));
    }
}

engine::SavedEntry ReadSaved(ByteReader& in) {
    engine::SavedEntry entry;
    entry.key = in.String();
    switch (in.U8()) {
        case 0:
            entry.value = static_cast<int>(in.Signed());
            break;
        case 1:
            entry.value = in.Float();
            break;
        case 2:
            entry.value = in.String();
            break;
        default:
            // The entry still goes back to the caller, with its key and a default value; callers
            // learn of the failure from in.ok().
            in.Fail();
    }
    return entry;
}

bool SameSaved(const engine::SavedEntry& a, const engine::SavedEntry& b) {
    // Compares the written form, so entries differ exactly when the file would show a difference.
    // The type byte counts too: an int 1 and a float 1 are not the same.
    ByteWriter left;
    ByteWriter right;
    WriteSaved(left, a);
    WriteSaved(right, b);
    return left.bytes() == right.bytes();
}

int64_t GridSteps(float value) {
    // Rounds to the nearest step: 10.51 * 64 = 672.64 gives 673, which reads back as 673 / 64 =
    // 10.515625.
    return static_cast<int64_t>(std::llround(value * kGrid));
}

void WriteName(ByteWriter& out, const std::string& name, std::vector<std::string>* names) {
    // A known name is written as its index alone. A new one gets the index just past the end,
    // followed by its text: "a", "b", "a" goes out as 0 "a", 1 "b", 0. The table lives as long as
    // the writer, so a name's text is in the file once.
    for (size_t i = 0; i < names->size(); ++i) {
        if ((*names)[i] == name) {
            out.Varint(i);
            return;
        }
    }
    out.Varint(names->size());
    out.String(name);
    names->push_back(name);
}

std::string ReadName(ByteReader& in, std::vector<std::string>* names) {
    const uint64_t index = in.Varint();
    if (index < names->size()) {
        return (*names)[index];
    }
    // An index equal to the table's size announces a new name. A larger one cannot come from
    // WriteName, which adds names one at a time.
    if (index != names->size()) {
        in.Fail();
        return {};
    }
    names->push_back(in.String());
    return names->back();
}

void WriteDelta(ByteWriter& out, const glm::i64vec3& from, const glm::i64vec3& to) {
    out.Signed(to.x - from.x);
    out.Signed(to.y - from.y);
    out.Signed(to.z - from.z);
}

glm::i64vec3 ReadDelta(ByteReader& in) {
    // Three statements keep the reads in the x, y, z order that WriteDelta writes.
    const int64_t x = in.Signed();
    const int64_t y = in.Signed();
    const int64_t z = in.Signed();
    return {x, y, z};
}

void WriteSavedChanges(ByteWriter& out, const std::vector<engine::SavedEntry>& before,
                       const std::vector<engine::SavedEntry>& now) {
    // Walks both lists side by side, which needs both sorted by key without duplicates. From {a=1,
    // b=2} to {b=3, c=4}: a is only in the old list and is removed, b differs and c is new, so b
    // and c are written as changed. The counts come before the entries, hence the two lists of
    // pointers.
    std::vector<const engine::SavedEntry*> changed;
    std::vector<const std::string*> removed;
    auto a = before.begin();
    auto b = now.begin();
    while (a != before.end() || b != now.end()) {
        if (b == now.end() || (a != before.end() && a->key < b->key)) {
            removed.push_back(&(a++)->key);
        } else if (a == before.end() || b->key < a->key) {
            changed.push_back(&*b++);
        } else {
            if (!SameSaved(*a, *b)) {
                changed.push_back(&*b);
            }
            ++a;
            ++b;
        }
    }
    out.Varint(changed.size());
    for (const engine::SavedEntry* entry : changed) {
        WriteSaved(out, *entry);
    }
    out.Varint(removed.size());
    for (const std::string* key : removed) {
        out.String(*key);
    }
}

void ReadSavedChanges(ByteReader& in, std::vector<engine::SavedEntry>* saved) {
    // The binary search relies on the entries being sorted by key. Inserting at the place it finds
    // keeps them so, for the rest of this checkpoint and for the next.
    auto at = [saved](const std::string& key) {
        return std::lower_bound(
            saved->begin(), saved->end(), key,
            [](const engine::SavedEntry& entry, const std::string& k) { return entry.key < k; });
    };
    // The loop also ends when the reader fails, so a damaged count cannot keep it running.
    for (uint64_t n = in.Varint(); n > 0 && in.ok(); --n) {
        engine::SavedEntry entry = ReadSaved(in);
        const auto place = at(entry.key);
        if (place != saved->end() && place->key == entry.key) {
            place->value = std::move(entry.value);
        } else {
            saved->insert(place, std::move(entry));
        }
    }
    for (uint64_t n = in.Varint(); n > 0 && in.ok(); --n) {
        const std::string key = in.String();
        if (const auto place = at(key); place != saved->end() && place->key == key) {
            saved->erase(place);
        }
    }
}

void WriteObjects(ByteWriter& out, const std::vector<GameState::Object>& before,
                  const std::vector<GameState::Object>& now, std::vector<std::string>* names) {
    // Objects are matched by creationOrder and not by name, as a name can change between
    // checkpoints and several objects may share one.
    std::unordered_map<uint64_t, size_t> oldIndex;
    oldIndex.reserve(before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        oldIndex.emplace(before[i].creationOrder, i);
    }
    size_t next = 0;  // the old object the reader expects next
    uint64_t copies = 0;
    uint64_t alike = 0;
    glm::i64vec3 lastMove(0);
    // Writes out the run being counted. At most one of the two counts is above zero, because each
    // branch below flushes the other kind before it adds to its own. A run must be out before any
    // other edit, or the reader would apply them in the wrong order.
    auto flushRuns = [&] {
        if (copies > 0) {
            out.U8(kCopy);
            out.Varint(copies);
            copies = 0;
        }
        if (alike > 0) {
            out.U8(kAlike);
            out.Varint(alike);
            alike = 0;
        }
    };
    // Example: the old list is A, B, C, D; now B is gone, C and D have both moved by (0, 0, 5) and
    // E is new. A starts a copy run. C is at index 2 while 1 is expected, so copy 1 and skip 1 go
    // out, then moved (0, 0, 5). D moved alike and starts a run. E flushes it as alike 1 and
    // follows as new.
    for (const GameState::Object& object : now) {
        const auto found = oldIndex.find(object.creationOrder);
        if (found == oldIndex.end()) {
            flushRuns();
            out.U8(kNew);
            WriteName(out, object.name, names);
            // A new object's position is written as a move from the origin. Neither next nor
            // lastMove changes, since no old object is used up; the reader leaves both alone as
            // well.
            WriteDelta(out, glm::i64vec3(0), object.millimetres);
            continue;
        }
        const size_t index = found->second;
        // Objects that kept their order need no position. A gap is skipped forward, while an
        // object that now comes after a later one needs a jump back to its absolute index.
        if (index != next) {
            flushRuns();
            if (index > next) {
                out.U8(kSkip);
                out.Varint(index - next);
            } else {
                out.U8(kJump);
                out.Varint(index);
            }
            next = index;
        }
        const GameState::Object& old = before[index];
        const glm::i64vec3 move = object.millimetres - old.millimetres;
        if (old.name != object.name) {
            flushRuns();
            out.U8(kRenamed);
            WriteName(out, object.name, names);
            WriteDelta(out, old.millimetres, object.millimetres);
            lastMove = move;
        } else if (move == glm::i64vec3(0)) {
            // No move is tested before lastMove, so an object that stays put counts as a copy even
            // while lastMove is zero, as at the start or after a rename in place.
            if (alike > 0) {
                flushRuns();
            }
            ++copies;
        } else if (move == lastMove) {
            if (copies > 0) {
                flushRuns();
            }
            ++alike;
        } else {
            flushRuns();
            out.U8(kMoved);
            WriteDelta(out, old.millimetres, object.millimetres);
            lastMove = move;
        }
        // Every branch above uses up one old object, just as old() does in the reader.
        ++next;
    }
    // Old objects left over at the end need no skip: the reader drops whatever was not copied or
    // moved before the end mark.
    flushRuns();
    out.U8(kObjectsEnd);
}

// Objects read back are told apart by an identity of the reader's own, kept while they
// live, so a state read back can be written again.
void ReadObjects(ByteReader& in, std::vector<GameState::Object>* objects,
                 std::vector<std::string>* names, uint64_t* identities) {
    // The old list is moved aside because the edits refer to it by index while the new one is
    // built in its place.
    const std::vector<GameState::Object> before = std::move(*objects);
    objects->clear();
    size_t next = 0;
    glm::i64vec3 lastMove(0);
    // Hands out the next old object and steps past it. Past the end of the list it fails the
    // reader, which also stops the loops that call it.
    auto old = [&]() -> const GameState::Object* {
        if (next >= before.size()) {
            in.Fail();
            return nullptr;
        }
        return &before[next++];
    };
    while (in.ok()) {
        const uint8_t op = in.U8();
        if (op == kObjectsEnd) {
            return;
        }
        switch (op) {
            case kCopy:
            case kAlike: {
                // A copy is a run with no move; an alike run repeats the move of the last moved or
                // renamed object.
                const glm::i64vec3 move = op == kAlike ? lastMove : glm::i64vec3(0);
                for (uint64_t n = in.Varint(); n > 0 && in.ok(); --n) {
                    if (const GameState::Object* object = old()) {
                        objects->push_back(
                            {object->name, object->millimetres + move, object->creationOrder});
                    }
                }
                break;
            }
            case kSkip:
                // The new index is not checked here but when old() next uses it, so a skip or jump
                // to the very end is allowed.
                next += in.Varint();
                break;
            case kJump:
                next = in.Varint();
                break;
            case kMoved:
            case kRenamed: {
                // The name comes before the move in the file, so it has to be read first. For a
                // plain move it stays unused and the old object's name is kept.
                std::string name = op == kRenamed ? ReadName(in, names) : std::string();
                lastMove = ReadDelta(in);
                if (const GameState::Object* object = old()) {
                    objects->push_back({op == kRenamed ? name : object->name,
                                        object->millimetres + lastMove, object->creationOrder});
                }
                break;
            }
            case kNew: {
                std::string name = ReadName(in, names);
                // Identities count up from 1 and are not reused, even after an object is gone.
                // Copied and moved objects keep theirs, which is how WriteObjects matches them
                // when the state is written again.
                objects->push_back({std::move(name), ReadDelta(in), ++*identities});
                break;
            }
            default:
                in.Fail();
        }
    }
}

void WriteQueues(ByteWriter& out, const std::vector<GameState::Queue>& before,
                 const std::vector<GameState::Queue>& now) {
    // Queues are stored whole or not at all: any difference in number, order, name or occupants
    // writes the full list again, and otherwise a single 0 byte stands for no change.
    bool same = before.size() == now.size();
    for (size_t i = 0; same && i < now.size(); ++i) {
        same = before[i].name == now[i].name && before[i].occupants == now[i].occupants;
    }
    out.U8(same ? 0 : 1);
    if (same) {
        return;
    }
    out.Varint(now.size());
    for (const GameState::Queue& queue : now) {
        out.String(queue.name);
        out.Varint(queue.occupants.size());
        for (const int index : queue.occupants) {
            out.Varint(static_cast<uint64_t>(index));
        }
    }
}

void ReadQueues(ByteReader& in, std::vector<GameState::Queue>* queues) {
    // A 0 leaves the queues of the last checkpoint as they are.
    if (in.U8() == 0) {
        return;
    }
    queues->clear();
    for (uint64_t n = in.Varint(); n > 0 && in.ok(); --n) {
        GameState::Queue queue;
        queue.name = in.String();
        for (uint64_t m = in.Varint(); m > 0 && in.ok(); --m) {
            queue.occupants.push_back(static_cast<int>(in.Varint()));
        }
        queues->push_back(std::move(queue));
    }
}

void ReadState(ByteReader& in, GameState* state, std::vector<std::string>* names,
               uint64_t* identities) {
    // Turns the last checkpoint's state into this one's, so state, names and identities must come
    // straight from the checkpoint before. The order matches RecordingWriter::Checkpoint. Money,
    // level and experience are stored as full values, the rest as changes.
    ReadSavedChanges(in, &state->saved);
    state->money = in.Signed();
    state->level = in.Signed();
    state->experienceThousandths = in.Signed();
    ReadObjects(in, &state->objects, names, identities);
    ReadQueues(in, &state->queues);
}

}  // namespace

std::unique_ptr<RecordingWriter> RecordingWriter::Create(const std::string& path,
                                                         const RecordingHeader& header,
                                                         std::string* error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        *error = "cannot create the recording " + path;
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<RecordingWriter> writer(new RecordingWriter(std::move(file), path));
    ByteWriter& out = writer->out_;
    out.Raw(kMagic);
    out.U8(kFormat);
    out.String(header.build);
    out.Varint(header.seed);
    out.String(header.ads);
    // Varints hold unsigned numbers, so a negative size or clock is written as 0 and not as a huge
    // value.
    out.Varint(static_cast<uint64_t>(std::max(header.windowSize.x, 0)));
    out.Varint(static_cast<uint64_t>(std::max(header.windowSize.y, 0)));
    out.Float(header.interfaceSize.x);
    out.Float(header.interfaceSize.y);
    out.Varint(static_cast<uint64_t>(std::max<int64_t>(header.wallClock, 0)));
    out.Varint(header.save.size());
    for (const engine::SavedEntry& entry : header.save) {
        WriteSaved(out, entry);
    }
    // The first checkpoint's saved entries are written as changes from the save in the header. Its
    // object list has nothing to build on, so every object in it goes out as new.
    writer->lastState_.saved = header.save;
    writer->Emit();
    if (!writer->file_) {
        *error = "cannot write the recording " + path;
        return nullptr;
    }
    return writer;
}

RecordingWriter::RecordingWriter(std::ofstream file, const std::string& path)
    : file_(std::move(file)), path_(path) {}

RecordingWriter::~RecordingWriter() {
    // A writer dropped without Finish still gets its end mark. The result is lost here, so a
    // caller that needs to know about failed writes must call Finish itself.
    Finish();
}

void RecordingWriter::Input(const RecordedInput& input) {
    switch (input.kind) {
        case RecordedInput::Kind::ScreenSize:
            out_.U8(kScreenTag);
            out_.Float(input.value.x);
            out_.Float(input.value.y);
            break;
        case RecordedInput::Kind::Pointer: {
            // The difference is taken between whole steps and not between the raw positions, so
            // rounding does not add up over many moves. Going from 673 to 672 steps writes -1.
            const glm::i64vec2 steps(GridSteps(input.value.x), GridSteps(input.value.y));
            out_.U8(kPointerTag);
            out_.U8(static_cast<uint8_t>(input.phase));
            out_.Signed(steps.x - lastPointer_.x);
            out_.Signed(steps.y - lastPointer_.y);
            lastPointer_ = steps;
            break;
        }
        case RecordedInput::Kind::Key:
            out_.U8(kKeyTag);
            // The key goes out as one byte, so key numbers have to fit in 0 to 255.
            out_.U8(static_cast<uint8_t>(input.key));
            out_.U8(input.down ? 1 : 0);
            break;
    }
}

void RecordingWriter::Frame(float dt, double realDt) {
    uint8_t flags = 0;
    // Picks the shortest form that gives back both times exactly. If they are equal, the real time
    // needs no bytes, and a frame time equal to the last one needs none either.
    const double micros = std::round(realDt * 1e6);
    if (realDt == static_cast<double>(dt)) {
        flags |= dt != lastDt_ ? kNewDt : 0;
    } else if (realDt >= 0.0 && micros / 1e6 == realDt) {
        flags |= kRealDtMicros;
        // The frame time often is the real time capped at 0.1 seconds. For a real time of 0.25 and
        // a frame time of 0.1f, the flags are 4 + 8 = 12 and 250000 follows; the reader gets the
        // frame time from min(0.25, 0.1).
        if (dt == static_cast<float>(std::min(realDt, 0.1))) {
            flags |= kDtFromRealDt;
        } else if (dt != lastDt_) {
            flags |= kNewDt;
        }
    } else {
        // Negative times and those that are not whole microseconds keep all their digits as a
        // double.
        flags |= kRealDtDouble | (dt != lastDt_ ? kNewDt : 0);
    }
    out_.U8(kFrameTag);
    out_.U8(flags);
    if ((flags & kNewDt) != 0) {
        out_.Float(dt);
    }
    if ((flags & kRealDtMicros) != 0) {
        out_.Varint(static_cast<uint64_t>(micros));
    }
    if ((flags & kRealDtDouble) != 0) {
        out_.Double(realDt);
    }
    // Updated even when the frame time itself was not written, because the reader's last frame
    // time moves on in that case too.
    lastDt_ = dt;
    ++frames_;
}

void RecordingWriter::AdAnswer(const RecordedAdAnswer& answer) {
    out_.U8(kAdTag);
    out_.U8(static_cast<uint8_t>(answer.kind));
    // Only a reward carries a code and only a sign-in a result; a sign-out is just its kind. The
    // reader expects exactly these bytes.
    if (answer.kind == RecordedAdAnswer::Kind::Reward) {
        out_.String(answer.code);
    } else if (answer.kind == RecordedAdAnswer::Kind::SignIn) {
        out_.U8(answer.ok ? 1 : 0);
    }
}

void RecordingWriter::Checkpoint(uint64_t hash, const GameState& state) {
    out_.U8(kCheckpointTag);
    out_.U64(hash);
    WriteSavedChanges(out_, lastState_.saved, state.saved);
    out_.Signed(state.money);
    out_.Signed(state.level);
    out_.Signed(state.experienceThousandths);
    WriteObjects(out_, lastState_.objects, state.objects, &names_);
    WriteQueues(out_, lastState_.queues, state.queues);
    // Must come after the changes are written, since they are taken against the state it replaces.
    lastState_ = state;
    Emit();
    // Emit only hands the bytes to the stream, which may hold them back; the flush passes them on
    // to the system.
    file_.flush();
}

bool RecordingWriter::Finish() {
    // A second call, such as the destructor's, writes nothing more and gives the same answer,
    // because the stream keeps its failed state.
    if (finished_) {
        return static_cast<bool>(file_);
    }
    finished_ = true;
    out_.U8(kEndTag);
    // The reader compares this count with the frames it found.
    out_.Varint(frames_);
    Emit();
    file_.close();
    return !file_.fail();
}

void RecordingWriter::Emit() {
    file_.write(out_.bytes().data(), static_cast<std::streamsize>(out_.bytes().size()));
    written_ += out_.bytes().size();
    out_.Clear();
}

bool ReadRecording(const std::string& path, Recording* recording, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot open " + path;
        return false;
    }
    *recording = Recording();
    // The whole file is kept, because the frames store only offsets into it and RecordedStates
    // decodes from these bytes later.
    recording->bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    const std::string& bytes = recording->bytes;
    // sizeof also counts the closing zero of the literal, which is not part of the mark: 13 - 1 =
    // 12.
    const size_t magic = sizeof kMagic - 1;
    // A file shorter than the mark, even an empty one, compares as different and ends here too.
    if (bytes.compare(0, magic, kMagic) != 0) {
        *error = path + " is not a Pumpwick recording";
        return false;
    }
    ByteReader in(bytes);
    for (size_t i = 0; i < magic; ++i) {
        in.U8();
    }
    if (const uint8_t format = in.U8(); format != kFormat) {
        *error = path + " is a recording of format " + std::to_string(format) +
                 "; this build reads format " + std::to_string(kFormat);
        return false;
    }
    RecordingHeader& header = recording->header;
    header.build = in.String();
    header.seed = in.Varint();
    header.ads = in.String();
    header.windowSize.x = static_cast<int>(in.Varint());
    header.windowSize.y = static_cast<int>(in.Varint());
    header.interfaceSize.x = in.Float();
    header.interfaceSize.y = in.Float();
    header.wallClock = static_cast<int64_t>(in.Varint());
    for (uint64_t n = in.Varint(); n > 0 && in.ok(); --n) {
        header.save.push_back(ReadSaved(in));
    }
    // These start just like the writer's own values: the header's save, no names, the pointer at 0
    // and a last frame time of 0.
    GameState state;
    state.saved = header.save;
    std::vector<std::string> names;
    uint64_t identities = 0;
    glm::i64vec2 pointer(0);
    float dt = 0.0f;
    // Collects inputs until their frame arrives. Inputs with no frame after them are not added to
    // the recording.
    RecordedFrame pending;
    while (in.ok() && !in.atEnd()) {
        const uint8_t tag = in.U8();
        switch (tag) {
            case kScreenTag: {
                RecordedInput input;
                input.kind = RecordedInput::Kind::ScreenSize;
                input.value.x = in.Float();
                input.value.y = in.Float();
                pending.inputs.push_back(input);
                break;
            }
            case kPointerTag: {
                RecordedInput input;
                input.kind = RecordedInput::Kind::Pointer;
                const uint8_t phase = in.U8();
                // Tap is taken as the highest phase; one added after it must move this bound, or
                // its recordings would be refused.
                if (phase > static_cast<uint8_t>(engine::PointerPhase::Tap)) {
                    in.Fail();
                }
                input.phase = static_cast<engine::PointerPhase>(phase);
                pointer.x += in.Signed();
                pointer.y += in.Signed();
                input.value = glm::vec2(pointer) / kGrid;
                pending.inputs.push_back(input);
                break;
            }
            case kKeyTag: {
                RecordedInput input;
                input.kind = RecordedInput::Kind::Key;
                input.key = in.U8();
                // F12 is the bound for keys in the same way.
                if (input.key > static_cast<int>(engine::Key::F12)) {
                    in.Fail();
                }
                input.down = in.U8() != 0;
                pending.inputs.push_back(input);
                break;
            }
            case kFrameTag: {
                const uint8_t flags = in.U8();
                double realDt = -1.0;
                if ((flags & kNewDt) != 0) {
                    dt = in.Float();
                }
                if ((flags & kRealDtMicros) != 0) {
                    realDt = static_cast<double>(in.Varint()) / 1e6;
                    // Keeps the derived frame time as the last one, for later frames that do not
                    // write theirs.
                    if ((flags & kDtFromRealDt) != 0) {
                        dt = static_cast<float>(std::min(realDt, 0.1));
                    }
                } else if ((flags & kRealDtDouble) != 0) {
                    realDt = in.Double();
                } else {
                    realDt = static_cast<double>(dt);
                }
                pending.dt = dt;
                pending.realDt = realDt;
                recording->frames.push_back(std::move(pending));
                // The moved-from frame is replaced so that the next one starts without inputs,
                // answers or a hash.
                pending = RecordedFrame();
                break;
            }
            case kAdTag:
            case kCheckpointTag: {
                // Answers and checkpoints belong to the frame before them, so one that comes ahead
                // of the first frame is an error.
                if (recording->frames.empty()) {
                    in.Fail();
                    break;
                }
                RecordedFrame& frame = recording->frames.back();
                if (tag == kAdTag) {
                    RecordedAdAnswer answer;
                    answer.kind = static_cast<RecordedAdAnswer::Kind>(in.U8());
                    if (answer.kind == RecordedAdAnswer::Kind::Reward) {
                        answer.code = in.String();
                    } else if (answer.kind == RecordedAdAnswer::Kind::SignIn) {
                        answer.ok = in.U8() != 0;
                    } else if (answer.kind != RecordedAdAnswer::Kind::SignOut) {
                        // A number outside the known kinds ends up here.
                        in.Fail();
                    }
                    frame.answers.push_back(std::move(answer));
                    break;
                }
                frame.hash = in.U64();
                // Noted after the hash, where the changes begin, so that RecordedStates can start
                // reading there.
                frame.stateAt = in.offset();
                // The state is not handed out here, but a checkpoint has no length, and only
                // decoding it shows where the next record begins. It also keeps state and names
                // ready for the next checkpoint.
                ReadState(in, &state, &names, &identities);
                break;
            }
            case kEndTag:
                recording->complete = in.Varint() == recording->frames.size();
                if (!recording->complete) {
                    in.Fail();
                }
                break;
            default:
                in.Fail();
        }
        // The break above only leaves the switch. Bytes after a matching end mark are not read.
        if (recording->complete) {
            break;
        }
    }
    if (!in.ok()) {
        *error = path + " is damaged at byte " + std::to_string(in.offset());
        return false;
    }
    // Also reached when the bytes run out between two records without an end mark; complete then
    // stays false.
    return true;
}

RecordedStates::RecordedStates(const Recording& recording) : recording_(recording) {
    // The same start as in ReadRecording, without which the first checkpoint's changes would be
    // applied to the wrong save.
    state_.saved = recording.header.save;
}

const GameState& RecordedStates::At(const RecordedFrame& frame) {
    // Applies this checkpoint's changes to the state from the call before, so leaving one out or
    // asking twice gives a wrong state. The returned reference is to that one state, which the
    // next call changes.
    ByteReader in(recording_.bytes, frame.stateAt);
    ReadState(in, &state_, &names_, &identities_);
    return state_;
}

bool WriteRecording(const Recording& recording, const std::string& path, std::string* error) {
    std::unique_ptr<RecordingWriter> writer =
        RecordingWriter::Create(path, recording.header, error);
    if (!writer) {
        return false;
    }
    // The states are decoded from the bytes as they were read and written as changes again. Frames
    // can be cut from the end, but taking out a checkpoint in the middle would leave later ones
    // without the state they build on.
    RecordedStates states(recording);
    for (const RecordedFrame& frame : recording.frames) {
        for (const RecordedInput& input : frame.inputs) {
            writer->Input(input);
        }
        writer->Frame(frame.dt, frame.realDt);
        for (const RecordedAdAnswer& answer : frame.answers) {
            writer->AdAnswer(answer);
        }
        // Each checkpoint keeps the hash it was recorded with; nothing is worked out anew for
        // changed inputs.
        if (frame.hash) {
            writer->Checkpoint(*frame.hash, states.At(frame));
        }
    }
    // Called here and not left to the destructor, so that a failed write reaches the caller.
    if (!writer->Finish()) {
        *error = "cannot write the recording " + path;
        return false;
    }
    return true;
}
