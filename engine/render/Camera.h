#pragma once

#include "engine/core/Affine2D.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/render/Rect.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace engine {

enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };
NLOHMANN_JSON_SERIALIZE_ENUM(CameraClearFlags, {{CameraClearFlags::SolidColor, "SolidColor"},
                                                {CameraClearFlags::DepthOnly, "DepthOnly"},
                                                {CameraClearFlags::Nothing, "Nothing"}})


// An orthographic view of the world: its transform gives position and rotation (the view turns
// with it), `orthographicSize` is half the visible height in world units. Cameras draw in order of
// depth into their viewport (fractions of the screen); each shows the layers in its mask.
class Camera : public Behaviour {
public:
    float orthographicSize = 5;
    float depth = 0;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor = Color::FromRgba8(0x2c, 0x3e, 0x50);
    Rect viewport{0, 0, 1, 1};

    // The enabled camera tagged "MainCamera" (or, without one, the enabled camera of lowest depth).
    static Camera* Main();
    // Enabled cameras, in order of depth.
    static std::vector<Camera*> AllCameras();

    // The viewport in screen pixels (origin bottom-left).
    Rect PixelRect() const;
    float Aspect() const;
    // World → screen pixels (origin bottom-left, y up).
    Affine2D WorldToScreenMatrix() const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Screen pixels → world; z is kept as given.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u); }

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;
};

} // namespace engine
