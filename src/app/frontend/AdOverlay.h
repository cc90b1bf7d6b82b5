#pragma once
// What the publisher's services put on screen, drawn over the game: a full-screen ad with its countdown and
// its skip or close button, the banner along the bottom, and the store's review dialog.
#include "platform/math/Math.h"

namespace AdOverlay {
// Between ImGui's NewFrame and Render. Under the pause menu (`underMenu`) the ad and the dialog are drawn
// without their buttons, which raise themselves every frame and would take the menu's clicks.
void Draw(Vec2 screen, bool underMenu = false);
// Escape (true) or Return (false) pressed with no menu open: the review dialog closes with either ("Not now");
// an ad's skip or close button, while it shows, takes Return. True when the key was used.
bool CloseWithKey(bool escape);
}
