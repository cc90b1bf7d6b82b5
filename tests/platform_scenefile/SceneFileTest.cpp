/*
 * Checks that scene and template JSON becomes live objects and can be dumped and loaded again, and
 * that live objects can be copied. Most tests write files below the fixture's temporary root, load
 * them into a scene and compare fields, the `problems` list and HookLog, which records Awake and
 * Start calls. SfLink does most of the work: it has fields of many kinds, and its AtAwake members
 * keep what Awake saw, which tells values set before Awake from later ones. Content files must
 * exist before a load names them, and HookLog or `problems` is cleared where just the later
 * entries count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "SceneFileSupport.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneJson.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {
// The root has no name here: a scene gives it one where it places the template, and Instantiate
// calls it "Crate(Clone)". "ref:Lid" starts at the object that holds the component, so an instance
// finds its own Lid.
const char* kCrate = R"(/* a crate with a lid and a handle from another template */
{ "components": [ { "type": "SfLink", "value": 1, "obj": "ref:Lid", "tr": "ref:Lid#Transform" } ],
  "children": [ { "name": "Lid", "position": [0, 1, 0], "components": [ { "type": "SfOther", "n": 5 } ] },
                { "template": "Popups/Handle", "name": "Handle" } ] })";
const char* kHandle = R"({ "name": "HandleRoot", "components": [ { "type": "SfOther", "n": 1 } ] })";
const char* kOil = R"({ "type": "SfProduct", "title": "Oil", "prefab": "template:Crate", "icon": "sprite:drop",
                        "next": "product:Water" })";
// Water links back to Oil, so loading one product from a scene field pulls in a cycle.
const char* kWater = R"({ "type": "SfProduct", "title": "Water", "next": "product:Oil" })";

// The comments inside the string are part of the input, in both styles, so the parser has to
// accept them. From C, "ref:../..#SfLink" climbs over B to Root and picks the SfLink there.
const char* kLevel = R"(// Two roots; references point forwards, backwards and across roots.
{ "objects": [
  { "name": "Root",
    "components": [ { "type": "SfLink",
        "obj": "ref:B/C",                /* relative, to an object built later */
        "link": "ref:/Other/D#SfLink",   // absolute, into the next root
        "tr": "ref:./B",                 // a component field given an object: its transform
        "tmpl": "template:Crate", "product": "product:Oil", "icon": "sprite:drop",
        "value": 3, "speed": 0.5, "mode": "Busy", "offset": [1, 2, 3], "tint": "#ff8000",
        "items": ["Barrel", "Barrel"],
        "slots": [ { "count": 2, "label": "a", "target": "ref:/Other" } ],
        "links": ["ref:B/C#SfLink", "ref:#SfLink"],
        "curve": { "keys": [[0, 0], [1, 2]] }, "findAtAwake": "/Other/D" } ],
    "children": [ { "name": "B", "position": [1, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
                    "children": [ { "name": "C", "tag": "Player", "layer": 3,
                                    "components": [ { "type": "SfLink", "link": "ref:../..#SfLink",
                                                      "obj": "ref:/Root" } ] } ] } ] },
  { "name": "Other", "children": [ { "name": "D",
      "components": [ { "type": "SfOther", "n": 4 },
                      { "type": "SfLink", "enabled": false, "obj": "ref:../D", "value": 8 } ] } ] }
] })";

class SceneFileTest : public ContentTest {
 protected:
  // The four files belong together: Crate nests Popups/Handle, and Oil names both Crate and Water.
  // Call this before loading anything that mentions them, or those names are reported as unknown.
  void WriteContent() {
    Write("templates/Crate.json", kCrate);
    Write("templates/Popups/Handle.json", kHandle);
    Write("resources/Oil.json", kOil);
    Write("resources/Water.json", kWater);
  }
  std::vector<std::string> problems;
};
}  // namespace

