/*
 * Checks where a player with permanentPosition set starts, and when its place is written under the
 * key PlayerPosition. A test builds a GameWorld, creates the player, puts a value in that world's
 * store and then steps once; the stored value is applied in that first step, not when the player
 * is created. Writing is driven by sending the scene a loss of focus. Values that cannot be used
 * must all end at the rig's start point, with a log line naming the key.
 */
#include <gtest/gtest.h>

#include "core/PlayArea.h"
#include "platform/json/Json.h"
#include "support/Expect.h"
#include "support/GameWorld.h"
#include "support/LogCapture.h"

using Velmor::Engines::Dravik::Base::Player;

TEST(StoredPosition, AFirstStartUsesEachPlayersDefault) {
  {
    GameWorld world;
    OilPlayer& rig = world.MakeOilPlayer({.permanentPosition = true});
    world.step();
    EXPECT_TRUE(Near(rig.position(), {-18.278223f, -0.01999998f, -87.06369f}, 1e-5f));
  }
  {
    GameWorld world;
    // The default belongs to the player's type: a plain Player with an empty store goes to (-10,
    // 0, 0), not to the rig's start point.
    auto* plain = world.Create("Player")->AddComponent<Player>();
    plain->permanentPosition = true;
    world.step();
    EXPECT_TRUE(Near(plain->transform()->position(), {-10, 0, 0}, 1e-6f));
  }
}

// Written only when focus is lost; the next start (a fresh scene on the same save) puts the player there.
TEST(StoredPosition, FocusLossWritesAndTheNextStartRestores) {
  // Declared outside the block so that the text outlives the first world, which is destroyed
  // before the second is made.
  std::string saved;
  {
    GameWorld world;
    OilPlayer& rig = world.MakeOilPlayer({.permanentPosition = true});
    world.step();
    // Moved well away from the default, so that a restored position cannot be mistaken for the
    // start point.
    rig.root->transform()->setPosition({1.5f, 0, 2.25f});
    world.Walk({1, 0}, 1.0);
    EXPECT_FALSE(world.store().HasKey("PlayerPosition"));
    // Gaining focus must leave the key absent; only the loss two lines on writes it.
    world.scene->SendApplicationFocus(true);
    EXPECT_FALSE(world.store().HasKey("PlayerPosition"));
    world.scene->SendApplicationFocus(false);
    Vec3 at = rig.position();
    saved = world.store().GetString("PlayerPosition");
    auto json = ParseJson(saved);
    ASSERT_TRUE(json && json->is_object()) << saved;
    EXPECT_FLOAT_EQ((*json)["x"].get<float>(), at.x);
    EXPECT_FLOAT_EQ((*json)["y"].get<float>(), at.y);
    EXPECT_FLOAT_EQ((*json)["z"].get<float>(), at.z);
    EXPECT_GT(at.x, 2.0f);  // it walked
    world.Walk({1, 0}, 1.0);
    EXPECT_EQ(world.store().GetString("PlayerPosition"), saved);  // walking writes nothing
  }
  GameWorld nextWorld;
  OilPlayer& next = nextWorld.MakeOilPlayer({.permanentPosition = true});
  nextWorld.store().SetString("PlayerPosition", saved);
  nextWorld.step();
  auto json = ParseJson(saved);
  EXPECT_TRUE(Near(next.position(), {(*json)["x"].get<float>(), (*json)["y"].get<float>(), (*json)["z"].get<float>()}, 1e-6f));
}

TEST(StoredPosition, WithoutPermanentPositionNothingIsReadOrWritten) {
  GameWorld world;
  OilPlayer& rig = world.MakeOilPlayer();
  world.store().SetString("PlayerPosition", R"({"x":5,"y":0,"z":5})");
  world.step();
  EXPECT_TRUE(Near(rig.position(), {0, 0, 0}, 1e-6f));
  world.Walk({0, 1}, 0.5);
  world.scene->SendApplicationFocus(false);
  EXPECT_EQ(world.store().GetString("PlayerPosition"), R"({"x":5,"y":0,"z":5})");
}

TEST(StoredPosition, AnUnreadableValueFallsBackToTheDefaultWithAWarning) {
  // The first entries fail as JSON or in shape: no z, text instead of an object, a letter for x.
  // The last three are well-formed and fail on size alone, even though no ground is created here.
  const char* bad[] = {"not json", R"({"x":1,"y":2})", R"("text")", R"({"x":"a","y":0,"z":0})", "",
                       R"({"x":1e30,"y":0,"z":0})", R"({"x":0,"y":-5000,"z":0})", R"({"x":0,"y":0,"z":1000.5})"};
  for (const char* text : bad) {
    LogCapture log;
    GameWorld world;
    OilPlayer& rig = world.MakeOilPlayer({.permanentPosition = true});
    world.store().SetString("PlayerPosition", text);
    world.step();
    EXPECT_TRUE(Near(rig.position(), {-18.278223f, -0.01999998f, -87.06369f}, 1e-5f)) << text;
    EXPECT_TRUE(log.Has("PlayerPosition")) << text;
  }
  LogCapture log;
  GameWorld world;
  OilPlayer& rig = world.MakeOilPlayer({.permanentPosition = true});
  world.store().SetInt("PlayerPosition", 3);  // another kind under the key
  world.step();
  EXPECT_TRUE(Near(rig.position(), {-18.278223f, -0.01999998f, -87.06369f}, 1e-5f));
  EXPECT_TRUE(log.Has("PlayerPosition"));
}

// On a level with its ground (x -60..60, z -140..60 here), a stored position off it by more than 5 m, or more
// than 50 m up or down, reads as the start point with a warning naming the key; one on it, or just over its
// edge, is kept.
TEST(StoredPosition, APositionOffTheLevelsGroundReadsAsTheStartPoint) {
  const Vec3 start{-18.278223f, -0.01999998f, -87.06369f};
  // With the 5 m margin x may run from -65 to 65 and z from -145 to 65. So (-64.5, 64.5) is kept
  // though it lies past both edges, while x 65.5, z -145.5 and z 65.5 each miss by half a metre,
  // and y 51 fails on height alone.
  struct Case {
    const char* text;
    bool kept;
  } cases[] = {
      {R"({"x":12,"y":0,"z":-20})", true},     {R"({"x":-64.5,"y":0,"z":64.5})", true},
      {R"({"x":65.5,"y":0,"z":0})", false},    {R"({"x":0,"y":0,"z":-145.5})", false},
      {R"({"x":0,"y":0,"z":65.5})", false},    {R"({"x":0,"y":51,"z":0})", false},
      {R"({"x":300,"y":0,"z":-40})", false},   {R"({"x":0,"y":0,"z":999})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LogCapture log;
    GameWorld world;
    GameObject* ground = world.Create("Ground");
    // The size is centred on this position: z -40 with a depth of 200 gives -140 to 60.
    ground->transform()->setPosition({0, 0, -40});
    ground->AddComponent<PlayArea>()->size = {120, 0, 200};
    OilPlayer& rig = world.MakeOilPlayer({.permanentPosition = true});
    world.store().SetString("PlayerPosition", c.text);
    world.step();
    auto json = ParseJson(c.text);
    Vec3 saved{(*json)["x"].get<float>(), (*json)["y"].get<float>(), (*json)["z"].get<float>()};
    EXPECT_TRUE(Near(rig.position(), c.kept ? saved : start, 1e-4f));
    EXPECT_EQ(log.CountText("[STORE] \"PlayerPosition\" holds"), c.kept ? 0 : 1);
    EXPECT_EQ(world.store().GetString("PlayerPosition"), c.text) << "reading never rewrites the value";
  }
}
