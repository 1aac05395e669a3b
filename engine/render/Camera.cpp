/*
 * Keeps a list of the enabled cameras and converts between world units and screen pixels.
 * AllCameras copies and sorts the list on each call, so a changed depth counts at once, and Main
 * chooses from that order. Both point conversions go through one matrix, rebuilt from the
 * viewport, the screen size and the transform.
 */
#include "engine/render/Camera.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
} // namespace

void Camera::OnEnable() { Registry().push_back(this); }
void Camera::OnDisable() { std::erase(Registry(), this); }

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> cameras = Registry();
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cameras;
}

Camera* Camera::Main() {
    auto cameras = AllCameras();
    for (Camera* c : cameras)
        if (c->GetGameObject()->CompareTag("MainCamera")) return c;
    // Null when no camera is enabled, so callers must check.
    return cameras.empty() ? nullptr : cameras.front();
}

Rect Camera::PixelRect() const {
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    return {viewport.x * w, viewport.y * h, viewport.w * w, viewport.h * h};
}

float Camera::Aspect() const {
    Rect r = PixelRect();
    return r.h > 0 ? r.w / r.h : 1.f;
}

Affine2D Camera::WorldToScreenMatrix() const {
    Rect r = PixelRect();
    // The viewport shows twice orthographicSize in height: a size of 5 in 1000 pixels gives 1000 /
    // 10 = 100 pixels per unit.
    float pixelsPerUnit = orthographicSize > 0 ? r.h / (2 * orthographicSize) : 1.f;
    const Transform* t = GetTransform();
    Vec2 position = t->Position().xy();
    // Applied right to left: the camera moves to the origin, its rotation is undone, units become
    // pixels, and the origin lands on the viewport's centre.
    return Affine2D::FromTRS(r.Center(), 0, {pixelsPerUnit, pixelsPerUnit}) * Affine2D::FromTRS({}, -t->Rotation(), {1, 1}) *
           Affine2D::FromTRS(-position, 0, {1, 1});
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec2 p = WorldToScreenMatrix().Apply(world.xy());
    return {p.x, p.y, world.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec2 p = WorldToScreenMatrix().Inverse().Apply(screen.xy());
    return {p.x, p.y, screen.z};
}

void Camera::Fields(FieldVisitor& v) {
    v.Field("orthographicSize", orthographicSize);
    v.Field("depth", depth);
    v.Field("cullingMask", cullingMask);
    v.Field("clearFlags", clearFlags);
    v.Field("backgroundColor", backgroundColor);
    v.Field("viewport", viewport);
}

} // namespace engine
