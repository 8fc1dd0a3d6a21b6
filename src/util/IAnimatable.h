#pragma once

namespace Framework::Utilities {

// Something the timer service advances by one frame at a time.
class IAnimatable {
public:
    virtual ~IAnimatable() = default;
    virtual void AdvanceTime() = 0;
};

}  // namespace Framework::Utilities
