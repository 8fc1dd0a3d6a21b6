#pragma once
// The scene tree of a running engine, built in slices so that no frame pays for a large scene at
// once: Begin takes the roots of the loaded scenes, each Continue writes as many objects as its
// time allows, depth first, each object's children listed as it is written. An object destroyed
// before its turn is left out (its children with it), one moved to another parent meanwhile is
// written where it is found first or waits for the next tree, one made meanwhile may be in this
// tree or wait for the next. Built in one go, the tree is the scenes as they are at that moment.
//
// The document is written straight as JSON text, in its final order, into one buffer: a tree of
// thousands of objects costs a fraction of what building a JSON document and writing it out
// would, and nothing is left to rearrange once the last object is written.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "inspect/InspectorState.h"

namespace engine {
class Component;
class Engine;
class GameObject;
}  // namespace engine

namespace inspect {

class TreeBuilder {
public:
    bool building() const { return building_; }
    // Starts a tree of `engine`'s loaded scenes at their roots; `frame` is the frame it starts at.
    void Begin(const engine::Engine& engine, long long frame);
    // Writes objects until `deadline` as `now` reads it (at least one per call; the clock is read
    // after each); the finished tree once there is none left (`frame`: the frame it ends at).
    std::unique_ptr<TreeSnapshot> Continue(SteadyClock::time_point deadline, long long frame,
                                           ClockRead now = &SteadyClock::now);
    // The objects the last Continue wrote.
    size_t lastSlice() const { return lastSlice_; }
    // The whole tree at once (tests, benchmarks).
    static std::unique_ptr<TreeSnapshot> Build(const engine::Engine& engine, long long frame);

private:
    // An object listed to be written. Within the slice that listed it nothing can destroy it, so
    // it is followed by pointer; an object still listed when its slice ends is kept by reference
    // (KeepListed) and left out if the game destroys it before its turn.
    struct Listed {
        engine::GameObject* object;
        const engine::GameObject* parent;  // its parent when it was listed (null: a root)
        engine::Ref<engine::GameObject> kept;
    };
    // A list being written, listed_[next, end): a scene's roots (the first list open) or the
    // children of the object written last at the level above.
    struct OpenList {
        size_t begin, next, end;
        bool any;  // an object of it written already (the next one follows a comma)
        // Whether the object the list belongs to is active in the hierarchy, known while the slice
        // that wrote it runs (the game may change it before the next); a scene's roots have none.
        enum Activity : signed char { kUnknown = -1, kInactive = 0, kActive = 1 } active;
    };
    // A component type's name as a JSON string. A short one is also kept in a block of fixed
    // size, copied whole (a few moves, no call) and the end set after it.
    struct QuotedType {
        static constexpr size_t kBlock = 48;
        std::string text;
        std::array<char, kBlock> block{};
    };
    struct TypeSlot {
        const std::type_info* type = nullptr;
        const QuotedType* quoted = nullptr;
    };

    void OpenScene(size_t index);
    void CloseList();
    void WriteObject(engine::GameObject& go, bool active, bool comma, bool leaf);
    void KeepListed();
    std::unique_ptr<TreeSnapshot> Finish(long long frame);
    const QuotedType& QuotedTypeName(const engine::Component& c) {
        const std::type_info* type = &typeid(c);
        const TypeSlot& slot = typeSlots_[(reinterpret_cast<uintptr_t>(type) >> 4) % typeSlots_.size()];
        return slot.type == type ? *slot.quoted : FindTypeName(c);
    }
    const QuotedType& FindTypeName(const engine::Component& c);

    bool building_ = false;
    std::unique_ptr<TreeSnapshot> tree_;
    std::vector<Listed> listed_;  // the scenes' roots, then a stack of the open lists' objects
    size_t keptUpTo_ = 0;         // listed_[0, keptUpTo_) are kept by reference
    std::vector<OpenList> open_;
    std::vector<size_t> sceneRoots_;  // where each scene's roots begin in listed_, and where the last ends
    size_t nextScene_ = 0;
    size_t lastSlice_ = 0;
    size_t lastBytes_ = 0, lastObjects_ = 0;  // of the last tree finished
    // Component type names as JSON strings, for each type met in this tree: looking a name up
    // (and demangling one not registered) costs more than writing the rest of a node. The slots
    // find most types without hashing.
    std::unordered_map<const std::type_info*, QuotedType> typeNames_;
    std::array<TypeSlot, 256> typeSlots_{};
};

}  // namespace inspect
