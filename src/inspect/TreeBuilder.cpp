/*
 * Writes the loaded scenes as JSON text, depth first, with a stack of its own instead of
 * recursion, so that the walk can stop between objects and go on in a later call. listed_ holds
 * the objects and open_ the ranges of it being written; a range is popped as its JSON bracket
 * closes. Begin comes first, then Continue is called until it hands over the tree. The finished
 * snapshot sorts its ids once, on first use, for both Join and Contains.
 */
#include "inspect/TreeBuilder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/inspect/ObjectJson.h"

namespace inspect {

// The slow path of QuotedTypeName, for a type its slot does not hold. The slot may point into
// typeNames_ because an unordered_map does not move its elements when it grows; Begin clears both
// together.
const TreeBuilder::QuotedType& TreeBuilder::FindTypeName(const engine::Component& c) {
    const std::type_info* type = &typeid(c);
    TypeSlot& slot = typeSlots_[(reinterpret_cast<uintptr_t>(type) >> 4) % typeSlots_.size()];
    auto [it, fresh] = typeNames_.try_emplace(type);
    QuotedType& quoted = it->second;
    if (fresh) {
        std::string name = engine::ComponentTypeName(c);
        quoted.text.resize(JsonTextBuffer::StringRoom(name.size()));
        // Cuts the worst-case size to what was written: a plain four-letter name gets 26 bytes and
        // keeps 6, quotes included.
        quoted.text.resize(static_cast<size_t>(WriteJsonString(quoted.text.data(), name) - quoted.text.data()));
        if (quoted.text.size() <= QuotedType::kBlock) std::copy(quoted.text.begin(), quoted.text.end(), quoted.block.begin());
    }
    slot = {type, &quoted};
    return quoted;
}

// [,]{"id":..,"name":..,"activeSelf":..,"active":..,"components":[..],"children":[   (left open
// unless `leaf`: then "children":[]} closes it)
void TreeBuilder::WriteObject(engine::GameObject& go, bool active, bool comma, bool leaf) {
    JsonTextBuffer& out = tree_->scenesJson;
    const std::string& name = go.name();
    const auto& components = go.components();
    // Room for all of it but a type name too long for its block (made when one comes).
    constexpr size_t kPerComponent = QuotedType::kBlock + 1;
    // The fixed parts take at most 100 of the 112 bytes, with the leading comma and a 20-byte id.
    // A four-letter name and two components ask for 112 + 26 + 98 = 236.
    char* at = out.Room(112 + JsonTextBuffer::StringRoom(name.size()) + components.size() * kPerComponent);
    if (comma) *at++ = ',';
    at = WriteLiteral(at, "{\"id\":");
    at = WriteInteger(at, go.GetInstanceID());
    at = WriteLiteral(at, ",\"name\":");
    at = WriteJsonString(at, name);
    at = go.activeSelf() ? WriteLiteral(at, ",\"activeSelf\":true") : WriteLiteral(at, ",\"activeSelf\":false");
    at = active ? WriteLiteral(at, ",\"active\":true,\"components\":[")
                : WriteLiteral(at, ",\"active\":false,\"components\":[");
    bool first = true;
    for (size_t i = 0; i < components.size(); ++i) {
        const engine::Component& c = *components[i];
        if (c.IsDead()) continue;
        const QuotedType& type = QuotedTypeName(c);
        // Decided by `first` and not by the index, since a skipped dead component would otherwise
        // leave a stray comma.
        if (!first) *at++ = ',';
        first = false;
        if (type.text.size() <= QuotedType::kBlock) {
            // Copies 48 bytes whatever the length; after a 6-byte name the next write starts over
            // the 42 spare ones. This is why each component reserves a whole block.
            std::memcpy(at, type.block.data(), QuotedType::kBlock);
            at += type.text.size();
        } else {
            // Room counts from the committed size and may move the buffer, so the text so far is
            // committed first and the old pointer given up. The new room also covers the
            // components left and the closing text.
            out.Commit(at);
            at = WriteBytes(out.Room(type.text.size() + (components.size() - i) * kPerComponent + 20), type.text);
        }
    }
    out.Commit(leaf ? WriteLiteral(at, "],\"children\":[]}") : WriteLiteral(at, "],\"children\":["));
}

void TreeBuilder::Begin(const engine::Engine& engine, long long frame) {
    tree_ = std::make_unique<TreeSnapshot>();
    tree_->frame = frame;
    // About the size of the last tree: the buffers rarely grow under way.
    tree_->scenesJson.Reserve(lastBytes_ + lastBytes_ / 8);
    tree_->ids.reserve(lastObjects_ + lastObjects_ / 8);
    listed_.clear();
    open_.clear();
    sceneRoots_.clear();
    typeNames_.clear();  // a type registered since shows under its new name
    typeSlots_.fill({});
    for (engine::Scene* scene : engine.loadedScenes()) {
        tree_->scenes.push_back(scene->name());
        sceneRoots_.push_back(listed_.size());
        for (engine::GameObject* root : scene->GetRootGameObjects()) listed_.push_back({root, nullptr, root});
    }
    // One entry more than there are scenes, so that each scene's end is the next entry: scenes
    // with 2 and 3 roots give 0, 2, 5.
    sceneRoots_.push_back(listed_.size());
    keptUpTo_ = listed_.size();
    nextScene_ = 0;
    tree_->scenesJson.Append("\"scenes\":[");
    building_ = true;
}

void TreeBuilder::OpenScene(size_t index) {
    const std::string& name = tree_->scenes[index];
    char* at = tree_->scenesJson.Room(24 + JsonTextBuffer::StringRoom(name.size()));
    if (index > 0) *at++ = ',';
    at = WriteLiteral(at, "{\"name\":");
    at = WriteJsonString(at, name);
    tree_->scenesJson.Commit(WriteLiteral(at, ",\"objects\":["));
    open_.push_back({sceneRoots_[index], sceneRoots_[index], sceneRoots_[index + 1], false, OpenList::kUnknown});
}

// Closes an object's children and the object, or a scene's roots and the scene.
void TreeBuilder::CloseList() {
    tree_->scenesJson.Append("]}");
    // A scene's roots stay in listed_, because sceneRoots_ holds indexes into it.
    if (open_.size() > 1) {  // an object's children: their entries are done with
        listed_.resize(open_.back().begin);
        // Objects listed later at these indexes are new and must be kept afresh.
        keptUpTo_ = std::min(keptUpTo_, listed_.size());
    }
    open_.pop_back();
}

void TreeBuilder::KeepListed() {
    // Starts past the entries kept by earlier slices: their plain pointers may be stale by now.
    for (size_t i = keptUpTo_; i < listed_.size(); ++i) listed_[i].kept = listed_[i].object;
    keptUpTo_ = listed_.size();
}

std::unique_ptr<TreeSnapshot> TreeBuilder::Continue(SteadyClock::time_point deadline, long long frame,
                                                    ClockRead now) {
    lastSlice_ = 0;
    if (!building_) return nullptr;
    // Built in one go, nothing can change under way: no clock to read.
    const bool timed = deadline != SteadyClock::time_point::max();
    // The game ran since the last slice: what it knew of the open lists' owners may be stale.
    for (OpenList& list : open_) list.active = OpenList::kUnknown;
    for (;;) {
        if (open_.empty()) {
            // Without any scene sceneRoots_ is just {0}, so this holds at once and the tree is an
            // empty array.
            if (nextScene_ + 1 == sceneRoots_.size()) return Finish(frame);
            OpenScene(nextScene_++);
            continue;
        }
        OpenList& list = open_.back();
        if (list.next == list.end) {
            CloseList();
            continue;
        }
        // Tested before list.next advances, so the next call resumes at this very object.
        if (timed && lastSlice_ > 0 && now() >= deadline) {
            KeepListed();
            return nullptr;
        }
        const Listed& item = listed_[list.next++];
        // Destroyed, or moved since it was listed: its new parent lists it, if that one is still to come.
        if (item.kept.destroyed() || item.object->Parent() != item.parent) continue;
        engine::GameObject& go = *item.object;
        // Within a slice the parent's known state and the object's own flag are enough; otherwise
        // the hierarchy is asked.
        const bool active = list.active == OpenList::kUnknown ? go.activeInHierarchy()
                                                              : list.active == OpenList::kActive && go.activeSelf();
        const auto& children = go.children();
        WriteObject(go, active, list.any, children.empty());
        // Must come before open_ grows below, which can move its elements and leave `list`
        // dangling.
        list.any = true;
        tree_->ids.push_back(go.GetInstanceID());
        ++lastSlice_;
        if (children.empty()) continue;  // closed already
        const size_t begin = listed_.size();
        // If all the children are dead the range is empty, and CloseList still closes the brackets
        // that WriteObject left open.
        for (const auto& child : children)
            if (!child->IsDead()) listed_.push_back({child.get(), &go, {}});
        open_.push_back({begin, begin, listed_.size(), false, active ? OpenList::kActive : OpenList::kInactive});
    }
}

std::unique_ptr<TreeSnapshot> TreeBuilder::Finish(long long frame) {
    tree_->scenesJson.Append("]");
    tree_->completedAtFrame = frame;
    building_ = false;
    listed_.clear();
    sceneRoots_.clear();
    keptUpTo_ = 0;
    // Both sizes are read before the tree is moved out, and guide the next Begin's reservations.
    lastBytes_ = tree_->scenesJson.size();
    lastObjects_ = tree_->ids.size();
    return std::move(tree_);
}

std::string TreeSnapshot::Join() const {
    std::string out;
    out.reserve(scenesJson.size() + 96);
    out += "{\"frame\":" + std::to_string(frame) + ",\"completedAtFrame\":" + std::to_string(completedAtFrame) + ",";
    out += scenesJson.view();
    // Counts distinct ids: an object moved after it was written can be written again, and ids 5,
    // 9, 5 count as 2.
    out += ",\"objectCount\":" + std::to_string(SortedIds().size()) + "}";
    return out;
}

const std::vector<int>& TreeSnapshot::SortedIds() const {
    // Concurrent first callers wait for one sort; ids itself keeps the written order.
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
