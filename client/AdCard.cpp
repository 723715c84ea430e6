/*
 * Shows advertisement requests one at a time as countdown cards and answers each through its
 * callback. The presenter given to the service adds cards at the back of a queue; time, presses
 * and drawing concern the front one. Finish is the one way out of the queue, so a card is answered
 * once. Layout is in interface pixels with y upwards, and drawing multiplies it by the interface
 * scale.
 */
#include "client/AdCard.h"

#include <algorithm>
#include <cmath>

namespace client {
namespace {

// Decides just whether the card promises a reward; the countdown and the codes are the same for
// every kind.
bool IsVideo(engine::AdKind kind) {
    return kind == engine::AdKind::Rewarded || kind == engine::AdKind::HiddenVideo;
}

void Fill(Batch2D& batch, glm::vec2 min, glm::vec2 max, engine::Color color, Shape shape,
          float radialFill = 1.0f) {
    Quad2D quad;
    quad.min = min;
    quad.max = max;
    quad.color = color;
    quad.shape = shape;
    quad.radialFill = radialFill;
    // The floor keeps a quad without height from dividing by zero.
    quad.aspect = (max.x - min.x) / std::max(max.y - min.y, 1e-3f);
    batch.Add(quad);
}

}  // namespace

AdCard::AdCard(engine::LocalAdService& ads) : ads_(ads) {
    ads_.SetPresenter(
        [this](const engine::AdRequest& request, std::function<void(std::string)> done) {
            cards_.push_back({request, std::move(done), kSeconds});
        });
}

AdCard::~AdCard() {
    // Unset before the queue is emptied: otherwise a callback that asks for another advertisement
    // could add a card and keep the loop going.
    ads_.SetPresenter(nullptr);
    while (!cards_.empty()) {
        Finish("0");
    }
}

void AdCard::Update(double dt) {
    if (cards_.empty()) {
        return;
    }
    // Time left over is not passed on: a step of 5 seconds ends one card, and the next still has
    // its full 3.
    cards_.front().remaining -= dt;
    if (cards_.front().remaining <= 0.0) {
        Finish("1");
    }
}

void AdCard::Press(glm::vec2 position, glm::vec2 screen) {
    if (!cards_.empty() && CloseButton(screen).Contains(position)) {
        CloseEarly();
    }
}

void AdCard::CloseEarly() {
    if (!cards_.empty()) {
        Finish("0");
    }
}

void AdCard::Finish(const char* code) {
    // The queue must not be empty. The card is taken out before its callback runs, because the
    // callback may bring a new request into the queue.
    Card card = std::move(cards_.front());
    cards_.pop_front();
    if (card.done) {
        card.done(code);
    }
}

// On a 1000 × 800 screen the panel is 460 × 400, from (270, 200) to (730, 600).
engine::PixelRect AdCard::Panel(glm::vec2 screen) {
    const glm::vec2 size(std::min(screen.x * 0.82f, 460.0f), std::min(screen.y * 0.5f, 420.0f));
    const glm::vec2 centre = screen * 0.5f;
    return {centre - size * 0.5f, centre + size * 0.5f};
}

engine::PixelRect AdCard::CloseButton(glm::vec2 screen) {
    const engine::PixelRect panel = Panel(screen);
    const glm::vec2 corner(panel.max.x - 40.0f, panel.max.y - 40.0f);
    return {corner - glm::vec2(28.0f), corner + glm::vec2(28.0f)};
}

void AdCard::Draw(glm::vec2 screen, float uiScale, Batch2D& batch, TextPainter& text) const {
    if (cards_.empty()) {
        return;
    }
    const Card& card = cards_.front();
    const float s = uiScale;
    Fill(batch, {0.0f, 0.0f}, screen * s, {0, 0, 0, 170}, Shape::Rectangle);
    const engine::PixelRect panel = Panel(screen);
    Fill(batch, panel.min * s, panel.max * s, {250, 248, 240, 255}, Shape::Rounded);

    const glm::vec2 centre = panel.center() * s;
    text.Draw("广告", glm::vec2(panel.min.x, panel.max.y - 90.0f) * s,
              glm::vec2(panel.max.x, panel.max.y - 20.0f) * s, 40.0f * s, {60, 60, 70, 255},
              TextAlign::Center);

    const float ring = 70.0f * s;
    const float left = static_cast<float>(std::max(card.remaining, 0.0) / kSeconds);
    Fill(batch, centre - glm::vec2(ring), centre + glm::vec2(ring), {220, 220, 226, 255},
         Shape::Ring);
    Fill(batch, centre - glm::vec2(ring), centre + glm::vec2(ring), {255, 170, 40, 255},
         Shape::Ring, left);
    // Rounded up, so 2.1 seconds left show as 3.
    const int seconds = static_cast<int>(std::ceil(std::max(card.remaining, 0.0)));
    text.Draw(std::to_string(seconds), centre - glm::vec2(ring), centre + glm::vec2(ring),
              64.0f * s, {60, 60, 70, 255}, TextAlign::Center);

    if (IsVideo(card.request.kind)) {
        text.Draw("看完即可获得奖励", glm::vec2(panel.min.x, panel.min.y + 20.0f) * s,
                  glm::vec2(panel.max.x, panel.min.y + 80.0f) * s, 26.0f * s, {110, 110, 120, 255},
                  TextAlign::Center);
    }
    const engine::PixelRect close = CloseButton(screen);
    Fill(batch, close.min * s, close.max * s, {200, 200, 206, 255}, Shape::Circle);
    text.Draw("X", close.min * s, close.max * s, 30.0f * s, {80, 80, 90, 255}, TextAlign::Center);
}

}  // namespace client
