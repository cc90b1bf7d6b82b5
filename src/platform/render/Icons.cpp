/*
 * Draws a small picture for a sprite name by layering flat-coloured shapes into an ImGui draw
 * list. DrawIcon normalises the name with Key, looks it up in the table from Painters and hands
 * the chosen paint function a Pen that holds the target quad and the tint. Paint functions work in
 * a unit square with v growing upwards, and only their call order decides what covers what, so a
 * background shape has to come first. A name that matches no entry falls through to Unknown.
 * RadialShapeOf uses the same normalising, and KnownIcons lists the same table.
 */
#include "platform/render/Icons.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <cstdint>
#include <map>

#include <imgui.h>

namespace {
// Alpha multiplies along with the colour, so a half-transparent tint also fades the highlights:
// 0.35 * 0.5 gives 0.175.
Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Drawing in the icon's unit square through the quad's mapping.
class Pen {
 public:
  // The quad and the tint are copied, while the draw list and font stay borrowed and must outlive
  // the Pen. A null font is accepted and only makes Glyph draw nothing.
  Pen(ImDrawList* dl, ImFont* font, const UiQuad& q, const Color& tint) : dl_(dl), font_(font), q_(q), tint_(tint) {}

  // The points must outline a convex shape in order around its edge, because Fill passes them to
  // ImGui's convex fill. Concave pictures are built from several calls, as Star does.
  void Poly(std::initializer_list<ImVec2> uv, const Color& c) {
    pts_.clear();
    for (auto& p : uv) pts_.push_back(q_.At(p.x, p.y));
    Fill(c);
  }
  void Rect(float u0, float v0, float u1, float v1, const Color& c) { Poly({{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}}, c); }
  // One outline of 20 points: five per corner, 22.5 degrees apart, with straight edges arising
  // between the last point of one corner and the first of the next. The radius r should be at most
  // half the shorter side, or the corner centres pass each other.
  void RoundRect(float u0, float v0, float u1, float v1, float r, const Color& c) {
    pts_.clear();
    struct Corner {
      float cu, cv, a0;
    };
    // Corners run counter-clockwise from the lower right, each starting where the previous one
    // ended: -90 to 0, 0 to 90, 90 to 180, 180 to 270. Reordering them would make the outline
    // cross itself.
    const Corner corners[4] = {{u1 - r, v0 + r, -90}, {u1 - r, v1 - r, 0}, {u0 + r, v1 - r, 90}, {u0 + r, v0 + r, 180}};
    for (const Corner& k : corners)
      for (int i = 0; i <= 4; ++i) {
        float a = (k.a0 + 22.5f * static_cast<float>(i)) * kDeg2Rad;
        pts_.push_back(q_.At(k.cu + std::cos(a) * r, k.cv + std::sin(a) * r));
      }
    Fill(c);
  }
  void Ellipse(float cu, float cv, float ru, float rv, const Color& c, int segments = 20) {
    pts_.clear();
    // The last point stops one step short of the full turn, since the fill closes the outline
    // itself. A repeated first point would add an edge of zero length.
    for (int i = 0; i < segments; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      pts_.push_back(q_.At(cu + std::cos(a) * ru, cv + std::sin(a) * rv));
    }
    Fill(c);
  }
  void Circle(float cu, float cv, float r, const Color& c) { Ellipse(cu, cv, r, r, c); }
  // A band between radii r0 and r1 from angle a0 to a1 (degrees, counter-clockwise from +u).
  void Arc(float cu, float cv, float r0, float r1, float a0, float a1, const Color& c) {
    // About one segment per 10 degrees, and at least two: a 12 degree tread block gets 2, a 20
    // degree gear tooth 3 and a full ring 37.
    int n = std::max(2, static_cast<int>(std::fabs(a1 - a0) / 10.0f) + 1);
    std::vector<ImVec2> inner, outer;
    for (int i = 0; i <= n; ++i) {
      float a = (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n)) * kDeg2Rad;
      inner.push_back(q_.At(cu + std::cos(a) * r0, cv + std::sin(a) * r0));
      outer.push_back(q_.At(cu + std::cos(a) * r1, cv + std::sin(a) * r1));
    }
    // A bent band is not convex, so it goes out as a strip between two point lists of equal length
    // instead of through Fill. Over 360 degrees the first and last pairs coincide and close the
    // ring.
    FillStrip(dl_, inner, outer, PackColor(Mul(c, tint_)));
  }
  void Line(float u0, float v0, float u1, float v1, float width, const Color& c) {
    float du = u1 - u0, dv = v1 - v0, len = std::sqrt(du * du + dv * dv);
    // Equal end points have no direction, and the division by len below would fail on them.
    if (len <= 0) return;
    // The unit normal (-dv, du) / len scaled to half the width. A horizontal line of width 0.1
    // gets the offset (0, 0.05), so its four corners lie 0.05 above and below it.
    float nu = -dv / len * width * 0.5f, nv = du / len * width * 0.5f;
    Poly({{u0 + nu, v0 + nv}, {u1 + nu, v1 + nv}, {u1 - nu, v1 - nv}, {u0 - nu, v0 - nv}}, c);
  }
  void Glyph(const char* text, float cu, float cv, float size, const Color& c) {
    if (!font_) return;
    // Text size is a fraction of the quad's height, so the letter scales with the icon. Below two
    // pixels it would be unreadable and is left out.
    float px = q_.Height() * size;
    if (px < 2) return;
    ImVec2 sz = font_->CalcTextSizeA(px, 1e9f, 0, text);
    ImVec2 at = q_.At(cu, cv);
    // Only the centre goes through the quad's mapping. The text itself is laid out along the
    // screen axes, so half its measured size is subtracted in pixels.
    dl_->AddText(font_, px, {at.x - sz.x * 0.5f, at.y - sz.y * 0.5f}, PackColor(Mul(c, tint_)), text);
  }

