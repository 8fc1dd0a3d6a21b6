// Decoding of images and MP3 from the sample content, and clear refusals of bad bytes.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/resources/AudioClip.h"
#include "engine/resources/Texture2D.h"

namespace {

// A file that cannot be opened gives an empty vector, so a wrong path shows up as a failed decode
// in the calling test. Binary mode keeps the bytes free of newline translation.
std::vector<uint8_t> ReadSample(const std::string& rel) {
    std::ifstream in(std::filesystem::path(VANTAGE_CONTENT_DIR) / rel, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Decode, PngGivesSizeAndPixelsBottomRowFirst) {
    std::string error;
    auto tex = engine::Texture2D::FromImage(ReadSample("addressables/FPS/Res/UI/Atlas/home_atlas.png"), "home_atlas", &error);
    ASSERT_TRUE(tex) << error;
    EXPECT_EQ(tex->width(), 32);
    EXPECT_EQ(tex->height(), 16);
    EXPECT_EQ(tex->name(), "home_atlas");
    // The left half holds an opaque red disc, the right half a blue square; corners are clear.
    auto disc = tex->GetPixel32(8, 8);
    EXPECT_EQ(disc.a, 255);
    EXPECT_GT(disc.r, 200);
    // The image is 32 wide, so each half is 16: x = 8 is the middle of the left half and x = 24
    // the middle of the right one.
    auto square = tex->GetPixel32(24, 8);
    EXPECT_GT(square.b, 200);
    EXPECT_EQ(tex->GetPixel32(0, 0).a, 0);
    // Coordinates outside the texture read the nearest edge pixel.
    EXPECT_EQ(tex->GetPixel32(-5, 8), tex->GetPixel32(0, 8));
}

TEST(Decode, JpegHasThreeSourceChannelsAndAnOpaqueFrame) {
    auto tex = engine::Texture2D::FromImage(ReadSample("addressables/FPS/Res/Textures/Cards/card_01.jpg"), "card_01");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 16);
    EXPECT_EQ(tex->height(), 16);
    EXPECT_EQ(tex->sourceChannels(), 3);
    // JPEG stores no alpha, so the decoder has to fill it with 255. GetPixel32 returns bytes from
    // 0 to 255, while GetPixel below returns floats from 0 to 1.
    EXPECT_EQ(tex->GetPixel32(0, 0).a, 255);
    EXPECT_GT(tex->GetPixel(0, 0).r, 0.8f);  // the light frame
}

TEST(Decode, Mp3GivesFormatLengthAndSound) {
    std::string error;
    auto clip = engine::AudioClip::FromMp3(ReadSample("resources/Sounds/click.mp3"), "click", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    // 0.15 s of sound; the encoder adds at most a few frames of padding.
    EXPECT_GE(clip->length(), 0.14f);
    // At 22050 Hz an MP3 frame holds 576 samples, about 26 ms, so this limit leaves room for
    // roughly five frames of padding after the 0.15 s of sound.
    EXPECT_LE(clip->length(), 0.30f);
    EXPECT_EQ(clip->data().size(), static_cast<size_t>(clip->samples()) * 1);
    float peak = 0;
    for (float s : clip->data()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.1f);
    // Lossy decoding can overshoot full scale slightly, hence the margin above 1.
    EXPECT_LE(peak, 1.01f);

    std::vector<float> window(100);
    // The second argument is the sample to start from. The clip is mono, so sample 10 is also
    // element 10 of data(). A start beyond the end is refused with false.
    EXPECT_TRUE(clip->GetData(window, 10));
    EXPECT_EQ(window[0], clip->data()[10]);
    EXPECT_FALSE(clip->GetData(window, clip->samples() + 1));
}

TEST(Decode, StereoClipCountsSamplesPerChannel) {
    auto clip = engine::AudioClip::FromMp3(ReadSample("addressables/FPS/Res/Sounds/carmove.mp3"), "carmove");
    ASSERT_TRUE(clip);
    // The length comes from samples per channel. Dividing the size of data() by the frequency
    // would count each channel's sound again.
    EXPECT_NEAR(clip->length(), static_cast<float>(clip->samples()) / clip->frequency(), 1e-6f);
    EXPECT_EQ(clip->data().size(), static_cast<size_t>(clip->samples()) * clip->channels());
}

TEST(Decode, BadBytesAreRefusedWithAReason) {
    auto png = ReadSample("resources/Textures/white.png");
    // Half a PNG still has a valid signature, so the decoder recognises the format and must fail
    // later, on the missing data.
    std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    for (const auto& bytes : {std::vector<uint8_t>{}, text, truncated}) {
        std::string error;
        EXPECT_FALSE(engine::Texture2D::FromImage(bytes, "x", &error));
        EXPECT_FALSE(error.empty());
    }
    // The audio decoder gets the complete PNG as its third input: a sound file of the wrong kind
    // has to be refused too.
    for (const auto& bytes : {std::vector<uint8_t>{}, text, png}) {
        std::string error;
        EXPECT_FALSE(engine::AudioClip::FromMp3(bytes, "x", &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(Decode, LoadImageKeepsTheTextureOnFailure) {
    // The texture is 2 wide and 3 high, so (1, 2) is its last pixel. It must survive the failed
    // load, while the successful one replaces the size as well as the pixels.
    engine::Texture2D tex(2, 3);
    tex.SetPixel(1, 2, engine::Color(1, 0, 0, 1));
    EXPECT_FALSE(tex.LoadImage({1, 2, 3}));
    EXPECT_EQ(tex.width(), 2);
    EXPECT_EQ(tex.GetPixel32(1, 2), (engine::Color32{255, 0, 0, 255}));
    EXPECT_TRUE(tex.LoadImage(ReadSample("resources/Textures/white.png")));
    EXPECT_EQ(tex.width(), 4);
}

}  // namespace
