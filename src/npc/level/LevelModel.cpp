/*
 * Turns level JSON into LevelModel and its records, with one visitor doing the reading. A record's
 * Fields passes each key and member to a FieldReader, and the member's type picks the Read
 * overload. Lists of records recurse through ReadRecord, which extends the place text so that an
 * error deep in the document can say where it arose. Results are built in temporaries and moved
 * into their target last, so a failure leaves the target untouched.
 */
#include "npc/level/LevelModel.h"

#include <type_traits>
#include <utility>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "util/script/ExtendFunction.h"

namespace FPS::Scripts::Model::Level {

using Configs::JObjectExtentions;

namespace {

// Stands in for the level's name in errors when the caller gives none, as with single records.
constexpr const char* kUnnamedSource = "level text";

// Reads the fields a record declares from one object of the document. An absent key keeps the
// field's own default (the record's initial value); a value that does not read throws a
// LevelError at `where` + key.
class FieldReader {
public:
    // Keeps references to obj and level, so both must outlive the reader; the place text is owned.
    FieldReader(const JObject& obj, const std::string& level, std::string where)
        : obj_(obj), level_(level), where_(std::move(where)) {}

    template <class T>
    void operator()(const char* key, T& field) {
        Read(key, field, false);
    }
    // Chosen when Fields wraps a member in Required. The flag matters only to the array overloads;
    // the scalar and vector ones ignore it.
    template <class T>
    void operator()(const char* key, RequiredField<T> required) {
        Read(key, required.field, true);
    }

private:
    // At the root the place is empty and the bare key is used; inside "npcList[2]" the key "hp"
    // becomes "npcList[2].hp".
    std::string At(const char* key) const { return where_.empty() ? key : where_ + "." + key; }

    // Turns a reader's own error into one that names the place in the level.
    template <class F>
    void Guard(const char* key, F&& read) {
        try {
            read();
        } catch (const LevelError&) {
            // LevelError is itself a std::exception, so this handler must come first, or an error
            // that already names its place would be wrapped a second time.
            throw;
        } catch (const std::exception& e) {
            throw LevelError(level_, At(key), e.what());
        }
    }

    void Read(const char* key, int32_t& field, bool) {
        // The field's current value goes in as the fallback, which is how an absent key keeps the
        // record's initial value.
        Guard(key, [&] { field = JObjectExtentions::GetInt32(obj_, key, field); });
    }
    void Read(const char* key, float& field, bool) {
        Guard(key, [&] { field = JObjectExtentions::GetFloat(obj_, key, field); });
    }
    void Read(const char* key, bool& field, bool) {
        Guard(key, [&] { field = JObjectExtentions::GetBool(obj_, key, field); });
    }
    void Read(const char* key, NpcPath::ItemType& field, bool) {
        Guard(key, [&] {
            field = static_cast<NpcPath::ItemType>(JObjectExtentions::GetInt32(obj_, key, static_cast<int32_t>(field)));
        });
    }
    void Read(const char* key, Text& field, bool) { field = JObjectExtentions::GetString(obj_, key, field); }

    // Vector text: absent keeps the default; present (even empty or null) is converted.
    void Read(const char* key, engine::Vector3& field, bool) {
        // Looked up separately because absent and null differ here: absent returns early, while
        // null goes on to be converted as empty text.
        const JObject* value = JObjectExtentions::Find(obj_, key);
        if (!value) return;
        Guard(key, [&] { field = ExtendFunction::String2Vector3(JObjectExtentions::TextOf(*value).value_or("")); });
    }
    void Read(const char* key, engine::Vector2& field, bool) {
        const JObject* value = JObjectExtentions::Find(obj_, key);
        if (!value) return;
        Guard(key, [&] { field = ExtendFunction::String2Vector2(JObjectExtentions::TextOf(*value).value_or("")); });
    }

    // The field is assigned only after every element has converted. An empty array gives an
    // engaged but empty list, distinct from the null left by an absent key.
    void Read(const char* key, Vectors& field, bool required) {
        const JObject* array = Array(key, required);
        if (!array) return;
        std::vector<engine::Vector3> out;
        out.reserve(array->size());
        for (size_t i = 0; i < array->size(); ++i) {
            std::string at = At(key) + "[" + std::to_string(i) + "]";
            try {
                out.push_back(ExtendFunction::String2Vector3(JObjectExtentions::TextOf((*array)[i]).value_or("")));
            } catch (const std::exception& e) {
                throw LevelError(level_, at, e.what());
            }
        }
        field = std::move(out);
    }
    // Elements stay as text and are not checked as vectors here; one that yields no text becomes
    // an empty string, so indexes still match the document.
    void Read(const char* key, VectorTexts& field, bool required) {
        const JObject* array = Array(key, required);
        if (!array) return;
        std::vector<std::string> out;
        out.reserve(array->size());
        for (const JObject& element : *array) out.push_back(JObjectExtentions::TextOf(element).value_or(""));
        field = std::move(out);
    }

