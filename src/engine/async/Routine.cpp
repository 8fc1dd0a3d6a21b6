#include "engine/async/Routine.h"

#include "engine/core/Log.h"

namespace engine {

void ReportRoutineException(std::exception_ptr e) {
    // A failing routine simply ends; its error reaches the log.
    Log::Exception(e);
}

}  // namespace engine
