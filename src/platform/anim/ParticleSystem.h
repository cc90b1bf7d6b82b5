#pragma once
// A particle effect as the game drives it: Play, Stop, Clear and whether it is playing. It keeps the ages of
// its live particles (emission rate over time, each living startLifetime seconds) so the window build can
// draw them as simple puffs; nothing else reads them.
#include <deque>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

class ParticleSystem : public Behaviour {
  REFLECT(ParticleSystem, Behaviour)
 public:
  bool playOnAwake = true;  // (re)starts playing whenever its object becomes active
  bool loop = true;
  float duration = 5;       // seconds of one emission cycle; a non-looping system stops after it
  float emissionRate = 10;  // particles per second while playing
  float startLifetime = 1;
  float startSpeed = 1;
  float startSize = 0.3f;
  Color startColor = Color::white();
  int maxParticles = 1000;
  // Particles collide with this plane (its up axis is the normal); data for the renderer only.
  Ref<Transform> collisionPlane;
  bool collisionEnabled = false;

  void Play();
  // Stops emitting; particles already out live their lifetime.
  void Stop();
  // Removes every particle (playing goes on if it was).
  void Clear();
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_; }
  // Seconds into the current cycle.
  float time() const { return time_; }
  int particleCount() const { return static_cast<int>(ages_.size()); }
  // Ages in seconds of the live particles, oldest first.
  const std::deque<float>& particleAges() const { return ages_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool playing_ = false;
  float time_ = 0;
  float emitDebt_ = 0;
  std::deque<float> ages_;
};
