#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Component.h"

namespace quenvale {

struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;
};

struct Particle {
  glm::vec3 position{0.0f};  // world units, from the emitter's world position (its rotation is ignored)
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 1.0f;
  Color color = Color::white;  // with fadeOut, alpha already faded by age
  Color startColor = Color::white;
};

// A simple particle system: particles start in a circle (radius in the x-y plane) around the emitter,
// fly outwards from its centre at a random start speed, fall with gravity and die at the end of their
// lifetime. Sizes, speeds, the circle and gravity are multiplied by the emitter's transform.localScale.x,
// so scaling the object scales the effect. Storage is allocated once (maxParticles); when it is full new
// particles are not made. Emission runs in Update with the frame time.
class ParticleEmitter : public ComponentBase<ParticleEmitter> {
 public:
  ParticleEmitter();

  float emissionRate = 10.0f;  // particles per second while playing
  int burstCount = 0;          // particles emitted at once by Play()
  // Seconds a Play() emits for; 0 = until Stop().
  float duration = 0.0f;
  bool playOnAwake = true;
  FloatRange startLifetime{1.0f, 1.0f};
  FloatRange startSpeed{1.0f, 1.0f};
  FloatRange startSize{0.1f, 0.1f};
  Color startColorA = Color::white;  // each particle's colour is a random blend of the two
  Color startColorB = Color::white;
  float shapeRadius = 0.0f;
  glm::vec3 gravity{0.0f};
  bool fadeOut = true;  // alpha falls to 0 over the lifetime
  SpriteRef sprite;     // what each particle looks like
  // Particles of the UI (the shop's confetti): positions, speeds and sizes are canvas units from the
  // centre of the object's box, and the front end draws them with the UI, in canvas order, instead of
  // in the world.
  bool onCanvas = false;

  void SetEmissionRate(float rate) { emissionRate = rate; }
  std::size_t maxParticles() const { return capacity_; }
  // Replaces the storage (live particles are dropped); for set-up, not for every frame.
  void SetMaxParticles(std::size_t count);

  void Play();
  // Ends emission; living particles finish their lives unless clear.
  void Stop(bool clear = false);
  bool isPlaying() const { return playing_; }
  // Emits count particles now, playing or not (as many as fit).
  void Emit(int count);
  void Clear() { live_ = 0; }

  // The living particles, for drawing.
  std::span<const Particle> particles() const { return {particles_.data(), live_}; }

  // Moves the simulation on by dt seconds (Update calls it with the frame time).
  void Simulate(float dt);

  void Awake() override;
  void Update() override;

 private:
  float Scale() const;
  void Spawn();

  std::size_t capacity_ = 256;
  std::vector<Particle> particles_;
  std::size_t live_ = 0;
  bool playing_ = false;
  float playTime_ = 0.0f;
  float emitDebt_ = 0.0f;  // fractional particles owed by the emission rate
};

}  // namespace quenvale
