/*
 * Registers the label's fields once, on Text; the two TextMesh types add none.
 */
#include "platform/ui/Text.h"

#include "platform/scene/GameObject.h"

REGISTER_TYPE(Text) {
  t.Field("text", &Text::text);
  t.Field("fontSize", &Text::fontSize);
  t.Field("alignment", &Text::alignment);
}
REGISTER_TYPE(TextMeshProUGUI) {}
REGISTER_TYPE(TextMeshPro) {}
