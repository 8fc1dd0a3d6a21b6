// Value types for scripts: fields, constructors, statics and arithmetic.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>

#include "engine/lua/Binder.h"
#include "engine/lua/EngineLua.h"
#include "engine/core/Random.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine::lua {

namespace {

// Formats up to four numbers for the __tostring entries of Quaternion, Color and Rect. The floats
// reach snprintf as doubles, so fmt may hold floating-point conversions alone, at most four;
// arguments that fmt does not use are ignored.
std::string Format(const char* fmt, float a, float b, float c = 0, float d = 0) {
    char buf[128];
    // The size limit cuts longer text at 127 characters, and snprintf still ends it with a zero,
    // so building the string from buf stays within the array.
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

// The constants are lambdas that return by value, so a script that edits the vector it got from
// Vector2.up changes its own copy. Set takes the vector by reference and overwrites both
// components of the script's object in place.
void RegisterVector2(Registry& r) {
    // __mul is entered twice because Lua passes operands in source order: v * 2 arrives as
    // (Vector2, float) and 2 * v as (float, Vector2). Division has the vector-first form alone.
    // Lua consults __eq only when both operands are tables or both are full userdata, so comparing
    // a vector with nil or a number gives false without reaching the lambda.
    r.Value<Vector2>("Vector2")
        .Constructor<>()
        .Constructor<float, float>(Names{"x", "y"})
        .Field("x", &Vector2::x)
        .Field("y", &Vector2::y)
        .Property("magnitude", &Vector2::magnitude)
        .Property("sqrMagnitude", &Vector2::sqrMagnitude)
        .Property("normalized", &Vector2::normalized)
        .Method("Set", [](Vector2& v, float x, float y) { v = {x, y}; }, Names{"x", "y"})
        .StaticProperty("zero", [] { return Vector2::zero(); })
        .StaticProperty("one", [] { return Vector2::one(); })
        .StaticProperty("up", [] { return Vector2(0, 1); })
        .StaticProperty("down", [] { return Vector2(0, -1); })
        .StaticProperty("left", [] { return Vector2(-1, 0); })
        .StaticProperty("right", [] { return Vector2(1, 0); })
        .Static("Distance", &Vector2::Distance, Names{"a", "b"})
        .Static("Dot", &Vector2::Dot, Names{"a", "b"})
        .Static("Lerp", &Vector2::Lerp, Names{"a", "b", "t"})
        .Meta("__add", [](Vector2 a, Vector2 b) { return a + b; })
        .Meta("__sub", [](Vector2 a, Vector2 b) { return a - b; })
        .Meta("__unm", [](Vector2 a) { return -a; })
        .Meta("__mul", [](Vector2 a, float s) { return a * s; })
        .Meta("__mul", [](float s, Vector2 a) { return a * s; })
        .Meta("__div", [](Vector2 a, float s) { return a / s; })
        .Meta("__eq", [](Vector2 a, Vector2 b) { return a == b; })
        .Meta("__tostring", [](Vector2 v) { return ToString(v); });
}

// Follows the pattern of RegisterVector2, with a third component and more static helpers. A
// two-argument call takes its z from the two-float C++ constructor, since the binding itself
// supplies no value for it.
void RegisterVector3(Registry& r) {
    // Normalize is registered twice under one name. The method binds the C++ member and works on
    // the object it is called on; the static takes its vector by value and returns normalized(),
    // so the argument keeps its length.
    r.Value<Vector3>("Vector3")
        .Constructor<>()
        .Constructor<float, float>(Names{"x", "y"})
        .Constructor<float, float, float>(Names{"x", "y", "z"})
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .Property("magnitude", &Vector3::magnitude)
        .Property("sqrMagnitude", &Vector3::sqrMagnitude)
        .Property("normalized", &Vector3::normalized)
        .Method("Normalize", &Vector3::Normalize)
        .Method("Set", [](Vector3& v, float x, float y, float z) { v = {x, y, z}; }, Names{"x", "y", "z"})
        .StaticProperty("zero", [] { return Vector3::zero(); })
        .StaticProperty("one", [] { return Vector3::one(); })
        .StaticProperty("up", [] { return Vector3::up(); })
        .StaticProperty("down", [] { return Vector3::down(); })
        .StaticProperty("left", [] { return Vector3::left(); })
        .StaticProperty("right", [] { return Vector3::right(); })
        .StaticProperty("forward", [] { return Vector3::forward(); })
        .StaticProperty("back", [] { return Vector3::back(); })
        .Static("Dot", &Vector3::Dot, Names{"a", "b"})
        .Static("Cross", &Vector3::Cross, Names{"a", "b"})
        .Static("Distance", &Vector3::Distance, Names{"a", "b"})
        .Static("Lerp", &Vector3::Lerp, Names{"a", "b", "t"})
        .Static("LerpUnclamped", &Vector3::LerpUnclamped, Names{"a", "b", "t"})
        .Static("Scale", &Vector3::Scale, Names{"a", "b"})
        .Static("Project", &Vector3::Project, Names{"vector", "onNormal"})
        .Static("ProjectOnPlane", &Vector3::ProjectOnPlane, Names{"vector", "planeNormal"})
        .Static("MoveTowards", &Vector3::MoveTowards, Names{"current", "target", "maxDistanceDelta"})
        .Static("Angle", &Vector3::Angle, Names{"from", "to"})
        .Static("SignedAngle", &Vector3::SignedAngle, Names{"from", "to", "axis"})
        .Static("Normalize", [](Vector3 v) { return v.normalized(); }, Names{"value"})
        .Meta("__add", [](Vector3 a, Vector3 b) { return a + b; })
        .Meta("__sub", [](Vector3 a, Vector3 b) { return a - b; })
        .Meta("__unm", [](Vector3 a) { return -a; })
        .Meta("__mul", [](Vector3 a, float s) { return a * s; })
        .Meta("__mul", [](float s, Vector3 a) { return a * s; })
        .Meta("__div", [](Vector3 a, float s) { return a / s; })
        .Meta("__eq", [](Vector3 a, Vector3 b) { return a == b; })
        .Meta("__tostring", [](Vector3 v) { return ToString(v); });
}

// A smaller set than the other vectors have: there is no __div or __unm entry, so scripts halve a
// Vector4 with v * 0.5 and negate it with v * -1.
void RegisterVector4(Registry& r) {
    // zero is a default-constructed Vector4, so it follows whatever the C++ default constructor
    // sets.
    r.Value<Vector4>("Vector4")
        .Constructor<>()
        .Constructor<float, float, float, float>(Names{"x", "y", "z", "w"})
        .Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w)
        .StaticProperty("zero", [] { return Vector4(); })
        .Meta("__add", [](Vector4 a, Vector4 b) { return a + b; })
        .Meta("__sub", [](Vector4 a, Vector4 b) { return a - b; })
        .Meta("__mul", [](Vector4 a, float s) { return a * s; })
        .Meta("__mul", [](float s, Vector4 a) { return a * s; })
        .Meta("__eq", [](Vector4 a, Vector4 b) { return a == b; })
        .Meta("__tostring", [](Vector4 v) { return ToString(v); });
}

// Euler and LookRotation each come in two forms told apart by their arguments. They are wrapped in
// lambdas because the address of an overloaded C++ function does not say which overload is meant;
// a lambda has one fixed signature.
void RegisterQuaternion(Registry& r) {
    using Q = Quaternion;
    // Assigning eulerAngles rebuilds the whole quaternion through Euler, so earlier edits to x, y,
    // z or w are lost. __mul covers quaternion * quaternion and quaternion * vector; there is no
    // entry with the vector on the left, so the order matters in scripts. The text form rounds to
    // five decimals: a component of 0.000001 prints as 0.00000.
    r.Value<Q>("Quaternion")
        .Constructor<>()
        .Constructor<float, float, float, float>(Names{"x", "y", "z", "w"})
        .Field("x", &Q::x)
        .Field("y", &Q::y)
        .Field("z", &Q::z)
        .Field("w", &Q::w)
        .Property("eulerAngles", &Q::eulerAngles, [](Q& q, Vector3 e) { q = Q::Euler(e); })
        .Property("normalized", &Q::normalized)
        .StaticProperty("identity", [] { return Q::identity(); })
        .Static("Euler", [](Vector3 e) { return Q::Euler(e); }, Names{"euler"})
        .Static("Euler", [](float x, float y, float z) { return Q::Euler(x, y, z); }, Names{"x", "y", "z"})
        .Static("AngleAxis", &Q::AngleAxis, Names{"angle", "axis"})
        .Static("LookRotation", [](Vector3 f) { return Q::LookRotation(f); }, Names{"forward"})
        .Static("LookRotation", [](Vector3 f, Vector3 up) { return Q::LookRotation(f, up); }, Names{"forward", "upwards"})
        .Static("FromToRotation", &Q::FromToRotation, Names{"from", "to"})
        .Static("Slerp", &Q::Slerp, Names{"a", "b", "t"})
        .Static("SlerpUnclamped", &Q::SlerpUnclamped, Names{"a", "b", "t"})
        .Static("Lerp", &Q::Lerp, Names{"a", "b", "t"})
        .Static("Inverse", &Q::Inverse, Names{"rotation"})
        .Static("RotateTowards", &Q::RotateTowards, Names{"from", "to", "maxDegreesDelta"})
        .Static("Angle", &Q::Angle, Names{"a", "b"})
        .Static("Dot", &Q::Dot, Names{"a", "b"})
        .Meta("__mul", [](Q a, Q b) { return a * b; })
        .Meta("__mul", [](Q q, Vector3 v) { return q * v; })
        .Meta("__eq", [](Q a, Q b) { return a == b; })
        .Meta("__tostring", [](Q q) { return Format("(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w); });
}

// Registers two script names: the Color value type, and ColorUtility, a static group for
// converting colours to and from HTML text.
void RegisterColor(Registry& r) {
    // Three __mul entries cover colour * number, number * colour and colour * colour. gray and
    // grey are both registered, so either spelling works in scripts.
    r.Value<Color>("Color")
        .Constructor<>()
        .Constructor<float, float, float>(Names{"r", "g", "b"})
        .Constructor<float, float, float, float>(Names{"r", "g", "b", "a"})
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a)
        .StaticProperty("white", [] { return Color::white(); })
        .StaticProperty("black", [] { return Color::black(); })
        .StaticProperty("clear", [] { return Color::clear(); })
        .StaticProperty("red", [] { return Color::red(); })
        .StaticProperty("green", [] { return Color::green(); })
        .StaticProperty("blue", [] { return Color::blue(); })
        .StaticProperty("yellow", [] { return Color::yellow(); })
        .StaticProperty("gray", [] { return Color::gray(); })
        .StaticProperty("grey", [] { return Color::grey(); })
        .StaticProperty("cyan", [] { return Color::cyan(); })
        .StaticProperty("magenta", [] { return Color::magenta(); })
        .Static("Lerp", &Color::Lerp, Names{"a", "b", "t"})
        .Meta("__add", [](Color a, Color b) { return a + b; })
        .Meta("__mul", [](Color a, float s) { return a * s; })
        .Meta("__mul", [](float s, Color a) { return a * s; })
        .Meta("__mul", [](Color a, Color b) { return a * b; })
        .Meta("__eq", [](Color a, Color b) { return a == b; })
        .Meta("__tostring", [](Color c) { return Format("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a); });
    // "#RRGGBB" text: ok, colour = ColorUtility.TryParseHtmlString(text).
    r.Static("ColorUtility")
        .Static("TryParseHtmlString",
                [](const std::string& text) {
                    // An empty optional means the text could not be parsed; it is turned into a
                    // result below, so bad text raises no script error here.
                    std::optional<Color> c = Color::ParseHtmlString(text);
                    // The tuple becomes two Lua results. On failure they are false and
                    // Color::clear(), so the second result is a Color in both cases and a script
                    // can use it without a nil check.
                    return std::make_tuple(c.has_value(), c.value_or(Color::clear()));
                },
                Names{"htmlString"})
        .Static("ToHtmlStringRGB", &Color::ToHtmlStringRGB, Names{"color"})
        .Static("ToHtmlStringRGBA", &Color::ToHtmlStringRGBA, Names{"color"});
}

// The stored state is x, y, width and height, which are plain fields. The edges, position, size
// and center are registered with a getter alone, so scripts move or resize a rect through the four
// fields.
void RegisterRect(Registry& r) {
    // The __eq and __tostring lambdas take const references, which spares a copy of the rect for
    // each operand.
    r.Value<Rect>("Rect")
        .Constructor<>()
        .Constructor<float, float, float, float>(Names{"x", "y", "width", "height"})
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height)
        .Property("xMin", &Rect::xMin)
        .Property("yMin", &Rect::yMin)
        .Property("xMax", &Rect::xMax)
        .Property("yMax", &Rect::yMax)
        .Property("position", &Rect::position)
        .Property("size", &Rect::size)
        .Property("center", &Rect::center)
        .Method("Contains", &Rect::Contains, Names{"point"})
        .Meta("__eq", [](const Rect& a, const Rect& b) { return a == b; })
        .Meta("__tostring", [](const Rect& v) {
            // Two decimals are kept, so a rect made from 1, 2, 3.456 and 4 prints as (x:1.00,
            // y:2.00, width:3.46, height:4.00).
            return Format("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", v.x, v.y, v.width, v.height);
        });
}

// origin is a plain field, but direction goes through a getter and setter so that a script's
// assignment is normalized: assigning (0, 0, 5) stores (0, 0, 1). Binding it as a field would let
// a direction of another length into the ray.
void RegisterRay(Registry& r) {
    // The direction getter returns by value, so changing a component of the returned vector leaves
    // the ray as it was; a script has to assign a whole vector to direction. A ray built from
    // origin and direction goes through the C++ constructor, not through this setter.
    r.Value<Ray>("Ray")
        .Constructor<>()
        .Constructor<Vector3, Vector3>(Names{"origin", "direction"})
        .Field("origin", &Ray::origin)
        .Property("direction", [](const Ray& ray) { return ray.direction; },
                  [](Ray& ray, Vector3 d) { ray.direction = d.normalized(); })
        .Method("GetPoint", &Ray::GetPoint, Names{"distance"})
        .Meta("__tostring", [](const Ray& ray) {
            // Plain concatenation is used instead of Format, since six numbers would exceed its
            // four.
            return "Origin: " + ToString(ray.origin) + ", Dir: " + ToString(ray.direction);
        });
}

// center and extents are the fields, while size is a property that writes through set_size. The
// constructor takes the size, not the extents, so the second argument differs from what the
// extents field holds.
void RegisterBounds(Registry& r) {
    // The Encapsulate lambda fixes the parameter as a Vector3, so scripts get the form that takes
    // a point.
    r.Value<Bounds>("Bounds")
        .Constructor<>()
        .Constructor<Vector3, Vector3>(Names{"center", "size"})
        .Field("center", &Bounds::center)
        .Field("extents", &Bounds::extents)
        .Property("size", &Bounds::size, &Bounds::set_size)
        .Property("min", &Bounds::min)
        .Property("max", &Bounds::max)
        .Method("SetMinMax", &Bounds::SetMinMax, Names{"min", "max"})
        .Method("Encapsulate", [](Bounds& b, Vector3 p) { b.Encapsulate(p); }, Names{"point"})
        .Method("Expand", &Bounds::Expand, Names{"amount"})
        .Method("Contains", &Bounds::Contains, Names{"point"})
        .Method("Intersects", &Bounds::Intersects, Names{"bounds"})
        .Method("ClosestPoint", &Bounds::ClosestPoint, Names{"point"})
        .Method("SqrDistance", &Bounds::SqrDistance, Names{"point"})
        // hit, distance = bounds:IntersectRay(ray)
        .Method("IntersectRay",
                [](const Bounds& b, const Ray& ray) {
                    // Starts at 0 so that the second result has a defined value even when the test
                    // writes no distance.
                    float d = 0;
                    // IntersectRay reports the distance through its reference parameter, so it has
                    // to run before d is put into the tuple.
                    bool hit = b.IntersectRay(ray, d);
                    // Both values go back as separate Lua results. A script should look at hit
                    // first, because a distance of 0 alone does not tell a miss from a hit at the
                    // origin.
                    return std::make_tuple(hit, d);
                },
                Names{"ray"})
        .Meta("__eq", [](const Bounds& a, const Bounds& b) { return a == b; })
        .Meta("__tostring", [](const Bounds& b) {
            // The text shows extents, not the size that the constructor takes.
            return "Center: " + ToString(b.center) + ", Extents: " + ToString(b.extents);
        });
}

// Registers a static group with no constructor or fields: the state belongs to the C++ Random
// class, so scripts and C++ code that use it draw from the same source.
void RegisterRandom(Registry& r) {
    // The properties are bound to functions instead of stored values, as a random value has to be
    // produced on reading. InitState converts the signed seed to unsigned modulo 2^32, so negative
    // seeds are accepted: -1 becomes 4294967295.
    r.Static("Random")
        .StaticProperty("value", &Random::value)
        .StaticProperty("rotation", &Random::rotation)
        .StaticProperty("rotationUniform", &Random::rotationUniform)
        .StaticProperty("insideUnitSphere", &Random::insideUnitSphere)
        .StaticProperty("onUnitSphere", &Random::onUnitSphere)
        .StaticProperty("insideUnitCircle", &Random::insideUnitCircle)
        .Static("InitState", [](int seed) { Random::InitState(static_cast<uint32_t>(seed)); }, Names{"seed"})
        // Whole numbers give a whole number below max; any other number a float within both ends.
        .Static("Range",
                [](Args a) -> Value {
                    // Range takes the raw arguments because its result type depends on whether Lua
                    // holds them as integers or floats, a difference that is lost once they are
                    // converted to float parameters.
                    lua_State* L = a.state();
                    int i = a.firstIndex();
                    // The count is tested first, so the slots at i and i + 1 are known to be
                    // arguments when they are read. lua_isnumber also accepts text that converts
                    // to a number, such as "5". Arguments after the second are ignored.
                    if (a.size() < 2 || !lua_isnumber(L, i) || !lua_isnumber(L, i + 1))
                        throw Error("Random.Range needs two numbers");
                    // lua_isinteger looks at the stored subtype, not at the numeric value.
                    // Range(1, 10) takes this branch, while Range(1, 10.0) and Range("1", "10")
                    // take the float branch below.
                    if (lua_isinteger(L, i) && lua_isinteger(L, i + 1)) {
                        // These are 64-bit in a standard Lua build, so they are checked before
                        // being narrowed to int; otherwise 2147483648 would wrap to a negative
                        // bound instead of raising an error.
                        auto lo = lua_tointeger(L, i), hi = lua_tointeger(L, i + 1);
                        if (lo < INT32_MIN || lo > INT32_MAX || hi < INT32_MIN || hi > INT32_MAX)
                            throw Error("Random.Range: whole numbers must fit in 32 bits");
                        // The int casts select the integer overload of Random::Range, and pushing
                        // an integer keeps the result an integer in Lua.
                        lua_pushinteger(L, Random::Range(static_cast<int>(lo), static_cast<int>(hi)));
                    } else {
                        // The float casts select the other overload. Bounds lose precision beyond
                        // what a float holds, and the result is widened again to Lua's number
                        // type.
                        lua_pushnumber(L, Random::Range(static_cast<float>(lua_tonumber(L, i)),
                                                        static_cast<float>(lua_tonumber(L, i + 1))));
                    }
                    // The number went onto the stack just so that a Value could be made from it.
                    Value v = Value::FromStack(L, -1);
                    // Removes the pushed number, leaving the stack at the height it had on entry.
                    lua_pop(L, 1);
                    return v;
                },
                Names{"min", "max"});
}

}  // namespace

// The one entry point of these bindings; the helpers above are local to this source. Types come
// before those whose signatures use them: Vector3 before Quaternion and Ray, and Ray before
// Bounds, whose IntersectRay takes one. A new type that takes or returns others fits after them.
void RegisterValueTypesLua(Registry& r) {
    RegisterVector2(r);
    RegisterVector3(r);
    RegisterVector4(r);
    RegisterQuaternion(r);
    RegisterColor(r);
    RegisterRect(r);
    RegisterRay(r);
    RegisterBounds(r);
    RegisterRandom(r);
}

}  // namespace engine::lua
