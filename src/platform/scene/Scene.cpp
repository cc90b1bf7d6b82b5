#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/StaticState.h"
#include "platform/store/KeyValueStore.h"
#include "platform/time/Time.h"

namespace {
Scene* gCurrent = nullptr;
constexpr float kTimeTolerance = 1e-6f;
}  // namespace

// Game time, the time scale and the frame count go on across reloads, as the engine's clock does. The clock
// sits below the scene, so the scene that drives it (Frame) registers its reset.
REGISTER_STATIC(Time, StaticLifetime::Run, &Time::Reset);

// The first scene constructed becomes current by itself; Frame() puts its own scene here while it
// runs.
Scene* Scene::current() { return gCurrent; }
void Scene::setCurrent(Scene* s) { gCurrent = s; }

Scene::Scene(std::string name) : name_(std::move(name)) {
  if (!gCurrent) gCurrent = this;
}

Scene::~Scene() {
  // Must run while the services still exist, since DestroyNow reports each component and object to
  // them.
  Clear();
  // Services go last, newest first: they may still be told about components above.
  while (!systems_.empty()) systems_.pop_back();
  if (gCurrent == this) gCurrent = nullptr;
}

// Kept sorted by ServiceOrder: every phase walks the services in that order.
void Scene::AddSystem(std::unique_ptr<SceneSystem> s, std::type_index key) {
  s->scene = this;
  systemIndex_[key] = s.get();
  ServiceOrder order = s->order();
  auto at = std::find_if(systems_.begin(), systems_.end(), [&](auto& other) { return other->order() > order; });
  systems_.insert(at, std::move(s));
}

// --- creation and hierarchy --------------------------------------------------------------------------

GameObject* Scene::CreateGameObject(const std::string& name, Transform* parent, bool live) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(this, name));
  GameObject* raw = obj.get();
  if (parent) {
    raw->parent_ = parent->gameObject();
    parent->gameObject()->children_.push_back(std::move(obj));
    raw->activeInHierarchy_ = isLive(raw->parent_) && raw->parent_->activeInHierarchy_;
  } else if (live) {
    roots_.push_back(std::move(obj));
    raw->activeInHierarchy_ = true;
  } else {
    raw->detachedRoot_ = true;
    detached_.push_back(std::move(obj));
  }
  return raw;
}

// Cost: the object's depth (its root says whether it is detached).
bool Scene::isLive(const GameObject* obj) const {
  const GameObject* g = obj;
  while (g->parent_) g = g->parent_;
  return !g->detachedRoot_;
}

std::vector<std::unique_ptr<GameObject>>* Scene::SiblingsOf(GameObject* obj) {
  if (obj->parent_) return &obj->parent_->children_;
  return obj->detachedRoot_ ? &detached_ : &roots_;
}

void Scene::Reparent(GameObject* obj, GameObject* newParent, int index) {
  auto* from = SiblingsOf(obj);
  // From the back: what moves is most often what was made last (a fresh copy leaving the detached list).
  auto rit = std::find_if(from->rbegin(), from->rend(), [&](auto& p) { return p.get() == obj; });
  if (rit == from->rend()) return;
  auto it = std::next(rit).base();
  std::unique_ptr<GameObject> owned = std::move(*it);
  from->erase(it);
  obj->detachedRoot_ = false;
  auto* to = newParent ? &newParent->children_ : &roots_;
  obj->parent_ = newParent;
  int n = static_cast<int>(to->size());
  if (index < 0 || index > n) index = n;
  to->insert(to->begin() + index, std::move(owned));
  bool parentActive = newParent ? (isLive(newParent) && newParent->activeInHierarchy_) : true;
  RefreshActive(obj, parentActive);
  obj->transform_->MarkDirty();
}

