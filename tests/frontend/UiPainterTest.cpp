// Where the UI lands on screen: rect-transform layout, fills, alpha, world canvases and text.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <functional>
#include <map>

#include "platform/camera/Camera.h"
#include "platform/mesh/KeepInSight.h"
#include "platform/render/Icons.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SignFreeArea.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace {
struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  int vertices = 0;
  ImU32 firstColor = 0;
};

class UiFixture : public TestWorld {
 public:
  UiFixture() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    font = io.Fonts->AddFontDefault();
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    io.DisplaySize = {screen.x, screen.y};
    io.DeltaTime = 1.0f / 60;
    Canvas::SetScreenSize(screen);
  }
  ~UiFixture() {
    Canvas::SetScreenSize({});
    ImGui::DestroyContext();
  }

  GameObject* ScreenCanvas(int order = 0) {
    GameObject* g = Create("Canvas" + std::to_string(order));
    auto* rt = g->ReplaceTransform<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    auto* c = g->AddComponent<Canvas>();
    c->referenceResolution = screen;  // one canvas unit is one pixel
    c->sortingOrder = order;
    return g;
  }
  template <class G = Image>
  G* Element(GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, Color color = Color::white()) {
    GameObject* g = Create("E", parent);
    auto* rt = g->ReplaceTransform<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    G* gr = g->AddComponent<G>();
    gr->color = color;
    return gr;
  }
  // The main camera, 60 degrees high, looking along +z.
  void MainCamera(Vec3 at) {
    GameObject* cam = Create("Cam");
    cam->tag = Camera::kMainCameraTag;
    cam->AddComponent<Camera>()->fieldOfView = 60;
    cam->transform()->setPosition(at);
  }
  // A world canvas of 100 x 100 at 0.01 scale (one world unit) filled by one plate.
  GameObject* WorldSign(Vec3 at, Color color = Color::white()) {
    GameObject* sign = Create("Sign");
    sign->transform()->setPosition(at);
    sign->transform()->setLocalScale({0.01f, 0.01f, 0.01f});
    sign->ReplaceTransform<RectTransform>()->sizeDelta = {100, 100};
    sign->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    GameObject* plate = Create("Plate", sign);
    auto* rt = plate->ReplaceTransform<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    plate->AddComponent<Image>()->color = color;
    return sign;
  }
  // Paints the scene and measures what was drawn (in `only` alone when given).
  Box Paint(const CameraView* view = nullptr, ImU32 only = 0) {
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    CameraView v = view ? *view : MakeCameraView(Camera::main(), screen.x / screen.y);
    UiPainter p;
    p.Paint(*scene, v, screen, dl, font);
    Box b;
    for (const ImDrawVert& vert : dl->VtxBuffer) {
      if (((vert.col >> IM_COL32_A_SHIFT) & 0xFF) == 0) continue;  // anti-aliasing fringe
      if (only != 0 && vert.col != only) continue;
      if (b.vertices++ == 0) b.firstColor = vert.col;
      b.x0 = std::min(b.x0, vert.pos.x);
      b.y0 = std::min(b.y0, vert.pos.y);
      b.x1 = std::max(b.x1, vert.pos.x);
      b.y1 = std::max(b.y1, vert.pos.y);
    }
    ImGui::EndFrame();
    return b;
  }

  Vec2 screen{1280, 720};
  ImFont* font = nullptr;
};

void ExpectBox(const Box& b, float x0, float y0, float x1, float y1, float tol = 1.0f) {
  ASSERT_GT(b.vertices, 0);
  EXPECT_NEAR(b.x0, x0, tol);
  EXPECT_NEAR(b.y0, y0, tol);
  EXPECT_NEAR(b.x1, x1, tol);
  EXPECT_NEAR(b.y1, y1, tol);
}
int Alpha(ImU32 c) { return static_cast<int>((c >> IM_COL32_A_SHIFT) & 0xFF); }
}  // namespace

