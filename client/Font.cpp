/*
 * Supplies the glyph metrics and atlas places that text drawing needs, rasterising each character
 * with stb_truetype when it is first asked for. Find looks in the cache by character and size
 * bucket and calls Bake on a miss; Bake picks a face, takes the next place on the current shelf
 * and uploads the pixels to one shared texture. A font must be loaded before anything is measured
 * or found, and InitAtlas must run, with a GL context current, before the first glyph is baked.
 */
#include "client/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace client {
namespace {

constexpr int kAtlasSize = 1024;
constexpr int kPadding = 1;
// Up to this size every pixel size is its own bucket; above it sizes go up in steps of
// kBucketGrowth, too small to see once drawn.
constexpr int kExactBuckets = 24;
constexpr float kBucketGrowth = 1.06f;

// The bucket fills the upper 32 bits and the character the lower 32, so two different pairs cannot
// share a key.
uint64_t Key(uint32_t codepoint, int bucket) {
    return (static_cast<uint64_t>(bucket) << 32) | codepoint;
}

}  // namespace

// info points into data instead of copying it, so the two live together and data must not change
// once Read has succeeded.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info;

    bool Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            return false;
        }
        data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
        return offset >= 0 && stbtt_InitFont(&info, data.data(), offset) != 0;
    }
    bool Has(uint32_t codepoint) const {
        // Glyph index 0 is the font's box for missing characters, so it counts as not having the
        // character.
        return stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint)) != 0;
    }
    float Scale(float pixels) const { return stbtt_ScaleForMappingEmToPixels(&info, pixels); }
};

Font::Font() = default;

Font::~Font() {
    // The context that made the texture has to be current here; 0 means there is no texture to
    // delete.
    if (texture_ != 0) {
        glDeleteTextures(1, &texture_);
    }
}

bool Font::Load(const std::string& path, std::string* error) {
    // Read into a new face first, so a file that fails leaves the loaded faces and their glyphs as
    // they were.
    auto face = std::make_unique<Face>();
    if (!face->Read(path)) {
        *error = "cannot read " + path + " as a TrueType font";
        return false;
    }
    // Fallbacks go as well, so they have to be added again after a Load that succeeds.
    faces_.clear();
    faces_.push_back(std::move(face));
    glyphs_.clear();
    return true;
}

bool Font::AddFallback(const std::string& path) {
    auto face = std::make_unique<Face>();
    // A fallback needs a main font before it, because the first face sets the line metrics. Glyphs
    // already cached keep the face they were baked from until the cache is emptied.
    if (faces_.empty() || !face->Read(path)) {
        return false;
    }
    faces_.push_back(std::move(face));
    return true;
}

bool Font::HasGlyph(uint32_t codepoint) const {
    return !faces_.empty() && faces_.front()->Has(codepoint);
}

// The first face that has the character; the font's own "missing" box when none does.
const Font::Face& Font::FaceFor(uint32_t codepoint) const {
    for (const auto& face : faces_) {
        if (face->Has(codepoint)) {
            return *face;
        }
    }
    return *faces_.front();
}

int Font::Bucket(float pixels) const {
    const float size = std::max(pixels, 1.0f);
    if (size <= kExactBuckets) {
        return static_cast<int>(std::lround(size));
    }
    // Counts growth steps above 24 pixels. For 30 pixels, log(30/24) / log(1.06) is about 3.8,
    // which rounds to 4 and gives bucket 28; 31 pixels gives about 4.4 and lands there too.
    // BucketPixels(28) is 24 * 1.06^4, about 30.3, so both are baked at 30.
    const float steps = std::log(size / kExactBuckets) / std::log(kBucketGrowth);
    return kExactBuckets + static_cast<int>(std::lround(steps));
}

float Font::BucketPixels(int bucket) const {
    if (bucket <= kExactBuckets) {
        return static_cast<float>(bucket);
    }
    return std::round(kExactBuckets *
                      std::pow(kBucketGrowth, static_cast<float>(bucket - kExactBuckets)));
}