TEST_F(SceneFileTest, SceneLoadsWithForwardReferencesOfEveryKindAndWakesAfterAllFieldsAreSet) {
  WriteContent();
  ASSERT_TRUE(LoadSceneFile(scene, Write("scenes/level.scene.json", kLevel), &problems));
  EXPECT_THAT(problems, ElementsAre());
  ASSERT_EQ(scene.roots().size(), 2u);
  GameObject* root = scene.roots()[0].get();
  GameObject* b = root->FindChild("B");
  GameObject* c = root->FindChild("B/C");
  GameObject* d = scene.FindIncludingInactive("/Other/D");
  ASSERT_TRUE(b && c && d);
  auto* rl = root->GetComponent<SfLink>();
  auto* cl = c->GetComponent<SfLink>();
  auto* dl = d->GetComponent<SfLink>();
  ASSERT_TRUE(rl && cl && dl);

  EXPECT_EQ(rl->obj.get(), c);
  EXPECT_EQ(rl->link.get(), dl);
  EXPECT_EQ(rl->tr.get(), b->transform());
  EXPECT_EQ(rl->tmpl.name, "Crate");
  // Loading the product by name must give the same object that the scene's field already holds, so
  // the comparison is by pointer.
  auto* oil = Resources::Load<SfProduct>("Oil");
  ASSERT_NE(oil, nullptr);
  EXPECT_EQ(rl->product, oil);
  EXPECT_EQ(rl->icon.name, "drop");
  EXPECT_EQ(rl->value, 3);
  EXPECT_EQ(rl->speed, 0.5f);
  EXPECT_EQ(rl->mode, SfMode::Busy);
  EXPECT_EQ(rl->offset, Vec3(1, 2, 3));
  // The green part of "#ff8000" is hex 80, which is 128 of 255, or about 0.502.
  EXPECT_FLOAT_EQ(rl->tint.g, 128 / 255.0f);
  EXPECT_EQ(rl->items, (std::vector<std::string>{"Barrel", "Barrel"}));
  ASSERT_EQ(rl->slots.size(), 1u);
  EXPECT_EQ(rl->slots[0].count, 2);
  EXPECT_EQ(rl->slots[0].target.get(), scene.roots()[1].get());
  ASSERT_EQ(rl->links.size(), 2u);
  EXPECT_EQ(rl->links[0].get(), cl);
  EXPECT_EQ(rl->links[1].get(), rl);  // "ref:#Type": the holder's own object
  // The keys are (0, 0) and (1, 2), so evaluating at the last key gives 2.
  EXPECT_FLOAT_EQ(rl->curve.Evaluate(1), 2);
  EXPECT_EQ(cl->link.get(), rl);
  EXPECT_EQ(cl->obj.get(), root);
  EXPECT_EQ(dl->obj.get(), d);
  EXPECT_FALSE(dl->enabled());
  EXPECT_EQ(dl->value, 8);
  EXPECT_EQ(d->GetComponent<SfOther>()->n, 4);

  EXPECT_EQ(b->transform()->localPosition(), Vec3(1, 0, 0));
  EXPECT_EQ(b->transform()->localScale(), Vec3(2, 2, 2));
  // A turn of 90 degrees about y brings the forward direction onto +x. The tolerance absorbs the
  // rounding of the rotation.
  Vec3 fwd = b->transform()->forward();
  EXPECT_NEAR(fwd.x, 1, 1e-5);
  EXPECT_EQ(c->tag, "Player");
  EXPECT_EQ(c->layer, 3);

  // Awake in hierarchy order, each seeing references to objects that come later in the file.
  EXPECT_THAT(HookLog(), ElementsAre("Root.Awake", "C.Awake", "D.Awake"));
  EXPECT_TRUE(rl->objAtAwake);
  EXPECT_TRUE(rl->linkAtAwake);
  // valueAtAwake starts at -1, so a 3 here proves that Awake ran after the file's value was
  // stored.
  EXPECT_EQ(rl->valueAtAwake, 3);
  EXPECT_TRUE(rl->foundAtAwake);  // the later root is in the scene already
  EXPECT_TRUE(cl->linkAtAwake);
  // Emptying the log leaves just the Start calls of the coming frame. D appears in the Awake list
  // above but not in the one below: a disabled component still wakes, but it does not start.
  HookLog().clear();
  scene.Frame(1.0f / 60);
  EXPECT_THAT(HookLog(), ElementsAre("Root.Start", "C.Start"));  // D's behaviour is disabled
}