 private:
  void Fill(const Color& c) {
    // Fewer than three points enclose no area, so the shape is dropped. The tint is applied here
    // and in Arc and Glyph, which means paint functions pass untinted colours.
    if (pts_.size() >= 3) dl_->AddConvexPolyFilled(pts_.data(), static_cast<int>(pts_.size()), PackColor(Mul(c, tint_)));
  }
  ImDrawList* dl_;
  ImFont* font_;
  UiQuad q_;
  Color tint_;
  // Scratch outline shared by the filling methods. Each one clears it first, and its storage is
  // reused from shape to shape within one icon.
  std::vector<ImVec2> pts_;
};

const Color kWhite{1, 1, 1, 1};

void Money(Pen& p) {
  p.RoundRect(0.04f, 0.2f, 0.96f, 0.8f, 0.08f, {0.22f, 0.62f, 0.26f, 1});
  p.RoundRect(0.1f, 0.27f, 0.9f, 0.73f, 0.05f, {0.36f, 0.78f, 0.38f, 1});
  p.Circle(0.5f, 0.5f, 0.19f, {0.22f, 0.58f, 0.25f, 1});
  p.Glyph("$", 0.5f, 0.5f, 0.36f, kWhite);
}

void Barrel(Pen& p) {
  Color body{0.78f, 0.22f, 0.16f, 1}, rib{0.52f, 0.12f, 0.09f, 1};
  p.RoundRect(0.2f, 0.06f, 0.8f, 0.94f, 0.08f, body);
  p.Rect(0.2f, 0.3f, 0.8f, 0.36f, rib);
  p.Rect(0.2f, 0.64f, 0.8f, 0.7f, rib);
  p.Ellipse(0.5f, 0.88f, 0.24f, 0.05f, {0.9f, 0.4f, 0.3f, 1});
  p.Rect(0.3f, 0.1f, 0.36f, 0.9f, {1, 1, 1, 0.18f});
}

