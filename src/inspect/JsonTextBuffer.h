#pragma once
// A buffer that a JSON document of megabytes is written into in many small pieces (the
// inspector's tree: a few short pieces per object, tens of thousands of objects). The writer
// makes room once for a piece and writes its parts straight at a pointer, without the checks and
// calls a std::string append makes for each part; the buffer grows with realloc, which moves a
// large block by remapping its pages rather than copying its bytes.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace inspect {

class JsonTextBuffer {
public:
    // The most bytes WriteJsonString writes for a text of `size` bytes (each byte a \u00XX escape).
    static constexpr size_t StringRoom(size_t size) { return 2 + 6 * size; }
    // The most bytes WriteInteger writes.
    static constexpr size_t kIntegerRoom = 20;

    size_t size() const { return size_; }
    std::string_view view() const { return {data_.get(), size_}; }
    void Reserve(size_t bytes) {
        if (bytes > capacity_) Resize(bytes);
    }
    // Room for `bytes` more: write them from the pointer returned, then Commit where they end.
    char* Room(size_t bytes) {
        if (capacity_ - size_ < bytes) Grow(bytes);
        return data_.get() + size_;
    }
    void Commit(const char* end) { size_ = static_cast<size_t>(end - data_.get()); }
    void Append(std::string_view text) {
        char* at = Room(text.size());
        std::memcpy(at, text.data(), text.size());
        Commit(at + text.size());
    }

private:
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    void Grow(size_t bytes);
    void Resize(size_t capacity);

    std::unique_ptr<char, Free> data_;
    size_t size_ = 0, capacity_ = 0;
};

// Writers at a pointer with room enough; each returns where it stopped.

// `text` (a literal) without its terminating zero.
template <size_t N>
inline char* WriteLiteral(char* at, const char (&text)[N]) {
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}
inline char* WriteBytes(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}
char* WriteInteger(char* at, long long value);
// `text` as a JSON string, quoted. Bytes that are not UTF-8 become U+FFFD, so that whatever a
// script named an object, the document stays valid; control characters are \u00XX escapes.
char* WriteJsonString(char* at, std::string_view text);

}  // namespace inspect
