#include "platform/render/ScenePresentation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/mesh/KeepInSight.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/CameraView.h"
#include "platform/render/ModelLibrary.h"
#include "platform/rope/Rope.h"
#include "platform/scene/Scene.h"

DrawMesh DrawMeshOf(PrimitiveMesh m) {
  switch (m) {
    case PrimitiveMesh::Box: return DrawMesh::Box;
    case PrimitiveMesh::Cylinder: return DrawMesh::Cylinder;
    case PrimitiveMesh::Sphere: return DrawMesh::Sphere;
    case PrimitiveMesh::Capsule: return DrawMesh::Capsule;
    case PrimitiveMesh::Cone: return DrawMesh::Cone;
    case PrimitiveMesh::Plane: return DrawMesh::Plane;
    case PrimitiveMesh::Quad: return DrawMesh::Quad;
  }
  return DrawMesh::Box;
}

namespace {
float Determinant3(const Mat4& m) {
  return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
         m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
         m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

DrawInstance MakeInstance(const Mat4& model, const Color& c, const Color& e, Surface surface) {
  DrawInstance d;
  ToColumnMajor(model, d.model);
  d.color[0] = c.r, d.color[1] = c.g, d.color[2] = c.b, d.color[3] = c.a;
  d.emission[0] = e.r, d.emission[1] = e.g, d.emission[2] = e.b, d.emission[3] = static_cast<float>(surface);
  return d;
}

Mat4 Translate(const Vec3& t) { return Mat4::TRS(t, Quat::identity(), Vec3::one()); }
Mat4 Scale(const Vec3& s) { return Mat4::TRS({}, Quat::identity(), s); }

std::string Lower(const std::string& s) {
  std::string o = s;
  std::transform(o.begin(), o.end(), o.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return o;
}
bool IsFillPart(const GameObject& g) { return g.name.rfind("Fill", 0) == 0; }
bool IsArm(const GameObject& g) {
  std::string n = Lower(g.name);
  return n.find("arm") != std::string::npos || n.find("hand") != std::string::npos;
}
bool HasFillPart(const GameObject& g) {
  for (auto& c : g.children())
    if (IsFillPart(*c) || HasFillPart(*c)) return true;
  return false;
}
bool HasArm(const GameObject& g) {
  for (auto& c : g.children())
    if ((IsArm(*c) && c->GetComponent<Renderer>()) || HasArm(*c)) return true;
  return false;
}

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
float Unit(uint32_t& s) {
  s = Hash(s + 0x9e3779b9U);
  return static_cast<float>(s & 0xffffff) / static_cast<float>(0xffffff);
}

struct Context {
  Mat4 pose;               // applied to world matrices of everything below
  bool posed = false;
  Quat frame;              // the animator's rotation, for arm swings
  float fill = -1;         // for "Fill" parts below an animator
  float carry = 0;         // carrying weight for arms below
  bool carrier = false;
  bool kept = false;       // on or below an object kept in sight: never faded
  float speed = 0;         // walking speed 0..1 of the animator above, for limbs
  bool sitting = false;
  uint32_t variant = 0;    // picks a model's palette: the animator's object's id, so all its parts agree
  const Animator* animator = nullptr;  // the nearest one above, for parts that follow its states
  bool hasVariant = false;
};

// Steps per second of the walk; the bob of CharacterPose and the limbs' swing share it.
constexpr float kStepsPerSecond = 1.8f;

// A line of sight from the camera to an object kept in sight.
struct Sight {
  std::array<Vec3, 3> points;
  float clearance;
  float fadedAlpha;
};

class Collector {
 public:
  Collector(double time, DrawList& out, std::vector<Sight> sights, ModelLibrary* models)
      : time_(time), out_(out), sights_(std::move(sights)), models_(models) {}

  void Visit(const GameObject& g, Context ctx) {
    if (!g.activeSelf()) return;
    if (auto* k = g.GetComponent<KeepInSight>(); k && k->enabled()) ctx.kept = true;
    if (auto* a = g.GetComponent<Animator>(); a && a->enabled()) Animate(g, *a, ctx);
    for (auto* r : g.GetComponents<Renderer>())
      if (r->enabled()) Draw(g, *r, ctx);
    if (auto* ps = g.GetComponent<ParticleSystem>(); ps && ps->enabled() && ps->particleCount() > 0)
      AddParticlePuffs(out_, *ps, time_);
    if (auto* rope = g.GetComponent<Rope>(); rope && rope->enabled()) AddRope(out_, *rope);
    for (auto& c : g.children()) Visit(*c, ctx);
  }

 private:
  // A soft disc on the ground under what an animator moves about, as wide as its renderers.
  void AddBlob(const GameObject& g) {
    bool any = false;
    Bounds box(Vec3{}, Vec3{});
    for (const Renderer* r : g.GetComponentsInChildren<Renderer>()) {
      if (!r->enabled() || !r->gameObject()->activeInHierarchy()) continue;
      Bounds b = r->bounds();
      if (!any) box = b;
      box.Encapsulate(b);
      any = true;
    }
    if (!any || box.min().y - g.transform()->position().y > 3) return;  // nothing drawn, or high above its feet
    Vec3 size = box.size();
    float w = std::clamp(size.x, 0.4f, 8.0f) * 1.05f, d = std::clamp(size.z, 0.4f, 8.0f) * 1.05f;
    // Just above the ground at the animator's feet (roads are a couple of centimetres thick).
    Vec3 at{box.center.x, g.transform()->position().y + 0.035f, box.center.z};
    DrawInstance blob = MakeInstance(Mat4::TRS(at, Quat::identity(), {w, 0.01f, d}), Color(0, 0, 0, 0.28f), Color::black(),
                                     Surface::Plain);
    out_.blobs.push_back(blob);
  }

  void Animate(const GameObject& g, const Animator& a, Context& ctx) {
    // Things that move about: a body of their own (the player, cars, vehicles) or a navigation agent (workers).
    if (g.GetComponent<Rigidbody>() || g.GetComponent<NavMeshAgent>()) AddBlob(g);
    float weight = a.layerCount > 1 ? a.GetLayerWeight(1) : 0.0f;
    if (HasFillPart(g)) {
      ctx.fill = weight;
      return;
    }
    float speed = a.HasParameter("Speed") ? Mathf::Clamp01(a.GetFloat("Speed")) : 0.0f;
    std::string state = a.states.empty() ? std::string() : Lower(a.GetCurrentStateName());
    if (state.find("walk") != std::string::npos || state.find("run") != std::string::npos) speed = 1;
    ctx.variant = Hash(g.instanceId());
    ctx.hasVariant = true;
    ctx.animator = &a;
    ctx.speed = speed;
    ctx.sitting = state.find("sit") != std::string::npos;
    ctx.carry = weight;
    ctx.carrier = true;
    if (speed <= 0 && weight <= 0) return;
    const Transform* t = g.transform();
    Mat4 frame = Mat4::TRS(t->position(), t->rotation(), Vec3::one());
    // 50 s hold a whole number of steps, so the wrap keeps float phases precise without a jump.
    Mat4 pose = frame * CharacterPose(speed, weight, static_cast<float>(std::fmod(time_, 50.0))) * frame.inverse();
    ctx.pose = ctx.posed ? ctx.pose * pose : pose;
    ctx.posed = true;
    ctx.carry = weight;
    ctx.carrier = true;
    ctx.frame = t->rotation();
    if (weight > 0 && !HasArm(g) && !HasLimbModel(g)) AddForearms(g, ctx);
  }

  bool HasLimbModel(const GameObject& g) {
    if (!models_) return false;
    for (auto* r : g.GetComponentsInChildren<Renderer>())
      if (const ModelRecipe* m = models_->Find(r->model); m && m->hasLimbs) return true;
    return false;
  }

  // The turn a role gives its part this frame, about the part's pivot in the model's axes.
  Quat LimbTurn(const ModelPart& part, const Context& ctx) const {
    float phase = static_cast<float>(std::fmod(time_, 50.0)) * 2 * kPi * kStepsPerSecond * 0.5f;
    float swing = std::sin(phase) * ctx.speed;
    float idle = std::sin(static_cast<float>(std::fmod(time_, 50.0)) * 1.7f) * (1 - ctx.speed);
    switch (part.role) {
      case PartRole::LegLeft:
      case PartRole::LegRight: {
        float side = part.role == PartRole::LegLeft ? 1.0f : -1.0f;
        float angle = ctx.sitting ? -80.0f : 32.0f * swing * side;
        return Quat::Euler(angle, 0, 0);
      }
      case PartRole::ArmLeft:
      case PartRole::ArmRight: {
        float side = part.role == PartRole::ArmLeft ? -1.0f : 1.0f;  // opposite to the leg of its side
        float walk = 28.0f * swing * side + 3.0f * idle;
        float angle = walk + (-72.0f - walk) * ctx.carry;  // held forward under the stack while carrying
        return Quat::Euler(angle, 0, ctx.carry > 0 ? 0.0f : side * -4.0f);
      }
      default: return Quat::identity();
    }
  }

  // A "cycle" part's turn: its keys at the animator's time in the current state (held after the last key).
  static Quat CycleTurn(const ModelPart& part, const Animator& a) {
    if (!part.state.empty() && (a.states.empty() || a.GetCurrentStateName() != part.state)) return Quat::identity();
    float t = a.currentStateTime();
    // A looping state's time runs on; its cycle starts again every length.
    for (const AnimatorState& st : a.states)
      if (st.loop && st.length > 0 && st.name == a.GetCurrentStateName()) t = std::fmod(t, st.length);
    const auto& k = part.keys;
    float deg = k.back().y;
    if (t <= k.front().x) {
      deg = k.front().y;
    } else {
      for (size_t i = 0; i + 1 < k.size(); ++i)
        if (t < k[i + 1].x) {
          float span = k[i + 1].x - k[i].x;
          deg = span > 0 ? Mathf::Lerp(k[i].y, k[i + 1].y, (t - k[i].x) / span) : k[i + 1].y;
          break;
        }
    }
    return Quat::AngleAxis(deg, part.axis.normalized());
  }

  // The model's parts in place of (or, with keepPrimitive, beside) the renderer's primitive.
  void DrawModel(const GameObject& g, const Renderer& r, const ModelRecipe& model, const Context& ctx, float alpha) {
    Mat4 base = r.transform()->localToWorldMatrix();
    if (!model.unitSpace) {
      Vec3 s = r.transform()->localScale();
      if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f || std::fabs(s.z) < 1e-6f) return;
      base = base * Scale({1 / s.x, 1 / s.y, 1 / s.z}) * Translate(model.origin);
    }
    const Material& mat = r.materials.empty() ? Material{} : r.materials.front();
    uint32_t variant = ctx.hasVariant ? ctx.variant : Hash(g.instanceId());
    Mat4 posed = ctx.posed ? ctx.pose * base : base;
    for (const ModelPart& part : model.parts) {
      Quat spin = Quat::identity();
      if (part.role == PartRole::Spin) {
        spin = Quat::AngleAxis(static_cast<float>(std::fmod(time_ * part.spin, 360.0)), Vec3::up());
      } else if (part.role == PartRole::Wheel) {
        // Rolled by the distance the object has come along the way the wheel faces: no state to keep.
        Mat4 turned = base * Mat4::TRS(part.at, part.rotation, part.size);
        Vec3 axis = turned.MultiplyVector(Vec3::up());
        Vec3 way = Vec3::Cross(axis, Vec3::up());
        float radius = turned.MultiplyVector(Vec3::right()).magnitude() * 0.5f;
        if (way.sqrMagnitude() > 1e-8f && radius > 1e-4f) {
          float travel = Vec3::Dot(base.translation(), way.normalized());
          spin = Quat::AngleAxis(std::fmod(travel / radius, 2 * kPi) * kRad2Deg, Vec3::up());
        }
      }
      Mat4 local = Mat4::TRS(part.at, part.rotation * spin, part.size);
      Quat turn = Quat::identity();
      if (part.role >= PartRole::LegLeft && part.role <= PartRole::ArmRight && ctx.carrier)
        turn = LimbTurn(part, ctx);
      else if (part.role == PartRole::Cycle && ctx.animator)
        turn = CycleTurn(part, *ctx.animator);
      if (turn.w < 0.999999f || turn.w > 1.000001f)
        local = Translate(part.pivot) * Mat4::TRS({}, turn, Vec3::one()) * Translate(part.pivot * -1.0f) * local;
      Color c = model.ColorOf(part, variant, mat.color);
      c.a = std::min(c.a, alpha);
      Color e = part.glow > 0 ? Color(c.r * part.glow, c.g * part.glow, c.b * part.glow, 0) : mat.emission;
      out_.Add(part.mesh, posed * local, c, e);
    }
  }

  // Two forearms reaching forward from the chest of the first body below the animator.
  void AddForearms(const GameObject& g, const Context& ctx) {
    const Renderer* body = g.GetComponentInChildren<Renderer>();
    if (!body) return;
    Bounds b = body->bounds();
    const Transform* t = g.transform();
    Vec3 fwd = t->forward(), right = t->right();
    fwd.y = 0;
    right.y = 0;
    fwd = fwd.normalized();
    right = right.normalized();
    if (fwd.sqrMagnitude() < 0.5f) return;
    float width = std::max(b.size().x, b.size().z);
    float height = b.size().y;
    float len = std::max(0.25f, width * 0.55f) * ctx.carry;
    float thick = std::max(0.06f, width * 0.16f);
    Vec3 chest{t->position().x, b.min().y + height * 0.62f, t->position().z};
    Quat rot = Quat::LookRotation(fwd);
    Color c = body->materials.empty() ? Color::white() : body->materials.front().color;
    c = Color(c.r * 0.85f, c.g * 0.85f, c.b * 0.85f, 1);
    for (float side : {-1.0f, 1.0f}) {
      Vec3 p = chest + right * (side * width * 0.38f) + fwd * (width * 0.35f + len * 0.5f);
      Mat4 m = Mat4::TRS(p, rot, {thick, thick, len});
      out_.Add(DrawMesh::Box, ctx.posed ? ctx.pose * m : m, c);
    }
  }

  void Draw(const GameObject& g, const Renderer& r, const Context& ctx) {
    const ModelRecipe* recipe = nullptr;
    if (models_ && !r.model.empty()) {
      if (ModelLibrary::IsNone(r.model)) return;
      recipe = models_->Find(r.model);
      if (recipe && !recipe->oneOf.empty()) {
        uint32_t variant = ctx.hasVariant ? ctx.variant : Hash(g.instanceId());
        recipe = models_->Find(recipe->oneOf[variant % recipe->oneOf.size()]);
        if (recipe && !recipe->oneOf.empty()) recipe = nullptr;  // one level of choice only
      }
    }
    float alpha = ctx.kept ? 1.0f : FadeFor(r.bounds());
    if (recipe) {
      DrawModel(g, r, *recipe, ctx, alpha);
      if (!recipe->keepPrimitive) return;
    }
    Mat4 model = r.transform()->localToWorldMatrix();
    if (ctx.carrier && ctx.carry > 0 && IsArm(g)) {
      // About the shoulder (the top of the arm's mesh), in the character's axes: the arm's own scale stays.
      Mat4 shoulder = Mat4::TRS(model.MultiplyPoint({0, 0.5f, 0}), ctx.frame, Vec3::one());
      model = shoulder * ArmSwing(ctx.carry) * shoulder.inverse() * model;
    }
    if (ctx.posed) model = ctx.pose * model;
    const Material& m = r.materials.empty() ? Material{} : r.materials.front();
    Color color = m.color;
    color.a = std::min(color.a, alpha);
    DrawMesh mesh = DrawMeshOf(r.mesh);
    float fill = -1;
    if (auto* sk = dynamic_cast<const SkinnedMeshRenderer*>(&r); sk && !sk->blendShapeWeights.empty())
      fill = sk->GetBlendShapeWeight(0) / 100.0f;
    else if (ctx.fill >= 0 && IsFillPart(g))
      fill = ctx.fill;
    if (fill >= 0)
      out_.AddFilled(mesh, model, color, m.emission, fill);
    else
      out_.Add(mesh, model, color, m.emission, SurfaceOf(m.mainTexture));
  }

  // The alpha a renderer with world box `box` is drawn at most: faded while it hides an object kept in sight.
  float FadeFor(const Bounds& box) const {
    float alpha = 1;
    for (const Sight& s : sights_)
      for (const Vec3& p : s.points)
        if (HidesPoint(box, out_.cameraPosition, p, s.clearance)) {
          alpha = std::min(alpha, s.fadedAlpha);
          break;
        }
    return alpha;
  }

  double time_;
  DrawList& out_;
  std::vector<Sight> sights_;
  ModelLibrary* models_;
};
}  // namespace

void AddRope(DrawList& out, const Rope& rope) {
  const auto& p = rope.points;
  float d = rope.radius * 2;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    Vec3 a = p[i], b = p[i + 1];
    Vec3 span = b - a;
    float len = span.magnitude();
    if (len < 1e-5f) continue;
    // The unit cylinder stands along y: turn y onto the segment and stretch it over the segment's length,
    // a little longer so that the joints close.
    Quat turn = Quat::FromToRotation(Vec3::up(), span / len);
    out.Add(DrawMesh::Cylinder, Mat4::TRS((a + b) * 0.5f, turn, {d, len + d * 0.5f, d}), rope.color);
  }
}

