#pragma once

namespace engine {
class Image;
class Text;
}  // namespace engine

// How a switch of the settings panel shows its state: "开" on green, "关" on grey, so an
// off switch does not read as on at a glance. Either part may be absent.
void ShowSwitch(engine::Text* state, engine::Image* back, bool on);
