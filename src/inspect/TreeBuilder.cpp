#include "inspect/TreeBuilder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/inspect/ObjectJson.h"

namespace inspect {

namespace {

// Appends `text` as a JSON string. Bytes that are not UTF-8 become U+FFFD, so that whatever a
// script named an object, the document stays valid.
void AppendString(std::string& out, const std::string& text) {
    out += '"';
    for (size_t i = 0; i < text.size();) {
        // A run of plain characters at once: names are mostly that.
        size_t plain = i;
        while (plain < text.size()) {
            auto p = static_cast<unsigned char>(text[plain]);
            if (p < 0x20 || p >= 0x80 || p == '"' || p == '\\') break;
            ++plain;
        }
        if (plain > i) {
            out.append(text, i, plain - i);
            i = plain;
            continue;
        }
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
            else if (c < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                out += esc;
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid && length == 3) {
            auto c1 = static_cast<unsigned char>(text[i + 1]);
            valid = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);  // overlong, surrogates
        }
        if (valid && length == 4) {
            auto c1 = static_cast<unsigned char>(text[i + 1]);
            valid = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);
        }
        if (valid) {
            out.append(text, i, length);
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out += '"';
}

}  // namespace

// The JSON string of a component's type name, for each type met in this tree: looking a name up
// (and demangling one not registered) costs more than writing the rest of a node.
const std::string& TreeBuilder::QuotedTypeName(const engine::Component& c) {
    auto [it, fresh] = typeNames_.try_emplace(&typeid(c));
    if (fresh) AppendString(it->second, engine::ComponentTypeName(c));
    return it->second;
}

// {"id":..,"name":..,"activeSelf":..,"active":..,"components":[..]  (left open)
void TreeBuilder::AppendNode(std::string& out, const engine::GameObject& go) {
    char id[16];
    auto end = std::to_chars(id, id + sizeof id, go.GetInstanceID()).ptr;
    out += "{\"id\":";
    out.append(id, end);
    out += ",\"name\":";
    AppendString(out, go.name());
    out += go.activeSelf() ? ",\"activeSelf\":true" : ",\"activeSelf\":false";
    out += go.activeInHierarchy() ? ",\"active\":true,\"components\":[" : ",\"active\":false,\"components\":[";
    bool first = true;
    for (const auto& c : go.components()) {
        if (c->IsDead()) continue;
        if (!first) out += ',';
        first = false;
        out += QuotedTypeName(*c);
    }
    out += ']';
}

void TreeBuilder::Begin(const engine::Engine& engine, long long frame) {
    tree_ = std::make_unique<TreeSnapshot>();
    tree_->frame = frame;
    // About the size of the last tree: the buffers rarely grow (and copy) under way.
    tree_->json.reserve(lastBytes_ + lastBytes_ / 8);
    tree_->nodes.reserve(lastNodes_ + lastNodes_ / 8);
    tree_->ids.reserve(lastNodes_ + lastNodes_ / 8);
    objects_.clear();
    objects_.reserve(lastNodes_ + lastNodes_ / 8);
    typeNames_.clear();  // a type registered since shows under its new name
    next_ = 0;
    for (engine::Scene* scene : engine.loadedScenes()) {
        int index = static_cast<int>(tree_->scenes.size());
        tree_->scenes.push_back(scene->name());
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            objects_.emplace_back(root);
            tree_->nodes.push_back({0, 0, -1, index, false});
        }
    }
    building_ = true;
}

std::unique_ptr<TreeSnapshot> TreeBuilder::Continue(SteadyClock::time_point deadline, long long frame) {
    if (!building_) return nullptr;
    do {
        if (next_ == objects_.size()) {
            building_ = false;
            objects_.clear();
            lastBytes_ = tree_->json.size();
            lastNodes_ = tree_->nodes.size();
            tree_->completedAtFrame = frame;
            return std::move(tree_);
        }
        size_t at = next_++;
        engine::GameObject* go = objects_[at].get();
        if (!go) continue;
        TreeSnapshot::Node& node = tree_->nodes[at];
        node.begin = tree_->json.size();
        AppendNode(tree_->json, *go);
        node.size = tree_->json.size() - node.begin;
        node.written = true;
        tree_->ids.push_back(go->GetInstanceID());
        int scene = node.scene;
        for (const auto& child : go->children()) {
            if (child->IsDead()) continue;
            objects_.emplace_back(child.get());
            tree_->nodes.push_back({0, 0, static_cast<int>(at), scene, false});
        }
    } while (SteadyClock::now() < deadline);
    return nullptr;
}

std::string TreeSnapshot::Join() const {
    std::vector<std::vector<int>> children(nodes.size());
    std::vector<std::vector<int>> roots(scenes.size());
    size_t bytes = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (!n.written) continue;
        (n.parent < 0 ? roots[n.scene] : children[n.parent]).push_back(static_cast<int>(i));
        bytes += n.size + 16;
    }
    std::string out;
    out.reserve(bytes + 256);
    // Depth first; an object left out took its children with it (none of them was listed).
    auto writeList = [&](auto& self, const std::vector<int>& list) -> void {
        bool first = true;
        for (int i : list) {
            if (!first) out += ',';
            first = false;
            out.append(json, nodes[i].begin, nodes[i].size);
            out += ",\"children\":[";
            self(self, children[i]);
            out += "]}";
        }
    };
    out += "{\"frame\":" + std::to_string(frame) + ",\"completedAtFrame\":" + std::to_string(completedAtFrame) +
           ",\"scenes\":[";
    for (size_t s = 0; s < scenes.size(); ++s) {
        if (s) out += ',';
        out += "{\"name\":";
        AppendString(out, scenes[s]);
        out += ",\"objects\":[";
        writeList(writeList, roots[s]);
        out += "]}";
    }
    out += "],\"objectCount\":" + std::to_string(SortedIds().size()) + "}";
    return out;
}

const std::vector<int>& TreeSnapshot::SortedIds() const {
    std::call_once(sorted_, [this] {
        sortedIds_ = ids;
        std::sort(sortedIds_.begin(), sortedIds_.end());
        sortedIds_.erase(std::unique(sortedIds_.begin(), sortedIds_.end()), sortedIds_.end());
    });
    return sortedIds_;
}

bool TreeSnapshot::Contains(int id) const {
    const auto& sorted = SortedIds();
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

std::unique_ptr<TreeSnapshot> TreeBuilder::Build(const engine::Engine& engine, long long frame) {
    TreeBuilder builder;
    builder.Begin(engine, frame);
    for (;;)
        if (auto done = builder.Continue(SteadyClock::time_point::max(), frame)) return done;
}

}  // namespace inspect
