#pragma once
// A 2D texture held as 8-bit RGBA pixels, bottom row first as the engine counts rows. Decoded
// from PNG or JPEG (and the other formats stb_image reads).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/resources/Asset.h"

namespace engine {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Color32, Color32) = default;
};

class Texture2D final : public Asset {
public:
    static constexpr const char* kTypeName = "Texture2D";
    // A texture of the given size, every pixel transparent black.
    Texture2D(int width, int height);

    const char* assetTypeName() const override { return kTypeName; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Colour channels of the image it was decoded from (3 for JPEG and RGB PNG, 4 with alpha).
    int sourceChannels() const { return sourceChannels_; }

    // Coordinates are clamped to the texture, as a clamped sampler reads them.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    const std::vector<Color32>& GetPixels32() const { return pixels_; }

    // Replaces size and pixels with the decoded image; false (texture unchanged) when the bytes
    // are not an image. `error`, when given, receives the decoder's reason.
    bool LoadImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    // A new texture from image bytes, or null with the reason in `error`.
    static std::unique_ptr<Texture2D> FromImage(const std::vector<uint8_t>& bytes, std::string name,
                                                std::string* error = nullptr);

private:
    int width_ = 0, height_ = 0, sourceChannels_ = 4;
    std::vector<Color32> pixels_;
};

}  // namespace engine
