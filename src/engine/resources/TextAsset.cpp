#include "engine/resources/TextAsset.h"

namespace engine {

TextAsset::TextAsset(std::string text) : bytes_(text.begin(), text.end()) {}

std::string TextAsset::text() const {
    size_t skip = 0;
    // Editors on some platforms write a byte-order mark; the text itself starts after it.
    if (bytes_.size() >= 3 && bytes_[0] == 0xEF && bytes_[1] == 0xBB && bytes_[2] == 0xBF) skip = 3;
    return std::string(bytes_.begin() + static_cast<std::ptrdiff_t>(skip), bytes_.end());
}

}  // namespace engine
