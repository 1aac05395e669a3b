/*
 * Drives a particle system by hand-sized time steps and checks how many particles live after each,
 * then checks through a screenshot that they reach the screen. One helper builds a stopped effect
 * with fixed lifetime and speed, so the counts follow from arithmetic; each test adjusts it before
 * calling Play.
 */
#include "tests/render/RenderTestScene.h"

#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

class ParticleSystemTest : public rendertest::RenderTestScene {
protected:
    ParticleSystem* Make(bool looping) {
        GameObject* go = GameObject::Create("Effect", scene);
        auto* p = go->AddComponent<ParticleSystem>();
        p->Stop(true);
        p->looping = looping;
        p->duration = 1;
        p->emissionRate = 30;
        p->bursts = {{0, 12}};
        p->startLifetime = {0.5f, 0.5f};
        p->startSpeed = {1, 1};
        return p;
    }
};

TEST_F(ParticleSystemTest, EmitsBurstAndRateThenStopsAfterItsDuration) {
    ParticleSystem* p = Make(false);
    p->Play();
    p->Simulate(0.1f);
    // The burst at time 0 gives 12, and 30 per second over 0.1 s gives 3 more; none has reached
    // its 0.5 s lifetime.
    EXPECT_EQ(p->ParticleCount(), 12u + 3u);
    for (int i = 0; i < 9; ++i) p->Simulate(0.1f);
    EXPECT_FALSE(p->IsPlaying());  // one second, not looping
    EXPECT_TRUE(p->IsAlive());     // the last particles still fly
    // 0.6 s outlasts the 0.5 s lifetime, so even a particle emitted at the very end is gone.
    p->Simulate(0.6f);
    EXPECT_FALSE(p->IsAlive());
    EXPECT_EQ(p->ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, LoopsRepeatBurstsAndStopAndRestartBehave) {
    ParticleSystem* p = Make(true);
    p->emissionRate = 0;
    p->Play();
    p->Simulate(0.05f);
    EXPECT_EQ(p->ParticleCount(), 12u);
    // This reaches 1.05 s. The first burst died at 0.5 s, so the 12 counted below are the second
    // burst alone.
    for (int i = 0; i < 20; ++i) p->Simulate(0.05f);  // past the first cycle: the burst fires again
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_EQ(p->ParticleCount(), 12u);
    p->Stop();
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_TRUE(p->IsAlive());
    p->Restart();
    EXPECT_EQ(p->ParticleCount(), 0u);
    p->Simulate(0.01f);
    EXPECT_EQ(p->ParticleCount(), 12u);
}

TEST_F(ParticleSystemTest, ParticlesAreDrawnByTheCamera) {
    AddRenderer(std::make_unique<NullRenderDevice>(100, 100));
    MakeCamera(1, {0, 0});
    ParticleSystem* p = Make(true);
    p->sprite.SetName("test/green");
    // Without speed the particles stay on the centre pixel that is read below.
    p->startSpeed = {0, 0};
    p->startSize = {0.5f, 0.5f};
    p->endColor = Color::White();
    p->Play();
    engineInstance->Frame();
    SDL_Surface* shot = Shot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(Pixel(shot, 50, 50), 0x00FF00u);
    EXPECT_EQ(Pixel(shot, 5, 5), 0x000000u);
    SDL_FreeSurface(shot);
}

} // namespace