TEST_F(SceneFileTest, EveryProblemIsReportedWithFileAndPathAndTheRestLoads) {
  // Fourteen mistakes sit between good values here. Ghost is named twice, once as a nested
  // template and once in a template field, and the two uses give different reports.
  const char* bad = R"({ "name": "Root", "postion": [1, 2, 3],
  "components": [ { "type": "NoSuchType" }, { "type": "SfSlot" } ],
  "children": [
    { "name": "A", "components": [ { "type": "SfLink", "nope": 1, "obj": "ref:Missing", "value": "many",
        "link": "ref:/Root#SfOther", "product": "product:Gone", "tmpl": "template:Ghost", "speed": 2.5,
        "offset": [1, 2], "mode": "Running", "enabled": "yes", "slots": [ { "count": 1, "bogus": 2 } ] } ] },
    { "template": "Ghost", "name": "G" },
    { "name": "Z", "components": [ { "type": "SfOther", "n": 6 } ] } ] })";
  // The result is still true: reports alone do not fail a load as long as an object gets built.
  ASSERT_TRUE(LoadSceneFile(scene, Write("scenes/bad.scene.json", bad), &problems));
  // The report contains the full path below the temporary root, which differs from run to run, so
  // the expected text has to be put together here.
  const std::string tpl = Resources::TemplatePath("Ghost");
  const std::vector<std::string> expected = {
      "[SCENE] bad.scene.json: Root: unknown key 'postion'",
      "[SCENE] bad.scene.json: Root: unknown type 'NoSuchType'",
      "[SCENE] bad.scene.json: Root: 'SfSlot' is not a component type",
      "[SCENE] bad.scene.json: Root: unknown template 'Ghost' (" + tpl + ")",
      "[SCENE] bad.scene.json: Root/A: unknown field 'nope' on SfLink",
      "[SCENE] bad.scene.json: Root/A: field 'obj' on SfLink: unresolved reference \"ref:Missing\"",
      "[SCENE] bad.scene.json: Root/A: field 'value' on SfLink: expected an integer, got string \"many\"",
      "[SCENE] bad.scene.json: Root/A: field 'link' on SfLink: unresolved reference \"ref:/Root#SfOther\": no "
      "SfOther on 'Root'",
      "[SCENE] bad.scene.json: Root/A: field 'product' on SfLink: unknown product 'Gone'",
      "[SCENE] bad.scene.json: Root/A: field 'tmpl' on SfLink: unknown template 'Ghost' (" + tpl + ")",
      "[SCENE] bad.scene.json: Root/A: field 'offset' on SfLink: expected [x, y, z], got array",
      "[SCENE] bad.scene.json: Root/A: field 'mode' on SfLink: unknown value \"Running\"",
      "[SCENE] bad.scene.json: Root/A: 'enabled': expected true or false, got string \"yes\"",
      "[SCENE] bad.scene.json: Root/A: unknown field 'slots[0].bogus' on SfLink (SfSlot)",
  };
  // The order of the reports is left open, but their number is not: a missing, extra or doubled
  // report fails the match.
  EXPECT_THAT(problems, ::testing::UnorderedElementsAreArray(expected));
  for (auto& e : expected) EXPECT_TRUE(log.Has(e)) << e;

  // Everything that was right is there.
  GameObject* root = scene.roots()[0].get();
  auto* a = root->FindChild("A")->GetComponent<SfLink>();
  EXPECT_EQ(a->speed, 2.5f);
  // A field whose value could not be read keeps its default: 0 for value, and true for enabled.
  EXPECT_EQ(a->value, 0);
  EXPECT_TRUE(a->enabled());
  // The unknown key inside the slot does not cost the list its element, and the count next to it
  // is still read.
  ASSERT_EQ(a->slots.size(), 1u);
  EXPECT_EQ(a->slots[0].count, 1);
  // An unknown template yields no object at all, not an empty one named G, and the sibling after
  // it is still built.
  EXPECT_EQ(root->FindChild("G"), nullptr);
  ASSERT_NE(root->FindChild("Z"), nullptr);
  EXPECT_EQ(root->FindChild("Z")->GetComponent<SfOther>()->n, 6);

  // A file that is not JSON loads nothing and says where it broke.
  problems.clear();
  // A second scene is used because `scene` already has a root from the load above, which would
  // defeat the check for empty roots.
  Scene other;
  EXPECT_FALSE(LoadSceneFile(other, Write("scenes/broken.scene.json", "{\n  \"name\": \"X\",\n}"), &problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("[SCENE] broken.scene.json: line 3, column 1"), std::string::npos) << problems[0];
  EXPECT_TRUE(other.roots().empty());
  // The list of problems may be left out. A file that does not exist gives false.
  EXPECT_FALSE(LoadSceneFile(other, root_ + "/scenes/none.scene.json"));
  // JSON of the wrong shape is refused the same way, and says so through `problems` too.
  const std::pair<const char*, const char*> shapes[] = {{R"({ "objects": 3 })", "'objects' must be a list"},
                                                        {"42", "a scene file holds an object"}};
  // Clearing the list in each round lets the size check show that one wrong shape gives exactly
  // one report.
  for (auto [text, why] : shapes) {
    problems.clear();
    EXPECT_FALSE(LoadSceneFile(other, Write("scenes/shape.scene.json", text), &problems)) << text;
    ASSERT_EQ(problems.size(), 1u) << text;
    EXPECT_NE(problems[0].find(std::string("[SCENE] shape.scene.json: ") + why), std::string::npos) << problems[0];
  }
  EXPECT_TRUE(other.roots().empty());
}

// Building recurses once per level: a branch past the limit is skipped with one report (templates count as
// they nest), and a file nested too deep to parse is refused before anything is built.
TEST_F(SceneFileTest, NestingIsCappedAcrossTemplatesAndPathologicalFilesAreRefused) {
  // Deep0 to Deep149 each nest the next one and Deep150 ends the chain. With Root on top that
  // would be 1 + 151 = 152 levels, well past the limit of 100.
  for (int i = 0; i < 150; ++i)
    Write("templates/Deep" + std::to_string(i) + ".json",
          "{ \"name\": \"D" + std::to_string(i) + "\", \"children\": [ { \"template\": \"Deep" +
              std::to_string(i + 1) + "\" } ] }");
  Write("templates/Deep150.json", "{ \"name\": \"Bottom\" }");
  ASSERT_TRUE(LoadSceneFile(scene, Write("scenes/deep.scene.json", R"({ "name": "Root", "children": [
    { "template": "Deep0" }, { "name": "Sibling" } ] })"), &problems));
  // The branch is cut at the first object that lies too deep. What would have hung below it is not
  // visited, so there is one report and not one per missing level.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("objects nested deeper than 100 levels (templates included); skipped"), std::string::npos)
      << problems[0];
  int levels = 0;
  // Follows the first child at each step. Deep0 comes before Sibling under Root, so the walk goes
  // down the deep branch: Root and Deep0 to Deep98 make 100 levels, and Deep99 is the one skipped.
  for (GameObject* g = scene.roots()[0].get(); g; g = g->transform()->childCount() ? g->transform()->GetChild(0)->gameObject() : nullptr)
    ++levels;
  EXPECT_EQ(levels, kMaxSceneDepth);
  EXPECT_NE(scene.roots()[0]->FindChild("Sibling"), nullptr);

  std::string deep;
  // One round opens an object and a list inside it, so the text passes 256 levels long before its
  // end. Nothing is closed either, and the message expected below shows that depth is reported,
  // not the unfinished text.
  for (int i = 0; i < 100000; ++i) deep += "{ \"children\": [";
  problems.clear();
  Scene other;
  EXPECT_FALSE(LoadSceneText(other, deep, "deep.scene.json", &problems));
  EXPECT_THAT(problems, ::testing::ElementsAre("[SCENE] deep.scene.json: nested deeper than 256 levels"));
  EXPECT_TRUE(other.roots().empty());
}

