/*
 * Counts each haptic request by kind, then offers it to the one installed sink, falling back to a
 * debug log line when there is no sink or it returns false.
 */
#include "platform/services/Haptics.h"

#include "platform/log/Log.h"
#include "platform/scene/StaticState.h"

namespace {
std::function<bool(HapticKind)>& Sink() {
  static std::function<bool(HapticKind)> s;
  return s;
}
// Indexed by the enum's numeric value, so the size has to grow with HapticKind.
int gCounts[5] = {};
const char* Name(HapticKind k) {
  switch (k) {
    case HapticKind::Light: return "light";
    case HapticKind::Medium: return "medium";
    case HapticKind::Heavy: return "heavy";
    case HapticKind::Success: return "success";
    case HapticKind::Failure: return "failure";
  }
  return "";
}
}  // namespace

void Haptics::Play(HapticKind kind) {
  // Counted before the sink is asked, so requests that could not be played count too.
  ++gCounts[static_cast<int>(kind)];
  if (Sink() && Sink()(kind)) return;
  Log::Debug("haptic: {0}", Name(kind));
}

void Haptics::SetSink(std::function<bool(HapticKind)> sink) { Sink() = std::move(sink); }
int Haptics::Count(HapticKind kind) { return gCounts[static_cast<int>(kind)]; }
void Haptics::ResetCounts() {
  for (int& c : gCounts) c = 0;
}

REGISTER_STATIC(Haptics, StaticLifetime::Run, &Haptics::ResetCounts);