void Tire(Pen& p) {
  p.Circle(0.5f, 0.5f, 0.46f, {0.13f, 0.13f, 0.14f, 1});
  // Twelve tread blocks of 12 degrees with gaps of 18 between them. They lie inside the dark
  // disc's rim, so they have to be drawn after it.
  for (int i = 0; i < 12; ++i) {
    float a = static_cast<float>(i) * 30.0f;
    p.Arc(0.5f, 0.5f, 0.38f, 0.46f, a, a + 12, {0.28f, 0.28f, 0.3f, 1});
  }
  p.Circle(0.5f, 0.5f, 0.22f, {0.62f, 0.64f, 0.68f, 1});
  p.Circle(0.5f, 0.5f, 0.08f, {0.3f, 0.3f, 0.32f, 1});
}

void Plastic(Pen& p) {
  Color c{0.35f, 0.78f, 0.95f, 1};
  p.RoundRect(0.28f, 0.06f, 0.72f, 0.68f, 0.1f, c);
  p.Poly({{0.32f, 0.66f}, {0.42f, 0.8f}, {0.58f, 0.8f}, {0.68f, 0.66f}}, c);
  p.Rect(0.42f, 0.8f, 0.58f, 0.92f, {0.2f, 0.45f, 0.85f, 1});
  p.Rect(0.34f, 0.2f, 0.42f, 0.58f, {1, 1, 1, 0.35f});
}

// A cup on its saucer, steam above.
void Coffee(Pen& p) {
  Color cup{0.97f, 0.96f, 0.93f, 1};
  p.Ellipse(0.46f, 0.16f, 0.4f, 0.07f, {0.85f, 0.84f, 0.8f, 1});
  p.Arc(0.74f, 0.44f, 0.07f, 0.14f, -90, 90, cup);
  p.Poly({{0.2f, 0.62f}, {0.28f, 0.2f}, {0.64f, 0.2f}, {0.72f, 0.62f}}, cup);
  p.Ellipse(0.46f, 0.62f, 0.26f, 0.06f, {0.4f, 0.22f, 0.1f, 1});
  p.Line(0.38f, 0.72f, 0.34f, 0.9f, 0.04f, {1, 1, 1, 0.6f});
  p.Line(0.54f, 0.72f, 0.58f, 0.9f, 0.04f, {1, 1, 1, 0.6f});
}

// A donut with pink icing and sprinkles.
void Donut(Pen& p) {
  p.Circle(0.5f, 0.5f, 0.44f, {0.82f, 0.58f, 0.3f, 1});
  p.Circle(0.5f, 0.52f, 0.38f, {0.95f, 0.5f, 0.7f, 1});
  const Color sprinkles[3] = {{1, 1, 1, 1}, {0.3f, 0.7f, 0.95f, 1}, {0.98f, 0.85f, 0.2f, 1}};
  // Nine sprinkles 40 degrees apart at radius 0.27, between the hole (0.13) and the edge of the
  // icing (0.38). The index modulo 3 gives three of each colour.
  for (int i = 0; i < 9; ++i) {
    float a = static_cast<float>(i) * 40.0f * kDeg2Rad;
    float u = 0.5f + std::cos(a) * 0.27f, v = 0.52f + std::sin(a) * 0.27f;
    p.Line(u - 0.03f, v - 0.02f, u + 0.03f, v + 0.02f, 0.035f, sprinkles[i % 3]);
  }
  // The Pen can only add shapes, not cut them out, so the hole is a dark disc laid over the icing.
  p.Circle(0.5f, 0.52f, 0.13f, {0.2f, 0.2f, 0.22f, 0.9f});
}

void Video(Pen& p) {
  p.RoundRect(0.06f, 0.18f, 0.94f, 0.82f, 0.12f, {0.9f, 0.2f, 0.25f, 1});
  p.Poly({{0.4f, 0.33f}, {0.4f, 0.67f}, {0.68f, 0.5f}}, kWhite);
}

