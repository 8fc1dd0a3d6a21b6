/*
 * Registers the UI's component types under the names content uses, then hands over the function
 * that registers its script classes. The shared bases Selectable, Graphic and LayoutGroup are not
 * in this list but are script classes in RegisterUiLua. Button and Text are also registered by
 * RegisterUiControls, so a renamed type has to change in both places.
 */
#include "engine/ui/UiModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Registrations.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void RegisterUiModule() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<GraphicRaycaster>("GraphicRaycaster");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.Register<Slider>("Slider");
    registry.Register<Toggle>("Toggle");
    registry.Register<ToggleGroup>("ToggleGroup");
    registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.Register<GridLayoutGroup>("GridLayoutGroup");
    registry.Register<LayoutElement>("LayoutElement");
    registry.Register<ContentSizeFitter>("ContentSizeFitter");
    registry.Register<EventSystem>("EventSystem");
    // Only the address is passed, because RegisterUiLua needs a lua::Registry and there is none
    // here.
    lua::AddRegistration("ui", &RegisterUiLua);
}

}  // namespace engine
