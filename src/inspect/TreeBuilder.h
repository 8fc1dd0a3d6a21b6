#pragma once
// The scene tree of a running engine, built in slices so that no frame pays for a large scene at
// once: Begin takes the roots of the loaded scenes, each Continue writes the nodes of as many
// objects as its time allows and lists their children for the next ones. An object destroyed
// before its turn is left out (its children with it); one made meanwhile may be in this tree or
// wait for the next. The nodes are joined into one document later, by whoever reads it.
// Nodes are written straight as JSON text: a tree of thousands of objects costs the frames a
// fraction of what building a JSON document and writing it out would.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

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
    // Writes nodes until `deadline` (at least one per call), each object's children listed as it
    // is written; the finished tree once there is none left.
    std::unique_ptr<TreeSnapshot> Continue(SteadyClock::time_point deadline, long long frame);
    // The whole tree at once (tests, benchmarks).
    static std::unique_ptr<TreeSnapshot> Build(const engine::Engine& engine, long long frame);

private:
    void AppendNode(std::string& out, const engine::GameObject& go);
    const std::string& QuotedTypeName(const engine::Component& c);

    bool building_ = false;
    std::vector<engine::Ref<engine::GameObject>> objects_;  // parallel to tree_.nodes
    std::unique_ptr<TreeSnapshot> tree_;
    size_t next_ = 0;
    size_t lastBytes_ = 0, lastNodes_ = 0;  // of the last tree finished
    std::unordered_map<const std::type_info*, std::string> typeNames_;  // quoted, as in the JSON
};

}  // namespace inspect
