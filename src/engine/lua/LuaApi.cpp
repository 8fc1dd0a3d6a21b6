#include "engine/lua/LuaApi.h"

#include <set>
#include <string>
#include <vector>

#include "engine/lua/Registrations.h"

namespace engine::lua {

namespace {

bool IsKeyword(const std::string& s) {
    static const std::set<std::string> k = {"and",   "break", "do",  "else", "elseif", "end",    "false", "for",
                                            "function", "goto", "if", "in",  "local",  "nil",    "not",   "or",
                                            "repeat", "return", "then", "true", "until", "while"};
    return k.count(s) != 0;
}

std::string ParamName(const std::string& n) { return IsKeyword(n) ? n + "_" : n; }

std::string Type(const Registry& reg, TypeNamer t) { return t ? t(reg) : "nil"; }

// "fun(self: T, a: integer): R" for ---@overload lines.
std::string FunType(const Registry& reg, const Overload& o, const std::string& selfType) {
    std::string s = "fun(";
    bool first = true;
    if (!selfType.empty()) {
        s += "self: " + selfType;
        first = false;
    }
    for (size_t i = 0; i < o.signature.params.size(); ++i) {
        if (!first) s += ", ";
        s += ParamName(o.signature.names[i]) + ": " + Type(reg, o.signature.params[i]);
        first = false;
    }
    if (o.signature.variadic) s += std::string(first ? "" : ", ") + "...: any";
    s += ")";
    if (o.signature.result) s += ": " + Type(reg, o.signature.result);
    return s;
}

void WriteFunction(const Registry& reg, std::ostream& out, const MethodInfo& m, const std::string& owner,
                   const std::string& selfType, char sep) {
    if (m.overloads.empty()) return;
    const Overload& main = m.overloads.front();
    if (!m.doc.empty()) out << "--- " << m.doc << "\n";
    for (size_t i = 1; i < m.overloads.size(); ++i)
        out << "---@overload " << FunType(reg, m.overloads[i], sep == ':' ? selfType : std::string()) << "\n";
    std::vector<std::string> names;
    for (size_t i = 0; i < main.signature.params.size(); ++i) {
        std::string n = ParamName(main.signature.names[i]);
        out << "---@param " << n << " " << Type(reg, main.signature.params[i]) << "\n";
        names.push_back(n);
    }
    if (main.signature.variadic) {
        out << "---@param ... any\n";
        names.push_back("...");
    }
    if (main.signature.result) out << "---@return " << Type(reg, main.signature.result) << "\n";
    out << "function " << (owner.empty() ? "" : owner + sep) << m.name << "(";
    for (size_t i = 0; i < names.size(); ++i) out << (i ? ", " : "") << names[i];
    out << ") end\n\n";
}

const char* OperatorName(const std::string& meta) {
    if (meta == "__add") return "add";
    if (meta == "__sub") return "sub";
    if (meta == "__mul") return "mul";
    if (meta == "__div") return "div";
    if (meta == "__mod") return "mod";
    if (meta == "__pow") return "pow";
    if (meta == "__unm") return "unm";
    if (meta == "__idiv") return "idiv";
    if (meta == "__concat") return "concat";
    if (meta == "__len") return "len";
    return nullptr;
}

void DeclareParents(std::ostream& out, const std::string& name, std::set<std::string>& declared) {
    size_t dot = 0;
    while ((dot = name.find('.', dot)) != std::string::npos) {
        std::string parent = name.substr(0, dot);
        if (declared.insert(parent).second) out << parent << " = " << parent << " or {}\n\n";
        ++dot;
    }
}

void WriteEnum(std::ostream& out, const std::string& fullName, const EnumInfo& e) {
    out << "---@enum " << fullName << "\n" << fullName << " = {\n";
    for (auto& [n, v] : e.values) out << "    " << n << " = " << v << ",\n";
    out << "}\n\n";
}

void WriteClass(const Registry& reg, std::ostream& out, const ClassInfo& c, std::set<std::string>& declared) {
    DeclareParents(out, c.name, declared);
    declared.insert(c.name);
    if (c.kind == ClassKind::Enum) {
        if (!c.enums.empty()) WriteEnum(out, c.name, c.enums.front());
        return;
    }
    if (!c.doc.empty()) out << "--- " << c.doc << "\n";
    out << "---@class " << c.name;
    if (c.base) out << " : " << c.base->name;
    out << "\n";
    for (const PropertyInfo& p : c.properties)
        out << "---@field " << p.name << " " << Type(reg, p.type) << (p.set ? "" : " (read-only)") << "\n";
    for (const PropertyInfo& p : c.staticProperties)
        out << "---@field " << p.name << " " << Type(reg, p.type) << (p.set ? " (static)" : " (static, read-only)")
            << "\n";
    for (const Overload& o : c.constructor.overloads) {
        Overload made = o;
        out << "---@overload " << FunType(reg, made, "") << "\n";
    }
    for (const MethodInfo& m : c.metas) {
        const char* op = OperatorName(m.name);
        if (!op) continue;
        for (const Overload& o : m.overloads) {
            // Lua Language Server describes operators with this class on the left.
            if (o.signature.params.empty() || Type(reg, o.signature.params[0]) != c.name) continue;
            out << "---@operator " << op;
            if (o.signature.params.size() > 1 && m.name != "__unm" && m.name != "__len")
                out << "(" << Type(reg, o.signature.params[1]) << ")";
            out << ": " << Type(reg, o.signature.result) << "\n";
        }
    }
    out << c.name << " = {}\n\n";
    for (const EnumInfo& e : c.enums) WriteEnum(out, c.name + "." + e.name, e);
    if (!c.constructor.overloads.empty()) WriteFunction(reg, out, c.constructor, c.name, "", '.');
    for (const MethodInfo& m : c.statics) WriteFunction(reg, out, m, c.name, c.name, '.');
    for (const MethodInfo& m : c.methods) WriteFunction(reg, out, m, c.name, c.name, ':');
}

}  // namespace

void WriteLuaApi(const Registry& reg, std::ostream& out) {
    out << "---@meta\n"
           "-- The Vantage Lua API, generated from the engine's and the game's registrations\n"
           "-- (vantage lua-api). Do not edit: regenerate it.\n\n"
           "--- True for nil and for an engine object that has been destroyed.\n"
           "---@param obj any\n"
           "---@return boolean\n"
           "function IsNull(obj) end\n\n";
    std::set<std::string> declared;
    for (const ClassInfo* c : reg.entries()) {
        if (c->kind == ClassKind::Globals) {
            for (const MethodInfo& m : c->statics) WriteFunction(reg, out, m, "", "", '.');
            continue;
        }
        WriteClass(reg, out, *c, declared);
    }
}

void WriteLuaApi(std::ostream& out) {
    auto reg = BuildRegistry();
    WriteLuaApi(*reg, out);
}

}  // namespace engine::lua
