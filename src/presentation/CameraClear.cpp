/*
 * Wipes colour to black on enable; false leaves depth alone.
 */
#include "presentation/CameraClear.h"

#include "engine/render/GL.h"

void CameraClear::OnEnable() { engine::GL::Clear(false, true, engine::Color::black()); }
