/*
 * Tracks live particles by age alone. Update ages and retires them first, then, while playing,
 * moves the cycle clock and turns elapsed time into new ones, so particles already out keep ageing
 * after Stop.
 */
#include "platform/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/time/Time.h"

REGISTER_TYPE(ParticleSystem) {
  t.Field("playOnAwake", &ParticleSystem::playOnAwake);
  t.Field("loop", &ParticleSystem::loop);
  t.Field("duration", &ParticleSystem::duration);
  t.Field("emissionRate", &ParticleSystem::emissionRate);
  t.Field("startLifetime", &ParticleSystem::startLifetime);
  t.Field("startSpeed", &ParticleSystem::startSpeed);
  t.Field("startSize", &ParticleSystem::startSize);
  t.Field("startColor", &ParticleSystem::startColor);
  t.Field("maxParticles", &ParticleSystem::maxParticles);
  t.Field("collisionPlane", &ParticleSystem::collisionPlane);
  t.Field("collisionEnabled", &ParticleSystem::collisionEnabled);
}

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  time_ = 0;
  emitDebt_ = 0;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { ages_.clear(); }

void ParticleSystem::OnEnable() {
  // Effects are replayed by switching their object on again.
  if (playOnAwake) {
    // Play does nothing while playing_ is set, so it is cleared to make the cycle and emission
    // debt restart.
    playing_ = false;
    Play();
  }
}

void ParticleSystem::OnDisable() {
  playing_ = false;
  ages_.clear();
}

void ParticleSystem::Update() {
  float dt = Time::deltaTime();
  if (!(dt > 0)) return;
  for (float& a : ages_) a += dt;
  // New particles join at the back and all age equally, so only the front needs testing.
  float life = std::max(startLifetime, 0.0f);
  while (!ages_.empty() && ages_.front() >= life) ages_.pop_front();
  if (!playing_) return;

  float emitFor = dt;
  float cycle = std::max(duration, 1e-3f);
  time_ += dt;
  if (time_ >= cycle) {
    if (loop) {
      time_ = std::fmod(time_, cycle);
    } else {
      // Emits only for the part of the step inside the cycle: a 0.05 s step ending 0.03 s late
      // leaves 0.02 s.
      emitFor = std::max(0.0f, dt - (time_ - cycle));
      time_ = cycle;
      playing_ = false;
    }
  }
  // Carries the fraction between frames: at 10 per second, 0.05 s steps bring the debt to 0.5,
  // then 1.0, which emits one.
  emitDebt_ += std::max(emissionRate, 0.0f) * emitFor;
  int n = static_cast<int>(std::floor(emitDebt_));
  emitDebt_ -= static_cast<float>(n);
  int cap = std::max(maxParticles, 0);
  for (int i = 0; i < n; ++i) {
    // Particles over the cap are dropped, not postponed: their debt is already paid.
    if (static_cast<int>(ages_.size()) >= cap) break;
    ages_.push_back(0.0f);
  }
}