Surface SurfaceOf(const std::string& texture) {
  if (texture.empty()) return Surface::Plain;
  static const std::pair<const char*, Surface> kNames[] = {{"sand", Surface::Sand},         {"asphalt", Surface::Asphalt},
                                                           {"road", Surface::Road},         {"concrete", Surface::Concrete},
                                                           {"grass", Surface::Grass},       {"water", Surface::Water}};
  std::string name = Lower(texture);
  for (const auto& [n, s] : kNames)
    if (name == n) return s;
  return Surface::Plain;
}

void DrawList::Clear() {
  blobs.clear();
  for (auto& byMesh : surfaced)
    for (auto& v : byMesh) v.clear();
  for (auto& v : opaque) v.clear();
  for (auto& v : mirrored) v.clear();
  transparent.clear();
  culled = 0;
}

void DrawList::SetView(const Vec3& camera, const Mat4& vp) {
  cameraPosition = camera;
  cull = true;
  // Clip-space planes from the rows of the view-projection (x, y, z within -w..w).
  const auto& m = vp.m;
  for (int i = 0; i < 3; ++i)
    for (int side = 0; side < 2; ++side) {
      float sign = side == 0 ? 1.0f : -1.0f;
      std::array<float, 4> p{};
      for (int c = 0; c < 4; ++c) p[static_cast<size_t>(c)] = m[3][c] + sign * m[i][c];
      float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      if (len > 0)
        for (float& v : p) v /= len;
      planes[static_cast<size_t>(i * 2 + side)] = p;
    }
}

