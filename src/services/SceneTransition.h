#pragma once
// The white full-screen fade around a scene load. The overlay is built from the template
// "CanvasSceneTransions" without a parent, named "CanvasSceneTransition", and keeps itself across scene loads;
// it fades out in real time (the time scale does not slow it, 0 included), the scene manager loads at the end
// of that frame, and it fades back in and removes itself.
//
//   SceneTransition::reload(2);  // the picture stays 2 s (game time), fades to white, reloads, fades back
//
// Without its template or image the load still happens, without the fade (logged).
#include <functional>
#include <string>

#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"

class Image;

class SceneTransition : public Behaviour {
  REFLECT(SceneTransition, Behaviour)
 public:
  static constexpr const char* kTemplate = "CanvasSceneTransions";
  static constexpr const char* kObjectName = "CanvasSceneTransition";

  Ref<Image> image;
  float tweenDuration = 0.5f;  // seconds of each fade, real time

  void Awake() override;

  // Each builds a new overlay first. `_scene` is a scene name (content/scenes/<name>.scene.json) or a path;
  // reload loads the active scene's file again.
  static void load(std::string _scene, float _delay);
  static void reload(float _delay);
  // As reload; `betweenLevels` runs at the load itself, between the old level and the new one
  // (SceneManager::Reload): a new game erases the save there.
  static void reload(float _delay, std::function<void()> betweenLevels);
  static void hide();

  // The same on this overlay. An empty name reloads the active scene.
  void loadClass(std::string _sceneName, float _delay);
  void loadClass(std::string _sceneName, float _delay, std::function<void()> betweenLevels);
  // Fades to white, then calls _action.
  void showClass(std::function<void()> _action);
  // Fades from white, calls _action and removes the overlay.
  void hideClass(std::function<void()> _action);

 private:
  // A new overlay, or null (logged) when its template is missing.
  static SceneTransition* Create();
  Routine LoadRoutine(std::string _sceneName, float _delay, std::function<void()> betweenLevels);
  Routine ShowRoutine(std::function<void()> _action);
  Routine HideRoutine(std::function<void()> _action);
  // Fades the image's alpha in real time and returns when the fade is over.
  Routine FadeTo(float alpha);
  void SetWhite(float alpha);

  Tween fade_;
};