TEST(UiPainter, ScreenCanvasesLayOutByAnchorsWithYDown) {
  UiFixture w;
  GameObject* c = w.ScreenCanvas();
  // 100 x 60, 10 px in from the bottom right corner (the UI's y is up, ImGui's down).
  w.Element(c, {1, 0}, {-10, 10}, {100, 60});
  ExpectBox(w.Paint(), 1170, 650, 1270, 710);
}

TEST(UiPainter, FillsShowTheirShare) {
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    float x0, y0, x1, y1;  // within the 200 x 100 image at (100, 100)..(300, 200) on screen
  };
  for (const Case& k : {Case{FillMethod::Horizontal, 0, 0.25f, 100, 100, 150, 200},
                        Case{FillMethod::Horizontal, 1, 0.25f, 250, 100, 300, 200},
                        Case{FillMethod::Vertical, 0, 0.5f, 100, 150, 300, 200},
                        Case{FillMethod::Vertical, 1, 0.5f, 100, 100, 300, 150},
                        // A quarter clockwise from the top: the upper right quarter.
                        Case{FillMethod::Radial360, 2, 0.25f, 200, 100, 300, 150}}) {
    UiFixture w;
    GameObject* c = w.ScreenCanvas();
    auto* img = w.Element(c, {0, 1}, {100, -100}, {200, 100});
    img->type = ImageType::Filled;
    img->fillMethod = k.method;
    img->fillOrigin = k.origin;
    img->SetFillAmount(k.amount);
    SCOPED_TRACE(static_cast<int>(k.method) * 10 + k.origin);
    ExpectBox(w.Paint(), k.x0, k.y0, k.x1, k.y1);
  }
}

TEST(UiPainter, HiddenThingsDrawNothingAndGroupsFade) {
  UiFixture w;
  GameObject* c = w.ScreenCanvas();
  w.Element(c, {0.5f, 0.5f}, {0, 0}, {100, 100})->transform()->setLocalScale({0, 0, 0});  // popped out
  w.Element(c, {0.5f, 0.5f}, {0, 0}, {100, 100})->gameObject()->SetActive(false);
  w.Element(c, {0.5f, 0.5f}, {0, 0}, {100, 100})->setEnabled(false);
  auto* faded = w.Element(c, {0.5f, 0.5f}, {0, 0}, {100, 100});
  faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
  EXPECT_EQ(w.Paint().vertices, 0);

  faded->gameObject()->GetComponent<CanvasGroup>()->alpha = 0.5f;
  c->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Box half = w.Paint();
  EXPECT_NEAR(Alpha(half.firstColor), 64, 1);  // 0.5 x 0.5

  c->GetComponent<Canvas>()->setEnabled(false);
  EXPECT_EQ(w.Paint().vertices, 0);
}