    // Each element is read by a nested reader whose place is this key plus its index, so the
    // second event of the first NPC reports under "npcList[0].events[1]".
    template <class R>
    void Read(const char* key, Records<R>& field, bool required) {
        const JObject* array = Array(key, required);
        if (!array) return;
        std::vector<std::shared_ptr<R>> out;
        out.reserve(array->size());
        for (size_t i = 0; i < array->size(); ++i) {
            std::string at = At(key) + "[" + std::to_string(i) + "]";
            const JObject& element = (*array)[i];
            if (!element.is_object()) throw LevelError(level_, at, "is not an object: " + JObjectExtentions::Shown(element));
            auto record = std::make_shared<R>();
            ReadRecord(*record, element, level_, at);
            out.push_back(std::move(record));
        }
        field = std::move(out);
    }

    // The array at `key`; null when the key is absent or null and the array is optional.
    const JObject* Array(const char* key, bool required) {
        const JObject* value = JObjectExtentions::Find(obj_, key);
        // An explicit null counts as missing, so it fails a required array and leaves an optional
        // one unset.
        if (!value || value->is_null()) {
            if (required) throw LevelError(level_, At(key), "is required and missing");
            return nullptr;
        }
        if (!value->is_array()) throw LevelError(level_, At(key), "is not an array: " + JObjectExtentions::Shown(*value));
        return value;
    }

public:
    // Shared by the record lists and the public Parse methods. It fills the record in place, so
    // callers pass a new one and publish it only on success.
    template <class R>
    static void ReadRecord(R& record, const JObject& obj, const std::string& level, const std::string& where) {
        FieldReader reader(obj, level, where);
        record.Fields(reader);
        if constexpr (std::is_same_v<R, NpcConfig>)
            engine::Log::Info("+++++++++ NpcConfig >> events:" + std::to_string(record.events ? record.events->size() : 0));
    }

    // Reads one list of the level.
    template <class R>
    static void ReadList(const JObject& root, const char* key, Records<R>& field, bool required,
                         const std::string& level) {
        // The empty place makes errors start at the list's own key, such as "itemList[3]".
        FieldReader reader(root, level, "");
        reader.Read(key, field, required);
    }

private:
    const JObject& obj_;
    const std::string& level_;
    std::string where_;
};

template <class R>
void ParseRecord(R& record, const JObject& obj) {
    std::string level = kUnnamedSource;
    // Reading into a new record means absent keys fall back to the declared defaults, not to
    // whatever the target held before.
    R fresh;
    FieldReader::ReadRecord(fresh, obj, level, "");
    record = std::move(fresh);
}

// Joins the parts with colons and skips an empty place: "level Level1: npcList: is required and
// missing".
std::string Describe(const std::string& level, const std::string& where, const std::string& reason) {
    std::string text = "level " + level;
    if (!where.empty()) text += ": " + where;
    return text + ": " + reason;
}

}  // namespace

LevelError::LevelError(const std::string& level, const std::string& where, const std::string& reason)
    : std::runtime_error(Describe(level, where, reason)), level_(level), where_(where) {}

void PathComponent::Parse(const JObject& obj) { ParseRecord(*this, obj); }
void NpcConfig::Parse(const JObject& obj) { ParseRecord(*this, obj); }
void TfConfig::Parse(const JObject& obj) { ParseRecord(*this, obj); }
void ItemConfig::Parse(const JObject& obj) { ParseRecord(*this, obj); }

// Starts from the exceptPath already in memory, not from JSON. An empty path is valid and gives an
// empty exceptPathV3; a bad waypoint leaves the earlier result in place.
void ExceptEvent::Parse() {
    if (!exceptPath) throw LevelError(kUnnamedSource, "exceptPath", "is required and missing");
    std::vector<engine::Vector3> out;
    out.reserve(exceptPath->size());
    for (size_t i = 0; i < exceptPath->size(); ++i) {
        try {
            out.push_back(ExtendFunction::String2Vector3((*exceptPath)[i]));
        } catch (const std::exception& e) {
            throw LevelError(kUnnamedSource, "exceptPath[" + std::to_string(i) + "]", e.what());
        }
    }
    exceptPathV3 = std::move(out);
}

void LevelModel::Parse(std::string_view json, const std::string& source) {
    const std::string level = source.empty() ? kUnnamedSource : source;
    JObject root;
    try {
        root = engine::ParseJsonText<JObject>(json);
    } catch (const engine::JsonTextError& e) {
        // No place is given, since the text never became a document with keys to point at.
        throw LevelError(level, "", e.Explain());
    }
    if (!root.is_object()) throw LevelError(level, "", "is not a JSON object");

    LevelModel parsed;
    FieldReader settings(root, level, "");
    // The settings must be read before the lists, because trafficFlowOpen decides whether the
    // traffic lanes are read.
    parsed.Fields(settings);
    engine::Log::Info(std::string("=================== trafficFlowOpen:") + (parsed.trafficFlowOpen ? "True" : "False"));
    // With the flag off, a trafficFlow list in the document is not even looked at and stays null;
    // with it on, a missing list is an error.
    if (parsed.trafficFlowOpen) FieldReader::ReadList(root, "trafficFlow", parsed.trafficFlow, true, level);
    FieldReader::ReadList(root, "npcList", parsed.npcList, true, level);
    FieldReader::ReadList(root, "itemList", parsed.itemList, false, level);
    *this = std::move(parsed);
}

}  // namespace FPS::Scripts::Model::Level