// A level that builds no object is refused; the warnings about one file stop at 100 and one more line counts the
// rest; the roots join the scene in file order while an object held detached by someone else stays detached.
TEST_F(SceneFileTest, EmptyLevelsAreRefusedWarningsAreCappedAndRootsJoinInOrder) {
  EXPECT_FALSE(LoadSceneText(scene, "{ \"objects\": [] }", "empty.scene.json", &problems));
  EXPECT_THAT(problems, ElementsAre("[SCENE] empty.scene.json: no object could be built from it; a level needs at "
                                    "least one"));

  // A list at the top level stands for the objects themselves, so the 150 numbers give one bad
  // entry each instead of a single refusal like the one for a bare 42.
  std::string numbers = "[0";
  for (int i = 1; i < 150; ++i) numbers += ", " + std::to_string(i);
  problems.clear();
  {
    // This capture hides the fixture's `log` inside the block, so the counts cover this one load
    // and not the reports before it.
    LogCapture log;
    EXPECT_FALSE(LoadSceneText(scene, numbers + "]", "numbers.scene.json", &problems));
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.find("must be a JSON object, got number") != l.npos; }),
              100);
    // The total is 100 single reports, one line counting the other 50, and one saying that no
    // object could be built. The cap does not swallow the last two.
    EXPECT_EQ(log.lines.size(), 102u);
  }
  ASSERT_EQ(problems.size(), 102u);
  // Index 100 is the entry right after the hundred single reports, so the summary must come before
  // the final refusal.
  EXPECT_EQ(problems[100], "[SCENE] numbers.scene.json: 50 more problems like these, not shown");
  EXPECT_TRUE(scene.roots().empty());

  // The false keeps Loose out of the scene's roots. It is not live until Attach gives it a place,
  // and the load below must not pick it up along the way.
  GameObject* loose = scene.CreateGameObject("Loose", nullptr, false);
  problems.clear();
  // The bare 5 is reported and skipped. It sits between B and C to show that a bad entry does not
  // disturb the order of the good ones.
  ASSERT_TRUE(LoadSceneText(scene, R"({ "objects": [ { "name": "A" }, { "name": "B", "active": false,
      "children": [ { "name": "B1" } ] }, 5, { "name": "C" } ] })", "roots.scene.json", &problems));
  EXPECT_EQ(problems.size(), 1u);
  ASSERT_EQ(scene.roots().size(), 3u);
  EXPECT_EQ(scene.roots()[0]->name, "A");
  EXPECT_EQ(scene.roots()[1]->name, "B");
  EXPECT_EQ(scene.roots()[2]->name, "C");
  EXPECT_TRUE(scene.roots()[0]->activeInHierarchy());
  EXPECT_FALSE(scene.roots()[1]->activeInHierarchy());
  // B1 has no flag of its own in the file; it is inactive through B. It still counts as live,
  // because being inactive and being outside the scene are separate states.
  EXPECT_FALSE(scene.roots()[1]->FindChild("B1")->activeInHierarchy());
  EXPECT_TRUE(scene.isLive(scene.roots()[1]->FindChild("B1")));
  EXPECT_FALSE(scene.isLive(loose));
  // Attaching below A makes Loose live as a child, so its parent is A.
  scene.Attach(loose, scene.roots()[0]->transform());
  EXPECT_TRUE(scene.isLive(loose));
  EXPECT_EQ(loose->parent(), scene.roots()[0].get());
}

