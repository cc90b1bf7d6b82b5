#pragma once
// Named procedural icons for the UI's sprites: simple shapes in distinct colours, tinted by the image's colour
// (the tint multiplies, as sprite colours do). An unknown name gets a rounded tile in a colour of its own
// (from the name) with its first letter, so two different icons never look the same.
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/UiGeometry.h"

struct ImDrawList;
struct ImFont;

void DrawIcon(ImDrawList* dl, ImFont* font, const std::string& name, const UiQuad& q, const Color& tint);
// The outline a radial fill of the sprite sweeps: ring sprites fill a ring sector, round ones a pie, every
// other sprite (and none) a square pie.
enum class RadialShape { Square, Disc, Ring };
RadialShape RadialShapeOf(const std::string& spriteName);
// The names drawn by their own shapes.
const std::vector<std::string>& KnownIcons();
// Colour as ImGui packs it, alpha included.
unsigned int PackColor(const Color& c);
