#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "client/Batch2D.h"
#include "client/Font.h"
#include "engine/Color.h"

namespace client {

enum class TextAlign { Left, Center, Right };

// "left", "right"; anything else centres.
TextAlign ParseTextAlign(const std::string& alignment);

// Lays UTF-8 labels out in a box and adds their glyphs to the batch: wrapped at the
// box's width (at a space when the line has one, anywhere in Chinese text), '\n' breaks
// a line, the block is centred vertically, each line aligned as asked.
class TextPainter {
public:
    TextPainter(Font& font, Batch2D& batch) : font_(font), batch_(batch) {}

    // pixels: the em size; min and max: the box in pixels from the bottom-left. An
    // outline colour with some alpha rings each glyph with it first, so the label reads
    // on any background.
    void Draw(const std::string& text, glm::vec2 min, glm::vec2 max, float pixels,
              engine::Color color, TextAlign align, engine::Color outline = {0, 0, 0, 0});

private:
    struct Line {
        size_t begin;
        size_t end;
        float width;
    };

    const Font::Glyph* GlyphFor(uint32_t codepoint, int bucket);
    float Advance(size_t index, int bucket, float scale);
    void BreakLines(float maxWidth, int bucket, float scale);
    // outline: above 0, the glyphs' outlines that many pixels wide instead of the glyphs.
    void AddGlyphs(glm::vec2 min, glm::vec2 max, float blockTop, float lineHeight, float ascent,
                   float descentGap, int bucket, float scale, TextAlign align, float outline,
                   engine::Color color);

    Font& font_;
    Batch2D& batch_;
    std::vector<uint32_t> codepoints_;
    std::vector<Line> lines_;
};

}  // namespace client