TEST(UiPainter, ButtonsThatCannotBePressedAreTinted) {
  UiFixture w;
  GameObject* c = w.ScreenCanvas();
  auto* img = w.Element(c, {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto* b = img->gameObject()->AddComponent<Button>();
  EXPECT_EQ(w.Paint().firstColor, IM_COL32(255, 255, 255, 255));
  b->interactable = false;
  EXPECT_EQ(w.Paint().firstColor, IM_COL32(199, 199, 199, 128));
}

TEST(UiPainter, HigherSortingOrdersDrawLater) {
  UiFixture w;
  GameObject* top = w.ScreenCanvas(5);
  w.Element(top, {0.5f, 0.5f}, {0, 0}, {100, 100}, {1, 0, 0, 1});
  GameObject* below = w.ScreenCanvas(0);
  w.Element(below, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0, 0, 1, 1});
  EXPECT_EQ(w.Paint().firstColor, IM_COL32(0, 0, 255, 255));
}

TEST(UiPainter, WorldCanvasesFaceTheCameraAtTheirPosition) {
  UiFixture w;
  w.MainCamera({0, 0, -10});
  // One world unit, 15 units in front, turned away from the camera.
  GameObject* sign = w.WorldSign({0, 0, 5});
  sign->transform()->setRotation(Quat::Euler(0, 70, 0));
  float ppu = 360.0f / (std::tan(30 * kDeg2Rad) * 15);
  ExpectBox(w.Paint(), 640 - ppu / 2, 360 - ppu / 2, 640 + ppu / 2, 360 + ppu / 2);
  // Behind the camera: not drawn.
  sign->transform()->setPosition({0, 0, -20});
  EXPECT_EQ(w.Paint().vertices, 0);
}

TEST(UiPainter, TextsAreAlignedInTheirRectangle) {
  UiFixture w;
  GameObject* c = w.ScreenCanvas();
  auto* t = w.Element<TextMeshProUGUI>(c, {0.5f, 0.5f}, {0, 0}, {400, 100});
  t->text = "<b>400</b>";
  t->fontSize = 40;
  t->alignment = TextAnchor::MiddleCenter;
  Box b = w.Paint();
  EXPECT_NEAR((b.x0 + b.x1) / 2, 640, 3);
  EXPECT_NEAR((b.y0 + b.y1) / 2, 360, 6);
  EXPECT_GT(b.y1 - b.y0, 20);
  t->alignment = TextAnchor::UpperLeft;
  Box left = w.Paint();
  EXPECT_NEAR(left.x0, 440, 4);
  EXPECT_NEAR(left.y0, 310, 12);
}

TEST(UiPainter, RichTextTagsAreLeftOutAndLinesWrap) {
  EXPECT_EQ(UiPainter::PlainText("<b>Hi</b>"), "Hi");
  EXPECT_EQ(UiPainter::PlainText("<color=#ff0000>5</color>/10"), "5/10");
  EXPECT_EQ(UiPainter::PlainText("a < b and c > d"), "a < b and c > d");
  EXPECT_EQ(UiPainter::PlainText("<3"), "<3");
  EXPECT_EQ(UiPainter::PlainText("<<b>x"), "<x");
  EXPECT_EQ(UiPainter::PlainText("a<b<i>c"), "a<bc");
  EXPECT_EQ(UiPainter::PlainText("<b"), "<b");

  ImGui::CreateContext();
  ImFont* font = ImGui::GetIO().Fonts->AddFontDefault();
  unsigned char* px = nullptr;
  int fw = 0, fh = 0;
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&px, &fw, &fh);
  auto lines = UiPainter::WrapLines(font, 13, "one two three four", 60);
  ASSERT_GE(lines.size(), 2u);
  for (auto& l : lines) EXPECT_LE(font->CalcTextSizeA(13, 1e9f, 0, l.c_str()).x, 61) << l;
  EXPECT_EQ(UiPainter::WrapLines(font, 13, "FULL\n20/20", 0), (std::vector<std::string>{"FULL", "20/20"}));
  // A box narrower than one letter still gets whole letters, never half of a two-byte one.
  EXPECT_EQ(UiPainter::WrapLines(font, 13, "\u00e9t\u00e9", 2), (std::vector<std::string>{"\u00e9", "t", "\u00e9"}));
  ImGui::DestroyContext();
}

// Every named icon draws inside its rectangle, and the pictures start in colours of their own (they must read apart).
TEST(UiPainter, NamedIconsDrawDistinctShapesInTheirBox) {
  UiFixture w;
  std::vector<std::string> names = KnownIcons();
  names.push_back("somethingNew");
  std::map<ImU32, std::string> seen;
  for (const std::string& name : names) {
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    UiQuad q{{100, 200}, {100, 100}, {200, 100}, {200, 200}};
    DrawIcon(dl, w.font, name, q, Color::white());
    int drawn = 0;
    ImU32 first = 0;
    for (const ImDrawVert& v : dl->VtxBuffer) {
      if (Alpha(v.col) == 0) continue;
      if (drawn++ == 0) first = v.col;
      EXPECT_GE(v.pos.x, 99);
      EXPECT_LE(v.pos.x, 201);
      EXPECT_GE(v.pos.y, 99);
      EXPECT_LE(v.pos.y, 201);
    }
    ImGui::EndFrame();
    EXPECT_GT(drawn, 2) << name;
    // Synonyms (cash and money, oil and drop, ...) may share a picture; different pictures must not.
    seen.emplace(first, name);
  }
  EXPECT_GE(seen.size(), 20u);
}

