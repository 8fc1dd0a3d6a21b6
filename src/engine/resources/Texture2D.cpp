/*
 * Stores pixels in one row-major array, with pixel (x, y) at y * width + x, and fills it from
 * image files through stb_image. FromImage starts from an empty texture and relies on LoadImage
 * for the decoding and the error text.
 */
#include "engine/resources/Texture2D.h"

#include <algorithm>
#include <limits>

#include <stb/stb_image.h>

namespace engine {

// Negative sizes become 0. The pixel count reads width_ and height_, which works because they are
// declared, and so initialised, before pixels_.
Texture2D::Texture2D(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}

Color32 Texture2D::GetPixel32(int x, int y) const {
    // Must precede the clamps: with a width of 0 the upper bound would be -1, below the lower one,
    // which std::clamp does not allow.
    if (pixels_.empty()) return {};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

Color Texture2D::GetPixel(int x, int y) const {
    Color32 c = GetPixel32(x, y);
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    // Writes outside the texture are dropped, whereas reads are clamped to the edge.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = {
        channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes, std::string* error) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        if (error) *error = bytes.empty() ? "the image is empty" : "the image is too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 requests RGBA output whatever the file holds; `channels` still receives the
    // file's own count.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = std::string("not a readable image (") + stbi_failure_reason() + ")";
        return false;
    }
    std::vector<Color32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Image files store the top row first; the engine's row 0 is the bottom one.
    for (int row = 0; row < h; ++row) {
        // With h = 2, row 0 is copied from file row 1 and row 1 from file row 0.
        const stbi_uc* src = data + static_cast<size_t>(h - 1 - row) * static_cast<size_t>(w) * 4;
        for (int x = 0; x < w; ++x, src += 4)
            pixels[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(x)] = {src[0], src[1], src[2], src[3]};
    }
    stbi_image_free(data);
    // Members change only from here on, so a failed decode leaves the old image intact.
    width_ = w;
    height_ = h;
    sourceChannels_ = channels;
    pixels_ = std::move(pixels);
    return true;
}

std::unique_ptr<Texture2D> Texture2D::FromImage(const std::vector<uint8_t>& bytes, std::string name, std::string* error) {
    auto tex = std::make_unique<Texture2D>(0, 0);
    if (!tex->LoadImage(bytes, error)) return nullptr;
    tex->set_name(std::move(name));
    return tex;
}

}  // namespace engine