void Lock(Pen& p) {
  p.Arc(0.5f, 0.56f, 0.14f, 0.22f, 0, 180, {0.6f, 0.62f, 0.66f, 1});
  // The legs continue the arc's two ends: 0.5 - 0.22 = 0.28 and 0.5 - 0.14 = 0.36 on the left,
  // mirrored on the right. The body comes next and covers their lower ends.
  p.Rect(0.28f, 0.56f, 0.36f, 0.6f, {0.6f, 0.62f, 0.66f, 1});
  p.Rect(0.64f, 0.56f, 0.72f, 0.6f, {0.6f, 0.62f, 0.66f, 1});
  p.RoundRect(0.2f, 0.08f, 0.8f, 0.58f, 0.06f, {0.95f, 0.72f, 0.15f, 1});
  p.Circle(0.5f, 0.36f, 0.07f, {0.45f, 0.3f, 0.05f, 1});
  p.Rect(0.47f, 0.18f, 0.53f, 0.34f, {0.45f, 0.3f, 0.05f, 1});
}

void Drop(Pen& p, const Color& c) {
  p.Circle(0.5f, 0.36f, 0.28f, c);
  // The triangle's base sits inside the circle's height, at v 0.42 against a top of 0.64, so the
  // two fills merge into one outline.
  p.Poly({{0.24f, 0.42f}, {0.5f, 0.94f}, {0.76f, 0.42f}}, c);
  p.Ellipse(0.4f, 0.34f, 0.06f, 0.1f, {1, 1, 1, 0.35f});
}

void Fuel(Pen& p) {
  Color c{0.95f, 0.6f, 0.1f, 1};
  p.RoundRect(0.16f, 0.06f, 0.7f, 0.86f, 0.08f, c);
  p.Rect(0.26f, 0.56f, 0.6f, 0.76f, {1, 0.9f, 0.7f, 1});
  p.Line(0.7f, 0.7f, 0.84f, 0.56f, 0.06f, c);
  p.Line(0.84f, 0.56f, 0.84f, 0.2f, 0.06f, c);
}

void Check(Pen& p) {
  p.Circle(0.5f, 0.5f, 0.46f, {0.25f, 0.72f, 0.3f, 1});
  p.Line(0.27f, 0.5f, 0.43f, 0.34f, 0.1f, kWhite);
  // Starts at u 0.41, a little before the first stroke's end at 0.43, so the strokes overlap at
  // the elbow and leave no notch.
  p.Line(0.41f, 0.34f, 0.74f, 0.68f, 0.1f, kWhite);
}

void Cross(Pen& p) {
  p.Circle(0.5f, 0.5f, 0.46f, {0.85f, 0.22f, 0.2f, 1});
  p.Line(0.3f, 0.3f, 0.7f, 0.7f, 0.1f, kWhite);
  p.Line(0.3f, 0.7f, 0.7f, 0.3f, 0.1f, kWhite);
}

void Star(Pen& p) {
  Color c{1, 0.82f, 0.18f, 1};
  // A star is concave, so it is drawn as five convex kites, each from the centre over two inner
  // corners (radius 0.19, 36 degrees either side) to a tip at radius 0.46. The tips start at 90
  // degrees, which points the first one up.
  for (int i = 0; i < 5; ++i) {
    float a = (90.0f + 72.0f * static_cast<float>(i)) * kDeg2Rad;
    float l = a - 36 * kDeg2Rad, r = a + 36 * kDeg2Rad;
    p.Poly({{0.5f, 0.48f},
            {0.5f + std::cos(l) * 0.19f, 0.48f + std::sin(l) * 0.19f},
            {0.5f + std::cos(a) * 0.46f, 0.48f + std::sin(a) * 0.46f},
            {0.5f + std::cos(r) * 0.19f, 0.48f + std::sin(r) * 0.19f}},
           c);
  }
}

