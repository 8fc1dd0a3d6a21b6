#include "engine/device/NativeCallLog.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using OrderedJson = nlohmann::ordered_json;

// One lazily opened JSON-lines file, named by an engine option.
class LineFile {
public:
    explicit LineFile(const char* option) : option_(option) {}

    void Write(const std::string& line) {
        std::string path = CurrentPath();
        std::lock_guard lock(mutex_);
        if (path.empty()) return;
        if (path != path_ || !out_.is_open()) {
            out_.close();
            out_.clear();
            path_ = path;
            out_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
            if (!out_) {
                // Reported once per path: a stream of errors would flood the log (and the
                // error hooks would turn each into an analytics event of its own).
                if (failedPath_ != path) {
                    failedPath_ = path;
                    Log::Warning("NativeCallLog: cannot open \"" + path + "\" for --" + option_);
                }
                return;
            }
        }
        out_ << line << '\n';
        out_.flush();
    }

    void Close() {
        std::lock_guard lock(mutex_);
        out_.close();
        out_.clear();
        path_.clear();
        failedPath_.clear();
    }

private:
    std::string CurrentPath() const {
        if (!Engine::HasCurrent()) return {};
        return Engine::Current().settings().Option(option_);
    }

    const char* option_;
    std::mutex mutex_;
    std::ofstream out_;
    std::string path_;
    std::string failedPath_;
};

LineFile& CallsFile() {
    static LineFile f("native-log");
    return f;
}
LineFile& EventsFile() {
    static LineFile f("events");
    return f;
}

int CurrentFrame() { return Engine::HasCurrent() ? Engine::Current().frameCount : 0; }

bool IsSecretName(const std::string& name) {
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper.find("SECRET") != std::string::npos || upper.find("TOKEN") != std::string::npos;
}

// Credentials travel to the native side inside configuration JSON; the call log is a
// debugging file and must not become a copy of them. Members named like a secret keep their
// place but lose their value. Texts that are not JSON objects are written unchanged.
std::string RedactSecrets(const std::string& text) {
    if (text.empty() || text.front() != '{') return text;
    auto parsed = TryParseJsonText<OrderedJson>(text);
    if (!parsed || !parsed->is_object()) return text;
    OrderedJson& doc = *parsed;
    bool changed = false;
    for (auto& [key, value] : doc.items()) {
        if (IsSecretName(key) && value.is_string() && !value.get_ref<const std::string&>().empty()) {
            value = "<redacted>";
            changed = true;
        }
    }
    return changed ? doc.dump(-1, ' ', false, OrderedJson::error_handler_t::replace) : text;
}

}  // namespace

std::string NativeCallLog::CallLine(int frame, const JavaCall& call) {
    OrderedJson line;
    line["frame"] = frame;
    line["class"] = call.className;
    line["method"] = call.method;
    OrderedJson args = OrderedJson::array();
    for (const auto& a : call.args) {
        if (auto* s = std::get_if<std::string>(&a)) args.push_back(RedactSecrets(*s));
        else if (auto* i = std::get_if<int32_t>(&a)) args.push_back(*i);
        else args.push_back(std::get<float>(a));
    }
    line["args"] = std::move(args);
    // Texts that are not valid UTF-8 are still logged, with the bad bytes replaced.
    return line.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::string NativeCallLog::EventLine(int frame, const std::string& name, const std::string& paramsText) {
    OrderedJson line;
    line["frame"] = frame;
    line["name"] = name;
    auto params = TryParseJsonText<OrderedJson>(paramsText);
    if (params && params->is_object()) line["params"] = std::move(*params);
    else line["params_text"] = paramsText;
    return line.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::string NativeCallLog::DeviceLine(int frame, const std::string& call) {
    OrderedJson line;
    line["frame"] = frame;
    line["device"] = call;
    return line.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

void NativeCallLog::RecordDeviceCall(const std::string& call) { EventsFile().Write(DeviceLine(CurrentFrame(), call)); }

void NativeCallLog::RecordCall(const JavaCall& call) { CallsFile().Write(CallLine(CurrentFrame(), call)); }

void NativeCallLog::RecordEventIfAny(const JavaCall& call) {
    if (call.onInstance || call.className != EVENT_CLASS || call.method != EVENT_METHOD) return;
    if (call.args.size() != 2) return;
    auto* name = std::get_if<std::string>(&call.args[0]);
    auto* params = std::get_if<std::string>(&call.args[1]);
    if (!name || !params) return;
    EventsFile().Write(EventLine(CurrentFrame(), *name, *params));
}

void NativeCallLog::Close() {
    CallsFile().Close();
    EventsFile().Close();
}

}  // namespace engine
