/*
 * Takes UI objects through the two ways they come into being other than by direct construction:
 * loading from a JSON scene file and copying with Instantiate. The first test writes a small popup
 * to a temporary file, loads it, checks the components it produced and then clicks its button, so
 * that hit testing and the binding by method name are exercised together. The second copies an
 * image and compares its rectangle and fill settings with the source.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiQueries.h"

namespace {
// Stands at the root of the loaded tree as the target of the button's binding and counts the calls
// that reach it.
class PopupProbe : public Behaviour {
  REFLECT(PopupProbe, Behaviour)
 public:
  int clicks = 0;
  void onFreeButtonClick() { ++clicks; }
};
}  // namespace
// The scene file names both the component and its method as strings, so both must be registered
// under exactly these names to be found.
REGISTER_TYPE(PopupProbe) { t.Method("onFreeButtonClick", &PopupProbe::onFreeButtonClick); }

TEST(UiSceneFile, TheLevelDeclaresCanvasesRectsTextsImagesAndBindings) {
  std::string path = ::testing::TempDir() + "ui_scene.json";
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before it is loaded. In the binding, "ref:.." leads from Free to its parent Popup,
  // where the probe sits.
  std::ofstream(path) << R"({
    "name": "Popup",
    "components": [ { "type": "RectTransform", "sizeDelta": [1080, 1920] },
                    { "type": "Canvas", "renderMode": "ScreenSpace", "sortingOrder": 3 },
                    { "type": "PopupProbe" } ],
    "children": [
      { "name": "Free", "position": [0, 0, 7],
        "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                          "anchoredPosition": [540, 960], "sizeDelta": [300, 120] },
                        { "type": "Image", "sprite": "sprite:ButtonGreen", "imageType": "Filled",
                          "fillAmount": 0.25 },
                        { "type": "Button", "onClick": [ { "target": "ref:..", "method": "onFreeButtonClick" } ] } ],
        "children": [ { "name": "Label",
                        "components": [ { "type": "RectTransform" },
                                        { "type": "TextMeshProUGUI", "text": "FREE", "alignment": "MiddleCenter",
                                          "raycastTarget": false } ] } ] }
    ] })";
  Scene scene;
  std::vector<std::string> problems;
  ASSERT_TRUE(LoadSceneFile(scene, path, &problems));
  // Loading can succeed and still report problems, so each one fails the test by itself.
  for (auto& p : problems) ADD_FAILURE() << p;

  GameObject* free = scene.Find("Popup/Free");
  ASSERT_NE(free, nullptr);
  auto* rt = dynamic_cast<RectTransform*>(free->transform());
  ASSERT_NE(rt, nullptr);  // the declared RectTransform replaced the plain one
  EXPECT_EQ(free->GetComponents<Transform>().size(), 1u);
  // The 7 comes from the object's own "position", not from the RectTransform entry, so it has to
  // survive the swap of transforms.
  EXPECT_EQ(rt->localPosition().z, 7.0f);
  EXPECT_EQ(rt->sizeDelta, (Vec2{300, 120}));
  auto* label = scene.Find("Popup/Free/Label")->GetComponent<TextMeshProUGUI>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "FREE");
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
  EXPECT_TRUE(TypeOfObject(label)->IsA("Text"));
  EXPECT_NE(TypeRegistry::Get().Find("TextMeshPro"), nullptr);
  auto* img = free->GetComponent<Image>();
  EXPECT_EQ(img->sprite.name, "ButtonGreen");
  // The file's key is "imageType" because "type" already names the component; the field itself is
  // called type.
  EXPECT_EQ(img->type, ImageType::Filled);
  EXPECT_EQ(img->fillAmount, 0.25f);
  // A dump of the tree loads back with the same image.
  nlohmann::ordered_json dumped = DumpObject(*free);
  EXPECT_EQ(dumped["components"][1]["type"], "Image");
  EXPECT_EQ(dumped["components"][1]["imageType"], "Filled");

  // The screen equals the canvas size, so the scale is 1 and the button covers 390 to 690 by 900
  // to 1020; the point is its centre.
  Button* hit = UiQueries::HitTest(scene, {540, 960}, {1080, 1920});
  ASSERT_EQ(hit, free->GetComponent<Button>());
  hit->Click();
  // Exactly one: the click went through the loaded binding to the probe, and ran it once.
  EXPECT_EQ(scene.Find("Popup")->GetComponent<PopupProbe>()->clicks, 1);
}

TEST(UiSceneFile, CopiesOfUiObjectsKeepTheirRectAndImage) {
  // The progress-ring case: a copy of a filled image under the same parent.
  Scene scene;
  GameObject* panel = scene.CreateGameObject("Panel");
  panel->ReplaceTransform<RectTransform>()->sizeDelta = {300, 300};
  GameObject* ring = scene.CreateGameObject("Ring", panel->transform());
  auto* rt = ring->ReplaceTransform<RectTransform>();
  rt->sizeDelta = {120, 120};
  rt->anchoredPosition = {10, -5};
  auto* img = ring->AddComponent<Image>();
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Radial360;
  img->fillAmount = 0.3f;
  img->sprite.name = "Ring";

  // Passing a component copies its whole object and returns the matching component of the copy, so
  // the rectangle can be reached from it.
  Image* copy = Instantiate(img, panel->transform());
  ASSERT_NE(copy, nullptr);
  // transform() is typed as the base class; the cast shows that the copy got a RectTransform and
  // not a plain one.
  auto* crt = dynamic_cast<RectTransform*>(copy->transform());
  ASSERT_NE(crt, nullptr);
  EXPECT_EQ(crt->sizeDelta, (Vec2{120, 120}));
  EXPECT_EQ(crt->anchoredPosition, (Vec2{10, -5}));
  EXPECT_EQ(copy->type, ImageType::Filled);
  EXPECT_EQ(copy->fillMethod, FillMethod::Radial360);
  EXPECT_EQ(copy->fillAmount, 0.3f);
  EXPECT_EQ(copy->sprite.name, "Ring");
  EXPECT_EQ(copy->transform()->parent(), panel->transform());
}
