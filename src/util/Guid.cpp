/*
 * Makes a GUID from two 64-bit random draws, overwrites the version and variant bits, and prints
 * the halves as five hexadecimal groups.
 */
#include "util/Guid.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace Framework::Utilities {

std::string NewGuid() {
    std::random_device entropy;
    // Two entropy draws fill the upper and lower halves of the seed.
    std::mt19937_64 gen((static_cast<uint64_t>(entropy()) << 32) ^ entropy());
    uint64_t hi = gen(), lo = gen();
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // RFC 4122 variant
    // 36 characters and the terminating null.
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return buf;
}

}  // namespace Framework::Utilities