void Scene::AttachRoots(const std::vector<GameObject*>& objs) {
  // One pass over the detached list takes them all out, instead of a search and an erase per object.
  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> taken;
  for (GameObject* g : objs)
    if (g && g->detachedRoot_ && !g->parent_) taken.emplace(g, nullptr);
  for (auto& d : detached_)
    if (auto t = taken.find(d.get()); t != taken.end()) t->second = std::move(d);
  std::erase_if(detached_, [](const std::unique_ptr<GameObject>& d) { return !d; });
  // All of them are roots before any callback runs: an OnEnable may destroy or move one of the others.
  std::vector<Ref<GameObject>> joined;
  for (GameObject* g : objs) {
    auto t = taken.find(g);
    if (t == taken.end() || !t->second) continue;
    g->detachedRoot_ = false;
    roots_.push_back(std::move(t->second));
    taken.erase(t);
    g->transform_->MarkDirty();
    joined.emplace_back(g);
  }
  for (auto& r : joined)
    if (GameObject* g = r.get(); g && !g->parent_) RefreshActive(g, true);
}

void Scene::Attach(GameObject* obj, Transform* parent, bool worldPositionStays) {
  if (!obj) return;
  if (worldPositionStays) {
    obj->transform_->SetParent(parent, true);
  } else {
    // The local pose is left as it is, so the world pose follows the new parent.
    Reparent(obj, parent ? parent->gameObject() : nullptr);
  }
}

void Scene::CollectSubtree(GameObject* obj, std::vector<GameObject*>& out) const {
  out.push_back(obj);
  for (auto& ch : obj->children_)
    if (!ch->dead_) CollectSubtree(ch.get(), out);
}

// --- activation --------------------------------------------------------------------------------------

void Scene::OnComponentAttached(Component* c) {
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnComponentAttached(c);
  auto* b = scene_detail::ComponentCast<Behaviour>(c);
  if (!b) return;
  b->listIndex_[kAllBehaviours] = static_cast<int>(lists_[kAllBehaviours].size());
  lists_[kAllBehaviours].push_back(b);
  // The callback lists follow the mask's bits: kFixedUpdate, kUpdate, kLateUpdate.
  for (int l = kFixedUpdateList; l < kListCount; ++l)
    if (b->callbacks_ & (1 << (l - kFixedUpdateList))) {
      b->listIndex_[l] = static_cast<int>(lists_[l].size());
      lists_[l].push_back(b);
    }
  if (c->gameObject()->activeInHierarchy_ && !clearing_) Activate(b);
}

void Scene::OnActiveChanged(GameObject* obj) {
  // A root has no parent flag to read, so isLive() stands in for it and keeps a detached root
  // inactive whatever its own flag says.
  bool parentActive = obj->parent_ ? obj->parent_->activeInHierarchy_ : isLive(obj);
  RefreshActive(obj, parentActive);
}

// Handles to an object's behaviours: callbacks may add or destroy components while we walk them.
static std::vector<Ref<Behaviour>> BehavioursOf(GameObject* g) {
  std::vector<Ref<Behaviour>> bs;
  for (auto& c : g->components())
    if (auto* b = scene_detail::ComponentCast<Behaviour>(c.get())) bs.push_back(b);
  return bs;
}

