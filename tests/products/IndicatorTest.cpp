// Indicators: the capacity label, the progress rings, the exclamation pulse, and their templates.
#include "framework/main/buildings/ExclamationCanvas.h"
#include "framework/main/buildings/ProductCapacityCanvas.h"
#include "framework/main/buildings/ProductProgressCanvas.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/RectTransform.h"
#include "support/GameWorld.h"
#include "support/LogCapture.h"

using Velmor::Engines::Dravik::Main::ExclamationCanvas;
using Velmor::Engines::Dravik::Main::ProductCapacityCanvas;
using Velmor::Engines::Dravik::Main::ProductProgressCanvas;

namespace {

using IndicatorTest = GameTest;

// The level's label template, as other areas instance it.
ProductCapacityCanvas* CapacityLabel(TestWorld& world) {
  // Load problems count as a test failure but don't stop the helper. It returns null when there is
  // no template object or no label on it, so callers must check the result. The streamed
  // problems.front() is evaluated when the check fails, which is when the list has an entry.
  std::vector<std::string> problems;
  GameObject* g = LoadTemplate(*world.scene, "ui/ProductCapacityCanvas", nullptr, &problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  return g ? g->GetComponent<ProductCapacityCanvas>() : nullptr;
}

TEST_F(IndicatorTest, CapacityLabelTexts) {
  const Color red(1, 0, 0, 1), black(0, 0, 0, 1);
  struct Case {
    // With hideMaxCap set, the count stands alone below capacity (19 of 20 gives "19") and becomes
    // a red "FULL" without the icon from capacity up, 21 of 20 included. Without it both numbers
    // stay visible in black, even at 20/20.
    bool hideMaxCap;
    int products, capacity;
    const char* text;
    bool iconShown;
    Color color;
  } cases[] = {
      {false, 3, 5, "3/5", true, black},   {false, 20, 20, "20/20", true, black},
      {false, 19, 20, "19/20", true, black}, {true, 20, 20, "FULL", false, red},
      {true, 21, 20, "FULL", false, red},  {true, 19, 20, "19", true, black},
      {true, 0, 20, "0", true, black},
  };
  ProductCapacityCanvas* label = CapacityLabel(world);
  ASSERT_TRUE(label && label->capacityText && label->productImage);
  // One label serves the cases in order, so the step from 21/20 to 19/20 also checks that the red
  // colour and the hidden icon are undone.
  for (const Case& k : cases) {
    label->hideMaxCap = k.hideMaxCap;
    label->SetText(k.products, k.capacity);
    std::string what = std::to_string(k.products) + "/" + std::to_string(k.capacity) + (k.hideMaxCap ? " hidden" : "");
    EXPECT_EQ(label->capacityText->text, k.text) << what;
    EXPECT_EQ(label->capacityText->color, k.color) << what;
    EXPECT_EQ(label->productImage->enabled(), k.iconShown) << what;
  }

  auto* barrel = world.Kind("Barrel");
  barrel->icon.name = "barrel-fuel";
  label->SetProductDefiniton(barrel);
  EXPECT_EQ(label->productImage->sprite.name, "barrel-fuel");
}

// Rings are looked up by the container they serve and measured against the template's own size, so
// the checks don't depend on what that size is.
class RingTest : public IndicatorTest {
 protected:
  void SetUp() override {
    std::vector<std::string> problems;
    GameObject* g = LoadTemplate(*world.scene, "ui/ProductProgressCanvas", nullptr, &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_NE(g, nullptr);
    canvas = g->GetComponent<ProductProgressCanvas>();
    ASSERT_TRUE(canvas && canvas->progressImage);
    // Taken before any ring exists, so this is the unscaled size that SizeOf divides by.
    templateSize = static_cast<RectTransform*>(canvas->progressImage->transform())->sizeDelta;
  }
  // Compares addresses and returns null when the container has no ring, so a test that reads the
  // ring must ask while progress is running.
  Image* RingOf(GameObject* container) {
    for (auto& [key, ring] : canvas->containersDict)
      if (key.get() == container) return ring.get();
    return nullptr;
  }
  float SizeOf(Image* ring) { return static_cast<RectTransform*>(ring->transform())->sizeDelta.x / templateSize.x; }

  ProductProgressCanvas* canvas = nullptr;
  Vec2 templateSize;
};

TEST_F(RingTest, RingsOfContainersServedAtOnceAreNestedTenPercentApart) {
  GameObject* a = world.Create("A");
  GameObject* b = world.Create("B");
  GameObject* c = world.Create("C");
  // A new ring grows by a tenth of the template's size for each ring already running: with 0, 1
  // and 2 before them, the three come out at 1.0, 1.1 and 1.2.
  for (GameObject* g : {a, b, c}) canvas->StartProgress(g, 1.0f);
  ASSERT_EQ(canvas->containersDict.size(), 3u);
  EXPECT_NEAR(SizeOf(RingOf(a)), 1.0f, 1e-5f);
  EXPECT_NEAR(SizeOf(RingOf(b)), 1.1f, 1e-5f);
  EXPECT_NEAR(SizeOf(RingOf(c)), 1.2f, 1e-5f);
  for (GameObject* g : {a, b, c}) {
    EXPECT_TRUE(RingOf(g)->gameObject()->activeInHierarchy());
    // Rings are siblings of the template image. As its children they would be hidden along with
    // the inactive template.
    EXPECT_EQ(RingOf(g)->transform()->parent(), canvas->progressImage->transform()->parent());
  }
  EXPECT_FALSE(canvas->progressImage->gameObject()->activeSelf());  // the template stays hidden
}

TEST_F(RingTest, RingFillsLinearlyRestartsFromZeroAndGoesAwayWhenFull) {
  GameObject* a = world.Create("A");
  canvas->StartProgress(a, 1.0f);
  // A Ref turns false once its object is destroyed, so the end of the ring can be checked below
  // without touching a dead image.
  Ref<Image> ring = RingOf(a);
  world.advance(0.5);
  EXPECT_NEAR(ring->fillAmount, 0.5f, 0.02f);

  canvas->StartProgress(a, 1.0f);  // restarting keeps the one ring and starts it over
  EXPECT_EQ(canvas->containersDict.size(), 1u);
  EXPECT_EQ(RingOf(a), ring.get());
  EXPECT_EQ(ring->fillAmount, 0.0f);
  // This is 1.4 s after the first start but 0.9 s after the second, so a ring that had kept its
  // old progress would be gone by now. The next 0.15 s make 1.05 s, past the full second.
  world.advance(0.9);
  EXPECT_TRUE(ring);
  world.advance(0.15);
  EXPECT_FALSE(ring);  // full: stopped and destroyed
  EXPECT_TRUE(canvas->containersDict.empty());

  // Stopping removes the ring at once; a container that vanished mid-way still loses its ring when full.
  GameObject* b = world.Create("B");
  canvas->StartProgress(a, 1.0f);
  canvas->StartProgress(b, 0.5f);
  Ref<Image> ringA = RingOf(a);
  canvas->StopProgress(a, true);
  // Ring a had its whole second still to run, so its disappearance within one frame comes from the
  // stop and not from filling up.
  world.step();
  EXPECT_FALSE(ringA);
  world.scene->Destroy(b);
  // The 0.6 s cover b's duration of 0.5 s, so its entry has to go by time alone, without a living
  // container.
  world.advance(0.6);
  EXPECT_TRUE(canvas->containersDict.empty());
}

TEST_F(IndicatorTest, ExclamationPulsesForEver) {
  std::vector<std::string> problems;
  GameObject* g = LoadTemplate(*world.scene, "ui/ExclamationCanvas", nullptr, &problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  ASSERT_NE(g, nullptr);
  auto* mark = g->GetComponentInChildren<ExclamationCanvas>();
  ASSERT_NE(mark, nullptr);
  world.step();  // Start
  Transform* t = mark->transform();
  // Sampled just before each turn: near the top at 0.45 s, near the bottom at 0.95 s, and so on.
  world.advance(0.45);
  // A full pulse takes 1 s, so the two half-second advances return to the same phase: tops at
  // 0.45, 1.45 and 2.45 s, bottoms at 0.95, 1.95 and 2.95 s.
  for (int pulse = 0; pulse < 3; ++pulse) {
    EXPECT_NEAR(t->localScale().x, 1.3f, 0.02f) << "pulse " << pulse;
    world.advance(0.5);
    EXPECT_NEAR(t->localScale().x, 1.0f, 0.02f) << "pulse " << pulse;
    world.advance(0.5);
  }
  EXPECT_NEAR(g->transform()->localScale().x, 0.01f, 1e-6f);  // the panel's own size is untouched
}

}  // namespace
