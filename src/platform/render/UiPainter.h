#pragma once
// Draws the scene's UI with ImGui draw lists. Screen canvases are laid out by their rect transforms for the
// current screen (Canvas::SetScreenSize) and drawn by sorting order, then hierarchy. World canvases, and texts
// standing in the world, are drawn at their 3D position facing the camera, far to near, under the screen
// canvases and over the 3D picture (signs float over the world, nothing hides them). A world sign whose picture
// would fall under a screen element marked SignFreeArea (the money bar) is drawn moved out of it (MoveOutOf), and
// one drawn over a sight point of an object with KeepInSight (the player) is faded to its fadedAlpha.
//
// Images are coloured rectangles, or their sprite's procedural icon; Filled images show fillAmount of it
// (horizontal and vertical bars clip the picture, radial fills draw a pie, or a ring sector for ring sprites).
// Texts use the one font, sized from fontSize through the canvas scale, aligned in their rectangle and wrapped
// at its width. CanvasGroup alphas multiply, and a Button that is not interactable tints its graphic.
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/CameraView.h"
#include "platform/render/UiGeometry.h"

class Scene;
class GameObject;
class Image;
class Text;
class Transform;
struct ImDrawList;
struct ImFont;

class UiPainter {
 public:
  // World units per font size unit of a text standing in the world outside any canvas.
  static constexpr float kWorldTextUnit = 0.1f;
  // A world sign whose smallest text would show under this many pixels (at a window 720 high, in proportion to
  // the window's height) is drawn larger, up to kMaxSignGrowth times: "0/6" on a far shelf stays readable.
  static constexpr float kMinTextPixels = 14;
  static constexpr float kMaxSignGrowth = 3;
  // The smallest font size of the texts shown in the tree (0: none).
  static float SmallestFontSize(const GameObject& g);

  void Paint(const Scene& scene, const CameraView& view, Vec2 screen, ImDrawList* dl, ImFont* font);
  int lastElements() const { return elements_; }

  // Rich-text tags (<b>, <color=#fff>, </size>) left out: the painter draws plain text.
  static std::string PlainText(const std::string& text);
  // The lines of `text` at `px` pixels wrapped at `wrapWidth` (0: no wrapping).
  static std::vector<std::string> WrapLines(ImFont* font, float px, const std::string& text, float wrapWidth);

  // How an element's layout space maps to ImGui's screen: straight for screen canvases (pixels, y flipped),
  // or as a billboard around a world canvas's root.
  struct Mapping {
    bool world = false;
    float screenHeight = 0;
    Mat4 rootInverse;
    Vec2 rootScale{1, 1};
    ImVec2 anchor{};
    float pixelsPerUnit = 1;
    ImVec2 operator()(const Vec3& p) const;
  };

 private:
  struct Target {
    const GameObject* root;
    int order;
    long index;
    float depth;
  };
  void Collect(const GameObject& g, bool insideCanvas, bool onScreen, long& index);
  void PaintTree(const GameObject& g, const Mapping& map, float alpha, float textUnit);
  void PaintElement(const GameObject& g, const Mapping& map, float alpha, float textUnit);
  // The element's rectangle on screen through `map`.
  UiQuad ElementQuad(const GameObject& g, const Mapping& map) const;
  void PaintImage(const Image& img, const UiQuad& q, const Color& color);
  void PaintText(const Text& t, const UiQuad& q, float pxPerUnit, const Color& color);
  bool MakeWorldMapping(const Transform* root, Mapping& map) const;

  ImDrawList* dl_ = nullptr;
  ImFont* font_ = nullptr;
  Vec2 screen_{};
  const CameraView* view_ = nullptr;
  std::vector<Target> screenRoots_, worldRoots_;
  std::vector<UiBox> signFree_;
  struct KeptPoint {
    ImVec2 at;  // on screen, y down
    float fadedAlpha;
  };
  std::vector<KeptPoint> kept_;
  UiBox* measure_ = nullptr;  // set: PaintElement only grows this box by what it would draw
  int elements_ = 0;
};
