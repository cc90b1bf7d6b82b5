#pragma once
// What the publisher's services put on screen, drawn over the game: a full-screen ad with its countdown and
// its skip or close button, the banner along the bottom, and the store's review dialog.
#include "platform/math/Math.h"

namespace AdOverlay {
// Between ImGui's NewFrame and Render.
void Draw(Vec2 screen);
}