// Recomputes activeInHierarchy for a subtree and delivers the callbacks in hierarchy order.
void Scene::RefreshActive(GameObject* obj, bool parentActive) {
  // Works in two passes: first every flag in the subtree is brought up to date, then the callbacks
  // run. The first callback therefore already sees the final state of the whole subtree.
  std::vector<GameObject*> nodes;
  CollectSubtree(obj, nodes);
  std::vector<Ref<GameObject>> changedOn, changedOff;
  bool live = isLive(obj);
  for (GameObject* g : nodes) {
    bool pa = (g == obj) ? parentActive : (g->parent_->activeInHierarchy_);
    // destroying_ forces the result to false, which is how DestroyNow gets OnDisable delivered
    // through this method.
    bool now = live && pa && g->activeSelf_ && !g->destroying_;
    // Only objects whose state flips are noted. Under a parent being switched on, a child with
    // activeSelf_ false stays off and hears nothing, and so does everything below it.
    if (now != g->activeInHierarchy_) {
      g->activeInHierarchy_ = now;
      (now ? changedOn : changedOff).push_back(g);
    }
  }
  for (auto& r : changedOff) {
    GameObject* g = r.get();
    if (!g || g->activeInHierarchy_) continue;  // a callback switched it on again
    std::vector<Ref<Behaviour>> bs = BehavioursOf(g);
    for (auto& rb : bs) {
      Behaviour* b = rb.get();
      if (!b || g->activeInHierarchy_) continue;
      Deactivate(b);
      // Its routines end unless OnDisable destroyed it (that ended them) or switched the object on again.
      if (rb && !g->activeInHierarchy_)
        for (auto& s : systems_) s->OnBehaviourDeactivated(b);
    }
  }
  for (auto& r : changedOn) {
    GameObject* g = r.get();
    if (!g || !g->activeInHierarchy_) continue;  // a callback switched it off again
    std::vector<Ref<Behaviour>> bs = BehavioursOf(g);
    for (auto& rb : bs) {
      Behaviour* b = rb.get();
      if (b && g->activeInHierarchy_) Activate(b);
    }
  }
}

// Awake runs once, as soon as the object is active, even if the behaviour is disabled. OnEnable
// and the queueing for Start also need enabled_.
void Scene::Activate(Behaviour* b) {
  Ref<Behaviour> ref(b);  // taken first: Awake may destroy the behaviour's object
  if (!b->awoken_) {
    b->awoken_ = true;
    b->Awake();
  }
  // Awake may have destroyed the behaviour or switched its object off; then OnEnable must not
  // follow.
  if (!ref || !b->gameObject()->activeInHierarchy_) return;
  if (b->enabled_ && !b->enableDelivered_ && !b->pendingDestroy_) {
    // Set before the call, so that an OnEnable which disables its own behaviour still gets the
    // matching OnDisable, and a nested Activate does not deliver OnEnable twice.
    b->enableDelivered_ = true;
    b->OnEnable();
    // startQueued_ keeps a behaviour that is disabled and enabled again before its Start from
    // being queued twice.
    if (ref && !b->started_ && !b->startQueued_) {
      b->startQueued_ = true;
      startQueue_.push_back(b);
    }
  }
}

void Scene::Deactivate(Behaviour* b) {
  // Does nothing unless OnEnable was delivered, so the two stay paired. The flag is cleared first,
  // which makes a nested call harmless.
  if (b->enableDelivered_) {
    b->enableDelivered_ = false;
    b->OnDisable();
  }
}

void Scene::OnBehaviourEnabledChanged(Behaviour* b) {
  // Nothing to deliver yet: Activate reads enabled_ when the object becomes active.
  if (!b->gameObject()->activeInHierarchy_) return;
  if (b->enabled_)
    Activate(b);
  else
    Deactivate(b);
}

void Behaviour::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (gameObject() && gameObject()->scene()) gameObject()->scene()->OnBehaviourEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->activeInHierarchy(); }

// --- look-ups ----------------------------------------------------------------------------------------

void Scene::ForEachObject(const std::function<void(GameObject&)>& f) const {
  // The list is complete before f runs: objects f creates are not visited, and f must not free
  // objects at once, because these are raw pointers.
  std::vector<GameObject*> nodes;
  for (auto& r : roots_) CollectSubtree(r.get(), nodes);
  for (GameObject* g : nodes) f(*g);
}

namespace {
GameObject* FindIn(const std::vector<std::unique_ptr<GameObject>>& roots, const std::string& what, bool inactive) {
  if (what.find('/') != std::string::npos) {
    std::string p = what[0] == '/' ? what.substr(1) : what;
    size_t slash = p.find('/');
    std::string first = p.substr(0, slash);
    for (auto& r : roots) {
      if (r->name != first || r->isDead()) continue;
      GameObject* g = slash == std::string::npos ? r.get() : r->FindChild(p.substr(slash + 1));
      if (g && (inactive || g->activeInHierarchy())) return g;
    }
    return nullptr;
  }
  std::vector<GameObject*> stack;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it)
    if (!(*it)->isDead()) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (g->name == what && (inactive || g->activeInHierarchy())) return g;
    auto& ch = g->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it)
      if (!(*it)->isDead()) stack.push_back(it->get());
  }
  return nullptr;
}
}  // namespace

