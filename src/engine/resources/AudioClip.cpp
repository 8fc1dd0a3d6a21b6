/*
 * Holds decoded sound as interleaved floats and fills it from MP3 data through libmpg123. FromMp3
 * decodes a complete in-memory file into a local buffer and builds a clip only once the stream has
 * given a format and samples, so a failure returns null and never a half-filled clip. GetData and
 * SetData copy ranges out and in, taking offsets in sample frames while the buffer is counted in
 * floats.
 */
#include "engine/resources/AudioClip.h"

#include <algorithm>
#include <mutex>

#include <mpg123.h>

namespace engine {

// The buffer size is computed from the clamped members, which works because data_ is declared
// after them. A negative length gives an empty clip.
AudioClip::AudioClip(std::string name, int lengthSamples, int channels, int frequency)
    : samples_(std::max(0, lengthSamples)), channels_(std::max(1, channels)), frequency_(std::max(1, frequency)),
      data_(static_cast<size_t>(samples_) * static_cast<size_t>(channels_)) {
    set_name(std::move(name));
}

bool AudioClip::GetData(std::vector<float>& out, int offsetSamples) const {
    if (offsetSamples < 0 || offsetSamples > samples_) return false;
    size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
    // The copy stops at whichever ends first, `out` or the clip. With 100 stereo samples and
    // offset 90, start is 180 and at most 20 floats are copied; offset 100 copies none and still
    // succeeds.
    size_t n = std::min(out.size(), data_.size() - start);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(start), n, out.begin());
    return true;
}

bool AudioClip::SetData(const std::vector<float>& in, int offsetSamples) {
    if (offsetSamples < 0 || offsetSamples > samples_) return false;
    size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
    size_t n = std::min(in.size(), data_.size() - start);
    std::copy_n(in.begin(), n, data_.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

namespace {

// libmpg123 wants one library-wide initialisation before the first decoder.
bool InitMpg123() {
    // The first outcome is kept for the process, so a failed initialisation is not tried again.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = mpg123_init() == MPG123_OK; });
    return ok;
}

struct DecoderDeleter {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};

}  // namespace

std::unique_ptr<AudioClip> AudioClip::FromMp3(const std::vector<uint8_t>& bytes, std::string name, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<AudioClip> {
        if (error) *error = why;
        return nullptr;
    };
    if (bytes.empty()) return fail("the audio file is empty");
    if (!InitMpg123()) return fail("the MP3 decoder could not be initialised");
    int err = MPG123_OK;
    std::unique_ptr<mpg123_handle, DecoderDeleter> h(mpg123_new(nullptr, &err));
    if (!h) return fail(std::string("the MP3 decoder could not be made: ") + mpg123_plain_strerror(err));
    mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
    // Accept whatever rate and channel count the stream has, always as 32-bit floats.
    mpg123_format_none(h.get());
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(h.get(), rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(h.get()) != MPG123_OK) return fail(std::string("the MP3 stream could not be opened: ") + mpg123_strerror(h.get()));

    std::vector<float> samples;
    long rate = 0;
    int channels = 0, encoding = 0;
    std::vector<unsigned char> out(64 * 1024);
    size_t done = 0;
    // The whole file is fed at once; then the decoder is drained until it asks for more.
    int rc = mpg123_decode(h.get(), bytes.data(), bytes.size(), out.data(), out.size(), &done);
    for (;;) {
        if (rc == MPG123_NEW_FORMAT) {
            // Rate and channels are set only here; they stay 0 when no format is ever reported,
            // which the check after the loop rejects.
            mpg123_getformat(h.get(), &rate, &channels, &encoding);
        } else if (rc == MPG123_ERR) {
            return fail(std::string("not a readable MP3 stream: ") + mpg123_strerror(h.get()));
        }
        if (done > 0) {
            const float* f = reinterpret_cast<const float*>(out.data());
            samples.insert(samples.end(), f, f + done / sizeof(float));
        }
        // Tested after the append, because the call that asks for more input can also deliver
        // samples.
        if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) break;
        rc = mpg123_decode(h.get(), nullptr, 0, out.data(), out.size(), &done);
    }
    if (rate <= 0 || channels <= 0 || samples.empty()) return fail("not an MP3 stream (no audio frames found)");
    auto clip = std::make_unique<AudioClip>(std::move(name), static_cast<int>(samples.size() / static_cast<size_t>(channels)),
                                            channels, static_cast<int>(rate));
    // Drops an incomplete last frame so that the buffer matches samples() * channels(): 7 stereo
    // floats give 3 samples and keep 6 floats.
    samples.resize(static_cast<size_t>(clip->samples_) * static_cast<size_t>(channels));
    clip->data_ = std::move(samples);
    return clip;
}

}  // namespace engine
