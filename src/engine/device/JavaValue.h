#pragma once
// The values that cross the Java bridge: typed arguments and typed results.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// One argument of a Java call: text, a 32-bit int or a 32-bit float. Several texts are
// passed as several arguments, as Java varargs receive them.
using JavaArg = std::variant<std::string, int32_t, float>;
using JavaArgs = std::vector<JavaArg>;

// What the caller expects back; the native side must agree, as a JNI signature must.
enum class JavaReturn { Void, Bool, String };

using JavaResult = std::variant<std::monostate, bool, std::string>;

struct JavaCall {
    std::string className;
    std::string method;
    // True for a call on the object held in the class's static field INSTANCE.
    bool onInstance = false;
    JavaArgs args;
};

// A call the native side cannot take: unknown class, method, signature or static field.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const char* JavaReturnName(JavaReturn r);
// "(String,int,float)" style text of the argument types, for error messages.
std::string JavaSignature(const JavaArgs& args, JavaReturn ret);

}  // namespace engine
