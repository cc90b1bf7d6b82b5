#include "platform/ui/Image.h"

#include "platform/scene/GameObject.h"

REGISTER_TYPE(Image) {
  t.Field("sprite", &Image::sprite);
  // "type" names the component's class in scene files, so the image kind goes by another key.
  t.Field("imageType", &Image::type);
  t.Field("fillMethod", &Image::fillMethod);
  t.Field("fillOrigin", &Image::fillOrigin);
  t.Field("fillClockwise", &Image::fillClockwise);
  t.Field("fillAmount", &Image::fillAmount);
  t.Field("preserveAspect", &Image::preserveAspect);
}
