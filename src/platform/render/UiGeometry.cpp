/*
 * Measures UI quads, moves a box clear of occupied areas and writes filled shapes straight into an
 * ImGui draw list. The fill functions reserve an exact number of indices and vertices, then must
 * write just that many.
 */
#include "platform/render/UiGeometry.h"

#include <algorithm>
#include <cmath>

ImVec2 UiQuad::Min() const {
  return {std::min({bl.x, tl.x, tr.x, br.x}), std::min({bl.y, tl.y, tr.y, br.y})};
}
ImVec2 UiQuad::Max() const {
  return {std::max({bl.x, tl.x, tr.x, br.x}), std::max({bl.y, tl.y, tr.y, br.y})};
}
// Measured along the bottom edge, so a rotated quad keeps its true width, unlike the extent
// between Min and Max.
float UiQuad::Width() const { return std::hypot(br.x - bl.x, br.y - bl.y); }
float UiQuad::Height() const { return std::hypot(tl.x - bl.x, tl.y - bl.y); }
bool UiQuad::Drawable() const {
  for (const ImVec2& p : {bl, tl, tr, br})
    if (!(std::fabs(p.x) <= kMaxUiCoordinate && std::fabs(p.y) <= kMaxUiCoordinate)) return false;  // NaN fails too
  return true;
}

ImVec2 MoveOutOf(UiBox box, const std::vector<UiBox>& areas, ImVec2 screen) {
  ImVec2 total{0, 0};
  // Leaving one area can push the box into another, so the search repeats. Capping the passes at
  // the number of areas ends it even if two areas push the box back and forth.
  for (size_t pass = 0; pass < areas.size(); ++pass) {
    const UiBox* hit = nullptr;
    for (const UiBox& a : areas)
      if (box.Overlaps(a)) {
        hit = &a;
        break;
      }
    if (!hit) break;
    const ImVec2 moves[4] = {{0, hit->max.y - box.min.y},   // down
                             {0, hit->min.y - box.max.y},   // up
                             {hit->max.x - box.min.x, 0},   // right
                             {hit->min.x - box.max.x, 0}};  // left
    auto onScreen = [&](ImVec2 m) {
      return box.min.x + m.x >= 0 && box.min.y + m.y >= 0 && box.max.x + m.x <= screen.x && box.max.y + m.y <= screen.y;
    };
    auto length = [](ImVec2 m) { return std::fabs(m.x) + std::fabs(m.y); };
    const ImVec2* best = nullptr;
    // The shortest move that stays on screen wins, and ties go to the earlier entry. On a 200 x
    // 200 screen, a box (10,10)-(30,30) over an area (0,0)-(100,20) can go down 10 or right 90, so
    // it goes down.
    for (const ImVec2& m : moves)
      if (onScreen(m) && (!best || length(m) < length(*best))) best = &m;
    // No move stays on screen: take the shortest anyway, as leaving the area matters more here.
    if (!best)
      for (const ImVec2& m : moves)
        if (!best || length(m) < length(*best)) best = &m;
    box.min = {box.min.x + best->x, box.min.y + best->y};
    box.max = {box.max.x + best->x, box.max.y + best->y};
    total = {total.x + best->x, total.y + best->y};
  }
  return total;
}

// The fan stays open: for a full circle the caller repeats the first rim point at the end. Four
// rim points give 3 triangles from 5 vertices.
void FillFan(ImDrawList* dl, ImVec2 centre, const std::vector<ImVec2>& rim, ImU32 color) {
  if (rim.size() < 2) return;
  int n = static_cast<int>(rim.size());
  ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  dl->PrimReserve((n - 1) * 3, n + 1);
  // Read after PrimReserve, which may restart the vertex numbering, and before PrimWriteVtx, which
  // advances it.
  auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
  dl->PrimWriteVtx(centre, uv, color);
  for (const ImVec2& p : rim) dl->PrimWriteVtx(p, uv, color);
  for (int i = 0; i + 1 < n; ++i) {
    dl->PrimWriteIdx(base);
    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
  }
}

void FillStrip(ImDrawList* dl, const std::vector<ImVec2>& inner, const std::vector<ImVec2>& outer, ImU32 color) {
  int n = static_cast<int>(std::min(inner.size(), outer.size()));
  if (n < 2) return;
  ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  dl->PrimReserve((n - 1) * 6, n * 2);
  auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
  for (int i = 0; i < n; ++i) {
    dl->PrimWriteVtx(inner[static_cast<size_t>(i)], uv, color);
    dl->PrimWriteVtx(outer[static_cast<size_t>(i)], uv, color);
  }
  for (int i = 0; i + 1 < n; ++i) {
    // Inner points have even offsets and outer ones odd. For i = 1 the triangles are base + (2, 3,
    // 5) and base + (2, 5, 4).
    auto a = static_cast<ImDrawIdx>(base + 2 * i);
    ImDrawIdx idx[6] = {a, static_cast<ImDrawIdx>(a + 1), static_cast<ImDrawIdx>(a + 3), a, static_cast<ImDrawIdx>(a + 3),
                        static_cast<ImDrawIdx>(a + 2)};
    for (ImDrawIdx k : idx) dl->PrimWriteIdx(k);
  }
}
