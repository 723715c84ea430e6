#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "client/Gl.h"

namespace client {

// A TrueType font and the atlas its glyphs are baked into on demand: each glyph once per
// size bucket (sizes a few percent apart share one), so labels stay crisp at any size
// without baking every size that a world label passes through. Characters the font lacks
// (a symbol such as ☺ in a Chinese font) come from a fallback font when one is added.
class Font {
public:
    struct Glyph {
        glm::vec2 uvMin{0.0f};  // bottom-left in the atlas
        glm::vec2 uvMax{0.0f};
        glm::vec2 offset{0.0f};  // from the pen on the baseline to the bitmap's bottom-left
        glm::vec2 size{0.0f};    // pixels; zero for blanks
        float advance = 0.0f;
    };

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // A font file (a .ttc collection uses its first face). False with the reason.
    bool Load(const std::string& path, std::string* error);
    // Whether the font itself (not a fallback) has the character.
    bool HasGlyph(uint32_t codepoint) const;
    // Returns whether the file could be read as a font.
    bool AddFallback(const std::string& path);

    // The bucket for a size in pixels (the em square), and the size it is baked at.
    int Bucket(float pixels) const;
    float BucketPixels(int bucket) const;

    // Null when the atlas has no room left: draw what uses it, Clear(), ask again.
    const Glyph* Find(uint32_t codepoint, int bucket);
    float Kerning(uint32_t left, uint32_t right, int bucket) const;
    float Ascent(int bucket) const;
    float LineHeight(int bucket) const;

    void Clear();
    // Creates the atlas texture (needs a current GL context).
    void InitAtlas();
    GLuint atlas() const { return texture_; }

private:
    struct Face;

    bool Bake(uint32_t codepoint, int bucket, Glyph* glyph);
    const Face& FaceFor(uint32_t codepoint) const;

    std::vector<std::unique_ptr<Face>> faces_;  // the font first, then fallbacks
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<unsigned char> scratch_;
    GLuint texture_ = 0;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
};

}  // namespace client
