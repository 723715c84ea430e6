#pragma once

#include <deque>
#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "client/Batch2D.h"
#include "client/TextPainter.h"
#include "engine/ads/LocalAdService.h"
#include "engine/ui/Widget.h"

namespace client {

// The stand-in advertisement: a card over the game with a countdown and a close button.
// A video watched to the end reports "1", one closed early "0". While a card shows, the
// game does not run; requests that arrive meanwhile wait their turn.
class AdCard {
public:
    static constexpr double kSeconds = 3.0;

    // Becomes the service's presenter, and stops being it on destruction (an open video
    // then reports "0").
    explicit AdCard(engine::LocalAdService& ads);
    ~AdCard();
    AdCard(const AdCard&) = delete;
    AdCard& operator=(const AdCard&) = delete;

    bool showing() const { return !cards_.empty(); }
    // Real seconds.
    void Update(double dt);
    // A pointer press in interface pixels; only the close button does anything.
    void Press(glm::vec2 position, glm::vec2 screen);
    void CloseEarly();

    void Draw(glm::vec2 screen, float uiScale, Batch2D& batch, TextPainter& text) const;
    static engine::PixelRect Panel(glm::vec2 screen);
    static engine::PixelRect CloseButton(glm::vec2 screen);

private:
    struct Card {
        engine::AdRequest request;
        std::function<void(std::string)> done;
        double remaining;
    };

    void Finish(const char* code);

    engine::LocalAdService& ads_;
    std::deque<Card> cards_;
};

}  // namespace client