size_t DrawList::size() const {
  size_t n = transparent.size();
  for (auto& byMesh : surfaced)
    for (auto& v : byMesh) n += v.size();
  for (auto& v : opaque) n += v.size();
  for (auto& v : mirrored) n += v.size();
  return n;
}

void DrawList::Add(DrawMesh mesh, const Mat4& model, const Color& color, const Color& emission, Surface surface) {
  if (color.a <= 0.002f) return;
  // A transform with NaN or infinity in it (or one whose scale overflowed) has nowhere to be drawn, and its
  // NaN distance would break the far-to-near sort of transparent instances.
  float sum = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) sum += std::fabs(model.m[r][c]);
  if (!std::isfinite(sum)) {
    ++culled;
    return;
  }
  if (cull) {
    // The unit meshes fit in a sphere of radius sqrt(3)/2 (the plane: 5 * sqrt(2)), stretched by the largest axis.
    float axis = 0;
    for (int c = 0; c < 3; ++c)
      axis = std::max(axis, model.m[0][c] * model.m[0][c] + model.m[1][c] * model.m[1][c] + model.m[2][c] * model.m[2][c]);
    float radius = std::sqrt(axis) * (mesh == DrawMesh::Plane ? 7.08f : 0.867f);
    Vec3 c = model.translation();
    for (const auto& p : planes)
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) {
        ++culled;
        return;
      }
  }
  bool mirror = Determinant3(model) < 0;
  DrawInstance d = MakeInstance(model, color, emission, surface);
  if (color.a < 0.998f) {
    transparent.push_back({mesh, mirror, Vec3::Distance(model.translation(), cameraPosition), d});
    return;
  }
  if (surface != Surface::Plain && !mirror) {
    surfaced[static_cast<size_t>(surface)][static_cast<size_t>(mesh)].push_back(d);
    return;
  }
  (mirror ? mirrored : opaque)[static_cast<size_t>(mesh)].push_back(d);
}

