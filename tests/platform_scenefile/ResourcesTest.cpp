/*
 * Exercises finding assets and templates by name below a content root: shared identity, assets
 * that link to each other, refused names, reports on broken files and the choice of the root
 * itself. Tests write JSON into the temporary root made by ContentTest::SetUp, ask Resources for
 * it and read the warnings back from the fixture's log. A file has to be written before the lookup
 * that needs it, because a later lookup of a loaded name returns the first object.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "SceneFileSupport.h"

namespace {
class ResourcesTest : public ContentTest {};
}  // namespace

TEST_F(ResourcesTest, AssetsLoadOnceByNameWithTheirFieldsAndCompareByIdentity) {
  Write("templates/Barrel.json", R"({ "name": "Barrel" })");
  Write("resources/Barrel.json", R"(// the commonest product
    { "type": "SfProduct", "title": "Barrel", "prefab": "template:Barrel", "icon": "sprite:barrel",
      "next": "product:Tire" })");
  // Barrel and Tire name each other, so loading either one must end with the same two objects
  // instead of going round in circles.
  Write("resources/Tire.json", R"({ "type": "SfProduct", "title": "Tire", "next": "product:Barrel" })");
  auto* barrel = Resources::Load<SfProduct>("Barrel");
  ASSERT_NE(barrel, nullptr);
  EXPECT_EQ(barrel->name, "Barrel");
  EXPECT_EQ(barrel->title, "Barrel");
  EXPECT_EQ(barrel->prefab.name, "Barrel");
  EXPECT_EQ(barrel->icon.name, "barrel");
  ASSERT_NE(barrel->next, nullptr);
  EXPECT_EQ(barrel->next->next, barrel);  // assets naming each other meet in the same objects
  EXPECT_EQ(Resources::Load("Barrel"), barrel);
  EXPECT_EQ(Resources::Load<SfProduct>("Tire"), barrel->next);
  EXPECT_TRUE(log.lines.empty());

  EXPECT_EQ(Resources::LoadAll<SfProduct>(), (std::vector<SfProduct*>{barrel, barrel->next}));

  // Unknown and unsafe names give nothing (the caller logs); nothing outside the folder is read.
  Write("secret.json", R"({ "type": "SfProduct", "title": "outside" })");
  // Seen from resources/, "../secret" leads to the file written just above, so null here means the
  // name was refused, not that the file was absent.
  for (const char* name : {"Missing", "", "../secret", "/etc/passwd", "a/../../secret", "a\\b"})
    EXPECT_EQ(Resources::Load(name), nullptr) << name;
  EXPECT_TRUE(log.lines.empty());

  // Another content root: new loads, but assets handed out before stay valid.
  ContentTest::TearDown();
  // SetUp overwrites root_, so TearDown has to remove the first folder before its path is lost.
  // The new root holds no Barrel.json.
  SetUp();
  EXPECT_EQ(barrel->title, "Barrel");
  EXPECT_EQ(Resources::Load("Barrel"), nullptr);
}

TEST_F(ResourcesTest, BrokenAssetFilesAreReportedAndGiveNothingOrTheirGoodFields) {
  Write("resources/NoType.json", R"({ "title": "x" })");
  Write("resources/NotAsset.json", R"({ "type": "SfLink" })");
  Write("resources/Broken.json", "{ \"type\": ");
  Write("resources/Partial.json", R"({ "type": "SfProduct", "title": 5, "icon": "sprite:ok", "colour": 1,
                                        "prefab": "ref:/Somewhere" })");
  EXPECT_EQ(Resources::Load("NoType"), nullptr);
  EXPECT_TRUE(log.Has("[RESOURCES] NoType.json: missing \"type\""));
  EXPECT_EQ(Resources::Load("NotAsset"), nullptr);
  EXPECT_TRUE(log.Has("[RESOURCES] NotAsset.json: 'SfLink' is not an asset type"));
  EXPECT_EQ(Resources::Load("Broken"), nullptr);
  EXPECT_TRUE(log.Has("[RESOURCES] Broken.json: line 1"));
  auto* partial = Resources::Load<SfProduct>("Partial");
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(partial->icon.name, "ok");
  // The wrongly typed title is skipped and the field keeps its default, the empty string.
  EXPECT_EQ(partial->title, "");
  EXPECT_TRUE(log.Has("[RESOURCES] Partial.json: field 'title' on SfProduct: expected a string, got number 5"));
  EXPECT_TRUE(log.Has("[RESOURCES] Partial.json: unknown field 'colour' on SfProduct"));
  EXPECT_TRUE(log.Has("[RESOURCES] Partial.json: field 'prefab' on SfProduct: scene references are not allowed"));

  // A file full of problems says the first hundred and counts the rest; its good fields still load.
  std::string many = R"({ "type": "SfProduct", "title": "Many")";
  for (int i = 0; i < 150; ++i) many += ", \"unknown" + std::to_string(i) + "\": 1";
  Write("resources/Many.json", many + " }");
  // Earlier reports would spoil the count below: 100 single reports plus one summary line make
  // 101, and 150 - 100 leaves the 50 it mentions.
  log.lines.clear();
  auto* crowded = Resources::Load<SfProduct>("Many");
  ASSERT_NE(crowded, nullptr);
  EXPECT_EQ(crowded->title, "Many");
  ASSERT_EQ(log.lines.size(), 101u);
  EXPECT_EQ(log.lines.back(), "[RESOURCES] Many.json: 50 more problems like these, not shown");
}

TEST_F(ResourcesTest, ContentRootAndPaths) {
  EXPECT_EQ(Resources::ContentRoot(), root_);
  EXPECT_EQ(Resources::TemplatePath("Popups/Upgrade"), root_ + "/templates/Popups/Upgrade.json");
  EXPECT_EQ(Resources::ResourcePath("Barrel"), root_ + "/resources/Barrel.json");
  Write("templates/Popups/Upgrade.json", R"({ "name": "UpgradePopup" /* a popup */ })");
  auto t = Resources::TemplateJson("Popups/Upgrade");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ((*t)["name"], "UpgradePopup");
  EXPECT_EQ(Resources::TemplateJson("Popups/Upgrade"), t);  // parsed once
  // This path leads back to the file just parsed, yet its form alone gets it refused.
  EXPECT_EQ(Resources::TemplateJson("../templates/Popups/Upgrade"), nullptr);

  // An empty root means none is set. The environment variable is then used, and once it is unset
  // the compiled-in directory, with no further SetContentRoot call.
  Resources::SetContentRoot("");
  setenv("CRUDEWORKS_CONTENT", "/srv/content", 1);
  EXPECT_EQ(Resources::ContentRoot(), "/srv/content");
  unsetenv("CRUDEWORKS_CONTENT");
  EXPECT_EQ(Resources::ContentRoot(), CRUDEWORKS_CONTENT_DIR);
}
