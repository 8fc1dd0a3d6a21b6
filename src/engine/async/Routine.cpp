#include "engine/async/Routine.h"

#include "engine/async/Cancellation.h"
#include "engine/async/FrameLoop.h"

namespace engine {

void ReportRoutineException(std::exception_ptr e) {
    // A failing routine simply ends; its error reaches the log. One that awaited a cancelled
    // task ends quietly.
    try {
        std::rethrow_exception(e);
    } catch (const TaskCancelled&) {
    } catch (...) {
        ReportFailure(std::current_exception());
    }
}

}  // namespace engine