void DrawList::AddFilled(DrawMesh mesh, const Mat4& model, const Color& color, const Color& emission, float fill) {
  fill = Mathf::Clamp01(fill);
  // The empty part pale, the filled part in the material's colour: a dark oil tank and a bright one both read.
  Color shell = Color::Lerp(color, Color(0.86f, 0.86f, 0.88f, color.a), 0.65f);
  Add(mesh, model, shell, Color::black());
  if (fill <= 0.001f) return;
  // The unit mesh spans -0.5..0.5 in y: keep the bottom, raise the top to the fill height; a little wider
  // than the shell so it shows through it.
  Mat4 part = Translate({0, -0.5f + fill * 0.5f, 0}) * Scale({1.04f, fill, 1.04f});
  Add(mesh, model * part, color, emission);
}

Mat4 CharacterPose(float speed, float carry, float time) {
  speed = Mathf::Clamp01(speed);
  carry = Mathf::Clamp01(carry);
  float phase = time * 2 * kPi * kStepsPerSecond;
  float bob = std::fabs(std::sin(phase)) * 0.12f * speed;
  float pitch = 5.0f * speed - 4.0f * carry;  // lean into the walk, back under a load
  float roll = std::sin(phase) * 3.0f * speed;
  return Mat4::TRS({0, bob, 0}, Quat::Euler(pitch, 0, roll), Vec3::one());
}

