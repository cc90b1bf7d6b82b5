/*
 * Turns a haptic kind into timed pulses: Play queues them under absolute times and runs Update at
 * once, so the first starts without waiting for the next frame. Later calls of Update, on the same
 * clock, send and drop whatever is due.
 */
#include "app/frontend/GamepadRumble.h"

#include <SDL.h>

#include <algorithm>

namespace {
Uint16 Motor(float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); }
}  // namespace

std::vector<GamepadRumble::Pulse> GamepadRumble::PulsesOf(HapticKind p) {
  switch (p) {
    case HapticKind::Light: return {{0, 0.15f, 0.35f, 40}};
    case HapticKind::Medium: return {{0, 0.4f, 0.6f, 70}};
    case HapticKind::Heavy: return {{0, 0.9f, 1.0f, 120}};
    case HapticKind::Success: return {{0, 0.2f, 0.6f, 60}, {0.12, 0.3f, 0.8f, 90}};
    case HapticKind::Failure: return {{0, 0.7f, 0.2f, 70}, {0.11, 0.7f, 0.2f, 70}, {0.22, 0.8f, 0.25f, 110}};
  }
  return {};
}

bool GamepadRumble::Play(SDL_GameController* pad, HapticKind p, double now) {
  if (!pad) return false;
  // Success played at 10.0 queues pulses for 10.0 and 10.12.
  for (const Pulse& pulse : PulsesOf(p)) queue_.push_back({now + pulse.at, pulse});
  Update(pad, now);
  return true;
}

void GamepadRumble::Update(SDL_GameController* pad, double now) {
  if (!pad) {
    // Waiting pulses are dropped, so a pad plugged in later does not buzz for an old event.
    queue_.clear();
    return;
  }
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (it->at <= now) {
      SDL_GameControllerRumble(pad, Motor(it->pulse.low), Motor(it->pulse.high), static_cast<Uint32>(it->pulse.ms));
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
}