void ArrowUp(Pen& p) {
  Color c{0.3f, 0.8f, 0.35f, 1};
  p.Poly({{0.5f, 0.94f}, {0.14f, 0.54f}, {0.86f, 0.54f}}, c);
  p.Rect(0.34f, 0.08f, 0.66f, 0.56f, c);
}

void Gear(Pen& p) {
  Color c{0.55f, 0.58f, 0.62f, 1};
  for (int i = 0; i < 8; ++i) {
    float a = static_cast<float>(i) * 45.0f;
    // Teeth start at radius 0.3, inside the disc of radius 0.34 drawn next, so no gap shows
    // between tooth and wheel.
    p.Arc(0.5f, 0.5f, 0.3f, 0.46f, a - 10, a + 10, c);
  }
  p.Circle(0.5f, 0.5f, 0.34f, c);
  p.Circle(0.5f, 0.5f, 0.13f, {0.25f, 0.26f, 0.28f, 1});
}

void Person(Pen& p) {
  Color c{0.25f, 0.5f, 0.9f, 1};
  p.Circle(0.5f, 0.72f, 0.17f, {0.96f, 0.8f, 0.65f, 1});
  p.RoundRect(0.22f, 0.06f, 0.78f, 0.52f, 0.14f, c);
}

void Plus(Pen& p) {
  p.Rect(0.4f, 0.12f, 0.6f, 0.88f, kWhite);
  p.Rect(0.12f, 0.4f, 0.88f, 0.6f, kWhite);
}

void Pallet(Pen& p) {
  Color wood{0.72f, 0.52f, 0.3f, 1}, dark{0.5f, 0.34f, 0.18f, 1};
  for (int i = 0; i < 4; ++i) {
    float v = 0.18f + 0.17f * static_cast<float>(i);
    p.Rect(0.08f, v, 0.92f, v + 0.12f, wood);
  }
  p.Rect(0.12f, 0.12f, 0.24f, 0.82f, dark);
  p.Rect(0.76f, 0.12f, 0.88f, 0.82f, dark);
}

void Hand(Pen& p) {
  Color c{0.96f, 0.8f, 0.65f, 1};
  p.RoundRect(0.26f, 0.08f, 0.74f, 0.52f, 0.12f, c);
  for (int i = 0; i < 4; ++i) {
    float u = 0.28f + 0.12f * static_cast<float>(i);
    // The distance from 1.5 makes the inner two fingers longer: their tops are at 0.83 and the
    // outer ones at 0.77. All begin at 0.4, inside the palm.
    p.RoundRect(u, 0.4f, u + 0.1f, 0.86f - std::fabs(static_cast<float>(i) - 1.5f) * 0.06f, 0.05f, c);
  }
}

void Truck(Pen& p) {
  p.Rect(0.06f, 0.3f, 0.6f, 0.74f, {0.9f, 0.55f, 0.15f, 1});
  p.Poly({{0.6f, 0.3f}, {0.6f, 0.62f}, {0.8f, 0.62f}, {0.94f, 0.46f}, {0.94f, 0.3f}}, {0.25f, 0.45f, 0.8f, 1});
  p.Circle(0.24f, 0.26f, 0.1f, {0.15f, 0.15f, 0.16f, 1});
  p.Circle(0.76f, 0.26f, 0.1f, {0.15f, 0.15f, 0.16f, 1});
}

void Plane(Pen& p) {
  Color c{0.85f, 0.88f, 0.92f, 1};
  p.Poly({{0.44f, 0.06f}, {0.44f, 0.86f}, {0.5f, 0.96f}, {0.56f, 0.86f}, {0.56f, 0.06f}}, c);
  p.Poly({{0.06f, 0.42f}, {0.06f, 0.5f}, {0.94f, 0.5f}, {0.94f, 0.42f}, {0.5f, 0.62f}}, {0.3f, 0.55f, 0.9f, 1});
  p.Poly({{0.3f, 0.06f}, {0.3f, 0.12f}, {0.7f, 0.12f}, {0.7f, 0.06f}}, {0.3f, 0.55f, 0.9f, 1});
}