TEST_F(SceneFileTest, TemplateInstancesTakeOverridesBeforeAwakeAndInstantiateCopiesTemplates) {
  WriteContent();
  // An override key is a path inside the template, then "#Type" and a field, or "#Type" alone with
  // an object of fields. An empty path means the instance's root. The link override starts from
  // Crate_1 and names Crate_2, which comes later in the file. The last two keys are wrong on
  // purpose.
  const char* yard = R"({ "name": "Yard", "position": [10, 0, 0], "rotation": [0, 90, 0], "children": [
     { "template": "Crate", "name": "Crate_1", "position": [3, 0, 0],
       "overrides": { "#SfLink.value": 7, "Lid#SfOther": { "n": 9 }, "Lid#GameObject.active": false,
                      "Handle#SfOther.n": 2, "#SfLink.link": "ref:../Crate_2#SfLink",
                      "Nowhere#SfOther.n": 1, "Lid#SfLink.value": 1 } },
     { "template": "Crate", "name": "Crate_2" } ] })";
  ASSERT_TRUE(LoadSceneFile(scene, Write("scenes/yard.scene.json", yard), &problems));
  // The order counts here. A path that leads nowhere is reported on the instance, while a
  // component that is missing is reported on the object that lacks it.
  EXPECT_THAT(problems,
              ElementsAre("[SCENE] yard.scene.json: Yard/Crate_1: override 'Nowhere#SfOther.n': no object 'Nowhere' in "
                          "template 'Crate'",
                          "[SCENE] yard.scene.json: Yard/Crate_1/Lid: override 'Lid#SfLink.value': no SfLink on this "
                          "object"));
  GameObject* yardObj = scene.roots()[0].get();
  GameObject* c1 = yardObj->FindChild("Crate_1");
  GameObject* c2 = yardObj->FindChild("Crate_2");
  ASSERT_TRUE(c1 && c2);
  auto* l1 = c1->GetComponent<SfLink>();
  auto* l2 = c2->GetComponent<SfLink>();
  // The position given beside the template name places the instance. The template itself sets
  // none.
  EXPECT_EQ(c1->transform()->localPosition(), Vec3(3, 0, 0));
  EXPECT_EQ(l1->value, 7);
  EXPECT_EQ(l1->valueAtAwake, 7);
  EXPECT_EQ(l1->obj.get(), c1->FindChild("Lid"));  // the instance's own lid
  EXPECT_EQ(l1->tr.get(), c1->FindChild("Lid")->transform());
  EXPECT_EQ(l1->link.get(), l2);
  EXPECT_FALSE(c1->FindChild("Lid")->activeSelf());
  EXPECT_EQ(c1->FindChild("Lid")->GetComponent<SfOther>()->n, 9);
  // Handle comes from a template nested in Crate, so the override has to reach through both: its
  // file says 1, the scene says 2.
  EXPECT_EQ(c1->FindChild("Handle")->GetComponent<SfOther>()->n, 2);
  // Crate_2 has no overrides and must show the template's own values, 1 here and 5 for its Lid.
  // Anything else would mean that Crate_1's overrides had leaked into the shared template.
  EXPECT_EQ(l2->value, 1);
  EXPECT_EQ(l2->obj.get(), c2->FindChild("Lid"));
  EXPECT_TRUE(c2->FindChild("Lid")->activeSelf());
  EXPECT_EQ(c2->FindChild("Lid")->GetComponent<SfOther>()->n, 5);

  // Instantiate: the template's own values, Awake inside the call, a world pose under a rotated parent.
  HookLog().clear();
  GameObject* copy = Instantiate(TemplateRef{"Crate", nullptr}, Vec3(0, 0, 5), Quat::Euler(0, 180, 0),
                                 yardObj->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Crate(Clone)");
  EXPECT_EQ(copy->parent(), yardObj);
  EXPECT_THAT(HookLog(), ElementsAre("Crate(Clone).Awake"));
  // Yard stands at (10, 0, 0), turned by 90 degrees about y. Had (0, 0, 5) been taken as a local
  // position, the copy would stand at (15, 0, 0); reading back (0, 0, 5) shows that the pose is a
  // world pose.
  Vec3 p = copy->transform()->position();
  EXPECT_NEAR(p.x, 0, 1e-4);
  EXPECT_NEAR(p.z, 5, 1e-4);
  EXPECT_NEAR(Quat::Angle(copy->transform()->rotation(), Quat::Euler(0, 180, 0)), 0, 1e-2);
  auto* cl = copy->GetComponent<SfLink>();
  // The template's value is 1. The 7 belongs to Crate_1's override and must not show up in a fresh
  // copy.
  EXPECT_EQ(cl->valueAtAwake, 1);
  EXPECT_TRUE(cl->objAtAwake);
  EXPECT_EQ(cl->obj.get(), copy->FindChild("Lid"));
  EXPECT_EQ(copy->FindChild("Handle")->GetComponent<SfOther>()->n, 1);

  GameObject* local = Instantiate(TemplateRef{"Crate", nullptr}, yardObj->transform());
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->transform()->localPosition(), Vec3(0, 0, 0));  // the template's own placement
  // An unknown name gives null and a logged line that includes the path looked for, so callers
  // have to check the result.
  EXPECT_EQ(Instantiate(TemplateRef{"Ghost", nullptr}), nullptr);
  EXPECT_TRUE(log.Has("[SCENE] Instantiate: unknown template 'Ghost' (" + Resources::TemplatePath("Ghost") + ")"));

  // A template that contains itself stops at the second level instead of recursing.
  Write("templates/Loop.json", R"({ "children": [ { "template": "Loop" } ] })");
  problems.clear();
  // The outer object is still returned, without the nested copy of itself. Its name is plain
  // "Loop", taken from the template because the file gives none; Instantiate is what adds
  // "(Clone)".
  GameObject* loop = LoadTemplate(scene, "Loop", nullptr, &problems);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->name, "Loop");
  EXPECT_TRUE(loop->children().empty());
  EXPECT_THAT(problems, ElementsAre("[SCENE] Loop.json: Loop: template 'Loop' contains itself"));
}

