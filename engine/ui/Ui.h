#pragma once

// The interface toolkit in one include.
//
// Put a Canvas on a root object, then one object per element under it, each with a
// Widget (where it is) and what it shows: Text, Image or Slider. Controls are Button
// (onClick) and PointerArea (onDown, onDrag, onUp, each handed the pointer position).
// Pointer input goes through the world's UiService:
//
//   auto& ui = world.GetService<engine::UiService>();
//   ui.SetScreenSize({540, 960});
//   ui.PointerDown({270, 100}); ui.Drag({300, 120}); ui.PointerUp({300, 120});

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerArea.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiService.h"
#include "engine/ui/Widget.h"