// Values no layout should hold (a fill of 0/0, a tween that overshot to infinity, a position out of a broken
// save) draw nothing for that element, and everything else as usual: no NaN or runaway vertices reach the GPU.
TEST(UiPainter, BrokenValuesDrawNothingForThatElementAlone) {
  const float nan = std::nanf(""), inf = INFINITY;
  struct Case {
    const char* what;
    std::function<void(UiFixture&, GameObject* canvas)> build;
  };
  auto image = [](UiFixture& w, GameObject* c) { return w.Element(c, {0.5f, 0.5f}, {0, 0}, {100, 100}); };
  auto sign = [](UiFixture& w, Vec3 at) {
    GameObject* cam = w.Create("Cam");
    cam->tag = Camera::kMainCameraTag;
    cam->AddComponent<Camera>();
    cam->transform()->setPosition({0, 0, -10});
    GameObject* s = w.Create("Sign");
    s->transform()->setPosition(at);
    s->transform()->setLocalScale({0.01f, 0.01f, 0.01f});
    s->ReplaceTransform<RectTransform>()->sizeDelta = {100, 100};
    s->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    w.Element(s, {0.5f, 0.5f}, {0, 0}, {100, 100});
  };
  const std::vector<Case> cases = {
      {"radial fill NaN", [&](UiFixture& w, GameObject* c) {
         Image* i = image(w, c);
         i->type = ImageType::Filled;
         i->fillMethod = FillMethod::Radial360;
         i->SetFillAmount(nan);  // what a share of 0 / 0 stores
       }},
      {"radial ring fill NaN", [&](UiFixture& w, GameObject* c) {
         Image* i = image(w, c);
         i->sprite.name = "ring";
         i->type = ImageType::Filled;
         i->fillMethod = FillMethod::Radial360;
         i->fillAmount = nan;
       }},
      {"horizontal fill NaN", [&](UiFixture& w, GameObject* c) {
         Image* i = image(w, c);
         i->sprite.name = "barrel";
         i->type = ImageType::Filled;
         i->fillAmount = nan;
       }},
      {"scale NaN", [&](UiFixture& w, GameObject* c) { image(w, c)->transform()->setLocalScale({nan, nan, 1}); }},
      {"position infinite", [&](UiFixture& w, GameObject* c) {
         image(w, c)->GetComponent<RectTransform>()->anchoredPosition = {inf, 0};
       }},
      {"icon of 3e38 units", [&](UiFixture& w, GameObject* c) {
         Image* i = image(w, c);
         i->sprite.name = "tire";
         i->GetComponent<RectTransform>()->sizeDelta = {3e38f, 3e38f};
       }},
      {"font size NaN", [&](UiFixture& w, GameObject* c) {
         auto* t = w.Element<TextMeshProUGUI>(c, {0.5f, 0.5f}, {0, 0}, {400, 100});
         t->text = "400";
         t->fontSize = nan;
       }},
      {"text scale NaN", [&](UiFixture& w, GameObject* c) {
         auto* t = w.Element<TextMeshProUGUI>(c, {0.5f, 0.5f}, {0, 0}, {400, 100});
         t->text = "400";
         t->transform()->setLocalScale({nan, nan, 1});
       }},
      {"world canvas at NaN", [&](UiFixture& w, GameObject*) { sign(w, {nan, 0, 5}); }},
      {"world canvas at 3e38", [&](UiFixture& w, GameObject*) { sign(w, {3e38f, 3e38f, 5}); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    UiFixture w;
    GameObject* c = w.ScreenCanvas();
    k.build(w, c);
    // A sound element beside it still shows.
    w.Element(c, {0, 0}, {10, 10}, {50, 50}, {0, 1, 0, 1});
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    UiPainter p;
    p.Paint(*w.scene, MakeCameraView(Camera::main(), w.screen.x / w.screen.y), w.screen, dl, w.font);
    int sound = 0, broken = 0;
    for (const ImDrawVert& v : dl->VtxBuffer) {
      if (!(std::fabs(v.pos.x) < 1e6f && std::fabs(v.pos.y) < 1e6f)) ++broken;  // NaN counts
      if (v.col == IM_COL32(0, 255, 0, 255)) ++sound;
    }
    for (const ImDrawCmd& cmd : dl->CmdBuffer)
      if (!std::isfinite(cmd.ClipRect.x + cmd.ClipRect.y + cmd.ClipRect.z + cmd.ClipRect.w)) ++broken;
    ImGui::EndFrame();
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(sound, 4);
  }
}

TEST(UiPainter, WorldSignsAreDrawnOutOfSignFreeAreas) {
  UiFixture w;
  w.MainCamera({0, 0, -10});
  // A bar 360 x 110 at the top centre, 40 px down: pixels 460..820 across, 40..150 down; 6 px kept round it.
  GameObject* c = w.ScreenCanvas();
  Image* bar = w.Element(c, {0.5f, 1}, {0, -40}, {360, 110}, Color(0.1f, 0.1f, 0.1f, 0.75f));
  auto* area = bar->gameObject()->AddComponent<SignFreeArea>();
  // A red sign of one world unit, 15 units in front; at y 0 it shows at the screen's middle.
  GameObject* sign = w.WorldSign({0, 0, 5}, Color(1, 0, 0, 1));
  const ImU32 red = IM_COL32(255, 0, 0, 255);
  float ppu = 360.0f / (std::tan(30 * kDeg2Rad) * 15);  // pixels per world unit at 15 units

  struct Case {
    const char* what;
    Vec3 at;       // the sign's world position
    float top;     // where its top is drawn, pixels down
    float left;    // where its left side is drawn
  } cases[] = {
      // Clear of the bar: where the world puts it.
      {"in the middle of the screen", {0, 0, 5}, 360 - ppu / 2, 640 - ppu / 2},
      // Under the bar (centre 100 px down): pushed straight below it, 150 + 6.
      {"under the bar", {0, 260 / ppu, 5}, 156, 640 - ppu / 2},
      // Over the bar's right end by 20 px: out to the right is the shorter way.
      {"over the bar's right end", {(820 + 6 - 20 + ppu / 2 - 640) / ppu, 260 / ppu, 5}, 100 - ppu / 2, 826},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    sign->transform()->setPosition(k.at);
    Box b = w.Paint(nullptr, red);
    ASSERT_GT(b.vertices, 0);
    EXPECT_NEAR(b.y0, k.top, 1.0f);
    EXPECT_NEAR(b.x0, k.left, 1.0f);
    EXPECT_NEAR(b.y1 - b.y0, ppu, 1.5f);  // moved, never squeezed
  }
  // With the area switched off, or the bar hidden, the sign stays under it.
  sign->transform()->setPosition({0, 260 / ppu, 5});
  area->setEnabled(false);
  EXPECT_NEAR(w.Paint(nullptr, red).y0, 100 - ppu / 2, 1.0f);
  area->setEnabled(true);
  bar->gameObject()->SetActive(false);
  EXPECT_NEAR(w.Paint(nullptr, red).y0, 100 - ppu / 2, 1.0f);
}

TEST(UiPainter, MovingOutOfAreasTakesTheShortestWayThatStaysOnScreen) {
  const ImVec2 screen{1280, 720};
  const UiBox bar{{460, 40}, {820, 150}};
  struct Case {
    const char* what;
    UiBox box;
    std::vector<UiBox> areas;
    ImVec2 move;
  } cases[] = {
      {"clear of the bar", {{100, 300}, {200, 400}}, {bar}, {0, 0}},
      {"only touching its edge", {{600, 150}, {700, 250}}, {bar}, {0, 0}},
      {"its lower half under the bar", {{600, 100}, {700, 200}}, {bar}, {0, 50}},
      {"under its middle: up would leave the screen", {{600, 20}, {640, 120}}, {bar}, {0, 130}},
      {"over its left end by 10", {{370, 60}, {470, 140}}, {bar}, {-10, 0}},
      {"out of one area into the next", {{600, 100}, {700, 200}}, {bar, {{560, 150}, {740, 230}}}, {0, 130}},
      {"taller than the room below: the shortest move all the same",
       {{100, 100}, {1200, 715}}, {bar}, {0, 50}},
  };
  for (const Case& c : cases) {
    ImVec2 m = MoveOutOf(c.box, c.areas, screen);
    EXPECT_FLOAT_EQ(m.x, c.move.x) << c.what;
    EXPECT_FLOAT_EQ(m.y, c.move.y) << c.what;
  }
}

TEST(UiPainter, ASignOverAKeptObjectFades) {
  UiFixture w;
  w.MainCamera({0, 0, -10});
  // The sign 15 units in front at the screen's middle; the player 5 units behind it, 2 high, its foot at y -1.
  GameObject* sign = w.WorldSign({0, 0, 5});
  GameObject* player = w.Create("Player");
  player->transform()->setPosition({0, -1, 10});
  auto* keep = player->AddComponent<KeepInSight>();
  keep->height = 2;
  keep->fadedAlpha = 0.3f;
  Box b = w.Paint();
  ASSERT_GT(b.vertices, 0);
  EXPECT_NEAR(Alpha(b.firstColor), 0.3 * 255, 1.5);
  // The player stepped aside, out from behind the sign: drawn in full.
  player->transform()->setPosition({6, -1, 10});
  EXPECT_EQ(Alpha(w.Paint().firstColor), 255);
  // Behind the camera its points count for nothing.
  player->transform()->setPosition({0, -1, -20});
  EXPECT_EQ(Alpha(w.Paint().firstColor), 255);
  // The sign moved out of a sign-free area onto the player fades too: where it is drawn counts.
  player->transform()->setPosition({0, -1, 10});
  sign->transform()->setPosition({0, 4, 5});
  EXPECT_EQ(Alpha(w.Paint().firstColor), 255);
  GameObject* c = w.ScreenCanvas();
  Image* area = w.Element(c, {0.5f, 1}, {0, 0}, {300, 310}, Color(0, 0, 0, 0));
  area->gameObject()->AddComponent<SignFreeArea>()->gap = 0;
  EXPECT_NEAR(Alpha(w.Paint().firstColor), 0.3 * 255, 1.5);
}

// A world sign's text stays readable far away: drawn under 14 px (at 720 lines) the sign grows, up to three times;
// near, it is drawn at its own size.
TEST(UiPainter, FarSignsGrowUntilTheirTextIsReadable) {
  UiFixture w;
  w.MainCamera({0, 0, 0});
  GameObject* sign = w.WorldSign({0, 0, 10}, Color(0.2f, 0.2f, 0.2f, 1));
  GameObject* label = w.Create("Label", sign);
  auto* rt = label->ReplaceTransform<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  auto* t = label->AddComponent<TextMeshProUGUI>();
  t->text = "0/6";
  t->fontSize = 30;
  t->color = Color(1, 1, 1, 1);
  t->alignment = TextAnchor::MiddleCenter;
  const ImU32 white = IM_COL32(255, 255, 255, 255);
  struct Case {
    float distance;
    float minHeight, maxHeight;  // of the text's glyphs, pixels
  };
  // One world unit at 10 m is about 62 px (60 degrees over 720 lines): fontSize 30 of a 100-unit sign is 0.3 m.
  const Case cases[] = {{10, 12, 30}, {40, 9, 16}, {400, 0.5f, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    sign->transform()->setPosition({0, 0, c.distance});
    Box b = w.Paint(nullptr, white);
    ASSERT_GT(b.vertices, 0);
    EXPECT_GE(b.y1 - b.y0, c.minHeight);
    EXPECT_LE(b.y1 - b.y0, c.maxHeight);
  }
}
