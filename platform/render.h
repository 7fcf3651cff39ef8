#pragma once
// The desktop window: the scenes and pages drawn with OpenGL through SDL, input from the mouse,
// touch, keyboard and game controllers, sound through SDL audio, and PNG screenshots. Only the
// executables use it; SDL and OpenGL stay inside platform/render/.

#include "platform/engine/UiLayout.h"
#include "platform/render/PngWriter.h"
#include "platform/render/WindowFrontEnd.h"