GameObject* Scene::Find(const std::string& nameOrPath) const { return FindIn(roots_, nameOrPath, false); }
GameObject* Scene::FindIncludingInactive(const std::string& nameOrPath) const {
  return FindIn(roots_, nameOrPath, true);
}

namespace {
// The active objects tagged `tag` in hierarchy order, until `take` says stop. Nothing below an inactive object is
// active, so its subtree is passed over whole.
template <class Take>
void ForEachActiveTagged(const std::vector<std::unique_ptr<GameObject>>& roots, const std::string& tag, Take take) {
  std::vector<GameObject*> stack;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it)
    if (!(*it)->isDead() && (*it)->activeInHierarchy()) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (g->tag == tag && !take(g)) return;
    auto& ch = g->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it)
      if (!(*it)->isDead() && (*it)->activeInHierarchy()) stack.push_back(it->get());
  }
}
}  // namespace

GameObject* Scene::FindWithTag(const std::string& tag) const {
  GameObject* found = nullptr;
  ForEachActiveTagged(roots_, tag, [&](GameObject* g) {
    found = g;
    return false;
  });
  return found;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  ForEachActiveTagged(roots_, tag, [&](GameObject* g) {
    out.push_back(g);
    return true;
  });
  return out;
}

// --- destruction -------------------------------------------------------------------------------------

void Scene::Destroy(GameObject* obj, float delay) {
  if (!obj || obj->pendingDestroy_) return;
  if (delay > 0) {
    // pendingDestroy_ stays false during the delay, so an earlier Destroy can still overtake this
    // one; the handle then reads null or the second request is ignored.
    delayed_.push_back({Ref<Object>(obj), true, Time::timePrecise() + delay});
    return;
  }
  obj->pendingDestroy_ = true;
  destroyQueue_.push_back(obj);
}

void Scene::Destroy(Component* c, float delay) {
  if (!c || c->pendingDestroy_) return;
  // Other code reaches the transform through transform_ without a check, so it lives as long as
  // its object.
  if (c == c->gameObject()->transform()) {
    Log::Warning("Destroying a transform is not allowed; destroy its object instead ({0})", c->name());
    return;
  }
  if (delay > 0) {
    delayed_.push_back({Ref<Object>(c), false, Time::timePrecise() + delay});
    return;
  }
  c->pendingDestroy_ = true;
  destroyQueue_.push_back(c);
}

void Scene::DestroyImmediate(GameObject* obj) {
  if (obj) DestroyNow(obj);
}
void Scene::DestroyImmediate(Component* c) {
  if (c) DestroyComponentNow(c);
}

