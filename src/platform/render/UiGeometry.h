#pragma once
// UI rectangles on screen in ImGui's coordinates (pixels, origin top left, y down), kept as four corners so
// rotated and scaled elements keep their shape. (u, v) runs over a quad from the bottom left (0, 0) to the top
// right (1, 1), the way the UI lays out.
#include <vector>

#include <imgui.h>

struct UiQuad {
  ImVec2 bl, tl, tr, br;

  ImVec2 At(float u, float v) const {
    ImVec2 b{bl.x + (br.x - bl.x) * u, bl.y + (br.y - bl.y) * u};
    ImVec2 t{tl.x + (tr.x - tl.x) * u, tl.y + (tr.y - tl.y) * u};
    return {b.x + (t.x - b.x) * v, b.y + (t.y - b.y) * v};
  }
  // The part from (u0, v0) to (u1, v1).
  UiQuad Sub(float u0, float v0, float u1, float v1) const { return {At(u0, v0), At(u0, v1), At(u1, v1), At(u1, v0)}; }
  ImVec2 Min() const;
  ImVec2 Max() const;
  float Width() const;   // along the bottom edge
  float Height() const;  // along the left edge
  // Finite and within kMaxUiCoordinate of the origin. A quad beyond that comes from a broken value (NaN,
  // infinity, a runaway scale), not from a layout, and would only put garbage triangles on screen.
  bool Drawable() const;
};

constexpr float kMaxUiCoordinate = 1e6f;

// An axis-aligned box on screen.
struct UiBox {
  ImVec2 min, max;
  bool Overlaps(const UiBox& o) const { return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y; }
};
// The move that takes `box` out of every one of `areas`: for each area it overlaps, in turn, the shortest move
// along one axis that keeps it on a screen of `screen` pixels (the shortest of all when none does). (0, 0) when it
// overlaps none. At most one move per area, so areas that push it back and forth cannot loop.
ImVec2 MoveOutOf(UiBox box, const std::vector<UiBox>& areas, ImVec2 screen);

// Solid shapes without anti-aliased seams between their pieces (pie and ring sectors are made of many).
// A fan from `centre` through `rim` (any star-shaped outline, convex or not).
void FillFan(ImDrawList* dl, ImVec2 centre, const std::vector<ImVec2>& rim, ImU32 color);
// The band between two outlines of equal length.
void FillStrip(ImDrawList* dl, const std::vector<ImVec2>& inner, const std::vector<ImVec2>& outer, ImU32 color);
