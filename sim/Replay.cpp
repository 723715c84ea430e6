#include "sim/Replay.h"

#include <stdexcept>
#include <vector>

#include "engine/WallClock.h"
#include "engine/ads/AdServiceSlot.h"
#include "engine/input/InputService.h"
#include "engine/ui/UiService.h"
#include "sim/ForwardingAds.h"

// The advertising stand-in under the recorded policy, whose own answers are dropped: the
// game hears the recorded ones, in the frames that heard them first.
class Replayer::Ads final : public ForwardingAds {
public:
    explicit Ads(engine::LocalAdService& local) : ForwardingAds(local) {}

    // Keeps only the address, so the vector has to stay alive and unchanged until Pump has
    // delivered it; Run passes one that belongs to the recording.
    void Answer(const std::vector<RecordedAdAnswer>& answers) { answers_ = &answers; }

    void Pump() override {
        inner().Pump();
        engine::AdListener* game = listener();
        // Without a listener the answers stay pending, and a later Pump can still deliver them
        // unless another Answer call replaces them first.
        if (answers_ == nullptr || game == nullptr) {
            return;
        }
        for (const RecordedAdAnswer& answer : *answers_) {
            switch (answer.kind) {
                case RecordedAdAnswer::Kind::Reward:
                    game->OnRewardResult(answer.code);
                    break;
                case RecordedAdAnswer::Kind::SignIn:
                    game->OnSignIn(answer.ok);
                    break;
                case RecordedAdAnswer::Kind::SignOut:
                    game->OnSignOut();
                    break;
            }
        }
        // Cleared after delivery, so a second Pump before the next Answer does not repeat a
        // reward.
        answers_ = nullptr;
    }

private:
    const std::vector<RecordedAdAnswer>* answers_ = nullptr;
};

// Only a reference is kept, so the recording must outlive the replayer.
Replayer::Replayer(const Recording& recording) : recording_(recording) {}

Replayer::~Replayer() {
    if (session_ && ads_) {
        session_->world().GetService<engine::AdServiceSlot>().Use(nullptr);
    }
}

bool Replayer::Open(std::string* error) {
    const RecordingHeader& header = recording_.header;
    SessionOptions options;
    options.fresh = true;
    options.seed = header.seed;
    options.startingSave = header.save;
    try {
        options.ads = engine::ParseAdPolicy(header.ads);
    } catch (const std::invalid_argument& e) {
        *error = std::string("the recording's advertisement setting: ") + e.what() + "\n";
        return false;
    }
    session_ = std::make_unique<GameSession>(options);
    if (!session_->Open(error)) {
        return false;
    }
    engine::World& world = session_->world();
    engine::AdServiceSlot& ads = world.GetService<engine::AdServiceSlot>();
    ads_ = std::make_unique<Ads>(ads.local());
    ads.Use(ads_.get());
    world.GetService<engine::UiService>().SetScreenSize(header.interfaceSize);
    // The game reads the calendar clock only to pay for time away: it reads what it read then.
    world.GetService<engine::WallClock>().Set(header.wallClock);
    return true;
}

ReplayResult Replayer::Run(double untilSeconds) {
    engine::World& world = session_->world();
    engine::UiService& ui = world.GetService<engine::UiService>();
    engine::InputService& keys = world.GetService<engine::InputService>();
    RecordedStates recorded(recording_);
    ReplayResult result;
    for (const RecordedFrame& frame : recording_.frames) {
        // The tolerance absorbs rounding in the summed frame times: with a limit of 10, a clock at
        // 9.9999999995 already counts as there.
        if (untilSeconds >= 0.0 && world.time().time >= untilSeconds - 1e-9) {
            break;
        }
        for (const RecordedInput& input : frame.inputs) {
            switch (input.kind) {
                case RecordedInput::Kind::ScreenSize:
                    ui.SetScreenSize(input.value);
                    break;
                case RecordedInput::Kind::Pointer:
                    if (input.phase == engine::PointerPhase::Down) {
                        ui.PointerDown(input.value);
                    } else if (input.phase == engine::PointerPhase::Drag) {
                        ui.Drag(input.value);
                    } else if (input.phase == engine::PointerPhase::Tap) {
                        ui.Tap(input.value);
                    } else {
                        ui.PointerUp(input.value);
                    }
                    break;
                case RecordedInput::Kind::Key:
                    keys.SetKey(static_cast<engine::Key>(input.key), input.down);
                    break;
            }
        }
        ads_->Answer(frame.answers);
        world.Frame(frame.dt, frame.realDt);
        ++result.frames;
        result.seconds = world.time().time;
        if (!frame.hash) {
            continue;
        }
        ++result.checkpoints;
        const GameState now = ReadGameState(world);
        const GameState& then = recorded.At(frame);
        const uint64_t hash = StateHash(now);
        result.lastHash = hash;
        if (hash != *frame.hash) {
            result.identical = false;
            // The frame was already counted above, so the number starts from 1: a mismatch after
            // the very first frame gives 1.
            result.frame = result.frames;
            result.recordedHash = *frame.hash;
            result.replayedHash = hash;
            result.difference = FirstDifference(then, now);
            if (result.difference.empty()) {
                result.difference = "the state hash, though every value the recording keeps agrees";
            }
            return result;
        }
    }
    return result;
}
