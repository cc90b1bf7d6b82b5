/*
 * Registers the test types' fields, pairing each name string with a pointer to the member of the
 * same name. It also holds the one string log that callers share through HookLog.
 */
#include "SceneFileSupport.h"

// The static vector is built on the first call, and entries stay in it until a caller clears them.
std::vector<std::string>& HookLog() {
  static std::vector<std::string> log;
  return log;
}

REGISTER_TYPE(SfProduct) {
  t.Field("title", &SfProduct::title);
  t.Field("prefab", &SfProduct::prefab);
  t.Field("icon", &SfProduct::icon);
  t.Field("next", &SfProduct::next);
}
REGISTER_RECORD(SfSlot) {
  t.Field("count", &SfSlot::count);
  t.Field("label", &SfSlot::label);
  t.Field("target", &SfSlot::target);
}
REGISTER_TYPE(SfLink) {
  t.Field("obj", &SfLink::obj);
  t.Field("link", &SfLink::link);
  t.Field("tr", &SfLink::tr);
  t.Field("tmpl", &SfLink::tmpl);
  t.Field("product", &SfLink::product);
  t.Field("icon", &SfLink::icon);
  t.Field("value", &SfLink::value);
  t.Field("speed", &SfLink::speed);
  t.Field("mode", &SfLink::mode);
  t.Field("offset", &SfLink::offset);
  t.Field("tint", &SfLink::tint);
  t.Field("items", &SfLink::items);
  t.Field("slots", &SfLink::slots);
  t.Field("links", &SfLink::links);
  t.Field("curve", &SfLink::curve);
  t.Field("findAtAwake", &SfLink::findAtAwake);
}
REGISTER_TYPE(SfOther) { t.Field("n", &SfOther::n); }
REGISTER_TYPE(SfRect) { t.Field("size", &SfRect::size); }
