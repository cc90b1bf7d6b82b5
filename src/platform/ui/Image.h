#pragma once
// A sprite (a named procedural icon) in a rectangle, tinted by its colour; Filled images show only the
// fillAmount share of it (progress bars and rings).
#include "platform/object/Asset.h"
#include "platform/ui/Graphic.h"

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<ImageType> {
  static std::vector<std::string> names() { return {"Simple", "Filled"}; }
};
template <>
struct EnumNames<FillMethod> {
  static std::vector<std::string> names() { return {"Horizontal", "Vertical", "Radial360"}; }
};

class Image : public Graphic {
  REFLECT(Image, Graphic)
 public:
  Image() = default;
  Sprite sprite;
  ImageType type = ImageType::Simple;  // "imageType" in scene files
  FillMethod fillMethod = FillMethod::Radial360;
  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  // 0..1. Write it with SetFillAmount, which keeps it in range as the engine does.
  float fillAmount = 1;
  bool preserveAspect = false;

  void SetFillAmount(float v) { fillAmount = Mathf::Clamp01(v); }
};
