/*
 * Defines the shared values and registers their common Reset during static initialisation.
 */
#include "launch/GlobalVariable.h"

#include "util/ProcessWide.h"

engine::lua::Table GlobalVariable::SelectedLevelTb;
int GlobalVariable::resultOperateState = 0;
int GlobalVariable::openHomeWay = 0;
int GlobalVariable::CityTimeType = 0;

// Repeats the defaults given above, so a change to one must be made in both places.
void GlobalVariable::Reset() {
    SelectedLevelTb = {};
    resultOperateState = 0;
    openHomeWay = 0;
    CityTimeType = 0;
}

// Reset between engines in one process (util/ProcessWide.h).
namespace {
[[maybe_unused]] const bool kProcessWideReset = Framework::Utilities::ProcessWide::Register("GlobalVariable", &GlobalVariable::Reset);
}  // namespace
