/*
 * Writes a running game to a file: a header with the starting save, screen size and clock, then
 * input, frame steps, advertising answers and state checkpoints in the order they happen. The
 * recorder installs itself as the world's observer and as the current advertising service, and
 * both refer to it by plain pointer until Finish takes it out again.
 */
#include "sim/GameRecorder.h"

#include "engine/WallClock.h"
#include "engine/ads/AdServiceSlot.h"
#include "engine/scene/World.h"
#include "engine/ui/UiService.h"

std::unique_ptr<GameRecorder> GameRecorder::Start(engine::World& world, RecordingHeader header,
                                                  const std::string& path, std::string* error) {
    header.save = world.prefs().SavedEntries();
    header.interfaceSize = world.GetService<engine::UiService>().screenSize();
    header.wallClock = world.GetService<engine::WallClock>().NowSeconds();
    std::unique_ptr<RecordingWriter> writer = RecordingWriter::Create(path, header, error);
    if (!writer) {
        return nullptr;
    }
    std::unique_ptr<GameRecorder> recorder(new GameRecorder(world, std::move(writer)));
    world.SetObserver(recorder.get());
    world.GetService<engine::AdServiceSlot>().Use(recorder.get());
    return recorder;
}

GameRecorder::GameRecorder(engine::World& world, std::unique_ptr<RecordingWriter> writer)
    : ForwardingAds(world.GetService<engine::AdServiceSlot>().local()),
      world_(world),
      writer_(std::move(writer)) {}

GameRecorder::~GameRecorder() {
    Finish();
}

bool GameRecorder::Finish() {
    // Finish may run again from the destructor, so detaching happens once, while each call still
    // returns the writer's result. Either place may have been taken by something else since Start
    // and is cleared only if it still points here.
    if (!finished_) {
        finished_ = true;
        if (world_.observer() == this) {
            world_.SetObserver(nullptr);
        }
        engine::AdServiceSlot& ads = world_.GetService<engine::AdServiceSlot>();
        if (&ads.current() == this) {
            ads.Use(nullptr);
        }
    }
    return writer_->Finish();
}

void GameRecorder::OnScreenSize(glm::vec2 size) {
    RecordedInput input;
    input.kind = RecordedInput::Kind::ScreenSize;
    input.value = size;
    writer_->Input(input);
}

void GameRecorder::OnPointer(engine::PointerPhase phase, glm::vec2 position) {
    RecordedInput input;
    input.kind = RecordedInput::Kind::Pointer;
    input.phase = phase;
    input.value = position;
    writer_->Input(input);
}

void GameRecorder::OnKey(engine::Key key, bool down) {
    RecordedInput input;
    input.kind = RecordedInput::Kind::Key;
    input.key = static_cast<int>(key);
    input.down = down;
    writer_->Input(input);
}

void GameRecorder::OnFrameBegin(float dt, double realDt) {
    writer_->Frame(dt, realDt);
}

void GameRecorder::OnFrameEnd() {
    // The count is raised before the test, so the first checkpoint follows frame number
    // kCheckpointFrames, not the first frame.
    if (++frames_ % kCheckpointFrames == 0) {
        const GameState state = ReadGameState(world_);
        writer_->Checkpoint(StateHash(state), state);
    }
}

// The stand-in answers this recorder, which writes the answer down and passes it on.
void GameRecorder::Pump() {
    // Listening only for the length of the pump leaves the inner service without a pointer to this
    // recorder afterwards.
    inner().SetListener(this);
    inner().Pump();
    inner().SetListener(nullptr);
}

void GameRecorder::OnRewardResult(const std::string& code) {
    // Written first, so the answer stands in the file before anything the game does in response,
    // and even when no listener is set.
    writer_->AdAnswer({RecordedAdAnswer::Kind::Reward, code, false});
    if (engine::AdListener* game = listener()) {
        game->OnRewardResult(code);
    }
}

void GameRecorder::OnSignIn(bool ok) {
    writer_->AdAnswer({RecordedAdAnswer::Kind::SignIn, "", ok});
    if (engine::AdListener* game = listener()) {
        game->OnSignIn(ok);
    }
}

void GameRecorder::OnSignOut() {
    writer_->AdAnswer({RecordedAdAnswer::Kind::SignOut, "", false});
    if (engine::AdListener* game = listener()) {
        game->OnSignOut();
    }
}