const Font::Glyph* Font::Find(uint32_t codepoint, int bucket) {
    const uint64_t key = Key(codepoint, bucket);
    if (auto found = glyphs_.find(key); found != glyphs_.end()) {
        return &found->second;
    }
    Glyph glyph;
    if (!Bake(codepoint, bucket, &glyph)) {
        return nullptr;
    }
    // Map entries stay where they are when others are added, so the pointer holds until Clear() or
    // Load() empties the map.
    return &glyphs_.emplace(key, glyph).first->second;
}

float Font::Kerning(uint32_t left, uint32_t right, int bucket) const {
    const Face& face = FaceFor(left);
    // Kerning pairs exist only within one font, so characters that come from different faces get
    // none.
    if (&face != &FaceFor(right)) {
        return 0.0f;
    }
    return face.Scale(BucketPixels(bucket)) *
           static_cast<float>(stbtt_GetCodepointKernAdvance(&face.info, static_cast<int>(left),
                                                            static_cast<int>(right)));
}

// Lines are measured by the font itself, whatever the fallbacks.
float Font::Ascent(int bucket) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&faces_.front()->info, &ascent, &descent, &gap);
    return faces_.front()->Scale(BucketPixels(bucket)) * static_cast<float>(ascent);
}

float Font::LineHeight(int bucket) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&faces_.front()->info, &ascent, &descent, &gap);
    // descent is negative below the baseline, so subtracting it adds to the height.
    return faces_.front()->Scale(BucketPixels(bucket)) * static_cast<float>(ascent - descent + gap);
}

void Font::InitAtlas() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    std::vector<unsigned char> blank(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 blank.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Clear();
}

// Forgets the glyphs and starts packing again from the top, which ends the life of pointers from
// Find. The texture's pixels stay until new glyphs are written over them.
void Font::Clear() {
    glyphs_.clear();
    shelfX_ = kPadding;
    shelfY_ = kPadding;
    shelfHeight_ = 0;
}

bool Font::Bake(uint32_t codepoint, int bucket, Glyph* glyph) {
    const Face& face = FaceFor(codepoint);
    const stbtt_fontinfo& info = face.info;
    const float scale = face.Scale(BucketPixels(bucket));
    const int character = static_cast<int>(codepoint);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, character, &advance, &bearing);
    glyph->advance = scale * static_cast<float>(advance);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info, character, scale, scale, &x0, &y0, &x1, &y1);
    const int width = x1 - x0;
    const int height = y1 - y0;
    // A blank such as a space has an advance but no pixels; it succeeds with zero size and is
    // cached without taking atlas room.
    if (width <= 0 || height <= 0) {
        return true;
    }
    if (width + 2 * kPadding > kAtlasSize || height + 2 * kPadding > kAtlasSize) {
        return true;  // larger than the whole atlas: left out rather than never fitting
    }
    // Starts a new shelf below the tallest glyph of this one when the row is full: at x 1000 a
    // glyph 30 wide would need 1031 of 1024 columns.
    if (shelfX_ + width + kPadding > kAtlasSize) {
        shelfX_ = kPadding;
        shelfY_ += shelfHeight_ + kPadding;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + kPadding > kAtlasSize) {
        return false;
    }
    scratch_.assign(static_cast<size_t>(width) * height, 0);
    stbtt_MakeCodepointBitmap(&info, scratch_.data(), width, height, width, scale, scale,
                              character);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are packed without gaps; under GL's default alignment of 4, a glyph 7 wide would be
    // read as rows of 8 bytes and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, width, height, GL_RED, GL_UNSIGNED_BYTE,
                    scratch_.data());

    const float atlas = static_cast<float>(kAtlasSize);
    // Bitmap rows run downwards, so the glyph's bottom is its last row.
    glyph->uvMin = {static_cast<float>(shelfX_) / atlas,
                    static_cast<float>(shelfY_ + height) / atlas};
    glyph->uvMax = {static_cast<float>(shelfX_ + width) / atlas,
                    static_cast<float>(shelfY_) / atlas};
    // stb_truetype measures y downwards from the baseline: a box from -8 to 3 hangs 3 pixels below
    // it, so the offset is -3 and the height 11.
    glyph->offset = {static_cast<float>(x0), static_cast<float>(-y1)};
    glyph->size = {static_cast<float>(width), static_cast<float>(height)};
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

}  // namespace client
