/*
 * Builds tweens and hands them to the tween system of a scene. Factories for a target check it,
 * wrap a getter and a setter (or a special core for Euler turns, jumps and shakes) and pass the
 * result to Start, which sets duration and target and registers it. A failed check logs a warning
 * and returns an empty handle, so call chains need no test. The cores hold raw pointers to what
 * they animate; it is the target given to Start that lets the system end them once that object is
 * destroyed.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <random>

#include "platform/log/Log.h"
#include "platform/mesh/Renderer.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using tween_detail::Core;
using tween_detail::MakeValue;

namespace {

// A component without a game object gives null and its tween is refused; an object that is neither
// component nor game object falls back to the current scene.
Scene* SceneOf(Object* o) {
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject() ? c->gameObject()->scene() : nullptr;
  if (auto* g = dynamic_cast<GameObject*>(o)) return g->scene();
  return Scene::current();
}

Tween Start(Object* target, float duration, std::shared_ptr<Core> core, const char* what) {
  Scene* s = target ? SceneOf(target) : Scene::current();
  if (!s) {
    Log::Warning("Tweens.{0}: no scene to run in; ignored", what);
    return Tween();
  }
  // A negative duration becomes 0.
  core->duration = std::max(0.0f, duration);
  // Has to precede Add, which computes the index keys from the target.
  core->SetTarget(target);
  s->system<TweenSystem>().Add(core);
  return Tween(std::move(core));
}

bool Missing(const void* target, const char* what) {
  if (target) return false;
  Log::Warning("Tweens.{0}: no target; ignored", what);
  return true;
}

// Shakes draw from their own generator so that animations never shift the game's random sequence.
std::mt19937& ShakeRandom() {
  // The fixed seed makes shakes repeat from run to run when they are started in the same order.
  static std::mt19937 e(0x5eed7e1u);
  return e;
}
// Keeps the top 24 bits, as many as a float holds exactly, so the result lies in [0, 1) and
// rounding never yields 1. A draw of 0x80000000 becomes 8388608 / 16777216 = 0.5.
float Random01() { return static_cast<float>(ShakeRandom()() >> 8) * (1.0f / 16777216.0f); }
// Picks points in a cube and rejects those outside the unit sphere, since normalizing the corners
// as well would favour the diagonals. Points near the centre are rejected because dividing by
// their tiny length is inaccurate. About half the tries succeed, so the fallback after 32 is very
// rare.
Vec3 RandomUnit() {
  for (int i = 0; i < 32; ++i) {
    Vec3 v{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
    float m = v.sqrMagnitude();
    if (m > 1e-4f && m <= 1.0f) return v / std::sqrt(m);
  }
  return Vec3::up();
}

// Turns by interpolating the three angles separately, where the quaternion overloads slerp between
// two rotations.
class EulerCore : public Core {
 public:
  EulerCore(Transform* t, bool local, const Vec3& to) : t_(t), local_(local), to_(to) {}

 protected:
  void Startup() override {
    from_ = local_ ? t_->localEulerAngles() : t_->eulerAngles();
    // Each axis takes the shorter way round: from 350 to 10 degrees the delta is +20, not -340.
    // Whole turns are therefore lost, and a target of 360 from 0 does not move.
    delta_ = {Mathf::DeltaAngle(from_.x, to_.x), Mathf::DeltaAngle(from_.y, to_.y), Mathf::DeltaAngle(from_.z, to_.z)};
  }
  void Render(float linear) override {
    Quat q = Quat::Euler(from_ + delta_ * Easing::Evaluate(ease, linear));
    if (local_)
      t_->setLocalRotation(q);
    else
      t_->setRotation(q);
  }

 private:
  Transform* t_;
  bool local_;
  Vec3 to_, from_, delta_;
};

// Moves along the straight line to the target and adds equal parabolic hops to y, in local or
// world space.
class JumpCore : public Core {
 public:
  // At least one jump, so the phase in Render always covers a full arc.
  JumpCore(Transform* t, bool local, const Vec3& to, float power, int jumps)
      : t_(t), local_(local), to_(to), power_(power), jumps_(std::max(1, jumps)) {}

 protected:
  void Startup() override { from_ = local_ ? t_->localPosition() : t_->position(); }
  void Render(float linear) override {
    float p = Easing::Evaluate(ease, linear);
    Vec3 pos = tween_detail::Lerp(from_, to_, p);
    // The eased progress drives the hops too, but clamped: an overshooting ease carries the
    // position past the target without starting another hop.
    float phase = std::clamp(p, 0.0f, 1.0f) * static_cast<float>(jumps_);
    float f = phase - std::floor(phase);
    if (phase >= static_cast<float>(jumps_)) f = 0;
    // 4f(1 - f) is 0 at both ends of a hop and 1 in its middle. With 2 jumps, progress 0.25 gives
    // phase 0.5 and the full power; progress 0.5 gives phase 1, f = 0 and a touch of the line.
    pos.y += power_ * 4.0f * f * (1.0f - f);
    if (local_)
      t_->setLocalPosition(pos);
    else
      t_->setPosition(pos);
  }

 private:
  Transform* t_;
  bool local_;
  Vec3 to_, from_;
  float power_;
  int jumps_;
};

// Draws all offsets once at start-up and then only interpolates between them, so a pass replays
// the same shake whatever the frame rate.
class ShakeCore : public Core {
 public:
  ShakeCore(Transform* t, const Vec3& strength, int vibrato, float randomness, bool fadeOut)
      : t_(t), strength_(strength), vibrato_(std::max(1, vibrato)), randomness_(randomness), fadeOut_(fadeOut) {}

 protected:
  void Startup() override {
    from_ = t_->localRotation();
    // Capped, so that a very long (or endless) shake from a data file asks for a bounded number of offsets.
    constexpr float kMaxPoints = 10000;
    // A vibrato of 10 over 0.5 s gives 5 points. The cap is applied while still a float, because
    // converting a value too large for int is undefined. Two is the minimum, since the fade
    // divides by n - 1.
    int n = std::max(2, static_cast<int>(std::min(static_cast<float>(vibrato_) * duration, kMaxPoints)));
    points_.assign(static_cast<size_t>(n), Vec3::zero());
    Vec3 dir = RandomUnit();
    float wander = std::clamp(randomness_, 0.0f, 180.0f) / 90.0f;
    // Stops before the last point, which stays zero and brings the rotation back to where it
    // began.
    for (int i = 0; i < n - 1; ++i) {
      if (i > 0) {
        // Swings back against the previous direction, bent by a random vector: randomness 0 goes
        // straight to and fro, 90 weighs the random part equally, 180 twice as much.
        Vec3 next = (-dir + RandomUnit() * wander).normalized();
        // The two parts can cancel out; a plain reversal then keeps the shake moving.
        dir = next.sqrMagnitude() > 0 ? next : -dir;
      }
      // With 5 points the factors are 1, 0.75, 0.5 and 0.25, followed by the zero point.
      float fade = fadeOut_ ? static_cast<float>(n - 1 - i) / static_cast<float>(n - 1) : 1.0f;
      points_[static_cast<size_t>(i)] = Vec3::Scale(dir, strength_) * fade;
    }
  }
  // Straight segments between the offsets, each eased on its own; the last offset is zero.
  void Render(float linear) override {
    if (points_.empty()) return;
    int n = static_cast<int>(points_.size());
    float seg = std::clamp(linear, 0.0f, 1.0f) * static_cast<float>(n);
    // With 5 points, progress 0.5 gives seg 2.5: halfway from point 1 to point 2. At progress 1
    // seg is 5, so the index is held at 4 and u becomes 1, landing on the zero point.
    int i = std::min(static_cast<int>(seg), n - 1);
    float u = std::clamp(seg - static_cast<float>(i), 0.0f, 1.0f);
    Vec3 a = i == 0 ? Vec3::zero() : points_[static_cast<size_t>(i - 1)];
    Vec3 off = tween_detail::Lerp(a, points_[static_cast<size_t>(i)], Easing::Evaluate(ease, u));
    // Built on the stored start rotation rather than the current one, so offsets do not add up
    // from frame to frame.
    t_->setLocalRotation(from_ * Quat::Euler(off));
  }

 private:
  Transform* t_;
  Vec3 strength_;
  int vibrato_;
  float randomness_;
  bool fadeOut_;
  Quat from_;
  std::vector<Vec3> points_;
};

// Animates nothing; it only lets time pass until the completion callback runs.
class CallCore : public Core {
 protected:
  void Render(float) override {}
};

}  // namespace

Tween Tweens::Move(Transform* t, const Vec3& to, float d) {
  if (Missing(t, "Move")) return {};
  return Start(t, d, MakeValue<Vec3>([t] { return t->position(); }, [t](const Vec3& v) { t->setPosition(v); }, to), "Move");
}

Tween Tweens::LocalMove(Transform* t, const Vec3& to, float d) {
  if (Missing(t, "LocalMove")) return {};
  return Start(t, d,
               MakeValue<Vec3>([t] { return t->localPosition(); }, [t](const Vec3& v) { t->setLocalPosition(v); }, to),
               "LocalMove");
}

Tween Tweens::Rotate(Transform* t, const Vec3& euler, float d) {
  if (Missing(t, "Rotate")) return {};
  return Start(t, d, std::make_shared<EulerCore>(t, false, euler), "Rotate");
}

Tween Tweens::Rotate(Transform* t, const Quat& to, float d) {
  if (Missing(t, "Rotate")) return {};
  return Start(t, d, MakeValue<Quat>([t] { return t->rotation(); }, [t](const Quat& q) { t->setRotation(q); }, to),
               "Rotate");
}

Tween Tweens::LocalRotate(Transform* t, const Vec3& euler, float d) {
  if (Missing(t, "LocalRotate")) return {};
  return Start(t, d, std::make_shared<EulerCore>(t, true, euler), "LocalRotate");
}

Tween Tweens::LocalRotate(Transform* t, const Quat& to, float d) {
  if (Missing(t, "LocalRotate")) return {};
  return Start(t, d,
               MakeValue<Quat>([t] { return t->localRotation(); }, [t](const Quat& q) { t->setLocalRotation(q); }, to),
               "LocalRotate");
}

Tween Tweens::Scale(Transform* t, const Vec3& to, float d) {
  if (Missing(t, "Scale")) return {};
  return Start(t, d, MakeValue<Vec3>([t] { return t->localScale(); }, [t](const Vec3& v) { t->setLocalScale(v); }, to),
               "Scale");
}

Tween Tweens::Scale(Transform* t, float uniform, float d) { return Scale(t, Vec3{uniform, uniform, uniform}, d); }

Tween Tweens::Jump(Transform* t, const Vec3& to, float power, int jumps, float d) {
  if (Missing(t, "Jump")) return {};
  return Start(t, d, std::make_shared<JumpCore>(t, false, to, power, jumps), "Jump");
}

Tween Tweens::LocalJump(Transform* t, const Vec3& to, float power, int jumps, float d) {
  if (Missing(t, "LocalJump")) return {};
  return Start(t, d, std::make_shared<JumpCore>(t, true, to, power, jumps), "LocalJump");
}

Tween Tweens::ShakeRotation(Transform* t, float d, const Vec3& strength, int vibrato, float randomness, bool fadeOut) {
  if (Missing(t, "ShakeRotation")) return {};
  return Start(t, d, std::make_shared<ShakeCore>(t, strength, vibrato, randomness, fadeOut), "ShakeRotation");
}

Tween Tweens::ShakeRotation(Transform* t, float d, float strength, int vibrato, float randomness, bool fadeOut) {
  return ShakeRotation(t, d, Vec3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

// Writes alpha as well, so when it runs together with a Fade on the same graphic, the tween made
// later has the last word each frame.
Tween Tweens::Color(Graphic* g, const ::Color& to, float d) {
  if (Missing(g, "Color")) return {};
  return Start(g, d, MakeValue<::Color>([g] { return g->color; }, [g](const ::Color& c) { g->color = c; }, to), "Color");
}

// Touches alpha alone and leaves red, green and blue to other code while it runs.
Tween Tweens::Fade(Graphic* g, float alpha, float d) {
  if (Missing(g, "Fade")) return {};
  return Start(g, d, MakeValue<float>([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha), "Fade");
}

namespace {
bool MaterialMissing(Renderer* r, int index, const char* what) {
  if (Missing(r, what)) return true;
  // Called for its effect on the materials list, so it must come before the size check below.
  if (index == 0) r->material();  // a renderer always has a first material
  if (index < 0 || index >= static_cast<int>(r->materials.size())) {
    Log::Warning("Tweens.{0}: {1} has no material {2}; ignored", what, r->gameObject()->path(), index);
    return true;
  }
  return false;
}
}  // namespace

Tween Tweens::Color(Renderer* r, const ::Color& to, float d, int index) {
  if (MaterialMissing(r, index, "Color")) return {};
  // The setter and getter keep an index and test it on every call, because the list may shrink or
  // be reallocated while the tween runs. If the slot is gone, the write is skipped.
  auto i = static_cast<size_t>(index);
  return Start(r, d,
               MakeValue<::Color>([r, i] { return i < r->materials.size() ? r->materials[i].color : ::Color{}; },
                                  [r, i](const ::Color& c) {
                                    if (i < r->materials.size()) r->materials[i].color = c;
                                  },
                                  to),
               "Color");
}

Tween Tweens::Fade(Renderer* r, float alpha, float d, int index) {
  if (MaterialMissing(r, index, "Fade")) return {};
  auto i = static_cast<size_t>(index);
  return Start(r, d,
               MakeValue<float>([r, i] { return i < r->materials.size() ? r->materials[i].color.a : 1.0f; },
                                [r, i](float a) {
                                  if (i < r->materials.size()) r->materials[i].color.a = a;
                                },
                                alpha),
               "Fade");
}

Tween Tweens::FillAmount(Image* image, float to, float d) {
  if (Missing(image, "FillAmount")) return {};
  return Start(image, d,
               MakeValue<float>([image] { return image->fillAmount; }, [image](float v) { image->SetFillAmount(v); }, to),
               "FillAmount");
}

Tween Tweens::AnchorPos(RectTransform* rt, const Vec2& to, float d) {
  if (Missing(rt, "AnchorPos")) return {};
  return Start(rt, d,
               MakeValue<Vec2>([rt] { return rt->anchoredPosition; }, [rt](const Vec2& v) { rt->anchoredPosition = v; }, to),
               "AnchorPos");
}

// Changes x only, so it can run beside AnchorPosY on the same rect with another ease or duration.
Tween Tweens::AnchorPosX(RectTransform* rt, float to, float d) {
  if (Missing(rt, "AnchorPosX")) return {};
  return Start(rt, d,
               MakeValue<float>([rt] { return rt->anchoredPosition.x; }, [rt](float v) { rt->anchoredPosition.x = v; }, to),
               "AnchorPosX");
}

Tween Tweens::AnchorPosY(RectTransform* rt, float to, float d) {
  if (Missing(rt, "AnchorPosY")) return {};
  return Start(rt, d,
               MakeValue<float>([rt] { return rt->anchoredPosition.y; }, [rt](float v) { rt->anchoredPosition.y = v; }, to),
               "AnchorPosY");
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to, float d) {
  // Calling an empty std::function throws, and that would happen later, inside the frame's tween
  // pass, far from the mistake.
  if (!getter || !setter) {
    Log::Warning("Tweens.To: a getter and a setter are needed; ignored");
    return {};
  }
  // Without a target it runs in the current scene and no object's destruction ends it; whatever
  // the functions capture must stay valid until then, or the caller uses SetTarget.
  return Start(nullptr, d, MakeValue<float>(std::move(getter), std::move(setter), to), "To");
}

Tween Tweens::Float(float from, float to, float d, std::function<void(float)> onUpdate) {
  // The start value is the captured constant, so a delay does not change it, unlike the tweens
  // that read their target.
  return Start(nullptr, d,
               MakeValue<float>([from] { return from; },
                                [f = std::move(onUpdate)](float v) {
                                  if (f) f(v);
                                },
                                to),
               "Float");
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> fn) {
  // The waiting time is the tween's duration, so SetDelay adds to it. With 0 or fewer seconds the
  // call still waits for a tween pass and does not run from here.
  auto core = std::make_shared<CallCore>();
  core->ease = Ease::Linear;
  // Goes in before Start; if there is no scene the core is dropped and the function never runs.
  core->onComplete = std::move(fn);
  return Start(nullptr, seconds, std::move(core), "DelayedCall");
}

::Sequence Tweens::Sequence() {
  Tween t = Start(nullptr, 0, std::make_shared<tween_detail::SequenceCore>(), "Sequence");
  // With no current scene the core is null and this is an empty sequence handle.
  return ::Sequence(t.core());
}

int Tweens::Kill(Object* target, bool complete) {
  if (!target) return 0;
  Scene* s = SceneOf(target);
  // A scene that has no tween system has nothing to end, so the result is 0.
  TweenSystem* sys = s ? s->findSystem<TweenSystem>() : nullptr;
  return sys ? sys->Kill(target, complete) : 0;
}

bool Tweens::IsTweening(Object* target) {
  if (!target) return false;
  Scene* s = SceneOf(target);
  TweenSystem* sys = s ? s->findSystem<TweenSystem>() : nullptr;
  return sys && sys->IsTweening(target);
}
