/*
 * Turns the scene's active UI into ImGui draw calls, repainting all of it in each Paint call. A
 * first walk over the hierarchy collects the roots to draw and the screen areas that signs must
 * avoid; world signs are then painted far to near, and the screen canvases over them. Each root
 * gets a Mapping from layout space to pixels, which the recursive painting hands down to images
 * and texts together with the accumulated alpha. The draw list, font, view and screen size are
 * members that Paint sets first, so the private methods work only within a Paint call.
 */
#include "platform/render/UiPainter.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "platform/mesh/KeepInSight.h"
#include "platform/render/Icons.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SignFreeArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiQueries.h"

namespace {
Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Outline of the unit square seen from its centre, from angle a0 to a1 (degrees, counter-clockwise from +u).
std::vector<ImVec2> SquareRim(const UiQuad& q, float a0, float a1) {
  std::vector<float> angles;
  // Pieces of at most 6 degrees, and at least two for a sliver: a quarter turn gives 90 / 6 + 1 =
  // 16 pieces of about 5.6 degrees.
  int n = std::max(2, static_cast<int>(std::fabs(a1 - a0) / 6.0f) + 1);
  for (int i = 0; i <= n; ++i) angles.push_back(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n));
  // The corners inside the sweep keep the square square.
  float lo = std::min(a0, a1), hi = std::max(a0, a1);
  for (float c = -315; c <= 720; c += 90)
    if (c > lo && c < hi) angles.push_back(c);
  // The corners were appended at the end, so sorting puts them in their place; a clockwise sweep
  // is then turned round to run from a0 to a1 again.
  std::sort(angles.begin(), angles.end());
  if (a1 < a0) std::reverse(angles.begin(), angles.end());
  std::vector<ImVec2> rim;
  for (float a : angles) {
    float du = std::cos(a * kDeg2Rad), dv = std::sin(a * kDeg2Rad);
    // Stretches the direction until its longer component is 0.5, which lands on the square's edge:
    // at 45 degrees both components are 0.707, k is 0.707 and the point is the corner (1, 1); at 0
    // degrees k is 0.5 and the point is (1, 0.5).
    float k = 0.5f / std::max(std::fabs(du), std::fabs(dv));
    rim.push_back(q.At(0.5f + du * k, 0.5f + dv * k));
  }
  return rim;
}

// Points on a circle about the quad's centre, with `r` as a share of its sides, so 0.5 touches
// them and an oblong quad gives an ellipse. The number of points depends on the angles alone: two
// rims over the same sweep match point for point, as FillStrip requires.
std::vector<ImVec2> CircleRim(const UiQuad& q, float r, float a0, float a1) {
  std::vector<ImVec2> rim;
  int n = std::max(2, static_cast<int>(std::fabs(a1 - a0) / 6.0f) + 1);
  for (int i = 0; i <= n; ++i) {
    float a = (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n)) * kDeg2Rad;
    rim.push_back(q.At(0.5f + std::cos(a) * r, 0.5f + std::sin(a) * r));
  }
  return rim;
}

// The largest centred square within the quad, measured along its own edges so that it also holds
// for rotated ones. With 200 by 100 pixels k is (1 - 0.5) * 0.5 = 0.25, which keeps u from 0.25 to
// 0.75. An empty quad is returned as it is, before the division.
UiQuad Square(const UiQuad& q) {
  float w = q.Width(), h = q.Height();
  if (w <= 0 || h <= 0) return q;
  if (w > h) {
    float k = (1 - h / w) * 0.5f;
    return q.Sub(k, 0, 1 - k, 1);
  }
  float k = (1 - w / h) * 0.5f;
  return q.Sub(0, k, 1, 1 - k);
}
}  // namespace

ImVec2 UiPainter::Mapping::operator()(const Vec3& p) const {
  if (!world) return {p.x, screenHeight - p.y};
  // Going through the root's inverse removes its position, rotation and scale; only the scale is
  // put back below. The root's rotation and the depth l.z are dropped, which is what makes the
  // sign face the camera.
  Vec3 l = rootInverse.MultiplyPoint(p);
  return {anchor.x + l.x * rootScale.x * pixelsPerUnit, anchor.y - l.y * rootScale.y * pixelsPerUnit};
}

