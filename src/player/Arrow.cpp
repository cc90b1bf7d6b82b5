#include "player/Arrow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/CurrentGame.h"
#include "core/SceneUtility.h"
#include "core/Vehicle.h"
#include "framework/main/buildings/MoneyInteractor.h"
#include "platform/camera/Camera.h"
#include "platform/log/Log.h"
#include "platform/scene/TrackedComponents.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/SignFreeArea.h"

namespace {
constexpr float kGuideRecheck = 0.25f;  // seconds between looks for the next pay zone

// An element's box on the screen in pixels, y up as the anchors run (its corners' bounds).
Rect ScreenBox(const RectTransform& rt, Vec2 screen) {
  std::array<Vec3, 4> c = rt.GetWorldCorners(screen);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec3& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  return Rect{x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

// A null target still counts as held: the arrow hides and the guide stays off until targetSet is
// cleared.
void Arrow::SetTarget(Transform* _target) {
  target = _target;
  targetSet = true;
  initialDistance = _target ? VectorExtensions::DistanceXZ(transform()->position(), _target->position()) : 0.0f;
}

void Arrow::Start() {
  // It lives in world space so that the player's turning does not swing it.
  transform()->SetParent(nullptr, true);
}

Color Arrow::ColorForDistance(float distance, float initialDistance) {
  // Set right at the target: nothing left to walk.
  float r = initialDistance > 0 ? Mathf::Clamp01(distance / initialDistance) : (distance > 0 ? 1.0f : 0.0f);
  // With 10 to walk at first, 5 left gives r 0.5, hue 60 and yellow {1, 1, 0}; 2.5 left gives hue
  // 90 and {0.5, 1, 0}.
  float hue = 120.0f * (1 - r);  // 0 red, 60 yellow, 120 green
  float h = hue / 60.0f;
  float x = 1 - std::fabs(std::fmod(h, 2.0f) - 1);
  if (h < 1) return {1, x, 0, 1};
  return {x, 1, 0, 1};
}

int Arrow::ChoosePayZone(const Vec3& from, int money, const std::vector<PayZoneChoice>& zones) {
  int affordable = -1, open = -1;
  float bestAffordable = std::numeric_limits<float>::max(), bestOpen = std::numeric_limits<float>::max();
  for (size_t i = 0; i < zones.size(); ++i) {
    if (zones[i].due <= 0) continue;
    float d = VectorExtensions::DistanceXZ(from, zones[i].position);
    // The strict comparison keeps the first listed zone on a tie.
    if (d < bestOpen) bestOpen = d, open = static_cast<int>(i);
    if (zones[i].due <= money && d < bestAffordable) bestAffordable = d, affordable = static_cast<int>(i);
  }
  // With 100 money, a zone due 80 at distance 9 beats one due 150 at distance 3; with 50 money the
  // nearer one wins.
  return affordable >= 0 ? affordable : open;
}

int Arrow::ChooseOffer(const Vec3& from, const std::vector<MoneyOffer>& offers) {
  int best = -1;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < offers.size(); ++i) {
    if (!offers[i].where) continue;
    float d = VectorExtensions::DistanceXZ(from, offers[i].where->position());
    bool better = best < 0 || offers[i].priority > offers[static_cast<size_t>(best)].priority ||
                  (offers[i].priority == offers[static_cast<size_t>(best)].priority && d < bestDistance);
    if (better) best = static_cast<int>(i), bestDistance = d;
  }
  return best;
}

void Arrow::ShowHint(const MoneyOffer* offer) {
  Text* label = hintLabel.get();
  if (!label) return;
  bool show = offer && offer->hintText && !Hints::IsDone(offer->hintKey);
  if (show && label->text != offer->hintText) {
    label->text = offer->hintText;
    Log::Debug("[GUIDE] hint: {0}", label->text);
  }
  GameObject* shown = label->transform()->parent() ? label->transform()->parent()->gameObject() : label->gameObject();
  if (shown->activeSelf() != show) shown->SetActive(show);
}

Transform* Arrow::shownTarget() const {
  if (targetSet) return target.get();
  return guideTarget.get();
}

void Arrow::Guide() {
  recheck_ -= Time::deltaTime();
  Transform* current = guideTarget.get();
  bool stale = !current || !current->gameObject()->activeInHierarchy();
  if (!stale && recheck_ > 0) return;
  recheck_ = kGuideRecheck;
  Scene* scene = gameObject()->scene();
  if (!scene) return;
  std::vector<PayZoneChoice> choices;
  std::vector<Transform*> nodes;
  // The scene's list of pay zones, not a walk over the whole tree four times a second.
  for (auto* z : scene->system<TrackedComponents<Velmor::Engines::Dravik::Main::MoneyInteractor>>().items()) {
    if (!z->gameObject()->activeInHierarchy()) continue;
    choices.push_back({z->transform()->position(), z->requiredMoney()});
    nodes.push_back(z->transform());
  }
  Vec3 from = player ? player->position() : transform()->position();
  int i = ChoosePayZone(from, CurrentGame::money(), choices);
  Transform* next = i >= 0 ? nodes[static_cast<size_t>(i)] : nullptr;
  bool affordable = i >= 0 && choices[static_cast<size_t>(i)].due <= CurrentGame::money();
  std::vector<MoneyOffer> offers;
  for (IMoneySource* s : scene->system<TrackedComponents<IMoneySource>>().items()) {
    auto* c = dynamic_cast<Component*>(s);
    if (!c || !c->gameObject()->activeInHierarchy()) continue;
    MoneyOffer o;
    if (s->MoneyOfferNow(o) && o.where && (!affordable || o.priority >= IMoneySource::kAffordable)) offers.push_back(o);
  }
  // An affordable candidate stands with the affordable zone, nearest first; with nothing affordable, the way to
  // money now comes before a zone the player cannot pay.
  const MoneyOffer* offer = nullptr;
  int best = ChooseOffer(from, offers);
  // The way shown stays while it is as good as the best: two equal ones (a pump and the forklift) would take turns
  // as the player walks between them.
  for (size_t k = 0; best >= 0 && k < offers.size(); ++k)
    if (offers[k].where == current && offers[k].priority == offers[static_cast<size_t>(best)].priority)
      best = static_cast<int>(k);
  if (best >= 0) {
    const MoneyOffer& o = offers[static_cast<size_t>(best)];
    bool nearer = !affordable || VectorExtensions::DistanceXZ(from, o.where->position()) <
                                     VectorExtensions::DistanceXZ(from, next->position());
    if (nearer) {
      offer = &o;
      next = o.where;
    }
  }
  ShowHint(offer);
  if (next == current) return;
  guideTarget = next;
  initialDistance = next ? VectorExtensions::DistanceXZ(from, next->position()) : 0.0f;
}

void Arrow::Update() {
  if (!targetSet && guideToPayZones)
    Guide();
  else
    ShowHint(nullptr);
  Transform* to = shownTarget();
  if (!to) {
    if (renderer) renderer->setEnabled(false);
    return;
  }
  if (renderer) renderer->setEnabled(true);
  Transform* t = transform();
  if (player) {
    // On the ground at the player's feet; a player seated lower (the forklift's seat lies under its deck, so that
    // the carried stack rides on the forks) keeps its arrow on the ground, where it shows.
    Vec3 at = player->position();
    at.y = std::max(at.y, 0.0f);
    t->setPosition(at);
  }
  Vec3 d = to->position() - t->position();
  d.y = 0;
  if (d.sqrMagnitude() > 1e-12f) t->setRotation(Quat::LookRotation(d));
  if (renderer) {
    Color c = ColorForDistance(VectorExtensions::DistanceXZ(t->position(), to->position()), initialDistance);
    c.a = renderer->material().color.a;
    renderer->material().color = c;
  }
  // Twice a second of real time, for the debug log (--verbose): where the arrow points, as the player sees it on
  // screen (0 up, 90 right) — the window's scripted play follows it.
  logIn_ -= Time::unscaledDeltaTime();
  if (logIn_ <= 0) {
    logIn_ = 0.5f;
    Camera* cam = Camera::main();
    float yaw = cam ? cam->transform()->eulerAngles().y : 0.0f;
    float onScreen = Mathf::Repeat(std::atan2(d.x, d.z) * 180.0f / 3.14159265f - yaw, 360.0f);
    Log::Debug("[GUIDE] arrow to {0}: {1:.1f} m, {2:.0f} degrees on screen{3}", to->gameObject()->path(),
               VectorExtensions::DistanceXZ(t->position(), to->position()), onScreen,
               Vehicles::driven ? ", driving" : "");
  }
}

bool Arrow::EdgePlacement(Vec3 vp, float margin, Vec2* at, float* degrees) {
  bool behind = vp.z < 0;
  if (!behind && vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1) return false;
  Vec2 d{vp.x - 0.5f, vp.y - 0.5f};
  // Behind the camera the projection mirrors through the centre.
  if (behind) d = Vec2{-d.x, -d.y};
  // Only a target straight behind the camera gets here with no direction; its marker goes to the
  // bottom edge.
  if (std::fabs(d.x) < 1e-6f && std::fabs(d.y) < 1e-6f) d = Vec2{0, -1};
  // Scaling the longer axis to this half size puts the marker on the inset border. With margin
  // 0.07, a target at (1.5, 0.5) lands at (0.93, 0.5) and turns -90 degrees, pointing right. The
  // margin must stay below 0.5.
  float half = 0.5f - margin;
  float scale = half / std::max(std::fabs(d.x), std::fabs(d.y));
  *at = Vec2{0.5f + d.x * scale, 0.5f + d.y * scale};
  *degrees = std::atan2(-d.x, d.y) * 180.0f / 3.14159265f;
  return true;
}

void Arrow::PlaceMarker() {
  RectTransform* marker = offscreenMarker.get();
  if (!marker) return;
  Transform* to = shownTarget();
  Camera* cam = Camera::main();
  Vec2 screen = Canvas::screenSize();
  Vec2 at;
  float degrees = 0;
  bool show = to && cam && screen.x > 0 && screen.y > 0 &&
              EdgePlacement(cam->WorldToViewportPoint(to->position(), screen.x / screen.y), markerMargin, &at, &degrees);
  if (marker->gameObject()->activeSelf() != show) marker->gameObject()->SetActive(show);
  if (!show) return;
  marker->anchoredPosition = Vec2{};
  marker->setLocalRotation(Quat::Euler(0, 0, degrees));
  // Never over the money bar (or another area world signs keep out of): slid along its edge past the area, to
  // the nearer side.
  bool alongTop = std::fabs(at.y - 0.5f) >= std::fabs(at.x - 0.5f);
  Scene* scene = gameObject()->scene();
  for (int pass = 0; scene && pass < 3; ++pass) {
    marker->anchorMin = at;
    marker->anchorMax = at;
    Rect m = ScreenBox(*marker, screen);
    bool moved = false;
    for (SignFreeArea* area : scene->system<TrackedComponents<SignFreeArea>>().items()) {
      if (!area->isActiveAndEnabled()) continue;
      auto* rt = area->gameObject()->GetComponent<RectTransform>();
      if (!rt) continue;
      Rect a = ScreenBox(*rt, screen);
      float gap = std::max(0.0f, area->gap);
      if (m.max().x + gap <= a.min().x || a.max().x + gap <= m.min().x || m.max().y + gap <= a.min().y ||
          a.max().y + gap <= m.min().y)
        continue;
      if (alongTop) {
        float right = a.max().x + gap - m.min().x, left = a.min().x - gap - m.max().x;
        at.x += (std::fabs(right) < std::fabs(left) ? right : left) / screen.x;
      } else {
        float up = a.max().y + gap - m.min().y, down = a.min().y - gap - m.max().y;
        at.y += (std::fabs(up) < std::fabs(down) ? up : down) / screen.y;
      }
      moved = true;
      break;
    }
    if (!moved) break;
  }
  marker->anchorMin = at;
  marker->anchorMax = at;
}

void Arrow::FadeHud() {
  Scene* scene = gameObject()->scene();
  Camera* cam = Camera::main();
  Vec2 screen = Canvas::screenSize();
  if (!scene || !cam || screen.x <= 0 || screen.y <= 0) return;
  // What must stay in sight, in pixels (y up, as the anchors run): the target, and the player's (or the driven
  // vehicle's) feet and head.
  std::vector<Vec2> points;
  auto add = [&](Vec3 world) {
    Vec3 vp = cam->WorldToViewportPoint(world, screen.x / screen.y);
    if (vp.z > 0) points.push_back(Vec2{vp.x * screen.x, vp.y * screen.y});
  };
  if (Transform* to = shownTarget()) add(to->position());
  Transform* me = Vehicles::driven ? Vehicles::driven->VehicleTransform() : player.get();
  if (me) {
    add(me->position());
    add(me->position() + Vec3{0, 2, 0});
  }
  float faded = Mathf::Clamp01(hudFadedAlpha);
  float step = hudFadeSeconds > 0 ? (1 - faded) * Time::unscaledDeltaTime() / hudFadeSeconds : 1.0f;
  for (SignFreeArea* area : scene->system<TrackedComponents<SignFreeArea>>().items()) {
    if (!area->isActiveAndEnabled()) continue;
    auto* group = area->gameObject()->GetComponent<CanvasGroup>();
    auto* rt = area->gameObject()->GetComponent<RectTransform>();
    if (!group || !rt) continue;
    Rect a = ScreenBox(*rt, screen);
    bool behind = std::any_of(points.begin(), points.end(), [&](Vec2 p) {
      return p.x >= a.min().x && p.x <= a.max().x && p.y >= a.min().y && p.y <= a.max().y;
    });
    group->alpha = Mathf::MoveTowards(group->alpha, behind ? faded : 1.0f, step);
  }
}

void Arrow::LateUpdate() {
  PlaceMarker();
  FadeHud();
}

REGISTER_TYPE(Arrow) {
  t.Field("player", &Arrow::player);
  t.Field("target", &Arrow::target);
  t.Field("targetSet", &Arrow::targetSet);
  t.Field("renderer", &Arrow::renderer);
  t.Field("initialDistance", &Arrow::initialDistance);
  t.Field("guideToPayZones", &Arrow::guideToPayZones);
  t.Field("guideTarget", &Arrow::guideTarget);
  t.Field("offscreenMarker", &Arrow::offscreenMarker);
  t.Field("markerMargin", &Arrow::markerMargin);
  t.Field("hintLabel", &Arrow::hintLabel);
  t.Field("hudFadedAlpha", &Arrow::hudFadedAlpha);
  t.Field("hudFadeSeconds", &Arrow::hudFadeSeconds);
}
