/*
 * Builds the texts of the binding errors, passing each finished message up to the base
 * constructor.
 */
#include "engine/lua/Error.h"

namespace engine::lua {

namespace {
std::string Joined(const std::string& message, const std::string& traceback) {
    return traceback.empty() ? message : message + "\n" + traceback;
}
}  // namespace

Error::Error(const std::string& message, std::string traceback)
    : std::runtime_error(Joined(message, traceback)), message_(message), traceback_(std::move(traceback)) {}

// The base is initialised before the members, so both strings are read here before they are moved.
ConversionError::ConversionError(std::string expected, std::string got)
    : Error(expected + " expected, got " + got), expected_(std::move(expected)), got_(std::move(got)) {}

DestroyedError::DestroyedError(const std::string& className)
    : Error("the " + className + " has been destroyed") {}

}  // namespace engine::lua