TEST_F(SceneFileTest, LiveCopyPointsInsideAtTheCopyAndOutsideAtTheOriginalTargets) {
  WriteContent();
  // External lies outside the tree that gets copied. References to it must stay as they are, while
  // references into Src's tree must move to the copy.
  GameObject* ext = scene.CreateGameObject("External");
  auto* extLink = ext->AddComponent<SfLink>();
  GameObject* holder = scene.CreateGameObject("Holder");
  // Holder is moved and turned so that local and world poses differ; with a parent at the origin,
  // mixing them up would go unnoticed.
  holder->transform()->setLocalPosition({0, 0, 10});
  holder->transform()->setLocalEulerAngles({0, 90, 0});
  GameObject* src = scene.CreateGameObject("Src", holder->transform());
  src->transform()->setLocalPosition({1, 0, 0});
  src->tag = "Crate";
  src->layer = 5;
  GameObject* slotA = scene.CreateGameObject("Slot", src->transform());
  GameObject* slotB = scene.CreateGameObject("Slot", src->transform());  // same name as its sibling on purpose
  slotB->transform()->setLocalPosition({0, 2, 0});
  src->AddComponent<SfUnregistered>();  // before the link, so component numbering must skip it
  auto* srcLink = src->AddComponent<SfLink>();
  auto* bLink = slotB->AddComponent<SfLink>();
  srcLink->obj = slotB;
  srcLink->tr = slotB->transform();
  srcLink->link = extLink;
  // An empty name with a live object makes the template reference point at a scene object instead
  // of a file.
  srcLink->tmpl = TemplateRef{"", ext};
  srcLink->items = {"Barrel", "Tire"};
  srcLink->slots = {{2, "x", slotB}};
  srcLink->links = {bLink, extLink};
  srcLink->value = 11;
  srcLink->product = Resources::Load<SfProduct>("Oil");
  srcLink->curve = AnimationCurve::Linear(0, 0, 1, 4);
  srcLink->setEnabled(false);
  // This points from the child back up to the root, so the copy has to handle links in both
  // directions, including to objects it has not filled in yet or has already passed.
  bLink->link = srcLink;
  bLink->obj = ext;
  slotB->SetActive(false);
  // Setting up the originals may have logged hooks too, and the check further down must see those
  // of the copy alone.
  HookLog().clear();

  // Passing a component copies its whole object with the children and returns the matching
  // component on the copy.
  SfLink* copyLink = Instantiate(srcLink, holder->transform());
  ASSERT_NE(copyLink, nullptr);
  GameObject* copy = copyLink->gameObject();
  ASSERT_NE(copy, src);
  EXPECT_EQ(copy->name, "Src(Clone)");
  EXPECT_EQ(copy->tag, "Crate");
  EXPECT_EQ(copy->layer, 5);
  EXPECT_EQ(copy->parent(), holder);
  // With a parent but no pose, the copy keeps the original's local position below that parent.
  EXPECT_EQ(copy->transform()->localPosition(), Vec3(1, 0, 0));
  ASSERT_EQ(copy->children().size(), 2u);
  GameObject* copyA = copy->children()[0].get();
  GameObject* copyB = copy->children()[1].get();
  EXPECT_EQ(copyB->name, "Slot");
  EXPECT_TRUE(copyA->activeSelf());
  EXPECT_FALSE(copyB->activeSelf());
  EXPECT_EQ(copyB->transform()->localPosition(), Vec3(0, 2, 0));
  auto* copyBLink = copyB->GetComponent<SfLink>();
  ASSERT_NE(copyBLink, nullptr);

  EXPECT_EQ(copyLink->obj.get(), copyB);  // the second "Slot", not the first of that name
  EXPECT_EQ(copyLink->tr.get(), copyB->transform());
  EXPECT_EQ(copyLink->link.get(), extLink);
  EXPECT_EQ(copyLink->tmpl.live.get(), ext);
  ASSERT_EQ(copyLink->slots.size(), 1u);
  EXPECT_EQ(copyLink->slots[0].target.get(), copyB);
  EXPECT_EQ(copyLink->slots[0].label, "x");
  ASSERT_EQ(copyLink->links.size(), 2u);
  EXPECT_EQ(copyLink->links[0].get(), copyBLink);
  EXPECT_EQ(copyLink->links[1].get(), extLink);
  EXPECT_EQ(copyLink->items, srcLink->items);
  EXPECT_EQ(copyLink->value, 11);
  EXPECT_EQ(copyLink->product, srcLink->product);
  // The curve runs straight from (0, 0) to (1, 4), so halfway along it is 2.
  EXPECT_FLOAT_EQ(copyLink->curve.Evaluate(0.5f), 2);
  EXPECT_FALSE(copyLink->enabled());
  // The child's link led back to the original root's component, and in the copy it must lead to
  // the copied one.
  EXPECT_EQ(copyBLink->link.get(), copyLink);
  EXPECT_EQ(copyBLink->obj.get(), ext);
  EXPECT_EQ(copy->GetComponent<SfUnregistered>(), nullptr);
  // Awake ran inside the call with the fields in place (the inactive slot's behaviour sleeps).
  EXPECT_THAT(HookLog(), ElementsAre("Src(Clone).Awake"));
  // The copied component is disabled, as its source is, and its Awake has run all the same.
  EXPECT_EQ(copyLink->valueAtAwake, 11);
  EXPECT_TRUE(copyLink->objAtAwake);
  // The original is untouched.
  EXPECT_EQ(srcLink->obj.get(), slotB);
  EXPECT_EQ(bLink->link.get(), srcLink);
  (void)slotA;

  // Without a parent the copy keeps the original's world pose; with a pose it takes that one.
  GameObject* loose = Instantiate(src);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->parent(), nullptr);
  // Holder's turn takes Src's local (1, 0, 0) to (0, 0, -1), and adding Holder's (0, 0, 10) gives
  // (0, 0, 9). The copy without a parent has to stand there too, with the same rotation.
  Vec3 w = src->transform()->position(), lw = loose->transform()->position();
  EXPECT_NEAR(lw.x, w.x, 1e-4);
  EXPECT_NEAR(lw.z, w.z, 1e-4);
  EXPECT_NEAR(Quat::Angle(loose->transform()->rotation(), src->transform()->rotation()), 0, 1e-2);
  GameObject* placed = Instantiate(src, Vec3(5, 0, 5), Quat::identity(), holder->transform());
  ASSERT_NE(placed, nullptr);
  Vec3 pw = placed->transform()->position();
  EXPECT_NEAR(pw.x, 5, 1e-4);
  EXPECT_NEAR(pw.z, 5, 1e-4);
  // Src has been copied three times by now, and each copy left out the unregistered component.
  int warnings = 0;
  for (auto& l : log.lines)
    if (l.find("SfUnregistered is not registered") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);  // once per type, not per copy

  // A template reference to a live object copies it the same way.
  GameObject* viaRef = Instantiate(TemplateRef{"", src});
  ASSERT_NE(viaRef, nullptr);
  // Both children are called Slot, so the copy of slotB is reached by its index.
  EXPECT_EQ(viaRef->GetComponent<SfLink>()->obj.get(), viaRef->children()[1].get());
}

