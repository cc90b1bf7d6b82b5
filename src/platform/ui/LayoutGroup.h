#pragma once
// Rows and columns: places the active child RectTransforms of its object one after the other, from the
// top left, with padding and spacing, aligned by childAlignment. Children keep their sizes; with
// childForceExpand each child's cell grows to share the free space (the child sits in its cell by the
// alignment). Runs in LateUpdate and on Rebuild().
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/ui/TextAnchor.h"

struct RectOffset {
  REFLECT_RECORD(RectOffset)
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

class LayoutGroup : public Behaviour {
  REFLECT(LayoutGroup, Behaviour)
 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  void Rebuild();
  void LateUpdate() override { Rebuild(); }

 protected:
  LayoutGroup() = default;
  virtual bool vertical() const = 0;
};

class HorizontalLayoutGroup : public LayoutGroup {
  REFLECT(HorizontalLayoutGroup, LayoutGroup)
 protected:
  bool vertical() const override { return false; }
};

class VerticalLayoutGroup : public LayoutGroup {
  REFLECT(VerticalLayoutGroup, LayoutGroup)
 protected:
  bool vertical() const override { return true; }
};
