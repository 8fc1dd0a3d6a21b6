/*
 * Turns a name into its id with zlib's CRC-32; an empty name gives 0.
 */
#include "engine/anim/AnimatorHash.h"

#include <cstdint>

#include <zlib.h>

namespace engine {

int AnimatorStringToHash(std::string_view name) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
    // The top bit becomes the sign: 0xCBF43926, from "123456789", is returned as -873187034.
    return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(crc)));
}

}  // namespace engine
