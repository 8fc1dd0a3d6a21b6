#pragma once
// The two error types of the binding layer. A Lua error seen from C++ is a lua::Error that
// carries Lua's message and traceback; a value that cannot become the C++ type asked for is a
// ConversionError, which the binder reports to scripts as a bad argument.
#include <stdexcept>
#include <string>

namespace engine::lua {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message, std::string traceback = {});
    // The message without the traceback.
    const std::string& message() const { return message_; }
    // Lua's "stack traceback:" text, empty when the error did not come from running Lua.
    const std::string& traceback() const { return traceback_; }

private:
    std::string message_;
    std::string traceback_;
};

class ConversionError : public Error {
public:
    ConversionError(std::string expected, std::string got);
    const std::string& expected() const { return expected_; }
    const std::string& got() const { return got_; }
    // The stack index of the value that did not fit (0 when unknown).
    int index() const { return index_; }
    void set_index(int i) { index_ = i; }

private:
    std::string expected_;
    std::string got_;
    int index_ = 0;
};

// Calling a member of an engine object that has been destroyed.
class DestroyedError : public Error {
public:
    explicit DestroyedError(const std::string& className);
};

}  // namespace engine::lua
