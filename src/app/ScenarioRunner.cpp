/*
 * Plays a JSON list of steps against a real game session and turns the outcome into an exit code.
 * RunScenario reads and parses the file, then Scenario::Run applies the settings, starts the
 * session and hands the steps one by one to RunStep, which sets input, runs frames of a fixed
 * length, calls into the game or checks its state through Expect. The first step that returns
 * false, with its reason in err, ends the run. Steps build on one another: they share the session,
 * the log lines collected so far, the joystick and the result of the last rewarded video.
 */
#include "app/ScenarioRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/PlayerSteering.h"
#include "core/Lazy.h"
#include "core/Vehicle.h"
#include "platform/ui/Button.h"
#include "core/SceneUtility.h"
#include "core/StoredValue.h"
#include "framework/base/products/ProductContainerBase.h"
#include "platform/camera/CameraRig.h"
#include "platform/physics/Rigidbody.h"
#include "platform/input/Input.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneJson.h"
#include "platform/store/KeyValueStore.h"
#include "platform/services/AdLayer.h"
#include "platform/services/Review.h"
#include "services/MyAdManager.h"
#include "framework/base/actors/Player.h"

using json = Json;
using Velmor::Engines::Dravik::Base::Player;
using Velmor::Engines::Dravik::Base::ProductContainerBase;

namespace {
// The game advances by this fixed step whatever the real time, so a step's seconds stand for a
// number of frames.
constexpr float kFrame = 1.0f / 60.0f;

// One run of one scenario. The log listener holds a pointer to this object, so the object must
// stay where it is until the destructor has removed the listener.
class Scenario {
 public:
  // The longest scenario of the project has a few hundred steps.
  static constexpr size_t kMaxSteps = 100'000;

  Scenario(const Options& o, std::string file) : session_(o), file_(std::move(file)) {
    // Added after session_ is built, so what its constructor logs is not collected; what Start()
    // logs is.
    listener_ = Log::AddListener([this](LogLevel, const std::string& line) { lines_.push_back(line); });
  }
  ~Scenario() { Log::RemoveListener(listener_); }

  // Returns 1 for a failure, otherwise what atEnd returned (0 without one), or the unsaved status
  // when Quit could not save. Settings go in before Start(), and the shape of the steps is checked
  // before it too, so a malformed file costs no game start.
  int Run(const json& doc, const std::function<int(GameSession&)>& atEnd) {
    // Remote values and service settings the game must see from its first frame.
    if (doc.is_object() && doc.contains("remoteConfig"))
      for (auto& [k, v] : doc["remoteConfig"].items()) session_.OverrideRemoteConfig(k, v.dump());
    if (doc.is_object() && doc.contains("services")) {
      std::string err;
      // Step 0 in a message means that the run failed before its first step.
      if (!session_.OverrideServices(doc["services"].dump(), err)) return Fail(0, "services", err);
    }
    // The steps are checked for shape before the game starts: a file with none would report success for
    // having checked nothing.
    const json& steps = doc.is_object() && doc.contains("steps") ? doc["steps"] : doc;
    if (!steps.is_array()) return Fail(0, "file", "a scenario is a list of steps (or {\"steps\": [...]})");
    if (steps.empty()) return Fail(0, "file", "a scenario needs at least one step");
    if (steps.size() > kMaxSteps)
      return Fail(0, "file", fmt::format("a scenario has at most {} steps, this one {}", kMaxSteps, steps.size()));
    if (!session_.Start()) return Fail(0, "start", "the game could not start");
    session_.timeAway().RunOnConsole(session_);  // only with --time-away
    for (size_t i = 0; i < steps.size(); ++i) {
      std::string err;
      bool ok = false;
      // The steps read their values with get<T>() and at(), which throw on a wrong type or a
      // missing member. Caught here, such a slip fails its step like any other reason instead of
      // ending the program.
      try {
        ok = RunStep(steps[i], err);
      } catch (const json::exception& ex) {
        err = std::string("bad value in the step: ") + ex.what();
      }
      // Messages count steps from 1.
      if (!ok) return Fail(static_cast<int>(i + 1), steps[i].dump(), err);
    }
    std::printf("scenario %s: %zu steps passed\n", file_.c_str(), steps.size());
    if (session_.options().dumpStore) DumpStoreJson();
    // Called before Quit(), so it still finds the game as the last step left it.
    int code = atEnd ? atEnd(session_) : 0;
    session_.Quit();
    // What stayed unsaved is known after Quit(). It does not replace a failure code that atEnd
    // gave.
    if (code == 0 && !session_.unsavedAtQuit().empty()) code = GameSession::kUnsavedExitStatus;
    return code;
  }

 private:
  int Fail(int step, const std::string& what, const std::string& why) {
    std::fprintf(stderr, "scenario %s: step %d failed: %s\n  %s\n", file_.c_str(), step, what.c_str(), why.c_str());
    return 1;
  }

  // Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s (0.6 of a frame) is 1 and 0.005 s
  // (0.3) is none.
  static long FramesFor(double seconds) { return std::lround(seconds / kFrame); }

  // Ends early when the session stops running. RunFrames(kFrame) is the way to run exactly one
  // frame.
  void RunFrames(double seconds) {
    long frames = FramesFor(seconds);
    for (long i = 0; i < frames && session_.running(); ++i) session_.Frame(kFrame);
  }

  // A step's time: a number of seconds from 0 to the command line's limit (beyond it the frame count would
  // overflow and run nothing).
  static bool ReadSeconds(const json& v, const char* what, double& out, std::string& err) {
    // The limit of 2,592,000 s makes 155,520,000 frames, which fits a long of 32 bits as well.
    if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= kMaxSeconds)) {
      err = std::string(what) + " needs a number of seconds from 0 to " +
            std::to_string(static_cast<long>(kMaxSeconds)) + ", got " + v.dump();
      return false;
    }
    out = v.get<double>();
    return true;
  }

  // Every value first, so a refused one leaves the store as it was.
  static bool SetStore(const json& values, std::string& err) {
    if (!values.is_object()) {
      err = "setStore needs an object of key: value";
      return false;
    }
    for (auto it = values.begin(); it != values.end(); ++it) {
      const json& v = it.value();
      int i;
      float f;
      // The JSON form picks the stored type: 3 is an int, 3.0 a float. An integer must fit an int,
      // and another number must stay finite as a float, so 1e39 is refused. Booleans, null, lists
      // and objects are refused as well.
      bool ok = v.is_number_integer() ? ReadInt(v, i) : v.is_number() ? ReadFloat(v, f) && std::isfinite(f) : v.is_string();
      if (!ok) {
        err = "setStore \"" + it.key() + "\": " + v.dump() +
              (v.is_number_integer() ? " does not fit a stored int"
               : v.is_number()       ? " is not a finite float"
                                     : " is neither a number nor a string");
        return false;
      }
    }
    // What the game holds of a flow (a pile being collected, a rig being pumped) is written first: a held value
    // written later (at the restart's focus loss) would undo the edit.
    Stored::FlushAll();
    for (auto it = values.begin(); it != values.end(); ++it) {
      const json& v = it.value();
      // Integers are asked for first, because is_number() is true for them too and would store
      // them as floats.
      if (v.is_number_integer())
        Store::Get().SetInt(it.key(), v.get<int>());
      else if (v.is_number())
        Store::Get().SetFloat(it.key(), v.get<float>());
      else
        Store::Get().SetString(it.key(), v.get<std::string>());
    }
    return true;
  }

  // A step does one thing; a second kind or a misspelt option in it would be skipped unchecked.
  static bool CheckStepKeys(const json& s, std::string& err) {
    struct Kind {
      const char* name;
      std::vector<std::string> options;
    };
    // The names a step may carry besides its kind. A new option of one of these kinds has to be
    // listed here, or the step is refused before RunStep reads it.
    static const Kind kKinds[] = {{"joystick", {"for", "release"}}, {"walkTo", {"timeout", "within"}}, {"wait", {}},
                                  {"press", {}},  {"focus", {}},   {"pause", {}},  {"restart", {}},
                                  {"setStore", {}}, {"expect", {}}, {"clearLog", {}},
                                  {"autoplay", {}}, {"until", {"timeout"}}, {"call", {"with"}}, {"click", {}},
                                  {"place", {"at"}}};
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds) {
      if (!s.contains(k.name)) continue;
      // The search goes on through the whole table after a match to find a second kind: {"wait":
      // 1, "press": "Space"} is refused rather than half run.
      if (kind) {
        err = std::string("a step does one thing, this one both '") + kind->name + "' and '" + k.name + "'";
        return false;
      }
      kind = &k;
    }
    if (!kind) return true;  // reported as an unknown step
    for (auto it = s.begin(); it != s.end(); ++it)
      if (it.key() != kind->name &&
          std::find(kind->options.begin(), kind->options.end(), it.key()) == kind->options.end()) {
        err = "unknown key '" + it.key() + "' in a '" + kind->name + "' step";
        return false;
      }
    return true;
  }

  // Carries out one step, chosen by the key it contains. False means the step failed, with the
  // reason in err; values of the wrong type leave by an exception that Run catches.
  bool RunStep(const json& s, std::string& err) {
    if (!s.is_object()) {
      err = "a step is an object";
      return false;
    }
    if (!CheckStepKeys(s, err)) return false;
    if (s.contains("joystick")) {
      const json& j = s["joystick"];
      if (!j.is_array() || j.size() != 2) {
        err = "joystick needs [x, y]";
        return false;
      }
      double seconds = 0;
      // Read before the stick is touched, so a refused time leaves the input as it was.
      if (s.contains("for") && !ReadSeconds(s["for"], "for", seconds, err)) return false;
      Input::SetJoystick({j[0].get<float>(), j[1].get<float>()});
      RunFrames(seconds);
      // With "release": false the stick stays pushed into the following steps, until another step
      // sets it or lets it go.
      if (s.value("release", true)) Input::SetJoystick({0, 0});
      return true;
    }
    if (s.contains("walkTo")) return WalkTo(s, err);
    if (s.contains("click")) {
      std::string path = s["click"].get<std::string>();
      // Inactive objects are searched too, so a hidden button fails with "did not take the click"
      // and not as a missing object.
      GameObject* g = session_.scene()->FindIncludingInactive(path);
      Button* b = g ? g->GetComponent<Button>() : nullptr;
      if (!b) {
        err = g ? "no button on " + path : "no object at " + path;
        return false;
      }
      if (!b->Click()) {
        err = "button " + path + " did not take the click (inactive or not interactable)";
        return false;
      }
      // Gives the game one frame to react before the next step looks at the result.
      RunFrames(kFrame);
      return true;
    }
    if (s.contains("wait")) {
      double seconds;
      if (!ReadSeconds(s["wait"], "wait", seconds, err)) return false;
      // A wait of 0.005 s rounds to no frame and would pass without the game having moved.
      if (FramesFor(seconds) < 1) {
        err = "wait " + s["wait"].dump() + " s runs no frame (a frame is 1/60 s)";
        return false;
      }
      RunFrames(seconds);
      return true;
    }
    if (s.contains("press")) {
      KeyCode k = Input::KeyFromName(s["press"].get<std::string>());
      if (k == KeyCode::None) {
        err = "unknown key " + s["press"].dump();
        return false;
      }
      Input::TapKey(k);
      RunFrames(kFrame);  // the press is seen by the next frame
      return true;
    }
    if (s.contains("focus")) {
      session_.SetFocus(s["focus"].get<bool>());
      return true;
    }
    if (s.contains("pause")) {
      session_.SetPause(s["pause"].get<bool>());
      return true;
    }
    if (s.contains("restart")) {
      // Cleared before the restart, so that later log checks do not match lines of the earlier run
      // but still find those of the new start.
      lines_.clear();
      if (!session_.Restart()) {
        err = "the game did not start again";
        return false;
      }
      return true;
    }
    if (s.contains("clearLog")) {
      lines_.clear();
      return true;
    }
    if (s.contains("place")) {
      // {"place": "Path", "at": [x, y, z]}: a teleport (the body too), as a level load would put it there.
      GameObject* g = session_.scene()->Find(s["place"].get<std::string>());
      if (!g) {
        err = "no object at " + s["place"].dump();
        return false;
      }
      const json& at = s.at("at");
      // A missing "at" or fewer than three numbers throws here, before anything has been moved.
      Vec3 p{at.at(0).get<float>(), at.at(1).get<float>(), at.at(2).get<float>()};
      g->transform()->setPosition(p);
      if (auto* body = g->GetComponent<Rigidbody>()) body->setPosition(p);
      return true;
    }
    if (s.contains("setStore")) return SetStore(s["setStore"], err);
    if (s.contains("autoplay")) {
      // The bot plays for a while, as `--autoplay` does.
      AutoplayBot bot;
      long frames = std::lround(s["autoplay"].get<double>() / kFrame);
      for (long i = 0; i < frames && session_.running(); ++i) {
        // The bot goes first, so the input it sets is there for the frame that follows.
        bot.Frame(kFrame);
        session_.Frame(kFrame);
      }
      // The bot may leave the stick pushed; without this the player would walk on during the next
      // steps.
      Input::SetJoystick({0, 0});
      return true;
    }
    if (s.contains("until")) return Until(s["until"], s.value("timeout", 10.0), err);
    if (s.contains("services")) return session_.OverrideServices(s["services"].dump(), err);
    if (s.contains("clock")) {
      session_.ShiftDeviceClock(s["clock"].get<double>());
      return true;
    }
    if (s.contains("interstitial")) return Interstitial(s, err);
    if (s.contains("rewarded")) {
      // Back to null before asking, since the callback may come at once. Until it comes, an
      // expected "rewardedResult" of null holds, and an older video's answer cannot be mistaken
      // for this one's.
      rewardedResult_ = json();
      MyAdManager::showRewarded([this](bool ok) { rewardedResult_ = ok; });
      return true;
    }
    if (s.contains("call")) return Call(s["call"].get<std::string>(), s.value("with", 0.0), err);
    if (s.contains("expect")) return Expect(s["expect"], err);
    err = "unknown step";
    return false;
  }

  // Steers straight at the target with PlayerSteering::Towards, not with the Walker, so nothing in
  // the way is walked round: a scenario goes past obstacles by several walkTo steps. The target's
  // position is read anew on each frame, so a moving one is followed.
  bool WalkTo(const json& s, std::string& err) {
    std::string path = s["walkTo"].get<std::string>();
    double timeout = 30.0;
    if (s.contains("timeout") && !ReadSeconds(s["timeout"], "timeout", timeout, err)) return false;
    float within = s.value("within", 0.5f);
    // Held as a Ref because the target may be destroyed while frames run; the loop tests it before
    // each use.
    Ref<GameObject> target = session_.scene()->FindIncludingInactive(path);
    if (!target) {
      err = "no object at " + path;
      return false;
    }
    long frames = std::lround(timeout / kFrame);
    // Right after a start the player has not been put where its save says yet: that happens in its Start.
    for (int i = 0; i < 10 && session_.running() && Lazy::player && !Lazy::player->hasStarted(); ++i)
      session_.Frame(kFrame);
    for (long f = 0;; ++f) {
      // Fetched again on each turn rather than kept across Frame(), after which the player may be
      // gone.
      Player* p = Lazy::player.get();
      if (!p) {
        err = "walkTo: the scene has no player";
        break;
      }
      if (!target) {
        err = "walkTo: " + path + " was destroyed on the way";
        break;
      }
      // While the player drives a vehicle the stick steers the vehicle.
      Transform* vehicle = Vehicles::driven ? Vehicles::driven->VehicleTransform() : nullptr;
      Vec3 from = vehicle ? vehicle->position() : p->transform()->position(), to = target->transform()->position();
      float left = VectorExtensions::DistanceXZ(from, to);
      // Arrived() already accepts 0.5 or standing in the target's trigger, so "within" can widen
      // the goal but a value below 0.5 does not narrow it.
      if (left <= within || PlayerSteering::Arrived(from, target.get())) {
        Input::SetJoystick({0, 0});
        return true;
      }
      // Tested after the arrival, so a target reached by the very last frame still counts: 30 s
      // give 1800 frames and 1801 looks.
      if (f >= frames || !session_.running()) {
        err = fmt::format("walkTo {0}: not reached after {1} s, {2:.2f} left", path, timeout, left);
        break;
      }
      Input::SetJoystick(PlayerSteering::Towards(p, from, to));
      session_.Frame(kFrame);
    }
    // The failures in the loop come out here, so the stick is let go whether the walk succeeds or
    // not.
    Input::SetJoystick({0, 0});
    return false;
  }

  bool ExpectContainer(const std::string& path, const json& want, std::string& err) {
    GameObject* g = session_.scene()->FindIncludingInactive(path);
    ProductContainerBase* c = g ? g->GetComponent<ProductContainerBase>() : nullptr;
    if (!c) {
      err = g ? "no product container on " + path : "no object at " + path;
      return false;
    }
    json names = json::array();
    // An empty place, or an item without a definition, keeps its position in the list as "(none)".
    for (auto& item : c->products)
      names.push_back(item && item->definition ? item->definition->name : std::string("(none)"));
    // An integer is compared with the number of products; anything else must equal the list of
    // names, in the container's order.
    bool ok = want.is_number_integer() ? c->productCount() == want.get<int>() : names == want;
    if (!ok)
      err = "container " + path + ": expected " + want.dump() + ", got " + std::to_string(c->productCount()) +
            " items " + names.dump();
    return ok;
  }

  // {"shows": name, "blending": bool}: the live virtual camera the main camera's brain shows, by object name.
  bool ExpectCamera(const json& want, std::string& err) {
    VirtualCamera* live = CameraRig::ActiveVirtualCamera();
    CameraBrain* brain = CameraRig::Brain();
    // With no live camera the name is "(none)", which a scenario can expect as well.
    std::string shows = live ? live->gameObject()->name : "(none)";
    if (want.contains("shows") && shows != want["shows"].get<std::string>()) {
      err = "camera: expected " + want["shows"].dump() + ", shows " + shows;
      return false;
    }
    // Without a brain the check fails for true and for false alike, as there is nothing to ask.
    if (want.contains("blending") && (!brain || brain->IsBlending() != want["blending"].get<bool>())) {
      err = std::string("camera: expected blending ") + want["blending"].dump() + " (showing " + shows + ")";
      return false;
    }
    return true;
  }

  bool Expect(const json& e, std::string& err) {
    // A check that names nothing known would pass without looking at anything.
    static const char* const kChecks[] = {"store", "text",      "active", "exists", "analytics", "field",
                                         "near",  "container", "log",    "noLog",    "camera",
                                         "logCount", "ads"};
    // The checks named in the object must all hold; the first that does not puts its reason into
    // err. Nothing here runs a frame, so Until can repeat the same expectation between frames. An
    // empty object is refused, as it would check nothing.
    if (!e.is_object() || e.empty()) {
      std::string known;
      for (const char* k : kChecks) known += (known.empty() ? "" : ", ") + std::string(k);
      err = "expect needs an object of checks (" + known + "), got " + e.dump();
      return false;
    }
    for (auto it = e.begin(); it != e.end(); ++it)
      if (std::none_of(std::begin(kChecks), std::end(kChecks), [&](const char* k) { return it.key() == k; })) {
        err = "expect: unknown check '" + it.key() + "'";
        return false;
      }
    if (e.contains("store"))
      for (auto& [key, want] : e["store"].items())
        if (!ExpectStore(key, want, err)) return false;
    if (e.contains("text"))
      for (auto& [path, want] : e["text"].items())
        if (!ExpectText(path, want.get<std::string>(), err)) return false;
    if (e.contains("active"))
      for (auto& [path, want] : e["active"].items()) {
        GameObject* g = session_.scene()->FindIncludingInactive(path);
        // null expects that there is no object at the path, while false expects one that is there
        // but inactive.
        if (want.is_null()) {
          if (g) {
            err = "active " + path + ": expected no such object, found one";
            return false;
          }
          continue;
        }
        if (!g) {
          err = "no object at " + path;
          return false;
        }
        if (g->activeInHierarchy() != want.get<bool>()) {
          err = "active " + path + ": expected " + want.dump() + ", got " + (g->activeInHierarchy() ? "true" : "false");
          return false;
        }
      }
    if (e.contains("exists"))
      for (auto& [path, want] : e["exists"].items()) {
        bool there = session_.scene()->FindIncludingInactive(path) != nullptr;
        if (there != want.get<bool>()) {
          err = "exists " + path + ": expected " + want.dump() + ", got " + (there ? "true" : "false");
          return false;
        }
      }
    if (e.contains("analytics"))
      for (auto& want : (e["analytics"].is_array() ? e["analytics"] : json::array({e["analytics"]})))
        if (!ExpectAnalytics(want, err)) return false;
    if (e.contains("field"))
      for (auto& [address, want] : e["field"].items())
        if (!ExpectField(address, want, err)) return false;
    if (e.contains("near"))
      for (auto& [path, want] : e["near"].items())
        if (!ExpectNear(path, want, err)) return false;
    if (e.contains("container"))
      for (auto& [path, want] : e["container"].items())
        if (!ExpectContainer(path, want, err)) return false;
    if (e.contains("log")) {
      // One text or a list of them. Each must occur somewhere in a line collected since the last
      // clearLog or restart; the order does not matter, and one line may satisfy several texts.
      std::vector<std::string> wants;
      if (e["log"].is_array())
        for (auto& w : e["log"]) wants.push_back(w.get<std::string>());
      else
        wants.push_back(e["log"].get<std::string>());
      for (auto& want : wants) {
        bool found = false;
        for (auto& l : lines_) found = found || l.find(want) != std::string::npos;
        if (!found) {
          err = "log: no line contains \"" + want + "\"";
          return false;
        }
      }
    }
    if (e.contains("logCount"))
      for (auto& [want, count] : e["logCount"].items()) {
        // Counts lines, not occurrences: a line that holds the text twice adds 1.
        int n = 0;
        for (auto& l : lines_) n += l.find(want) != std::string::npos ? 1 : 0;
        if (n != count.get<int>()) {
          err = fmt::format("logCount \"{0}\": expected {1}, got {2}", want, count.get<int>(), n);
          return false;
        }
      }
    if (e.contains("camera") && !ExpectCamera(e["camera"], err)) return false;
    if (e.contains("ads") && !ExpectAds(e["ads"], err)) return false;
    if (e.contains("noLog")) {
      // Judges the lines collected up to now, so it belongs after the steps during which the line
      // must not appear.
      std::string want = e["noLog"].get<std::string>();
      for (auto& l : lines_)
        if (l.find(want) != std::string::npos) {
          err = "log: unexpected line \"" + l + "\"";
          return false;
        }
    }
    return true;
  }

  // {"interstitial": "Construction", "shown": false}: asks at the placement as a game object would; the callback
  // must come exactly once, at once when no ad is shown.
  bool Interstitial(const json& s, std::string& err) {
    std::string name = s["interstitial"].get<std::string>();
    std::optional<InterstitialPlacement> placement;
    // ForkliftEnterExit is taken as the last placement; one added behind it is found by name once
    // this bound is moved.
    for (int i = 0; i <= static_cast<int>(InterstitialPlacement::ForkliftEnterExit); ++i)
      if (name == PlacementName(static_cast<InterstitialPlacement>(i))) placement = static_cast<InterstitialPlacement>(i);
    if (!placement) {
      err = "no placement " + name;
      return false;
    }
    // The callback of an ad that is shown can come long after this function has returned, so it
    // shares ownership of the counter instead of pointing at a local.
    auto calls = std::make_shared<int>(0);
    bool shown = GameServices::ads().showInterstitial(*placement, [calls] { ++*calls; });
    if (s.contains("shown") && s["shown"].get<bool>() != shown) {
      err = "interstitial at " + name + ": expected shown " + s["shown"].dump() + ", got " + (shown ? "true" : "false");
      return false;
    }
    // Nothing is said about the calls when the ad was shown, because it may still be on the
    // screen.
    if (!shown && *calls != 1) {
      err = "interstitial at " + name + ": not shown, but the callback came " + std::to_string(*calls) + " times";
      return false;
    }
    return true;
  }

  // {"showing": bool, "interstitials": n, "rewardedVideos": n, "rewardedResult": true|false|null,
  //  "rewardedReady": bool, "paused": bool, "review": bool}
  bool ExpectAds(const json& want, std::string& err) {
    // The values are gathered at once, but just those named in the step are compared. A new one
    // needs an entry here to be known.
    json have = {{"showing", AdLayer::fullscreenShowing()},
                 {"interstitials", AdLayer::interstitialsShown()},
                 {"rewardedVideos", AdLayer::rewardedShown()},
                 {"rewardedResult", rewardedResult_},
                 {"rewardedReady", MyAdManager::isRewardedReady()},
                 {"paused", session_.pausedByAd()},
                 {"review", Review::dialogOpen()},
                 {"banner", AdLayer::bannerVisible()}};
    for (auto& [k, v] : want.items()) {
      if (!have.contains(k)) {
        err = "ads: no value " + k;
        return false;
      }
      if (have[k] != v) {
        err = "ads " + k + ": expected " + v.dump() + ", got " + have[k].dump();
        return false;
      }
    }
    return true;
  }

  bool ExpectStore(const std::string& key, const json& want, std::string& err) {
    KeyValueStore& st = Store::Get();
    const KeyValueStore::Entry* found = nullptr;
    // `found` points into this local list, so the list has to live as long as it is used.
    auto entries = st.Entries();
    for (auto& en : entries)
      if (en.key == key) found = &en;
    std::string got = "(missing)";
    if (found)
      std::visit(
          [&](auto&& v) {
            using V = std::decay_t<decltype(v)>;
            // dump() throws on text that is not valid UTF-8, and a stored string may hold such
            // bytes; they are escaped so that the message can still be written.
            if constexpr (std::is_same_v<V, std::string>)
              got = json(EscapeInvalidUtf8(v)).dump();
            else
              got = json(v).dump();
          },
          found->value);
    bool ok = false;
    if (want.is_null()) {
      // null expects the key to be missing.
      ok = !found;
    } else if (found) {
      // The stored type counts: 5 matches an int 5 or a float 5.0, but 5.0 does not match an int.
      // Floats may differ by a ten-thousandth of the wanted value, so 2000 accepts 0.2 either way,
      // and by 0.0001 for values below 1. An object with "min" or "max" bounds a stored number,
      // limits included.
      if (want.is_number_integer() && found->kind == KeyValueStore::Kind::Int)
        ok = std::get<int>(found->value) == want.get<int>();
      else if (want.is_number() && found->kind == KeyValueStore::Kind::Float)
        ok = std::fabs(std::get<float>(found->value) - want.get<float>()) <= 1e-4f * std::max(1.0f, std::fabs(want.get<float>()));
      else if (want.is_string() && found->kind == KeyValueStore::Kind::String)
        ok = std::get<std::string>(found->value) == want.get<std::string>();
      else if (want.is_object() && (want.contains("min") || want.contains("max")) && found->kind != KeyValueStore::Kind::String) {
        double v = found->kind == KeyValueStore::Kind::Int ? std::get<int>(found->value) : std::get<float>(found->value);
        ok = !(want.contains("min") && v < want["min"].get<double>()) && !(want.contains("max") && v > want["max"].get<double>());
      }
    }
    if (!ok) err = "store \"" + key + "\": expected " + want.dump() + ", got " + got;
    return ok;
  }

  // Some line of analytics.jsonl holds every member of `want` (objects compared member by member).
  static bool Contains(const json& have, const json& want) {
    // Extra members of `have` are ignored, at each level of nested objects. A list is compared
    // whole, with its length and order. Numbers match within a millionth, so 3 matches 3.0.
    if (want.is_object()) {
      if (!have.is_object()) return false;
      for (auto& [k, v] : want.items())
        if (!have.contains(k) || !Contains(have[k], v)) return false;
      return true;
    }
    if (want.is_number() && have.is_number()) return std::fabs(have.get<double>() - want.get<double>()) < 1e-6;
    return have == want;
  }

  bool ExpectAnalytics(const json& want, std::string& err) {
    // Read from the top for each check, so a line written by a much earlier step matches too. A
    // file that is not there has no lines and fails the check.
    std::ifstream in(session_.dataDir() + "/analytics.jsonl");
    std::string line;
    while (std::getline(in, line)) {
      // Parsed without exceptions: a line that is not valid JSON is passed over and the search
      // goes on.
      json have = json::parse(line, nullptr, false);
      if (!have.is_discarded() && Contains(have, want)) return true;
    }
    err = "analytics: no line of " + session_.dataDir() + "/analytics.jsonl matches " + want.dump();
    return false;
  }

  // Runs frames until the expectation holds (checked before each frame), failing with its last reason after
  // `timeout` seconds.
  bool Until(const json& e, double timeout, std::string& err) {
    long frames = std::lround(timeout / kFrame);
    // One look more than there are frames: 10 s run up to 600 frames and look 601 times, so the
    // state after the last frame counts. A timeout of 0 looks once and runs nothing.
    for (long i = 0; i <= frames && session_.running(); ++i) {
      // Cleared on each turn, so that the final message carries the latest reason.
      err.clear();
      if (Expect(e, err)) return true;
      if (i < frames) session_.Frame(kFrame);
    }
    err = "not within " + std::to_string(timeout) + " s: " + err;
    return false;
  }

  // An address "Path/To/Object#Type.member": the component, its type and the member's name; null (and err set
  // with `what` as the member's kind) when the address is malformed or names no component.
  Component* Resolve(const std::string& address, const char* what, const TypeInfo** type, std::string* member,
                     std::string& err) {
    size_t hash = address.find('#');
    // The dot is looked for behind the '#', so object names may contain dots. "A/B#T.f.g" gives
    // the path "A/B", the type "T" and the member "f.g", which ExpectField splits further.
    size_t dot = hash == std::string::npos ? std::string::npos : address.find('.', hash);
    if (hash == std::string::npos || dot == std::string::npos) {
      err = std::string("write \"Path#Type.") + what + "\", got \"" + address + "\"";
      return nullptr;
    }
    std::string path = address.substr(0, hash), typeName = address.substr(hash + 1, dot - hash - 1);
    *member = address.substr(dot + 1);
    GameObject* g = session_.scene()->FindIncludingInactive(path);
    Component* c = g ? FindComponentByTypeName(*g, typeName) : nullptr;
    *type = c ? TypeOfObject(c) : nullptr;
    // A null type covers three cases: no object, no such component on it, and a component whose
    // type is not known. The message tells the first from the others.
    if (!*type) {
      err = g ? "no " + typeName + " on " + path : "no object at " + path;
      return nullptr;
    }
    return c;
  }

  // "Path/To/Object#Type.Method": calls a registered level method (one int) as an upgrade would.
  // "Type.Method" (no object): a registered static entry point of the class, with the value as a float.
  bool Call(const std::string& address, double value, std::string& err) {
    // Split at the last dot, so the part before it may contain dots itself.
    size_t dot = address.rfind('.');
    if (address.find('#') == std::string::npos && dot != std::string::npos) {
      std::string typeName = address.substr(0, dot), name = address.substr(dot + 1);
      const TypeInfo* type = TypeRegistry::Get().Find(typeName);
      const StaticMethodInfo* m = type ? type->FindStaticMethod(name) : nullptr;
      if (!m) {
        err = "no static method " + typeName + "." + name + " registered";
        return false;
      }
      m->invoke(static_cast<float>(value));
      return true;
    }
    const TypeInfo* t = nullptr;
    std::string name;
    Component* c = Resolve(address, "Method", &t, &name, err);
    if (!c) return false;
    const MethodInfo* m = t->FindMethod(name);
    // A method that does not take an int is refused like a missing one, because the call below
    // passes one.
    if (!m || !m->takesInt) {
      err = "no level method " + t->name + "." + name + " at " + address;
      return false;
    }
    // The value is rounded, not cut off: 2.6 calls the method with 3.
    InvokeMethod(*m, c, static_cast<int>(std::lround(value)));
    return true;
  }

  // {"Path": {"to": [x, y, z] or "Other/Path", "within": d}}: the object stands within d of the point on the
  // ground plane (heights are ignored).
  bool ExpectNear(const std::string& path, const json& want, std::string& err) {
    GameObject* g = session_.scene()->FindIncludingInactive(path);
    if (!g) {
      err = "no object at " + path;
      return false;
    }
    Vec3 to{};
    // at() makes "to" compulsory: without it the step fails through the exception caught in Run.
    const json& target = want.at("to");
    if (target.is_string()) {
      GameObject* o = session_.scene()->FindIncludingInactive(target.get<std::string>());
      if (!o) {
        err = "no object at " + target.get<std::string>();
        return false;
      }
      to = o->transform()->position();
    } else {
      // Three numbers are needed even though the height does not enter the distance.
      to = Vec3{target.at(0).get<float>(), target.at(1).get<float>(), target.at(2).get<float>()};
    }
    Vec3 at = g->transform()->position();
    float d = VectorExtensions::DistanceXZ(at, to);
    if (d > want.value("within", 0.5f)) {
      err = "near " + path + ": " + std::to_string(d) + " away from " + target.dump() + " (at " + std::to_string(at.x) +
            ", " + std::to_string(at.z) + ")";
      return false;
    }
    return true;
  }

  // A number against bounds (null: no bound); a vector or a colour member by member against bounds of the
  // same form ({"a": 0.5}: only alpha is bounded) or one number for every member.
  static bool Within(const json& have, const json& min, const json& max) {
    // A bound that is not a number limits nothing, which is how members left out of the bounds
    // pass. The limits themselves are allowed.
    if (have.is_number()) {
      double v = have.get<double>();
      return (!min.is_number() || v >= min.get<double>()) && (!max.is_number() || v <= max.get<double>());
    }
    // Text, booleans and null have no order to test, so bounds on them fail rather than pass
    // unseen.
    if (!have.is_object() && !have.is_array()) return false;
    // Picks the bound for one member: by name from an object, by position from a list, and a plain
    // number as it is for each member. With {"r": 1, "a": 0.3} and a min of {"a": 0.5}, r gets no
    // bound and passes, while a fails.
    auto part = [](const json& bound, const json& key, size_t i) -> json {
      if (bound.is_object()) return key.is_string() && bound.contains(key.get<std::string>()) ? bound[key.get<std::string>()] : json();
      if (bound.is_array()) return i < bound.size() ? bound[i] : json();
      return bound;
    };
    size_t i = 0;
    for (auto it = have.begin(); it != have.end(); ++it, ++i) {
      json key = have.is_object() ? json(it.key()) : json();
      if (!Within(*it, part(min, key, i), part(max, key, i))) return false;
    }
    return true;
  }

  // "Path/To/Object#Type.field": a registered field's value, compared as JSON.
  bool ExpectField(const std::string& address, const json& want, std::string& err) {
    const TypeInfo* t = nullptr;
    std::string name;
    Component* c = Resolve(address, "field", &t, &name, err);
    if (!c) return false;
    // "field.member.member" reads into a record field.
    std::vector<std::string> members;
    // Takes members off the end and puts them in front of those already found: "f.x.y" leaves the
    // field "f" and the members x, y in reading order.
    for (size_t at = name.rfind('.'); at != std::string::npos; at = name.rfind('.')) {
      members.insert(members.begin(), name.substr(at + 1));
      name = name.substr(0, at);
    }
    const FieldInfo* f = t->FindField(name);
    if (!f) {
      err = "no field " + t->name + "." + name + " at " + address;
      return false;
    }
    SceneJsonContext ctx(c->gameObject()->scene());
    json have = FieldToJson(*f->type, FieldAddress(*f, c), ctx);
    for (const std::string& m : members) {
      if (!have.is_object() || !have.contains(m)) {
        err = "field " + address + ": no member " + m;
        return false;
      }
      // Copied out first, because have[m] is a part of `have` and would be replaced while being
      // assigned from.
      json inner = have[m];
      have = inner;
    }
    // An object with "min" or "max" is read as bounds and not as a value to match. Anything else
    // goes through Contains, so a record can be checked by some of its members.
    if (want.is_object() && (want.contains("min") || want.contains("max"))) {
      if (!Within(have, want.value("min", json()), want.value("max", json()))) {
        err = "field " + address + ": expected within " + want.dump() + ", got " + have.dump();
        return false;
      }
      return true;
    }
    if (!Contains(have, want)) {
      err = "field " + address + ": expected " + want.dump() + ", got " + have.dump();
      return false;
    }
    return true;
  }

  // The text of the first component on the object with a string field named "text".
  bool ExpectText(const std::string& path, const std::string& want, std::string& err) {
    GameObject* g = session_.scene()->FindIncludingInactive(path);
    if (!g) {
      err = "no object at " + path;
      return false;
    }
    // The first component with such a field decides, for good or bad; others behind it on the
    // object are not looked at. Components without a known type, or with a "text" that is not a
    // string, are passed over.
    for (auto& c : g->components()) {
      const TypeInfo* t = TypeOfObject(c.get());
      const FieldInfo* f = t ? t->FindField("text") : nullptr;
      if (!f || f->type->kind != FieldKind::String) continue;
      auto* s = static_cast<std::string*>(FieldAddress(*f, c.get()));
      if (!s) continue;
      if (*s != want) {
        err = "text " + path + ": expected \"" + want + "\", got \"" + *s + "\"";
        return false;
      }
      return true;
    }
    err = "no text component on " + path;
    return false;
  }

  // Declared first, so it is destroyed last. The listener is gone by then, and what the session
  // logs while it is torn down does not reach lines_.
  GameSession session_;
  json rewardedResult_;  // null until the last rewarded video's callback came
  std::string file_;
  // What the game has logged since the start, the last "clearLog" or the last "restart"; the log
  // checks read it.
  std::vector<std::string> lines_;
  int listener_ = 0;
};
}  // namespace

// The empty function tells Run that nothing is to be done at the end.
int RunScenario(const Options& options) { return RunScenario(options, {}); }

// Reading and parsing come before the Scenario is built, as that builds the game session too; a
// bad file ends with exit code 1 without one.
int RunScenario(const Options& options, const std::function<int(GameSession&)>& atEnd) {
  std::string text, error;
  if (!ReadTextFile(options.scenario, text, &error)) {
    std::fprintf(stderr, "scenario %s: %s\n", options.scenario.c_str(), error.c_str());
    return 1;
  }
  auto doc = ParseJson(text, &error);
  if (!doc) {
    std::fprintf(stderr, "scenario %s: not valid JSON: %s\n", options.scenario.c_str(), error.c_str());
    return 1;
  }
  Scenario sc(options, options.scenario);
  return sc.Run(*doc, atEnd);
}
