#pragma once
// An audio clip: decoded samples as 32-bit floats, channels interleaved. Decoded from MP3 with
// libmpg123.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Asset.h"

namespace engine {

class AudioClip final : public Asset {
public:
    static constexpr const char* kTypeName = "AudioClip";
    // A silent clip of `lengthSamples` samples per channel (AudioClip.Create).
    AudioClip(std::string name, int lengthSamples, int channels, int frequency);

    const char* assetTypeName() const override { return kTypeName; }
    // Seconds of sound.
    float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / static_cast<float>(frequency_) : 0.0f; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Samples per channel.
    int samples() const { return samples_; }
    // Interleaved samples, samples() * channels() of them.
    const std::vector<float>& data() const { return data_; }
    // Copies interleaved samples starting at sample frame `offsetSamples` into `out` (as many
    // as fit); false when the offset lies outside the clip.
    bool GetData(std::vector<float>& out, int offsetSamples) const;
    bool SetData(const std::vector<float>& in, int offsetSamples);

    // A clip decoded from MP3 bytes, or null with the reason in `error`.
    static std::unique_ptr<AudioClip> FromMp3(const std::vector<uint8_t>& bytes, std::string name,
                                              std::string* error = nullptr);

private:
    int samples_ = 0, channels_ = 1, frequency_ = 44100;
    std::vector<float> data_;
};

}  // namespace engine