std::string UiPainter::PlainText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<' && i + 1 < text.size()) {
      char c = text[i + 1];
      // A '<' counts as a tag only before a letter, '/' or '#', so "a < b" keeps its sign while
      // "<b>Hi</b>" becomes "Hi".
      if (std::isalpha(static_cast<unsigned char>(c)) || c == '/' || c == '#') {
        // A tag ends at the first '>' before any other '<'. Stopping at the next '<' keeps a long text full of
        // '<' linear instead of searching the rest of it from each one.
        size_t close = text.find_first_of("<>", i + 1);
        if (close != std::string::npos && text[close] == '>') {
          i = close;
          continue;
        }
      }
    }
    out += text[i];
  }
  return out;
}

std::vector<std::string> UiPainter::WrapLines(ImFont* font, float px, const std::string& text, float wrapWidth) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The `<=` lets an empty text give one empty line and a final newline give a last empty one:
  // "a\n" yields "a" and "". The loop ends at the break once no newline is left.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!font || wrapWidth <= 0 || para.empty()) {
      lines.push_back(para);
    } else {
      float scale = px / font->FontSize;
      const char* s = para.c_str();
      const char* end = s + para.size();
      while (s < end) {
        const char* brk = font->CalcWordWrapPositionA(scale, s, end, wrapWidth);
        if (brk == s) {
          // A letter wider than the box still moves on, by a whole UTF-8 sequence.
          do ++brk;
          while (brk < end && (static_cast<unsigned char>(*brk) & 0xC0) == 0x80);
        }
        std::string line(s, brk);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
        // Spaces at a wrap are dropped on both sides of it, so they neither shift an aligned line
        // nor indent the next one. Spaces that open a paragraph stay.
        s = brk;
        while (s < end && *s == ' ') ++s;
      }
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Walks the tree in drawing order, numbering active objects through `index` so that canvases with
// the same sorting order keep their hierarchy order. An inactive object drops its whole subtree. A
// canvas inside another one is not collected as a root, because the outer root's PaintTree reaches
// it.
void UiPainter::Collect(const GameObject& g, bool insideCanvas, bool onScreen, long& index) {
  if (!g.activeSelf()) return;
  long here = index++;
  if (onScreen)
    if (const SignFreeArea* a = g.GetComponent<SignFreeArea>(); a && a->enabled()) {
      Mapping flat;
      flat.screenHeight = screen_.y;
      UiQuad q = ElementQuad(g, flat);
      if (q.Drawable()) {
        // A negative or non-finite gap counts as 0, so a bad value can neither shrink the area nor
        // make it endless.
        float gap = std::isfinite(a->gap) ? std::max(0.0f, a->gap) : 0.0f;
        signFree_.push_back({{q.Min().x - gap, q.Min().y - gap}, {q.Max().x + gap, q.Max().y + gap}});
      }
    }
  if (!insideCanvas) {
    if (const Canvas* c = g.GetComponent<Canvas>()) {
      if (c->enabled()) {
        Target t{&g, c->sortingOrder, here, 0};
        if (c->renderMode == CanvasRenderMode::ScreenSpace) {
          screenRoots_.push_back(t);
          onScreen = true;
        } else if (view_) {
          t.depth = view_->WorldToScreen(g.transform()->position(), screen_).z;
          worldRoots_.push_back(t);
        }
      }
      // Set for a disabled canvas too; otherwise the texts below it would be taken for labels
      // standing in the world.
      insideCanvas = true;
    } else if (const Text* text = g.GetComponent<Text>(); text && view_) {
      // A label standing in the world.
      worldRoots_.push_back({&g, 0, here, view_->WorldToScreen(g.transform()->position(), screen_).z});
    }
  }
  for (auto& ch : g.children()) Collect(*ch, insideCanvas, onScreen, index);
}

// Builds the billboard mapping around the root's screen position and returns false when the root
// cannot be shown. It needs view_ and screen_, and fills pixelsPerUnit for the root's depth, so
// the whole sign has one scale without perspective inside it.
bool UiPainter::MakeWorldMapping(const Transform* root, Mapping& map) const {
  Vec3 s = view_->WorldToScreen(root->position(), screen_);
  if (!(s.z > view_->lens.nearClip)) return false;  // behind the camera (or nowhere: NaN)
  map.world = true;
  map.screenHeight = screen_.y;
  map.rootInverse = root->worldToLocalMatrix();
  Vec3 ls = root->lossyScale();
  map.rootScale = {ls.x, ls.y};
  map.anchor = {s.x, screen_.y - s.y};
  map.pixelsPerUnit = view_->PixelsPerUnit(s.z, screen_.y);
  return true;
}

void UiPainter::Paint(const Scene& scene, const CameraView& view, Vec2 screen, ImDrawList* dl, ImFont* font) {
  dl_ = dl;
  font_ = font;
  screen_ = screen;
  view_ = &view;
  elements_ = 0;
  screenRoots_.clear();
  worldRoots_.clear();
  signFree_.clear();
  kept_.clear();
  long index = 0;
  for (auto& r : scene.roots()) Collect(*r, false, false, index);
  for (const KeepInSight* k : scene.FindObjectsOfType<KeepInSight>()) {
    if (!k->isActiveAndEnabled()) continue;
    for (const Vec3& p : k->SightPoints()) {
      Vec3 sp = view.WorldToScreen(p, screen);
      if (sp.z > view.lens.nearClip && std::isfinite(sp.x) && std::isfinite(sp.y))
        kept_.push_back({{sp.x, screen.y - sp.y}, Mathf::Clamp01(k->fadedAlpha)});
    }
  }

  // A root at a non-finite position has no depth to sort by (NaN breaks the ordering) and nowhere to be drawn.
  std::erase_if(worldRoots_, [](const Target& t) { return !std::isfinite(t.depth); });
  // Far roots come first so that nearer signs cover them; the stable sort leaves roots of equal
  // depth in hierarchy order.
  std::stable_sort(worldRoots_.begin(), worldRoots_.end(), [](const Target& a, const Target& b) { return a.depth > b.depth; });
  for (const Target& t : worldRoots_) {
    Mapping map;
    if (!MakeWorldMapping(t.root->transform(), map)) continue;
    bool inCanvas = t.root->GetComponent<Canvas>() != nullptr;
    float alpha = UiQueries::EffectiveAlpha(t.root->parent());
    float unit = inCanvas ? 1.0f : kWorldTextUnit;
    if (float smallest = SmallestFontSize(*t.root); smallest > 0) {
      float px = smallest * unit * std::fabs(map.rootScale.y) * map.pixelsPerUnit;
      float want = kMinTextPixels * screen_.y / 720.0f;
      // Raising pixelsPerUnit enlarges the whole sign about its anchor, not just the text. At a
      // height of 1080 the wanted size is 14 * 1080 / 720 = 21 pixels: a text of 14 grows 1.5
      // times, one of 5 would need 4.2 and stops at 3, showing at 15. This has to come before
      // measuring, which must see the final size.
      if (px > 0 && px < want) map.pixelsPerUnit *= std::min(want / px, kMaxSignGrowth);
    }
    if (!signFree_.empty() || !kept_.empty()) {
      // Measure the sign first: one under a sign-free area is drawn moved out of it, one over a kept object faded.
      UiBox box{{1e30f, 1e30f}, {-1e30f, -1e30f}};
      measure_ = &box;
      PaintTree(*t.root, map, alpha, unit);
      measure_ = nullptr;
      if (box.min.x <= box.max.x) {
        ImVec2 move = MoveOutOf(box, signFree_, {screen_.x, screen_.y});
        map.anchor = {map.anchor.x + move.x, map.anchor.y + move.y};
        // The box follows the anchor, so the kept points are tested against the place where the
        // sign will really be drawn.
        box.min = {box.min.x + move.x, box.min.y + move.y};
        box.max = {box.max.x + move.x, box.max.y + move.y};
        for (const KeptPoint& k : kept_)
          if (k.at.x >= box.min.x && k.at.x <= box.max.x && k.at.y >= box.min.y && k.at.y <= box.max.y)
            alpha = std::min(alpha, k.fadedAlpha);
      }
    }
    PaintTree(*t.root, map, alpha, unit);
  }

  std::stable_sort(screenRoots_.begin(), screenRoots_.end(), [](const Target& a, const Target& b) {
    return a.order != b.order ? a.order < b.order : a.index < b.index;
  });
  Mapping flat;
  flat.screenHeight = screen.y;
  // Groups above the root count; the root's own are applied as the tree is painted.
  for (const Target& t : screenRoots_) PaintTree(*t.root, flat, UiQueries::EffectiveAlpha(t.root->parent()), 1.0f);
  // Both pointers belong to the caller and are dropped here; the element count stays for
  // lastElements().
  dl_ = nullptr;
  view_ = nullptr;
}

float UiPainter::SmallestFontSize(const GameObject& g) {
  if (!g.activeSelf()) return 0;
  float smallest = 0;
  // Sizes that are not finite or not positive are passed over, as 0 stands for "no text found":
  // 24, 0 and 10 in one tree give 10.
  if (const Text* t = g.GetComponent<Text>(); t && t->enabled() && !t->text.empty() && std::isfinite(t->fontSize) &&
                                               t->fontSize > 0)
    smallest = t->fontSize;
  for (auto& ch : g.children()) {
    float s = SmallestFontSize(*ch);
    if (s > 0 && (smallest == 0 || s < smallest)) smallest = s;
  }
  return smallest;
}

void UiPainter::PaintTree(const GameObject& g, const Mapping& map, float alpha, float textUnit) {
  if (!g.activeSelf()) return;
  if (const Canvas* c = g.GetComponent<Canvas>(); c && !c->enabled()) return;
  for (auto* cg : g.GetComponents<CanvasGroup>()) {
    if (!cg->enabled()) continue;
    // A group normally multiplies what came from above, 0.5 under 0.5 giving 0.25; one that
    // ignores its parents starts again from its own alpha.
    alpha = cg->ignoreParentGroups ? cg->alpha : alpha * cg->alpha;
  }
  if (alpha <= 0) return;
  // The parent is painted before its children, which therefore lie over it.
  PaintElement(g, map, alpha, textUnit);
  for (auto& ch : g.children()) PaintTree(*ch, map, alpha, textUnit);
}

UiQuad UiPainter::ElementQuad(const GameObject& g, const Mapping& map) const {
  ui_detail::Frame f = ui_detail::FrameOf(g.transform(), screen_);
  const Rect& r = f.rect;
  auto at = [&](float x, float y) { return map(f.matrix.MultiplyPoint({x, y, 0})); };
  // Each corner is mapped on its own, in UiQuad's order bl, tl, tr, br, so rotation and scale
  // survive.
  return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
}

void UiPainter::PaintElement(const GameObject& g, const Mapping& map, float alpha, float textUnit) {
  const Image* img = g.GetComponent<Image>();
  const Text* text = g.GetComponent<Text>();
  if (!(img && img->enabled()) && !(text && text->enabled())) return;
  ui_detail::Frame f = ui_detail::FrameOf(g.transform(), screen_);
  const Rect& r = f.rect;
  auto at = [&](float x, float y) { return map(f.matrix.MultiplyPoint({x, y, 0})); };
  UiQuad q{at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
  if (!q.Drawable()) return;
  // While measuring, visible elements only widen the box, by their full rectangle rather than the
  // extent of the letters, and nothing reaches the draw list or the element count.
  if (measure_) {
    bool shows = (img && img->enabled() && img->color.a * alpha > 0) || (text && text->enabled() && !text->text.empty());
    if (!shows) return;
    measure_->min = {std::min(measure_->min.x, q.Min().x), std::min(measure_->min.y, q.Min().y)};
    measure_->max = {std::max(measure_->max.x, q.Max().x), std::max(measure_->max.y, q.Max().y)};
    return;
  }
  Color tint = Color::white();
  if (const Button* b = g.GetComponent<Button>(); b && !b->IsInteractable()) tint = b->disabledColor;
  if (img && img->enabled()) {
    Color c = Mul(img->color, tint);
    c.a *= alpha;
    if (c.a > 0) PaintImage(*img, q, c);
  }
  if (text && text->enabled()) {
    Color c = Mul(text->color, tint);
    c.a *= alpha;
    // Pixels per layout unit along the element's own y axis.
    Vec2 mid = r.center();
    ImVec2 p0 = at(mid.x, mid.y), p1 = at(mid.x, mid.y + 1);
    // The distance between two mapped points one unit apart is the scale at any rotation: on a
    // canvas scaled 1.5 times it is 1.5, and font size 20 becomes 30 pixels. textUnit changes the
    // letters only, never the rectangle.
    float pxPerUnit = std::hypot(p1.x - p0.x, p1.y - p0.y) * textUnit;
    if (c.a > 0) PaintText(*text, q, pxPerUnit, c);
  }
}

void UiPainter::PaintImage(const Image& img, const UiQuad& qIn, const Color& color) {
  UiQuad q = img.preserveAspect && !img.sprite.empty() ? Square(qIn) : qIn;
  if (q.Width() < 0.5f || q.Height() < 0.5f) return;
  ++elements_;
  const std::string& sprite = img.sprite.name;
  ImU32 col = PackColor(color);
  // A share of 0 / 0 (NaN) shows as nothing filled.
  float f = std::isnan(img.fillAmount) ? 0.0f : Mathf::Clamp01(img.fillAmount);
  if (img.type == ImageType::Filled && img.fillMethod == FillMethod::Radial360) {
    if (f <= 0) return;
    static const float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    float a0 = kStart[std::clamp(img.fillOrigin, 0, 3)];
    // Angles run counter-clockwise from the right, so clockwise fills subtract: a quarter from the
    // top (origin 2) runs from 90 to 90 - 360 * 0.25 = 0, the upper right quarter.
    float a1 = a0 + (img.fillClockwise ? -360.0f : 360.0f) * f;
    ImVec2 centre = q.At(0.5f, 0.5f);
    switch (RadialShapeOf(sprite)) {
      case RadialShape::Ring: FillStrip(dl_, CircleRim(q, 0.36f, a0, a1), CircleRim(q, 0.5f, a0, a1), col); break;
      case RadialShape::Disc: FillFan(dl_, centre, CircleRim(q, 0.5f, a0, a1), col); break;
      case RadialShape::Square: FillFan(dl_, centre, SquareRim(q, a0, a1), col); break;
    }
    return;
  }
  UiQuad part = q;
  if (img.type == ImageType::Filled) {
    if (f <= 0) return;
    // Only 1 selects the far side; other origins fill from the left or the bottom. A horizontal
    // fill of 0.25 from the right keeps u from 0.75 to 1.
    bool far = img.fillOrigin == 1;  // right / top
    if (img.fillMethod == FillMethod::Horizontal)
      part = far ? q.Sub(1 - f, 0, 1, 1) : q.Sub(0, 0, f, 1);
    else
      part = far ? q.Sub(0, 1 - f, 1, 1) : q.Sub(0, 0, 1, f);
  }
  if (sprite.empty()) {
    dl_->AddQuadFilled(part.bl, part.tl, part.tr, part.br, col);
    return;
  }
  bool clip = img.type == ImageType::Filled && f < 1;
  // The icon is drawn at full size and cut off at the filled part, so a growing bar uncovers it
  // instead of stretching it. The pop below has to match this push, or the clip would apply to
  // later elements.
  if (clip) dl_->PushClipRect(part.Min(), part.Max(), true);
  DrawIcon(dl_, font_, sprite, q, color);
  if (clip) dl_->PopClipRect();
}

void UiPainter::PaintText(const Text& t, const UiQuad& q, float pxPerUnit, const Color& color) {
  if (t.text.empty() || !font_) return;
  float px = t.fontSize * pxPerUnit;
  if (!(px >= 1.0f && px <= 2000.0f)) return;  // NaN too
  ++elements_;
  std::string text = PlainText(t.text);
  ImVec2 mn = q.Min(), mx = q.Max();
  float boxW = mx.x - mn.x, boxH = mx.y - mn.y;
  // A box no wider than one pixel turns wrapping off, since it would otherwise put nearly every
  // letter on its own line.
  std::vector<std::string> lines = WrapLines(font_, px, text, boxW > 1 ? boxW : 0);
  float lineH = px;
  float totalH = lineH * static_cast<float>(lines.size());
  float ax = AnchorAlignX(t.alignment), ay = AnchorAlignY(t.alignment);
  // Shares out the spare height, 0 keeping the text at the top and 1 at the bottom: two lines of
  // 20 in a box of 100 leave 60, so 0.5 starts them 30 down. Text that is too tall makes the spare
  // height negative and sticks out of the box.
  float y = mn.y + (boxH - totalH) * ay;
  ImU32 col = PackColor(color);
  for (const std::string& line : lines) {
    float w = font_->CalcTextSizeA(px, 1e9f, 0, line.c_str()).x;
    float x = mn.x + (boxW - w) * ax;
    // Whole pixels keep the glyphs sharp. Each line was measured by itself, so centred and
    // right-aligned lines get their own x.
    dl_->AddText(font_, px, {std::round(x), std::round(y)}, col, line.c_str());
    y += lineH;
  }
}
