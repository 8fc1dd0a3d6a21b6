// The configuration documents and the player data tables, as the configuration reads them: a
// document's text (ConfigItem: one object; ConfigList: an array of objects) into each record
// type, and a table's stored text into its record. Oracles: a document reads or fails with a
// ConfigError (never another exception); every record that reads can show itself; a table's
// record that reads writes a text that reads back to the same text.
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "config/Config.h"
#include "config/ConfigError.h"
#include "config/GunConfigRecords.h"
#include "config/GunRecord.h"
#include "config/ItemData.h"

using namespace FPS::Scripts::Configs;
using FPS::Scripts::Data::GunRecord;
using FPS::Scripts::Data::ItemRecord;

namespace {

// One object into a record of type R: it reads or fails with a ConfigError.
template <class R>
void ReadRecord(const JObject& model) {
    R record;
    try {
        record.Parse(model);
    } catch (const ConfigError&) {
        return;
    } catch (const std::exception& e) {
        fuzz::Fail(std::string(R::TYPE_NAME) + ": a record failed with something other than a ConfigError: " + e.what());
    }
    (void)record.ToString();
}

void ReadEveryRecordType(const JObject& model) {
    ReadRecord<GunConfig>(model);
    ReadRecord<GunComponentConfig>(model);
    ReadRecord<ItemConfigModel>(model);
}

// A table's stored text: what reads, writes back to a text that reads to the same text.
template <class Record>
void RoundTripTable(const std::string& text) {
    std::string written;
    try {
        written = Record::FromJson(nlohmann::ordered_json::parse(text)).ToJson().dump();
    } catch (const std::exception&) {
        return;  // refused: the table keeps the text aside and starts anew
    }
    std::string again = Record::FromJson(nlohmann::ordered_json::parse(written)).ToJson().dump();
    FUZZ_CHECK(again == written, "a table's written text reads back differently:\n" + written + "\n" + again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string text(fuzz::Text(data, size));

    JObject doc;
    try {
        doc = Config::ParseDocument("Assets/FPS/Res/HotFix/Configs/Fuzz.json", text);
    } catch (const ConfigError&) {
        doc = nullptr;
    } catch (const std::exception& e) {
        fuzz::Fail(std::string("a document failed with something other than a ConfigError: ") + e.what());
    }
    if (doc.is_object()) ReadEveryRecordType(doc);
    if (doc.is_array())
        for (const JObject& model : doc)
            if (model.is_object()) ReadEveryRecordType(model);

    RoundTripTable<GunRecord>(text);
    RoundTripTable<ItemRecord>(text);
    return 0;
}