void Scene::DestroyNow(GameObject* obj, bool deferred) {
  if (obj->destroying_) return;
  // Destroyed at once inside the pass (by a callback): what the pass destroyed goes first, so that no parent
  // of a dead object is freed before it.
  if (!deferred) FreeDead();
  Ref<GameObject> self(obj);
  std::vector<GameObject*> nodes;
  CollectSubtree(obj, nodes);
  // OnDisable for everything still enabled, then OnDestroy for everything that woke.
  for (GameObject* g : nodes) g->destroying_ = true;
  GameObject* parent = obj->parent_;
  RefreshActive(obj, parent ? parent->activeInHierarchy_ : true);
  // Callbacks may move objects into the dying tree or build new ones in it: those go with it, so walk
  // the tree again until every behaviour in it has heard OnDestroy.
  for (bool again = true; again && self;) {
    again = false;
    nodes.clear();
    CollectSubtree(obj, nodes);
    std::vector<Ref<GameObject>> refs(nodes.begin(), nodes.end());
    for (auto& r : refs) {
      GameObject* g = r.get();
      if (!g) continue;
      g->destroying_ = true;
      std::vector<Ref<Behaviour>> bs = BehavioursOf(g);
      for (auto& rb : bs)
        if (Behaviour* b = rb.get(); b && b->awoken_ && !b->destroyNotified_) {
          b->destroyNotified_ = true;
          b->OnDestroy();
          again = true;
        }
    }
  }
  if (!self) return;  // a callback destroyed it already
  nodes.clear();
  CollectSubtree(obj, nodes);
  for (GameObject* g : nodes) g->destroying_ = true;
  std::vector<Ref<GameObject>> refs(nodes.begin(), nodes.end());
  for (auto& r : refs) {
    GameObject* g = r.get();
    if (!g) continue;
    // By index: a service's clean-up runs routine destructors, which may remove components.
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      for (auto& s : systems_) s->OnComponentDestroyed(c);
      if (auto* b = scene_detail::ComponentCast<Behaviour>(c)) ForgetBehaviour(b);
    }
    for (auto& s : systems_) s->OnObjectDestroyed(g);
  }
  if (!self) return;
  if (deferred) {
    // Gone for everyone now (its handles read null, walks of the tree skip it); freed by FreeDead.
    nodes.clear();
    CollectSubtree(obj, nodes);
    for (GameObject* g : nodes) {
      for (auto& c : g->components_) c->Retire();
      g->Retire();
    }
    obj->dead_ = true;
    if (GameObject* p = obj->parent_) {
      if (p->deadChildren_++ == 0) deadParents_.push_back(p);
    } else {
      deadRoots_ = true;
    }
    return;
  }
  auto* sib = SiblingsOf(obj);
  auto it = std::find_if(sib->begin(), sib->end(), [&](auto& p) { return p.get() == obj; });
  if (it != sib->end()) {
    std::unique_ptr<GameObject> owned = std::move(*it);
    sib->erase(it);
    owned.reset();
  }
}

void Scene::DestroyComponentNow(Component* c) {
  GameObject* g = c->gameObject();
  if (c == g->transform_) return;
  Ref<Component> ref(c);
  if (auto* b = scene_detail::ComponentCast<Behaviour>(c)) {
    Deactivate(b);
    if (ref && b->awoken_ && !b->destroyNotified_) {
      b->destroyNotified_ = true;
      b->OnDestroy();
    }
    // OnDisable or OnDestroy may already have destroyed this component; c and b must not be
    // touched then.
    if (!ref) return;
    ForgetBehaviour(b);
  }
  for (auto& s : systems_) s->OnComponentDestroyed(c);
  // Searched by pointer at the last moment, because the calls above may have changed the component
  // list.
  auto it = std::find_if(g->components_.begin(), g->components_.end(), [&](auto& p) { return p.get() == c; });
  if (it != g->components_.end()) g->components_.erase(it);
}

void Scene::ProcessDestroys() {
  double now = Time::timePrecise();
  // Due ones leave the list in one pass (a whole stack timed to go together must not cost its square).
  std::vector<PendingDestroy> due;
  size_t kept = 0;
  for (size_t i = 0; i < delayed_.size(); ++i) {
    if (delayed_[i].at <= now + kTimeTolerance)
      due.push_back(std::move(delayed_[i]));
    else if (kept++ != i)
      delayed_[kept - 1] = std::move(delayed_[i]);
  }
  delayed_.resize(kept);
  for (PendingDestroy& d : due)
    if (Object* o = d.target.get()) {
      if (d.isObject)
        Destroy(static_cast<GameObject*>(o));
      else
        Destroy(static_cast<Component*>(o));
    }
  // Destroying may queue more (OnDestroy destroying others); loop until quiet.
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : queue) {
      Object* o = r.get();
      if (!o) continue;
      if (auto* g = dynamic_cast<GameObject*>(o))
        DestroyNow(g, true);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
    }
    FreeDead();
  }
  CompactLists();
}

