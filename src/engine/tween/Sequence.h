#pragma once
// A timeline of tweens, pauses and callbacks played as one tween. Appended items go at the end
// of the timeline; inserted callbacks sit at a time of their own (and lengthen the timeline if
// they lie beyond its end). A callback fires on the frame the sequence's time reaches it, a tween plays
// in its slot; both in timeline order, and both again on every loop (backwards on yoyo passes).
//
// The sequence's ease (Linear unless set), time scale and clock govern the whole timeline;
// the tweens in it keep their own ease and loops but not their own time scale or clock.
// Items are added before the sequence starts.
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence final : public TweenOf<Sequence> {
public:
    Sequence();

    // A tween that has not started and loops a finite number of times; it leaves the manager's
    // own list and plays only as part of this sequence. Settings that change its length (duration,
    // loops) belong before this call.
    Sequence& Append(std::shared_ptr<Tween> tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float time, std::function<void()> fn);

    // Length of the timeline (one pass).
    float length() const { return duration(); }
    size_t itemCount() const { return items_.size(); }

protected:
    void Render(float t, float eased, bool forward) override;
    void OnPassBegin(int64_t pass, bool restart) override;

private:
    struct Item {
        double start;
        double length;
        std::shared_ptr<Tween> tween;   // or
        std::function<void()> callback;
    };
    void Insert(Item item);
    void PlayChild(Item& item, double now);

    std::vector<Item> items_;  // in order of start time; equal times in the order added
    double last_ = -1;         // timeline position shown last; -1 before the pass's first frame
};

}  // namespace engine
