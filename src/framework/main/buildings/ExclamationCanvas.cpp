/*
 * Runs an endless scale pulse on its own transform. Start launches one coroutine that begins a
 * tween and waits that tween's whole duration before beginning the opposite one, so a full cycle
 * lasts twice pulseTime: 1 s at the default 0.5.
 */
#include "framework/main/buildings/ExclamationCanvas.h"

#include "platform/tween/Tweens.h"

namespace Velmor::Engines::Dravik::Main {

void ExclamationCanvas::Start() { StartCoroutine(Pulse()); }

Routine ExclamationCanvas::Pulse() {
  for (;;) {
    Tweens::Scale(transform(), pulseMagnitude, pulseTime);
    co_await WaitForSeconds(pulseTime);
    Tweens::Scale(transform(), 1.0f, pulseTime);
    co_await WaitForSeconds(pulseTime);
  }
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::ExclamationCanvas;
REGISTER_TYPE(ExclamationCanvas) {
  t.Field("pulseMagnitude", &ExclamationCanvas::pulseMagnitude);
  t.Field("pulseTime", &ExclamationCanvas::pulseTime);
}
