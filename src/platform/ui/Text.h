#pragma once
// A text label. TextMeshProUGUI (in a canvas) and TextMeshPro (standing in the world) are the same label
// under the names the level uses for the rich text package.
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

class Text : public Graphic {
  REFLECT(Text, Graphic)
 public:
  Text() = default;
  std::string text;
  float fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;

  void SetText(const std::string& s) { text = s; }
};

class TextMeshProUGUI : public Text {
  REFLECT(TextMeshProUGUI, Text)
 public:
  TextMeshProUGUI() { fontSize = 36; }
};

class TextMeshPro : public Text {
  REFLECT(TextMeshPro, Text)
 public:
  TextMeshPro() { fontSize = 36; }
};