Mat4 ArmSwing(float carry) {
  // Pitching by a negative angle turns the hanging arm (-Y) towards +Z (forward).
  return Mat4::TRS({}, Quat::Euler(-80.0f * Mathf::Clamp01(carry), 0, 0), Vec3::one());
}

void AddParticlePuffs(DrawList& out, const ParticleSystem& ps, double time) {
  const auto& ages = ps.particleAges();
  if (ages.empty()) return;
  const Transform* t = ps.transform();
  Vec3 origin = t->position(), up = t->up(), right = t->right(), fwd = t->forward();
  float life = std::max(ps.startLifetime, 1e-3f);
  float planeY = -Mathf::Infinity;
  if (ps.collisionEnabled && ps.collisionPlane) planeY = ps.collisionPlane->position().y;
  uint32_t salt = 0;
  for (char c : ps.gameObject()->name) salt = salt * 31 + static_cast<unsigned char>(c);
  size_t start = ages.size() > static_cast<size_t>(kMaxPuffs) ? ages.size() - kMaxPuffs : 0;
  // Confetti: paper flakes in party colours bursting out, tumbling and falling, instead of puffs.
  if (Lower(ps.gameObject()->name).find("confetti") != std::string::npos) {
    static const Color kPaper[] = {{0.95f, 0.25f, 0.3f, 1}, {0.25f, 0.6f, 0.95f, 1}, {1, 0.85f, 0.2f, 1},
                                   {0.35f, 0.85f, 0.4f, 1}, {0.85f, 0.4f, 0.9f, 1}, {1, 0.55f, 0.15f, 1}};
    for (size_t i = start; i < ages.size(); ++i) {
      float age = ages[i];
      uint32_t seed = Hash(static_cast<uint32_t>(std::llround((time - age) * 1000.0)) ^ salt ^ static_cast<uint32_t>(i * 7919));
      float around = Unit(seed) * 2 * kPi;
      float spread = 0.5f + Unit(seed) * 0.6f;
      Vec3 dir = (up + (right * std::cos(around) + fwd * std::sin(around)) * spread).normalized();
      float speed = std::max(ps.startSpeed, 2.0f) * (0.8f + 0.7f * Unit(seed));
      // Out fast, slowed by the air, then drifting down.
      float drag = 1 - std::exp(-age * 2.5f);
      Vec3 p = origin + dir * (speed * drag / 2.5f) + Vec3{0, -1.2f * age * age, 0};
      p.y = std::max(p.y, planeY);
      float size = std::max(ps.startSize, 0.15f) * 0.9f;
      Quat spin = Quat::Euler(age * (200 + 300 * Unit(seed)), Unit(seed) * 360, age * 150);
      const Color& c = kPaper[seed % 6];
      out.Add(DrawMesh::Box, Mat4::TRS(p, spin, {size, size * 0.08f, size * 0.6f}), c);
    }
    return;
  }
  for (size_t i = start; i < ages.size(); ++i) {
    float age = ages[i];
    // Seeded by the birth time so a particle keeps its direction from frame to frame.
    uint32_t seed = Hash(static_cast<uint32_t>(std::llround((time - age) * 1000.0)) ^ salt);
    float around = Unit(seed) * 2 * kPi;
    float spread = Unit(seed) * 0.45f;
    Vec3 dir = (up + (right * std::cos(around) + fwd * std::sin(around)) * spread).normalized();
    float speed = std::max(ps.startSpeed, 0.2f) * (0.7f + 0.6f * Unit(seed));
    Vec3 p = origin + dir * (speed * age);
    p.y = std::max(p.y, planeY);
    float k = Mathf::Clamp01(age / life);
    float size = std::max(ps.startSize, 0.02f) * (0.6f + 0.8f * k) * (1.0f - Mathf::SmoothStep(0, 1, (k - 0.7f) / 0.3f));
    if (size <= 0.005f) continue;
    Color c = Color::Lerp(ps.startColor, Color::white(), k * 0.3f);
    c.a = 1;
    out.Add(DrawMesh::Puff, Mat4::TRS(p, Quat::identity(), Vec3::one() * size), c);
  }
}

void CollectScene(const Scene& scene, double time, DrawList& out, ModelLibrary* models) {
  out.Clear();
  std::vector<Sight> sights;
  // Lines of sight need the camera: a list without a view fades nothing.
  if (out.cull)
    for (const KeepInSight* k : scene.FindObjectsOfType<KeepInSight>())
      if (k->isActiveAndEnabled())
        sights.push_back({k->SightPoints(), k->clearance, Mathf::Clamp01(k->fadedAlpha)});
  Collector c(time, out, std::move(sights), models);
  for (auto& r : scene.roots()) c.Visit(*r, Context{});
}
