/*
 * Makes Button and Text known to the component registry under the names content uses for them.
 */
#include "engine/ui/UiControls.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiControls() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<Button>("Button");
    registry.Register<Text>("Text");
}

}  // namespace engine
