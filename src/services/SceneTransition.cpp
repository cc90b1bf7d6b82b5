/*
 * Covers a scene load with a white overlay. Each static entry point builds a fresh overlay and
 * starts one coroutine on it, which fades, acts and then destroys the overlay; if none can be
 * built, a load is made directly. An empty scene name travels down the whole chain as the request
 * to reload the active scene.
 */
#include "services/SceneTransition.h"

#include "platform/log/Log.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"

namespace {
// Without an overlay the load still happens, at once. `betweenLevels` goes with a reload only.
void LoadWithoutFade(const std::string& scene, std::function<void()> betweenLevels = nullptr) {
  if (scene.empty())
    SceneManager::Reload(std::move(betweenLevels));
  else
    SceneManager::Load(scene);
}
}  // namespace

void SceneTransition::Awake() { SceneManager::DontDestroyOnLoad(gameObject()); }

SceneTransition* SceneTransition::Create() {
  GameObject* g = Instantiate(TemplateRef{kTemplate, {}});
  SceneTransition* t = g ? g->GetComponent<SceneTransition>() : nullptr;
  if (!t) {
    Log::Warning("[SCENE] The overlay template {0} is missing or has no SceneTransition; loading without a fade",
                 kTemplate);
    // The template may exist and lack only the component; its object would otherwise be left in
    // the scene.
    if (g) Destroy(g);
    return nullptr;
  }
  g->name = kObjectName;
  return t;
}

void SceneTransition::load(std::string _scene, float _delay) {
  if (SceneTransition* t = Create())
    t->loadClass(std::move(_scene), _delay);
  else
    LoadWithoutFade(_scene);
}

void SceneTransition::reload(float _delay) { load("", _delay); }

void SceneTransition::reload(float _delay, std::function<void()> betweenLevels) {
  if (SceneTransition* t = Create())
    t->loadClass("", _delay, std::move(betweenLevels));
  else
    LoadWithoutFade("", std::move(betweenLevels));
}

void SceneTransition::hide() {
  if (SceneTransition* t = Create()) t->hideClass(nullptr);
}

void SceneTransition::loadClass(std::string _sceneName, float _delay) {
  loadClass(std::move(_sceneName), _delay, nullptr);
}

void SceneTransition::loadClass(std::string _sceneName, float _delay, std::function<void()> betweenLevels) {
  StartCoroutine(LoadRoutine(std::move(_sceneName), _delay, std::move(betweenLevels)));
}

void SceneTransition::showClass(std::function<void()> _action) { StartCoroutine(ShowRoutine(std::move(_action))); }

void SceneTransition::hideClass(std::function<void()> _action) { StartCoroutine(HideRoutine(std::move(_action))); }

void SceneTransition::SetWhite(float alpha) {
  if (Image* img = image.get()) img->color = Color(1, 1, 1, alpha);
}

Routine SceneTransition::FadeTo(float alpha) {
  Image* img = image.get();
  if (!img) {
    Log::Warning("[SCENE] {0} has no image to fade", gameObject()->path());
    co_return;
  }
  fade_ = Tweens::Fade(img, alpha, tweenDuration).SetRealtime();
  co_await WaitWhile([this] { return fade_.isActive(); });
}

Routine SceneTransition::LoadRoutine(std::string _sceneName, float _delay, std::function<void()> betweenLevels) {
  // Clear from the start, whatever alpha the template's image has, so the picture stays visible
  // during _delay.
  SetWhite(0);
  co_await WaitForSeconds(_delay);
  co_await FadeTo(1);
  // Read before the request, so the wait below notices the change whenever the load happens. If 4
  // loads were counted here, it ends once the count is no longer 4. With no load pending the wait
  // is skipped, since it could leave the screen white for good.
  int before = SceneManager::loadCount();
  LoadWithoutFade(_sceneName, std::move(betweenLevels));
  if (SceneManager::loadPending()) {
    co_await WaitUntil([before] { return SceneManager::loadCount() != before; });
    co_await WaitForEndOfFrame();
  }
  co_await FadeTo(0);
  Destroy(gameObject());
}

Routine SceneTransition::ShowRoutine(std::function<void()> _action) {
  SetWhite(0);
  co_await FadeTo(1);
  if (_action) _action();
}

Routine SceneTransition::HideRoutine(std::function<void()> _action) {
  // Nothing sets the alpha first: the fade starts from the one the template's image has.
  co_await FadeTo(0);
  if (_action) _action();
  Destroy(gameObject());
}

namespace {
// The reflection table needs one definite function per name, and reload is overloaded. HideNow
// ignores its number.
void ReloadAfter(float delay) { SceneTransition::reload(delay); }
void HideNow(float) { SceneTransition::hide(); }
}  // namespace

REGISTER_TYPE(SceneTransition) {
  t.Field("image", &SceneTransition::image);
  t.Field("tweenDuration", &SceneTransition::tweenDuration);
  // For scenarios and tools: the static entry points by name.
  t.StaticMethod("reload", &ReloadAfter);
  t.StaticMethod("hide", &HideNow);
}
