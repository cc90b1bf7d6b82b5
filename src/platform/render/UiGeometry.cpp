#include "platform/render/UiGeometry.h"

#include <algorithm>
#include <cmath>

ImVec2 UiQuad::Min() const {
  return {std::min({bl.x, tl.x, tr.x, br.x}), std::min({bl.y, tl.y, tr.y, br.y})};
}
ImVec2 UiQuad::Max() const {
  return {std::max({bl.x, tl.x, tr.x, br.x}), std::max({bl.y, tl.y, tr.y, br.y})};
}
float UiQuad::Width() const { return std::hypot(br.x - bl.x, br.y - bl.y); }
float UiQuad::Height() const { return std::hypot(tl.x - bl.x, tl.y - bl.y); }
bool UiQuad::Drawable() const {
  for (const ImVec2& p : {bl, tl, tr, br})
    if (!(std::fabs(p.x) <= kMaxUiCoordinate && std::fabs(p.y) <= kMaxUiCoordinate)) return false;  // NaN fails too
  return true;
}

void FillFan(ImDrawList* dl, ImVec2 centre, const std::vector<ImVec2>& rim, ImU32 color) {
  if (rim.size() < 2) return;
  int n = static_cast<int>(rim.size());
  ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  dl->PrimReserve((n - 1) * 3, n + 1);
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
    auto a = static_cast<ImDrawIdx>(base + 2 * i);
    ImDrawIdx idx[6] = {a, static_cast<ImDrawIdx>(a + 1), static_cast<ImDrawIdx>(a + 3), a, static_cast<ImDrawIdx>(a + 3),
                        static_cast<ImDrawIdx>(a + 2)};
    for (ImDrawIdx k : idx) dl->PrimWriteIdx(k);
  }
}