// The forklift's three models: a body in the model's colour, a mast as high as the model is strong (a second
// stage from the second model on), forks with a pallet that grows with the model.
void Forklift(Pen& p, int model) {
  // The model indexes this array directly, so it must be 0, 1 or 2. The table in Painters passes
  // just those values.
  const Color body[3] = {{0.98f, 0.78f, 0.12f, 1}, {0.95f, 0.52f, 0.12f, 1}, {0.85f, 0.2f, 0.18f, 1}};
  Color dark{0.18f, 0.18f, 0.2f, 1};
  // Mast tops come out at 0.62, 0.74 and 0.86 for models 0, 1 and 2.
  float mast = 0.62f + 0.12f * static_cast<float>(model);
  p.Rect(0.6f, 0.12f, 0.66f, mast, dark);
  if (model >= 1) p.Rect(0.67f, 0.12f, 0.71f, mast - 0.06f, {0.35f, 0.35f, 0.38f, 1});
  p.Rect(0.66f, 0.12f, 0.96f, 0.17f, dark);
  p.Rect(0.72f, 0.17f, 0.94f, 0.25f + 0.04f * static_cast<float>(model), {0.72f, 0.52f, 0.3f, 1});
  p.Poly({{0.08f, 0.2f}, {0.08f, 0.5f}, {0.2f, 0.5f}, {0.26f, 0.66f}, {0.5f, 0.66f}, {0.58f, 0.5f}, {0.58f, 0.2f}},
         body[model]);
  p.Rect(0.24f, 0.5f, 0.46f, 0.62f, {0.7f, 0.85f, 0.95f, 1});
  p.Circle(0.2f, 0.18f, 0.1f, dark);
  p.Circle(0.48f, 0.18f, 0.1f, dark);
}

// White, so the tint alone sets the colour. The outer radius of 0.5 reaches the edges of the quad.
void Ring(Pen& p) { p.Arc(0.5f, 0.5f, 0.36f, 0.5f, 0, 360, kWhite); }
void Disc(Pen& p) { p.Circle(0.5f, 0.5f, 0.5f, kWhite); }

// An unknown name: its own colour and its first letter.
void Unknown(Pen& p, const std::string& name) {
  // An FNV-1a hash of the name's bytes, which gives the same name the same colour on every run.
  // The cast to unsigned char keeps the result independent of whether char is signed.
  uint32_t h = 2166136261u;
  for (char ch : name) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
  // Hue in sixths of the colour wheel, from 0 up to but not including 6. For h % 360 = 90 it is
  // 1.5, x is 0.5, and case 1 gives (0.5, 1, 0); a quarter of the way to grey that becomes (0.5,
  // 0.875, 0.125).
  float hue = static_cast<float>(h % 360) / 60.0f;
  float x = 1 - std::fabs(std::fmod(hue, 2.0f) - 1);
  Color c;
  switch (static_cast<int>(hue)) {
    case 0: c = {1, x, 0}; break;
    case 1: c = {x, 1, 0}; break;
    case 2: c = {0, 1, x}; break;
    case 3: c = {0, x, 1}; break;
    case 4: c = {x, 0, 1}; break;
    default: c = {1, 0, x}; break;
  }
  c = Color::Lerp(c, Color(0.5f, 0.5f, 0.5f, 1), 0.25f);
  p.RoundRect(0.06f, 0.06f, 0.94f, 0.94f, 0.16f, c);
  // An empty name shows a question mark. The second element ends the string for Glyph, and toupper
  // needs the unsigned cast because negative values are undefined for it.
  char letter[2] = {name.empty() ? '?' : static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))), 0};
  p.Glyph(letter, 0.5f, 0.5f, 0.6f, kWhite);
}

