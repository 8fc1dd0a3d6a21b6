/*
 * Spells argument and return types for error messages.
 */
#include "engine/device/JavaValue.h"

namespace engine {

const char* JavaReturnName(JavaReturn r) {
    switch (r) {
        case JavaReturn::Void: return "void";
        case JavaReturn::Bool: return "boolean";
        case JavaReturn::String: return "String";
    }
    // Reached only by a value cast from outside the enum.
    return "?";
}

// A text and an int with a bool result give "(String,int)boolean"; no arguments and no result give
// "()void".
std::string JavaSignature(const JavaArgs& args, JavaReturn ret) {
    std::string s = "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) s += ",";
        if (std::holds_alternative<std::string>(args[i])) s += "String";
        else if (std::holds_alternative<int32_t>(args[i])) s += "int";
        else s += "float";
    }
    return s + ")" + JavaReturnName(ret);
}

}  // namespace engine
