#pragma once
// The id of a parameter or state name (Animator.StringToHash): the name's CRC-32, as a signed
// 32-bit number. Ids are stable across runs and builds, so scripts may keep them.
#include <string_view>

namespace engine {

int AnimatorStringToHash(std::string_view name);

}  // namespace engine