TEST_F(SceneFileTest, TransformSubclassReplacesTheTransformInFilesAndCopies) {
  // Label's link is listed before its own SfRect and asks for the plain Transform of Canvas. It
  // has to end up at the SfRect that took that transform's place, not at the one replaced.
  const char* ui = R"({ "name": "Canvas", "position": [0, 5, 0],
    "components": [ { "type": "SfRect", "size": [800, 600] } ],
    "children": [ { "name": "Label", "position": [1, 0, 0],
                    "components": [ { "type": "SfLink", "tr": "ref:..#Transform" }, { "type": "SfRect", "size": [10, 2] } ] } ] })";
  ASSERT_TRUE(LoadSceneFile(scene, Write("scenes/ui.scene.json", ui), &problems));
  EXPECT_THAT(problems, ElementsAre());
  GameObject* canvas = scene.roots()[0].get();
  auto* rect = dynamic_cast<SfRect*>(canvas->transform());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->size, Vec2(800, 600));
  EXPECT_EQ(canvas->components().size(), 1u);  // replaced, not added
  // The position is a key of the object, not of SfRect, and it has to survive the change of
  // transform.
  EXPECT_EQ(rect->localPosition(), Vec3(0, 5, 0));
  GameObject* label = canvas->FindChild("Label");
  EXPECT_NE(dynamic_cast<SfRect*>(label->transform()), nullptr);
  // Canvas at (0, 5, 0) plus the label's (1, 0, 0) gives (1, 5, 0), so the child hangs below the
  // replaced transform.
  EXPECT_EQ(label->transform()->position(), Vec3(1, 5, 0));
  EXPECT_EQ(label->GetComponent<SfLink>()->tr.get(), rect);

  GameObject* copy = Instantiate(canvas);
  ASSERT_NE(copy, nullptr);
  auto* copyRect = dynamic_cast<SfRect*>(copy->transform());
  ASSERT_NE(copyRect, nullptr);
  EXPECT_EQ(copyRect->size, Vec2(800, 600));
  EXPECT_EQ(copy->FindChild("Label")->GetComponent<SfLink>()->tr.get(), copyRect);
  // Copying through a transform copies its object as well and returns the transform of the new
  // one.
  EXPECT_EQ(Instantiate(copy->FindChild("Label")->transform())->gameObject()->name, "Label(Clone)");

  auto dump = DumpObject(*canvas);
  EXPECT_EQ(dump["components"][0]["type"], "SfRect");
  EXPECT_EQ(dump["children"][0]["components"][0]["type"], "SfRect");  // the transform comes first
  // The relative reference from the file is written back as an absolute path. It says Transform
  // although the target is an SfRect.
  EXPECT_EQ(dump["children"][0]["components"][1]["tr"], "ref:/Canvas#Transform");
}

