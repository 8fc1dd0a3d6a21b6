#pragma once
// A data asset: one typed record authored as JSON (the SDK configuration, a city's lightmap
// data). The engine keeps the record as JSON; its user converts it into its own type.
#include <string>

#include "engine/core/Fields.h"
#include "engine/resources/Asset.h"

namespace engine {

class DataAsset final : public Asset {
public:
    static constexpr const char* kTypeName = "DataAsset";
    DataAsset(std::string name, std::string dataType, Json data)
        : dataType_(std::move(dataType)), data_(std::move(data)) {
        set_name(std::move(name));
    }

    const char* assetTypeName() const override { return kTypeName; }
    // The record's own type name as the file gives it ("NativeInitConfig", "LightMapDataObj").
    const std::string& dataType() const { return dataType_; }
    const Json& data() const { return data_; }
    // The record converted with nlohmann's from_json for T; throws on a mismatch.
    template <class T>
    T As() const {
        return data_.get<T>();
    }

private:
    std::string dataType_;
    Json data_;
};

}  // namespace engine
