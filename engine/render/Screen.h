#pragma once

namespace engine {

// The output's size in pixels, as the rendering backend last reported it.
class Screen {
public:
    static int Width() { return s_width; }
    static int Height() { return s_height; }
    static float Aspect() { return s_height > 0 ? static_cast<float>(s_width) / s_height : 1.f; }
    // Pixels per window point (2 on a high-density display).
    static float PixelDensity() { return s_density; }
    static bool FullScreen() { return s_fullScreen; }

    // Set by the backend.
    static void SetSize(int width, int height) {
        s_width = width;
        s_height = height;
    }
    static void SetPixelDensity(float density) { s_density = density; }
    static void SetFullScreenState(bool fullScreen) { s_fullScreen = fullScreen; }

    static constexpr int ReferenceWidth = 1920;
    static constexpr int ReferenceHeight = 1080;

private:
    static inline int s_width = ReferenceWidth;
    static inline int s_height = ReferenceHeight;
    static inline float s_density = 1;
    static inline bool s_fullScreen = false;
};

} // namespace engine
