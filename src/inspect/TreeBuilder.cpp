#include "inspect/TreeBuilder.h"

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

// {"id":..,"name":..,"activeSelf":..,"active":..,"components":[..]  (left open)
void AppendNode(std::string& out, const engine::GameObject& go) {
    out += "{\"id\":" + std::to_string(go.GetInstanceID()) + ",\"name\":";
    AppendString(out, go.name());
    out += go.activeSelf() ? ",\"activeSelf\":true" : ",\"activeSelf\":false";
    out += go.activeInHierarchy() ? ",\"active\":true,\"components\":[" : ",\"active\":false,\"components\":[";
    bool first = true;
    for (const auto& c : go.components()) {
        if (c->IsDead()) continue;
        if (!first) out += ',';
        first = false;
        AppendString(out, engine::ComponentTypeName(*c));
    }
    out += ']';
}

}  // namespace

void TreeBuilder::List(const engine::GameObject* go, int parent, int scene) {
    if (go->IsDead()) return;
    int self = static_cast<int>(entries_.size());
    entries_.push_back({engine::Ref<engine::GameObject>(const_cast<engine::GameObject*>(go)), parent, scene, {}, false});
    for (const auto& child : go->children()) List(child.get(), self, scene);
}

void TreeBuilder::Begin(const engine::Engine& engine, long long frame) {
    entries_.clear();
    scenes_.clear();
    next_ = 0;
    startFrame_ = frame;
    for (engine::Scene* scene : engine.loadedScenes()) {
        int index = static_cast<int>(scenes_.size());
        scenes_.push_back(scene->name());
        for (engine::GameObject* root : scene->GetRootGameObjects()) List(root, -1, index);
    }
    building_ = true;
}

std::optional<TreeSnapshot> TreeBuilder::Continue(SteadyClock::time_point deadline, long long frame) {
    if (!building_) return std::nullopt;
    do {
        if (next_ == entries_.size()) {
            building_ = false;
            return Assemble(frame);
        }
        Entry& e = entries_[next_++];
        if (engine::GameObject* go = e.object.get()) {
            AppendNode(e.node, *go);
            e.id = go->GetInstanceID();
            e.written = true;
        }
    } while (SteadyClock::now() < deadline);
    return std::nullopt;
}

TreeSnapshot TreeBuilder::Assemble(long long frame) {
    TreeSnapshot snapshot;
    std::vector<std::vector<int>> children(entries_.size());
    std::vector<std::vector<int>> roots(scenes_.size());
    size_t bytes = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        (e.parent < 0 ? roots[e.scene] : children[e.parent]).push_back(static_cast<int>(i));
        bytes += e.node.size() + 16;
    }
    std::string& out = snapshot.text;
    out.reserve(bytes + 256);
    // Depth first; an object left out takes its children with it (they went with it).
    auto write = [&](auto& self, int i) -> void {
        Entry& e = entries_[i];
        snapshot.ids.insert(e.id);
        out += e.node;
        out += ",\"children\":[";
        bool first = true;
        for (int c : children[i]) {
            if (!entries_[c].written) continue;
            if (!first) out += ',';
            first = false;
            self(self, c);
        }
        out += "]}";
    };
    out += "{\"frame\":" + std::to_string(startFrame_) + ",\"completedAtFrame\":" + std::to_string(frame) + ",\"scenes\":[";
    for (size_t s = 0; s < scenes_.size(); ++s) {
        if (s) out += ',';
        out += "{\"name\":";
        AppendString(out, scenes_[s]);
        out += ",\"objects\":[";
        bool first = true;
        for (int r : roots[s]) {
            if (!entries_[r].written) continue;
            if (!first) out += ',';
            first = false;
            write(write, r);
        }
        out += "]}";
    }
    out += "],\"objectCount\":" + std::to_string(snapshot.ids.size()) + "}";
    entries_.clear();
    return snapshot;
}

TreeSnapshot TreeBuilder::Build(const engine::Engine& engine, long long frame) {
    TreeBuilder builder;
    builder.Begin(engine, frame);
    for (;;)
        if (auto done = builder.Continue(SteadyClock::time_point::max(), frame)) return std::move(*done);
}

}  // namespace inspect
