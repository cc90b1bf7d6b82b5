/*
 * Checks that the field of petrol holes is generated once, on the first start, and is loaded from
 * the store on later ones. Names come from a stored counter, so they stay unique even after holes
 * are finished. A restart is played by destroying the field object and making a new one on the
 * same store. Saved data that cannot be read, or that places a hole off the ground, leads to a
 * warning and fewer holes, not to a newly generated field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/PlayArea.h"
#include "oil/OilWorld.h"
#include "platform/random/Random.h"
#include "platform/store/KeyValueStore.h"
#include "platform/json/FieldJson.h"
#include "support/Expect.h"
#include "support/LogCapture.h"

namespace {

// Names in child order, which is also the order in which they are saved.
std::vector<std::string> HoleNames(PetrolHolesArea* field) {
  std::vector<std::string> names;
  for (int i = 0; i < field->transform()->childCount(); ++i) names.push_back(field->transform()->GetChild(i)->gameObject()->name);
  return names;
}

// The game starts again on the same save: the field object goes and a new one loads.
PetrolHolesArea* Restart(OilWorld& w, PetrolHolesArea* field) {
  w.world.scene->Destroy(field->gameObject());
  // The old field must be gone before the new one loads the same save.
  w.world.step();
  // Made with a starting count of 0, so the holes in the new field can only come from the save.
  return w.MakeField();
}

TEST(PetrolHoles, FirstStartGeneratesNamedHolesOnTheFieldAndSavesThem) {
  OilWorld w;
  Random::SetSeed(7);
  PetrolHolesArea* field = w.MakeField(4, {10, 0, -100});
  ASSERT_EQ(field->transform()->childCount(), 4);
  EXPECT_EQ(HoleNames(field), (std::vector<std::string>{"PetrolHole_1", "PetrolHole_2", "PetrolHole_3", "PetrolHole_4"}));
  for (int i = 0; i < 4; ++i) {
    Vec3 p = field->transform()->GetChild(i)->localPosition();
    // Distance from the field's own centre: local positions are used, so the field's place in the
    // level does not matter. New holes lie between 2 and 20 from it.
    float r = std::hypot(p.x, p.z);
    EXPECT_GE(r, 2.0f);
    EXPECT_LE(r, 20.0f);
    EXPECT_FLOAT_EQ(p.y, -0.5f);
  }
  EXPECT_EQ(w.world.store().GetInt(PetrolHolesArea::kNameCounterKey), 4);
  PetrolAreaHolder saved;
  ASSERT_TRUE(RecordFromJsonText(saved, w.world.store().GetString(PetrolHolesArea::kAreaKey)));
  EXPECT_EQ(saved.names, HoleNames(field));
  ASSERT_EQ(saved.positions.size(), 4u);
  ExpectNear(saved.positions[2], field->transform()->GetChild(2)->localPosition());
}

TEST(PetrolHoles, AReloadedHoleKeepsItsNameAndAFinishedOneNeverComesBack) {
  OilWorld w;
  PetrolHolesArea* field = w.MakeField(3);
  Vec3 second = field->transform()->GetChild(1)->localPosition();
  field = Restart(w, field);
  EXPECT_EQ(HoleNames(field), (std::vector<std::string>{"PetrolHole_1", "PetrolHole_2", "PetrolHole_3"}));
  ExpectNear(field->transform()->GetChild(1)->localPosition(), second);
  // Loading uses the saved names and takes no new numbers, so the counter stays at 3.
  EXPECT_EQ(w.world.store().GetInt(PetrolHolesArea::kNameCounterKey), 3);

  field->transform()->GetChild(0)->gameObject()->GetComponent<PetrolHole>()->Finish();
  w.world.step();
  EXPECT_EQ(HoleNames(field), (std::vector<std::string>{"PetrolHole_2", "PetrolHole_3"}));
  field = Restart(w, field);
  EXPECT_EQ(HoleNames(field), (std::vector<std::string>{"PetrolHole_2", "PetrolHole_3"}));
  // The next new hole takes a new number; 1 is never handed out again.
  field->CreatePetrolHole({1, -0.5f, 1}, "");
  EXPECT_EQ(HoleNames(field).back(), "PetrolHole_4");
}

TEST(PetrolHoles, AnEmptyFirstFieldIsSavedAndStaysEmpty) {
  OilWorld w;
  PetrolHolesArea* field = w.MakeField(0);
  // An empty field still writes a record. That record is what tells a later start that the field
  // was already generated.
  EXPECT_EQ(w.world.store().GetString(PetrolHolesArea::kAreaKey), "{\"positions\":[],\"names\":[]}");
  field->startingCount = 5;  // a later start loads; it does not generate
  field = Restart(w, field);
  EXPECT_EQ(field->transform()->childCount(), 0);
}

TEST(PetrolHoles, ANewHoleShowsItsMarkerBrieflyAReloadedOneDoesNot) {
  OilWorld w;
  PetrolHolesArea* field = w.MakeField(0);
  // An empty name asks for a new hole, which gets the next number and a marker; a given name means
  // a hole from the save.
  PetrolHole* fresh = field->CreatePetrolHole({0, -0.5f, 3}, "");
  PetrolHole* loaded = field->CreatePetrolHole({0, -0.5f, 6}, "PetrolHole_9");
  ASSERT_TRUE(fresh->indicator && loaded->indicator);
  EXPECT_TRUE(fresh->indicator->activeSelf());
  EXPECT_FALSE(loaded->indicator->activeSelf());
  w.world.advance(1.3);  // 0.4 up, 0.3 held, 0.4 down
  // The 0.4 + 0.3 + 0.4 s of the marker are over and it is removed, while the reloaded hole keeps
  // its hidden one.
  EXPECT_EQ(fresh->indicator.get(), nullptr);
  EXPECT_NE(loaded->indicator.get(), nullptr);
}

TEST(PetrolHoles, AnUnreadableSavedFieldStartsEmptyWithAWarning) {
  OilWorld w;
  LogCapture log;
  w.world.store().SetString(PetrolHolesArea::kAreaKey, "{not json");
  PetrolHolesArea* field = w.MakeField(3);
  // A record that cannot be read still counts as a save, so the three starting holes are not
  // generated.
  EXPECT_EQ(field->transform()->childCount(), 0);
  EXPECT_GE(log.CountText("\"PetrolHolesArea\" holds {not json; a field without holes is used"), 1);
}

// On a level with its ground (x -60..60, z -140..60 here), a saved hole off it is left out of the field with a
// warning naming it; the others come back as saved.
TEST(PetrolHoles, ASavedHoleOffTheLevelsGroundIsLeftOutWithAWarning) {
  OilWorld w;
  GameObject* ground = w.world.Create("Ground");
  ground->transform()->setPosition({0, 0, -40});
  // Centred on z -40 with a depth of 200, the ground spans z -140 to 60.
  ground->AddComponent<PlayArea>()->size = {120, 0, 200};
  LogCapture log;
  w.world.store().SetString(PetrolHolesArea::kAreaKey,
                            R"({"positions":[{"x":5,"y":-0.5,"z":-10},{"x":4000,"y":-0.5,"z":0},{"x":0,"y":-0.5,"z":-60}],)"
                            R"("names":["PetrolHole_1","PetrolHole_2","PetrolHole_3"]})");
  // Saved positions are relative to the field, so z -10 lies at -125 in the level, on the ground,
  // while z -60 lies at -175, beyond its edge.
  PetrolHolesArea* field = w.MakeField(3, {0, 0, -115});
  EXPECT_EQ(HoleNames(field), (std::vector<std::string>{"PetrolHole_1"}));
  // The warning gives the position as saved, relative to the field.
  EXPECT_EQ(log.CountText("hole PetrolHole_2 at (4000, -0.5, 0) is not on the level's ground"), 1);
  EXPECT_EQ(log.CountText("hole PetrolHole_3 at (0, -0.5, -60) is not on the level's ground"), 1);
}

}  // namespace
