/*
 * Turns a table type into the text its data is stored under; changing a string here would orphan
 * files already saved.
 */
#include "config/DataTableType.h"

namespace FPS::Scripts::Data {

std::string NameOf(DataTableType type) {
    switch (type) {
        case DataTableType::NONE: return "NONE";
        case DataTableType::SYSTEM: return "SYSTEM";
        case DataTableType::USER: return "USER";
        case DataTableType::ITEM: return "ITEM";
        case DataTableType::GUN: return "GUN";
    }
    return std::to_string(static_cast<int>(type));
}

}  // namespace FPS::Scripts::Data
