/*
 * Turns a label into placed glyph quads in three steps: Draw decodes the text into codepoints_,
 * BreakLines cuts that into index ranges in lines_, and AddGlyphs walks the ranges, first for the
 * outlines if asked and then for the fill. Both members hold only the latest label, so the steps
 * must keep that order. Glyph lookups go through GlyphFor, which may flush the batch and empty the
 * atlas midway, even while a line is only being measured.
 */
#include "client/TextPainter.h"

#include <algorithm>
#include <cmath>

#include "client/Utf8.h"

namespace client {
namespace {

constexpr float kLargestBakedPixels = 128.0f;
// The outline's width as a share of the text's size.
constexpr float kOutlineShare = 0.07f;

}  // namespace

// The match is exact and case-sensitive, so "Left" centres too.
TextAlign ParseTextAlign(const std::string& alignment) {
    if (alignment == "left")
        return TextAlign::Left;
    if (alignment == "right")
        return TextAlign::Right;
    return TextAlign::Center;
}

// A full atlas is drawn from first, then emptied for the glyphs still to come.
const Font::Glyph* TextPainter::GlyphFor(uint32_t codepoint, int bucket) {
    if (const Font::Glyph* glyph = font_.Find(codepoint, bucket)) {
        return glyph;
    }
    // Quads already in the batch point into the atlas as it is now, so they must be drawn before
    // Clear. If the second Find fails too, callers get null and leave the glyph out.
    batch_.Flush();
    font_.Clear();
    return font_.Find(codepoint, bucket);
}

float TextPainter::Advance(size_t index, int bucket, float scale) {
    const Font::Glyph* glyph = GlyphFor(codepoints_[index], bucket);
    float advance = glyph != nullptr ? glyph->advance : 0.0f;
    if (index + 1 < codepoints_.size()) {
        advance += font_.Kerning(codepoints_[index], codepoints_[index + 1], bucket);
    }
    return advance * scale;
}

// Greedy and in one pass: each line is a half-open range of codepoints_. The '\n' or space that
// ends a line belongs to no line, so "a\n\nb" gives three lines, the middle one empty.
void TextPainter::BreakLines(float maxWidth, int bucket, float scale) {
    lines_.clear();
    size_t begin = 0;
    float width = 0.0f;
    size_t space = SIZE_MAX;  // the last space of the line
    float throughSpace = 0.0f;
    float beforeSpace = 0.0f;
    for (size_t i = 0; i < codepoints_.size(); ++i) {
        const uint32_t codepoint = codepoints_[i];
        if (codepoint == '\n') {
            lines_.push_back({begin, i, width});
            begin = i + 1;
            width = 0.0f;
            space = SIZE_MAX;
            continue;
        }
        const float advance = Advance(i, bucket, scale);
        // A space may hang past the edge, since the next letter then breaks at it. i > begin
        // leaves a glyph wider than the box on a line of its own instead of pushing an empty one.
        if (maxWidth > 0.0f && width + advance > maxWidth && i > begin && codepoint != ' ') {
            if (space != SIZE_MAX) {
                lines_.push_back({begin, space, beforeSpace});
                begin = space + 1;
                // What follows the space moves down with its width. With advances of 10 and a
                // limit of 45, "ab cd" overflows at d: the first line is 20 wide, and 40 - 30
                // leaves 10 for c before d is added.
                width -= throughSpace;
            } else {
                lines_.push_back({begin, i, width});
                begin = i;
                width = 0.0f;
            }
            space = SIZE_MAX;
        }
        if (codepoint == ' ') {
            space = i;
            beforeSpace = width;
            throughSpace = width + advance;
        }
        width += advance;
    }
    lines_.push_back({begin, codepoints_.size(), width});
}

void TextPainter::Draw(const std::string& text, glm::vec2 min, glm::vec2 max, float pixels,
                       engine::Color color, TextAlign align, engine::Color outline) {
    if (text.empty() || pixels < 1.0f || color.a == 0) {
        return;
    }
    DecodeUtf8(text, &codepoints_);
    // Huge text is drawn from glyphs baked smaller, so a few giant letters never crowd
    // the whole atlas.
    const int bucket = font_.Bucket(std::min(pixels, kLargestBakedPixels));
    const float scale = pixels / font_.BucketPixels(bucket);
    // A hair of slack keeps a label that exactly fits its box on one line.
    BreakLines(max.x - min.x + 0.5f, bucket, scale);

    const float lineHeight = font_.LineHeight(bucket) * scale;
    // y grows upward: two lines of 20 in a box from 0 to 100 start at 70 and end at 30.
    const float blockTop =
        (min.y + max.y) * 0.5f + lineHeight * static_cast<float>(lines_.size()) * 0.5f;
    const float ascent = font_.Ascent(bucket) * scale;
    const float descentGap = lineHeight - ascent;
    if (outline.a > 0) {
        // The outline of every glyph goes under all of them, so none rings its neighbour.
        const float width = std::max(1.0f, std::round(pixels * kOutlineShare));
        AddGlyphs(min, max, blockTop, lineHeight, ascent, descentGap, bucket, scale, align, width,
                  outline);
    }
    AddGlyphs(min, max, blockTop, lineHeight, ascent, descentGap, bucket, scale, align, 0.0f,
              color);
}

void TextPainter::AddGlyphs(glm::vec2 min, glm::vec2 max, float blockTop, float lineHeight,
                            float ascent, float descentGap, int bucket, float scale,
                            TextAlign align, float outline, engine::Color color) {
    for (size_t row = 0; row < lines_.size(); ++row) {
        const Line& line = lines_[row];
        const float baseline = std::round(blockTop - static_cast<float>(row) * lineHeight - ascent +
                                          descentGap * 0.15f);
        float pen = min.x;
        if (align == TextAlign::Center) {
            pen = (min.x + max.x - line.width) * 0.5f;
        } else if (align == TextAlign::Right) {
            pen = max.x - line.width;
        }
        pen = std::round(pen);
        for (size_t i = line.begin; i < line.end; ++i) {
            const Font::Glyph* glyph = GlyphFor(codepoints_[i], bucket);
            if (glyph == nullptr) {
                continue;
            }
            if (glyph->size.x > 0.0f) {
                Quad2D quad;
                // Only the drawn position is rounded; pen keeps its fraction, so rounding errors
                // don't add up along the line.
                quad.min = {std::round(pen) + glyph->offset.x * scale,
                            baseline + glyph->offset.y * scale};
                quad.max = quad.min + glyph->size * scale;
                quad.uvMin = glyph->uvMin;
                quad.uvMax = glyph->uvMax;
                quad.color = color;
                quad.shape = outline > 0.0f ? Shape::GlyphOutline : Shape::Glyph;
                quad.outline = outline;
                batch_.Add(quad);
            }
            // The same advance, kerning included, that BreakLines summed, so the drawn line
            // matches the width used to align it.
            pen += Advance(i, bucket, scale);
        }
    }
}

}  // namespace client