// One pass over the children of each parent that lost some (and over the roots), in their order; the dead are
// freed once every list is compacted (a destructor finds the tree without them).
void Scene::FreeDead() {
  if (deadParents_.empty() && !deadRoots_) return;
  std::vector<std::unique_ptr<GameObject>> freed;
  auto compact = [&freed](std::vector<std::unique_ptr<GameObject>>& v) {
    size_t kept = 0;
    for (auto& g : v)
      if (g->dead_)
        freed.push_back(std::move(g));
      else
        v[kept++] = std::move(g);
    v.resize(kept);
  };
  for (GameObject* p : deadParents_) {
    p->deadChildren_ = 0;
    if (!p->dead_) compact(p->children_);  // a dead parent goes whole, its dead children with it
  }
  deadParents_.clear();
  if (deadRoots_) {
    deadRoots_ = false;
    compact(roots_);
    compact(detached_);
  }
  freed.clear();
}

void Scene::CompactLists() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  for (int l = 0; l < kListCount; ++l) {
    auto& v = lists_[l];
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    for (size_t i = 0; i < v.size(); ++i) v[i]->listIndex_[l] = static_cast<int>(i);
  }
}

void Scene::ForgetBehaviour(Behaviour* b) {
  for (int l = 0; l < kListCount; ++l) {
    int i = b->listIndex_[l];
    if (i >= 0 && i < static_cast<int>(lists_[l].size()) && lists_[l][i] == b) lists_[l][i] = nullptr;
    b->listIndex_[l] = -1;
  }
  needsCompact_ = true;
}

void Scene::MarkPersistent(GameObject* obj) {
  if (!obj) return;
  if (obj->parent_) {
    Log::Warning("{0} is kept across scene loads: it leaves its parent for the roots", obj->path());
    obj->transform_->SetParent(nullptr, true);
  }
  obj->persistent_ = true;
}

void Scene::UnloadNonPersistent() {
  FreeDead();
  clearing_ = true;
  // OnDestroy may create roots; they go with the level too. Newest first, as Clear() does.
  for (int round = 0; round < 16; ++round) {
    std::vector<Ref<GameObject>> doomed;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
      if (!(*it)->persistent_ && !(*it)->destroying_) doomed.emplace_back(it->get());
    for (auto it = detached_.rbegin(); it != detached_.rend(); ++it)
      if (!(*it)->persistent_ && !(*it)->destroying_) doomed.emplace_back(it->get());
    if (doomed.empty()) break;
    for (auto& r : doomed)
      if (GameObject* g = r.get()) DestroyNow(g);
  }
  std::erase_if(delayed_, [](const PendingDestroy& d) { return !d.target; });
  std::erase_if(destroyQueue_, [](const Ref<Object>& r) { return !r; });
  std::erase_if(startQueue_, [](const Ref<Behaviour>& r) { return !r; });
  clearing_ = false;
  CompactLists();
}

void Scene::Clear() {
  FreeDead();
  clearing_ = true;
  // An object already being destroyed (Clear called from its OnDestroy) stays where it is: stop there.
  while (!roots_.empty() && !roots_.back()->destroying_) DestroyNow(roots_.back().get());
  while (!detached_.empty() && !detached_.back()->destroying_) DestroyNow(detached_.back().get());
  for (auto& l : lists_) l.clear();
  startQueue_.clear();
  delayed_.clear();
  destroyQueue_.clear();
  clearing_ = false;
}

// --- the frame ---------------------------------------------------------------------------------------

void Scene::RunPhase(FramePhase p) {
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnPhase(p);
}

// Behaviours added during the pass wait for the next frame; destroyed ones read null.
void Scene::RunCallback(CallbackList list, void (Behaviour::*fn)()) {
  auto& v = lists_[list];
  size_t n = v.size();
  for (size_t i = 0; i < n && i < v.size(); ++i) {  // Clear() from a callback empties the list
    Behaviour* b = v[i];
    if (b && b->started_ && b->enabled_ && b->gameObject()->activeInHierarchy_) (b->*fn)();
  }
}

