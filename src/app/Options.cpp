/*
 * Sorts command-line arguments by a table of option specs and formats the help from the same
 * table. Parse collects positionals in order and named values, and gives up at the first bad
 * argument with a message in `error`. Get and All then read the stored values. The two number
 * parsers stand apart and reject text with anything left over after the number.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace app {

std::optional<Options> Options::Parse(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs,
                                      std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Arguments with a single dash and a lone "--" count as positionals, and positionals may
        // stand between options.
        if (a.rfind("--", 0) != 0 || a == "--") {
            o.positional_.push_back(a);
            continue;
        }
        std::string name = a.substr(2), value;
        bool inlineValue = false;
        // Splits at the first '=' only: "--set=a=b" gives the name "set" and the value "a=b".
        // "--content=" counts as given, with an empty value.
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        auto spec = std::find_if(specs.begin(), specs.end(), [&](const OptionSpec& s) { return s.name == name; });
        if (spec == specs.end()) {
            error = "unknown option --" + name;
            return std::nullopt;
        }
        if (spec->valueName.empty()) {
            if (inlineValue) {
                error = "option --" + name + " takes no value";
                return std::nullopt;
            }
        } else if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = "option --" + name + " needs a value (" + spec->valueName + ")";
                return std::nullopt;
            }
            // Takes the next argument whatever it looks like: "--content --help" sets content to
            // "--help". The increment keeps it from being parsed again.
            value = args[++i];
        }
        o.values_.emplace(name, value);
    }
    return o;
}

std::string Options::Usage(const std::string& command, const std::string& summary, const std::vector<OptionSpec>& specs) {
    std::ostringstream out;
    out << "usage: vantage " << command << " [options]\n\n" << summary << "\n\noptions:\n";
    for (auto& s : specs) {
        std::string left = "  --" + s.name + (s.valueName.empty() ? "" : " " + s.valueName);
        // Aligns the help texts at column 26; a longer left side still gets one space.
        out << left << std::string(left.size() < 26 ? 26 - left.size() : 1, ' ') << s.help << "\n";
    }
    return out.str();
}

std::string Options::Get(const std::string& name, const std::string& fallback) const {
    auto range = values_.equal_range(name);
    if (range.first == range.second) return fallback;
    // Equal names keep the order they were given in, and the range is not empty here, so stepping
    // back from its end is valid.
    return std::prev(range.second)->second;  // the last one given wins
}

std::vector<std::string> Options::All(const std::string& name) const {
    std::vector<std::string> out;
    auto range = values_.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    return out;
}

bool ParseInt(const std::string& text, long long& out) {
    // Leading spaces and a '+' are refused. For "12x" parsing stops at the x and the result is
    // false, though `out` already holds 12; an overflowing number leaves `out` as it was.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && !text.empty();
}

bool ParseFloat(const std::string& text, double& out) {
    try {
        size_t used = 0;
        // Throws on text without a number and on values out of range, both caught below. "inf" and
        // "nan" do parse, which is why the result must also be finite.
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace app