TEST_F(SceneFileTest, ComponentValuesCopyBetweenObjectsKeepingTheirTargets) {
  WriteContent();
  GameObject* a = scene.CreateGameObject("A");
  GameObject* aChild = scene.CreateGameObject("Child", a->transform());
  GameObject* bObj = scene.CreateGameObject("B");
  auto* from = a->AddComponent<SfLink>();
  auto* to = bObj->AddComponent<SfLink>();
  from->obj = aChild;
  // The component refers to itself, which sets copying values apart from Instantiate: the target
  // must stay `from` and not turn into `to`.
  from->link = from;
  from->items = {"Barrel"};
  from->slots = {{3, "s", aChild}};
  from->mode = SfMode::Busy;
  from->product = Resources::Load<SfProduct>("Water");
  from->icon = Sprite{"coin"};
  ASSERT_TRUE(CopyComponentValues(*from, *to));
  EXPECT_EQ(to->obj.get(), aChild);
  EXPECT_EQ(to->link.get(), from);
  EXPECT_EQ(to->items, from->items);
  ASSERT_EQ(to->slots.size(), 1u);
  EXPECT_EQ(to->slots[0].target.get(), aChild);
  EXPECT_EQ(to->mode, SfMode::Busy);
  EXPECT_EQ(to->product, from->product);
  EXPECT_EQ(to->icon.name, "coin");

  // Different types are refused before anything is written, so n keeps its 3.
  auto* other = bObj->AddComponent<SfOther>();
  other->n = 3;
  EXPECT_FALSE(CopyComponentValues(*from, *other));
  EXPECT_EQ(other->n, 3);
  EXPECT_TRUE(log.Has("CopyComponentValues: SfLink and SfOther are not the same registered type"));
}

TEST_F(SceneFileTest, ReferencesResolveInTheContextsSceneAndNotWithoutOne) {
  WriteContent();
  // Two scenes with the same path: the context's scene decides, not the current one.
  GameObject* here = scene.CreateGameObject("Depot");
  here->AddComponent<SfLink>();
  Scene other("other");
  GameObject* there = other.CreateGameObject("Depot");
  auto* link = there->AddComponent<SfLink>();
  // This is a precondition of the test: if `other` were the current scene, looking in the wrong
  // one would give the same answer.
  ASSERT_EQ(Scene::current(), &scene);
  SceneJsonContext ctx(&other);
  std::string why;
  EXPECT_EQ(ctx.ReadReference(Json("ref:/Depot#SfLink"), why), link);
  EXPECT_EQ(ctx.ReadReference(Json("ref:/Depot"), why), there);
  // A relative path needs an object to start at, and this context was given a scene but no such
  // object.
  EXPECT_EQ(ctx.ReadReference(Json("ref:Depot"), why), nullptr);
  EXPECT_THAT(why, HasSubstr("has no object to start from"));
  // Products are found by name through Resources, not in a scene, so they resolve here just the
  // same.
  EXPECT_EQ(ctx.ReadReference(Json("product:Water"), why), Resources::Load("Water"));
  // A component read into an object field gives its object; an object read into a component field its component.
  SfSlot slot;
  ASSERT_TRUE(FieldFromJson(*FieldTypeOf<Ref<GameObject>>::get(), &slot.target, Json("ref:/Depot#SfLink"), ctx,
                            "target"));
  EXPECT_EQ(slot.target.get(), there);
  Ref<SfLink> found;
  ASSERT_TRUE(FieldFromJson(*FieldTypeOf<Ref<SfLink>>::get(), &found, Json("ref:/Depot"), ctx, "link"));
  EXPECT_EQ(found.get(), link);
  // Writing is the reverse of reading: the component gives back the text that found it above.
  EXPECT_EQ(ctx.WriteReference(*link), "ref:/Depot#SfLink");

  // A record read on its own has no scene: its reference is skipped with a warning, the rest is read.
  SfSlot alone;
  // False means that some field was skipped, not that nothing was read: count is 2 afterwards.
  EXPECT_FALSE(RecordFromJsonText(alone, R"({"count": 2, "target": "ref:/Depot"})"));
  EXPECT_EQ(alone.count, 2);
  EXPECT_EQ(alone.target.get(), nullptr);
  EXPECT_TRUE(log.Has("field 'target': no reference resolves here"));
}

TEST_F(SceneFileTest, DumpLoadsBackAsTheSameScene) {
  WriteContent();
  ASSERT_TRUE(LoadSceneFile(scene, Write("scenes/level.scene.json", kLevel)));
  auto first = DumpScene(scene);
  // The file said "ref:B/C", relative to Root. The dump writes the absolute path, which does not
  // depend on the holder.
  EXPECT_EQ(first["objects"][0]["components"][0]["obj"], "ref:/Root/B/C");
  EXPECT_EQ(first["objects"][0]["components"][0]["link"], "ref:/Other/D#SfLink");
  EXPECT_EQ(first["objects"][0]["components"][0]["product"], "product:Oil");
  EXPECT_EQ(first["objects"][0]["components"][0]["tmpl"], "template:Crate");
  // The file gave the offset as a list, while the dump uses named parts. Since the dump is loaded
  // again below, the reader has to accept both forms.
  EXPECT_EQ(first["objects"][0]["components"][0]["offset"].dump(), R"({"x":1.0,"y":2.0,"z":3.0})");
  Scene again("Again");
  problems.clear();
  ASSERT_TRUE(LoadSceneFile(again, Write("scenes/dump.scene.json", first.dump(2)), &problems));
  EXPECT_THAT(problems, ElementsAre());
  auto second = DumpScene(again);
  // Equal object lists show that loading the dump lost nothing that dumping can express.
  EXPECT_EQ(first["objects"], second["objects"]);
  GameObject* root = again.roots()[0].get();
  // `scene` is still the current scene and has objects at the same paths, so this makes sure that
  // the loaded references lead to objects of `again`.
  EXPECT_EQ(root->GetComponent<SfLink>()->link.get(), again.FindIncludingInactive("/Other/D")->GetComponent<SfLink>());
}
