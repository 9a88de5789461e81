/*
 * Simulates particles in a fixed store whose first live_ entries are the living ones. Update hands
 * the frame time to Simulate, which ages, moves and removes the living before it emits, so a
 * particle made there first moves in the next step. Play restarts the clock and the fractional
 * debt, and Emit fills free slots through Spawn and drops the excess.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"

namespace quenvale {

// capacity_ is declared before particles_, so it is already set here.
ParticleEmitter::ParticleEmitter() : particles_(capacity_) {}

void ParticleEmitter::SetMaxParticles(std::size_t count) {
  capacity_ = count;
  particles_.assign(count, Particle{});
  live_ = 0;
}

void ParticleEmitter::Awake() {
  if (playOnAwake)
    Play();
}

void ParticleEmitter::Play() {
  playing_ = true;
  playTime_ = 0.0f;
  emitDebt_ = 0.0f;
  Emit(burstCount);
}

void ParticleEmitter::Stop(bool clear) {
  playing_ = false;
  if (clear)
    Clear();
}

float ParticleEmitter::Scale() const {
  return gameObject().transform.localScale.x;
}

void ParticleEmitter::Emit(int count) {
  for (int i = 0; i < count && live_ < capacity_; ++i)
    Spawn();
}

void ParticleEmitter::Spawn() {
  Random& random = engine().random();
  const float scale = Scale();
  const glm::vec2 inCircle = random.InsideUnitCircle();
  glm::vec2 direction = inCircle;
  // The centre has no direction and normalizing it would divide by zero, so a random angle is used
  // there.
  if (glm::length(direction) < 1e-4f) {
    const float angle = random.Range(0.0f, 6.2831853f);
    direction = {std::cos(angle), std::sin(angle)};
  }
  direction = glm::normalize(direction);

  Particle& p = particles_[live_++];
  p.position = glm::vec3(inCircle * shapeRadius * scale, 0.0f);
  p.velocity = glm::vec3(direction * random.Range(startSpeed.min, startSpeed.max) * scale, 0.0f);
  p.age = 0.0f;
  p.lifetime = std::max(1e-3f, random.Range(startLifetime.min, startLifetime.max));
  p.size = random.Range(startSize.min, startSize.max) * scale;
  p.startColor = Color::Lerp(startColorA, startColorB, random.Value());
  p.color = p.startColor;
}

void ParticleEmitter::Update() {
  Simulate(engine().time().deltaTime);
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0.0f)
    return;
  const glm::vec3 fall = gravity * Scale() * dt;
  for (std::size_t i = 0; i < live_;) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // i stays put, so the moved particle is simulated in this same step; storage order is not
      // kept.
      p = particles_[--live_];  // the last one takes its place
      continue;
    }
    p.velocity += fall;
    p.position += p.velocity * dt;
    p.color = p.startColor;
    if (fadeOut)
      p.color.a *= 1.0f - p.age / p.lifetime;
    ++i;
  }
  if (!playing_)
    return;
  float emitTime = dt;
  if (duration > 0.0f) {
    // Only the time left counts: at playTime_ 0.9 of a duration of 1, a 0.25 s step emits for 0.1
    // s.
    emitTime = std::min(dt, std::max(0.0f, duration - playTime_));
    playTime_ += dt;
    if (playTime_ >= duration)
      playing_ = false;
  }
  emitDebt_ += std::max(0.0f, emissionRate) * emitTime;
  // A long frame owes at most a full store.
  emitDebt_ = std::min(emitDebt_, static_cast<float>(capacity_));
  // Summed frame times fall a hair short of whole particles: count those as due.
  const float whole = std::floor(emitDebt_ + 1e-3f);
  // The remainder carries over: rate 10 with 0.25 s steps owes 2.5 and emits 2, then owes 3 and
  // emits 3.
  emitDebt_ -= whole;
  Emit(static_cast<int>(whole));
}

}  // namespace quenvale
