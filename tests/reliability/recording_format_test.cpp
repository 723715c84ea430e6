/*
 * Writes recordings through RecordingWriter, reads them back with ReadRecording and compares the
 * result with what went in. One test covers checkpoint states, rebuilt by RecordedStates from the
 * frames read; the other covers frame times alone. In both, the writer must finish and go out of
 * scope before the file is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFolder.h"
#include "sim/Recording.h"

// A recording keeps each checkpoint's state as its difference from the one before; read
// back, every checkpoint must be the state that was written, whatever happened between:
// objects gone, moved together, renamed, new, put in another order; saved values changed
// and gone; queues changed.
namespace {

GameState::Object Object(const std::string& name, glm::i64vec3 at, uint64_t order) {
    return {name, at, order};
}

// Lists are compared position by position, so a changed order fails even when the same entries are
// present. Each size is asserted first: a mismatch returns from this helper before an index can
// run past the shorter list, though the calling test carries on with its next state.
void ExpectSame(const GameState& expected, const GameState& actual) {
    ASSERT_EQ(expected.objects.size(), actual.objects.size());
    for (size_t i = 0; i < expected.objects.size(); ++i) {
        EXPECT_EQ(expected.objects[i].name, actual.objects[i].name) << i;
        EXPECT_EQ(expected.objects[i].millimetres, actual.objects[i].millimetres) << i;
    }
    ASSERT_EQ(expected.saved.size(), actual.saved.size());
    for (size_t i = 0; i < expected.saved.size(); ++i) {
        EXPECT_EQ(expected.saved[i].key, actual.saved[i].key);
        EXPECT_EQ(expected.saved[i].value, actual.saved[i].value) << expected.saved[i].key;
    }
    ASSERT_EQ(expected.queues.size(), actual.queues.size());
    for (size_t i = 0; i < expected.queues.size(); ++i) {
        EXPECT_EQ(expected.queues[i].name, actual.queues[i].name);
        EXPECT_EQ(expected.queues[i].occupants, actual.queues[i].occupants);
    }
    EXPECT_EQ(expected.money, actual.money);
    EXPECT_EQ(expected.level, actual.level);
    EXPECT_EQ(expected.experienceThousandths, actual.experienceThousandths);
    EXPECT_EQ(StateHash(expected), StateHash(actual));
}

TEST(RecordingFormat, EveryCheckpointReadsBackAsTheStateWritten) {
    GameState first;
    // One int, one float and one string, so each of these value types passes through the file.
    first.saved = {{"Level", 1}, {"Timer", 0.25f}, {"Voice", std::string("on")}};
    first.objects = {Object("Player", {1000, 0, -2000}, 10), Object("Body", {1000, 0, -2000}, 11),
                     Object("Walker", {5, 0, 5}, 12), Object("Bill", {0, 250, 0}, 13)};
    first.queues = {{"Reception queue", {2}}, {"Locker queue", {}}};
    first.money = 40;
    first.level = 1;

    GameState second = first;  // the player walks with its body; a bill goes; one arrives
    // Player and Body both shift by (66, 0, -3), while Walker stays put. The new Bill shares its
    // name with the one that went but has order 14 instead of 13, so a name alone does not tell
    // the two apart.
    second.objects = {Object("Player", {1066, 0, -2003}, 10), Object("Body", {1066, 0, -2003}, 11),
                      Object("Walker", {5, 0, 5}, 12), Object("Bill", {70, 250, 9}, 14)};
    // Against the first state, Level changes, Timer goes, Money arrives and Voice stays the same.
    second.saved = {{"Level", 2}, {"Money", 35}, {"Voice", std::string("on")}};
    // Occupant 2 changes queue, so one list empties while the other fills.
    second.queues = {{"Reception queue", {}}, {"Locker queue", {2}}};
    second.money = 35;
    second.level = 2;
    second.experienceThousandths = 12500;

    GameState third = second;  // an object renamed, and the old order shuffled
    // Body is gone, and the object with order 12 is both renamed and moved by one millimetre. A
    // second Player appears, so names within one state need not be unique.
    third.objects = {Object("Bill", {70, 250, 9}, 14), Object("Player", {1066, 0, -2003}, 10),
                     Object("Client", {6, 0, 5}, 12), Object("Player", {-3, 0, 0}, 15)};
    // A negative amount has to survive too. The saved Money entry keeps its 35, as the two are
    // separate fields.
    third.money = -7;

    const std::vector<GameState> states = {first, second, third};
    const std::string path = TestFolder() + "/states.rec";
    RecordingHeader header;
    header.build = "test";
    header.save = {{"Level", 1}};
    header.windowSize = {540, 960};
    std::string error;
    {
        std::unique_ptr<RecordingWriter> writer = RecordingWriter::Create(path, header, &error);
        ASSERT_TRUE(writer) << error;
        for (const GameState& state : states) {
            // One frame goes before each checkpoint, which is why frame i pairs with state i when
            // read back.
            writer->Frame(1.0f / 60.0f, 1.0 / 60.0);
            writer->Checkpoint(StateHash(state), state);
        }
        ASSERT_TRUE(writer->Finish());
    }
    Recording recording;
    ASSERT_TRUE(ReadRecording(path, &recording, &error)) << error;
    ASSERT_TRUE(recording.complete);
    ASSERT_EQ(recording.frames.size(), states.size());
    RecordedStates read(recording);
    for (size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        // The hash is optional, so its presence is asserted before it is dereferenced.
        ASSERT_TRUE(recording.frames[i].hash);
        EXPECT_EQ(*recording.frames[i].hash, StateHash(states[i]));
        EXPECT_FLOAT_EQ(recording.frames[i].dt, 1.0f / 60.0f);
        // States are asked for in the order written, each one building on the checkpoint before
        // it.
        ExpectSame(states[i], read.At(recording.frames[i]));
    }
}

// Frame times come back to the bit, however they were given: the window's real times in
// microseconds, a capped long frame, or times with no short form.
TEST(RecordingFormat, FrameTimesComeBackExactly) {
    struct Times {
        float dt;
        double realDt;
    };
    // The first pair comes twice, so a repeated time is covered. 0.016667 is a whole 16667
    // microseconds, whereas 0.0200001234567 is 20000.1234567 and would lose digits if rounded to
    // microseconds. In the capped pair dt is 0.1 against a real 0.25, so neither can be derived
    // from the other.
    const Times times[] = {{1.0f / 60.0f, 1.0 / 60.0}, {1.0f / 60.0f, 1.0 / 60.0},
                           {0.016667f, 0.016667},      {0.1f, 0.25},
                           {0.02f, 0.0200001234567},   {0.0f, -1.0}};
    const std::string path = TestFolder() + "/times.rec";
    std::string error;
    {
        std::unique_ptr<RecordingWriter> writer = RecordingWriter::Create(path, {}, &error);
        ASSERT_TRUE(writer) << error;
        for (const Times& t : times) {
            writer->Frame(t.dt, t.realDt);
        }
        ASSERT_TRUE(writer->Finish());
    }
    Recording recording;
    ASSERT_TRUE(ReadRecording(path, &recording, &error)) << error;
    ASSERT_EQ(recording.frames.size(), std::size(times));
    for (size_t i = 0; i < std::size(times); ++i) {
        SCOPED_TRACE(i);
        // Exact equality on purpose: EXPECT_FLOAT_EQ would let a difference in the last bits
        // through.
        EXPECT_EQ(recording.frames[i].dt, times[i].dt);
        EXPECT_EQ(recording.frames[i].realDt, times[i].realDt);
    }
}

}  // namespace
