#pragma once
// The scene tree of a running engine, built in slices so that no frame pays for a large scene at
// once: Begin lists every object of the loaded scenes (pointers only), each Continue writes the
// tree nodes of as many listed objects as its time allows, and the last one assembles the tree.
// An object destroyed before its turn is left out; one made after Begin waits for the next tree.
// Nodes are written straight as JSON text: a tree of thousands of objects costs the frames a
// fraction of what building a JSON document and writing it out would.
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "inspect/InspectorState.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace inspect {

class TreeBuilder {
public:
    bool building() const { return building_; }
    // Lists the objects of `engine`'s loaded scenes; `frame` is the frame the tree starts at.
    void Begin(const engine::Engine& engine, long long frame);
    // Writes nodes until `deadline` (at least one per call); the finished tree once every listed
    // object is written.
    std::optional<TreeSnapshot> Continue(SteadyClock::time_point deadline, long long frame);
    // The whole tree at once (tests, benchmarks).
    static TreeSnapshot Build(const engine::Engine& engine, long long frame);

private:
    struct Entry {
        engine::Ref<engine::GameObject> object;
        int parent;  // index in entries_, -1 for a root
        int scene;   // index in scenes_
        std::string node;  // the node's JSON object, open: its children follow
        int id = 0;
        bool written = false;
    };
    void List(const engine::GameObject* go, int parent, int scene);
    TreeSnapshot Assemble(long long frame);

    bool building_ = false;
    long long startFrame_ = 0;
    std::vector<std::string> scenes_;
    std::vector<Entry> entries_;
    size_t next_ = 0;
};

}  // namespace inspect
