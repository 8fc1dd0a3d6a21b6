#pragma once
// A path -> item table that keeps the order in which paths were first added (replacing an
// item keeps its place), as the patch list must be written in that order.
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/AssetManifest.h"

namespace Framework {

class AssetTable {
public:
    void Set(const AssetItemConfig& item) {
        auto it = index_.find(item.path);
        if (it == index_.end()) {
            index_[item.path] = items_.size();
            items_.push_back(item);
        } else {
            items_[it->second] = item;
        }
    }
    const AssetItemConfig* Find(const std::string& path) const {
        auto it = index_.find(path);
        return it == index_.end() ? nullptr : &items_[it->second];
    }
    bool Contains(const std::string& path) const { return index_.count(path) != 0; }
    // Removes an item; the others keep their order.
    void Erase(const std::string& path) {
        auto it = index_.find(path);
        if (it == index_.end()) return;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(it->second));
        index_.clear();
        for (size_t i = 0; i < items_.size(); ++i) index_[items_[i].path] = i;
    }
    void Clear() {
        items_.clear();
        index_.clear();
    }
    size_t size() const { return items_.size(); }
    const std::vector<AssetItemConfig>& values() const { return items_; }

private:
    std::vector<AssetItemConfig> items_;
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace Framework
