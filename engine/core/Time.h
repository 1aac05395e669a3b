#pragma once

#include <cstdint>

namespace engine {

// The frame's clock values, set by the engine at the start of each frame.
class Time {
public:
    static float DeltaTime() { return s_inFixedStep ? s_fixedDeltaTime : s_deltaTime; }
    static float UnscaledDeltaTime() { return s_unscaledDeltaTime; }
    static float FixedDeltaTime() { return s_fixedDeltaTime; }
    static void SetFixedDeltaTime(float seconds) { s_fixedDeltaTime = seconds; }
    static float TimeScale() { return s_timeScale; }
    static void SetTimeScale(float scale) { s_timeScale = scale < 0 ? 0 : scale; }
    // Scaled seconds since start (advances by fixed steps inside FixedUpdate).
    static double TimeSinceStart() { return s_inFixedStep ? s_fixedTime : s_time; }
    static double UnscaledTime() { return s_unscaledTime; }
    static double RealtimeSinceStartup() { return s_realtime; }
    static std::uint64_t FrameCount() { return s_frameCount; }
    static std::uint64_t FixedStepCount() { return s_fixedStepCount; }
    static bool InFixedStep() { return s_inFixedStep; }
    // Longest scaled frame time; longer frames are clamped so that one stall does not flood fixed steps.
    static float MaximumDeltaTime() { return s_maximumDeltaTime; }
    static void SetMaximumDeltaTime(float seconds) { s_maximumDeltaTime = seconds; }

private:
    friend class Engine;
    static void Reset();

    static inline float s_deltaTime = 0;
    static inline float s_unscaledDeltaTime = 0;
    static inline float s_fixedDeltaTime = 0.02f;
    static inline float s_timeScale = 1;
    static inline float s_maximumDeltaTime = 1.f / 3.f;
    static inline double s_time = 0;
    static inline double s_fixedTime = 0;
    static inline double s_unscaledTime = 0;
    static inline double s_realtime = 0;
    static inline std::uint64_t s_frameCount = 0;
    static inline std::uint64_t s_fixedStepCount = 0;
    static inline bool s_inFixedStep = false;
};

} // namespace engine
