/*
 * Supplies the parsing and text forms of the configuration records. A record's field template
 * takes a visitor, so the same list of keys serves a FieldReader that fills the members and a
 * FieldText that collects them as text.
 */
#include "config/GunConfigRecords.h"

#include "config/RecordFields.h"

namespace FPS::Scripts::Configs {

namespace {

template <class R>
std::string FieldsText(const R& record) {
    FieldText text;
    // Fields is not const because a reader assigns through it, hence the cast.
    const_cast<R&>(record).Fields(text);  // the writer only reads
    return std::string(R::TYPE_NAME) + " : " + text.text;
}

}  // namespace

void GunAttributeConfig::InitAttributeConfig(const JObject& model) {
    FieldReader read{model};
    AttributeFields(read);
}

std::string GunAttributeConfig::ToString() const { return FieldsText(*this); }

void GunConfig::Parse(const JObject& model) { ReadFields(*this, model); }

std::string GunConfig::ToString() const { return FieldsText(*this); }

void GunComponentConfig::Parse(const JObject& model) { ReadFields(*this, model); }

std::string GunComponentConfig::ToString() const { return FieldsText(*this); }

void ItemConfigModel::Parse(const JObject& model) { ReadFields(*this, model); }

std::string ItemConfigModel::ToString() const {
    // Built by hand, without id, so a field added to Fields does not appear here by itself.
    return "type = " + TextOf(type) + ", itemId = " + std::to_string(itemId) + ", name = " + name + ", icon = " + icon +
           ", timeLimit = " + std::to_string(timeLimit) + ", description = " + description + ".";
}

}  // namespace FPS::Scripts::Configs
