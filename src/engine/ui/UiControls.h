#pragma once
// Registers the UI controls (Button, Text) with the component registry, so content can place
// them. Calling it again is harmless.
namespace engine {

void RegisterUiControls();

}  // namespace engine