void Scene::ProcessStarts() {
  // Starts may enable further behaviours; they start in the same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Behaviour* b = startQueue_[i].get();
    if (!b) continue;
    // Cleared even when Start is skipped below: a behaviour disabled meanwhile can then be queued
    // again by Activate once it is enabled.
    b->startQueued_ = false;
    if (b->started_ || !b->isActiveAndEnabled()) continue;
    b->started_ = true;
    b->Start();
  }
  startQueue_.clear();
}

void Scene::FixedSteps() {
  Time::State& ts = Time::S();
  fixedAccumulator_ += ts.deltaTime;
  int steps = 0;
  while (fixedAccumulator_ + kTimeTolerance >= ts.fixedDeltaTime && steps < Time::kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= ts.fixedDeltaTime;
    ++steps;
    ts.fixedTime += ts.fixedDeltaTime;
    ts.inFixedStep = true;
    RunCallback(kFixedUpdateList, &Behaviour::FixedUpdate);
    RunPhase(FramePhase::FixedUpdate);
    RunPhase(FramePhase::PhysicsStep);
    RunPhase(FramePhase::PhysicsCallbacks);
    ts.inFixedStep = false;
  }
  if (steps == Time::kMaxFixedStepsPerFrame && fixedAccumulator_ >= ts.fixedDeltaTime) {
    // Too far behind: drop the rest rather than spiral, and let the step clock skip ahead with it, or
    // time read inside later steps would lag the frame's time for good.
    fixedAccumulator_ = 0;
    ts.fixedTime = ts.time;
  }
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

void Scene::Frame(float unscaledDelta) {
  Scene* previous = gCurrent;
  gCurrent = this;
  inFrame_ = true;
  Time::BeginFrame(unscaledDelta);
  Store::Get().BeginBatch();  // the frame's writes reach the disk together, when it ends
  ProcessStarts();
  FixedSteps();
  RunPhase(FramePhase::Input);
  RunCallback(kUpdateList, &Behaviour::Update);
  RunPhase(FramePhase::Routines);
  RunPhase(FramePhase::Tweens);
  RunPhase(FramePhase::Navigation);
  RunCallback(kLateUpdateList, &Behaviour::LateUpdate);
  RunPhase(FramePhase::Render);
  RunPhase(FramePhase::EndOfFrame);
  ProcessDestroys();
  Store::Get().EndBatch();
  inFrame_ = false;
  // Last: a load asked for during the frame, once the frame's destruction and its store commit are done.
  SceneManager::ApplyPending(*this);
  if (previous && previous != this) gCurrent = previous;
}

void Scene::SendApplicationFocus(bool focus) {
  // A snapshot of handles, as callbacks may add or free behaviours. Null entries left by destroyed
  // ones become null handles and are skipped. Start need not have run.
  std::vector<Ref<Behaviour>> bs(behaviours_.begin(), behaviours_.end());
  for (auto& r : bs)
    if (Behaviour* b = r.get(); b && b->isActiveAndEnabled()) b->OnApplicationFocus(focus);
}

void Scene::SendApplicationPause(bool pause) {
  std::vector<Ref<Behaviour>> bs(behaviours_.begin(), behaviours_.end());
  for (auto& r : bs)
    if (Behaviour* b = r.get(); b && b->isActiveAndEnabled()) b->OnApplicationPause(pause);
}

// --- free functions ----------------------------------------------------------------------------------

void Destroy(GameObject* obj, float delay) {
  // Uses the object's own scene, which need not be the current one.
  if (obj && obj->scene()) obj->scene()->Destroy(obj, delay);
}
void Destroy(Component* c, float delay) {
  if (c && c->gameObject() && c->gameObject()->scene()) c->gameObject()->scene()->Destroy(c, delay);
}
GameObject* CreateGameObject(const std::string& name, Transform* parent) {
  // A parent decides the scene, so the new object joins its tree even while another scene is
  // current. Without a parent or a current scene the result is null.
  Scene* s = parent ? parent->gameObject()->scene() : Scene::current();
  return s ? s->CreateGameObject(name, parent) : nullptr;
}