using Painter = std::function<void(Pen&)>;
// Built on the first call and then shared. Keys must be written as Key would return them, in lower
// case without spaces, underscores or hyphens, or an exact lookup cannot reach them. The map's
// alphabetical order also decides which entry wins in DrawIcon's search by part of a name.
const std::map<std::string, Painter>& Painters() {
  static const std::map<std::string, Painter> m = {
      {"money", Money},
      {"cash", Money},
      {"coin", [](Pen& p) {
         p.Circle(0.5f, 0.5f, 0.46f, {0.95f, 0.72f, 0.12f, 1});
         p.Circle(0.5f, 0.5f, 0.36f, {1, 0.84f, 0.3f, 1});
         p.Glyph("$", 0.5f, 0.5f, 0.5f, {0.7f, 0.45f, 0.05f, 1});
       }},
      {"barrel", Barrel},
      {"tire", Tire},
      {"tyre", Tire},
      {"plastic", Plastic},
      {"coffee", Coffee},
      {"donut", Donut},
      {"video", Video},
      {"ad", Video},
      {"reward", Video},
      {"lock", Lock},
      {"drop", [](Pen& p) { Drop(p, {0.16f, 0.14f, 0.12f, 1}); }},
      {"oil", [](Pen& p) { Drop(p, {0.16f, 0.14f, 0.12f, 1}); }},
      {"water", [](Pen& p) { Drop(p, {0.25f, 0.55f, 0.95f, 1}); }},
      {"fuel", Fuel},
      {"gas", Fuel},
      {"check", Check},
      {"cross", Cross},
      {"close", Cross},
      {"star", Star},
      {"arrow", ArrowUp},
      {"upgrade", ArrowUp},
      {"gear", Gear},
      {"settings", Gear},
      {"person", Person},
      {"worker", Person},
      {"employee", Person},
      {"plus", Plus},
      {"pallet", Pallet},
      {"hand", Hand},
      {"truck", Truck},
      {"forklift", [](Pen& p) { Forklift(p, 0); }},
      {"forklift2", [](Pen& p) { Forklift(p, 1); }},
      {"forklift3", [](Pen& p) { Forklift(p, 2); }},
      {"plane", Plane},
      {"ring", Ring},
      {"circle", Disc},
      {"disc", Disc},
  };
  return m;
}

// Makes spellings equal before lookup: "Fork_Lift 2" and "forklift2" both give "forklift2".
std::string Key(const std::string& name) {
  std::string k;
  for (char c : name)
    if (c != ' ' && c != '_' && c != '-') k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}
}  // namespace

unsigned int PackColor(const Color& c) {
  // Clamping first keeps an out-of-range channel from spilling into its neighbours' bits. Rounding
  // is to the nearest step, so 0.5 becomes 128.
  auto b = [](float v) { return static_cast<unsigned int>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

RadialShape RadialShapeOf(const std::string& name) {
  std::string k = Key(name);
  // Ring words may stand anywhere in the name, as in "Progress_Bar", while the disc names below
  // must match whole. An empty name ends up as Square.
  if (k.find("ring") != std::string::npos || k.find("progress") != std::string::npos) return RadialShape::Ring;
  if (k == "circle" || k == "disc" || k == "dot") return RadialShape::Disc;
  return RadialShape::Square;
}

const std::vector<std::string>& KnownIcons() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (auto& [k, f] : Painters()) v.push_back(k);
    return v;
  }();
  return names;
}

void DrawIcon(ImDrawList* dl, ImFont* font, const std::string& name, const UiQuad& q, const Color& tint) {
  Pen pen(dl, font, q, tint);
  auto& m = Painters();
  std::string key = Key(name);
  auto it = m.find(key);
  if (it == m.end()) {
    // "icon_barrel", "BarrelIcon": the first known name inside it.
    for (auto& [k, f] : m)
      if (k.size() >= 3 && key.find(k) != std::string::npos) {
        it = m.find(k);
        break;
      }
  }
  if (it != m.end())
    it->second(pen);
  else
    Unknown(pen, name);
}
