/*
 * Steps an engine with one ParticleEmitter and checks how many particles live, how they age and
 * how the object's scale affects them. Particles come from the emission rate over stepped time,
 * from Emit, or from the burst when Play is called, and the store's size caps them. The fixture's
 * long lifetime keeps deaths out of the counting tests.
 */
#include "platform/render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include "UiTestFixture.h"

namespace quenvale {
namespace {

class ParticleEmitterTest : public ::testing::Test, public uitest::UiFixture {
 protected:
  ParticleEmitterTest() {
    GameObject& object = scene.CreateRoot("Particles");
    emitter = &object.AddComponent<ParticleEmitter>();
    // Far longer than the few seconds most tests step, so counts there depend on emission alone.
    emitter->startLifetime = {100.0f, 100.0f};
  }
  void Frames(int count, float dt = 0.1f) {
    for (int i = 0; i < count; ++i)
      engine.Step(dt);
  }
  ParticleEmitter* emitter = nullptr;
};

TEST_F(ParticleEmitterTest, EmitsAtItsRateWhilePlaying) {
  EXPECT_TRUE(emitter->isPlaying());  // plays on awake
  emitter->SetEmissionRate(5.0f);
  Frames(20);  // 2 s
  EXPECT_EQ(emitter->particles().size(), 10u);
  emitter->Stop();
  Frames(10);
  EXPECT_EQ(emitter->particles().size(), 10u);  // the living ones live on
  emitter->Stop(true);
  EXPECT_TRUE(emitter->particles().empty());
}

TEST_F(ParticleEmitterTest, NeverHoldsMoreThanItsStore) {
  emitter->SetMaxParticles(50);
  emitter->SetEmissionRate(1000.0f);
  Frames(5);
  // Five frames of 0.1 s at 1000 per second ask for 500 particles, ten times what the store holds.
  EXPECT_EQ(emitter->particles().size(), 50u);
  emitter->Emit(10);
  EXPECT_EQ(emitter->particles().size(), 50u);
  engine.Step(1e6f);  // one enormous frame: everything dies, the refill is still capped
  EXPECT_EQ(emitter->particles().size(), 50u);
}

TEST_F(ParticleEmitterTest, ParticlesDieAtTheEndOfTheirLives) {
  // Ends the emission that began on awake, so only the three emitted by hand are counted.
  emitter->Stop();
  emitter->startLifetime = {0.5f, 0.5f};
  emitter->Emit(3);
  Frames(4);
  ASSERT_EQ(emitter->particles().size(), 3u);
  // After 0.4 s of a 0.5 s life, alpha is 1 - 0.4 / 0.5 = 0.2. The fifth frame reaches 0.5 s and
  // removes them.
  EXPECT_NEAR(emitter->particles()[0].color.a, 0.2f, 1e-4f);  // faded with age
  Frames(1);
  EXPECT_TRUE(emitter->particles().empty());
}

TEST_F(ParticleEmitterTest, ABurstPlaysForItsDuration) {
  emitter->Stop(true);
  emitter->burstCount = 7;
  emitter->duration = 1.0f;
  emitter->SetEmissionRate(10.0f);
  emitter->Play();
  EXPECT_EQ(emitter->particles().size(), 7u);
  Frames(15);
  EXPECT_FALSE(emitter->isPlaying());
  // The burst of 7 plus 10 per second for the 1 s duration; the last 0.5 s of the 1.5 s stepped
  // adds none.
  EXPECT_EQ(emitter->particles().size(), 17u);
}

TEST_F(ParticleEmitterTest, TheObjectsScaleScalesSpeedAndSize) {
  emitter->Stop();
  emitter->startSpeed = {2.0f, 2.0f};
  emitter->startSize = {0.5f, 0.5f};
  emitter->gameObject().transform.localScale = glm::vec3(3.0f);
  emitter->Emit(20);
  for (const Particle& p : emitter->particles()) {
    // Directions may vary, so only the length is checked: speed 2 x scale 3 = 6, and likewise size
    // 0.5 x 3 = 1.5.
    EXPECT_NEAR(glm::length(p.velocity), 6.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.size, 1.5f);
  }
}

}  // namespace
}  // namespace quenvale
