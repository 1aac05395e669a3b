#pragma once

#include "game/story/GUIDESTATE.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace engine {
class Image;
class RectTransform;
}
class MapManager;

// The animated hand that shows the player a gesture (a touch on a spot, a drag along a direction,
// a pinch in or out) and tells the host once the player has made it. Points given to the Init
// calls are design pixels from the screen's top-left corner; the guide's own units are those of
// its canvas. It completes at most once per set-up: the host hides it then.
class DragGuide final : public engine::Behaviour {
public:
    GUIDESTATE guideState = GUIDESTATE::Touch;
    engine::Ref<engine::Image> LHandGO;
    engine::Ref<engine::Image> RHandGO;
    engine::Vec3 start{};
    engine::Vec3 end{};
    float maxTime = 1;
    float disappearTime = 1;
    float anglePermission = 30;
    float currentTime = 0;
    int radious = 100;
    float needDragLength = 50;
    engine::Vec2 touchIn{}, lastTouch{};
    engine::Vec2 touchIn2{}, lastTouch2{};
    float pinchStartDistance = 0;
    engine::Vec2 pinchStartL{}, pinchEndL{}, pinchStartR{}, pinchEndR{};
    bool isTouchStart = false;
    bool isMouseStart = false;

    // The host told of a completed gesture (wired in the scene).
    engine::Ref<MapManager> host;
    // A soft ring under the touch target, pulsing with the hand (optional).
    engine::Ref<engine::Image> imgTarget;
    // A soft trail along a drag's way, beside the guide under the same parent (optional).
    engine::Ref<engine::Image> imgTrail;

    void InitTouch(engine::Vec2 start, int radious);
    void InitDrag(engine::Vec2 start, engine::Vec2 end);
    void InitPinch(engine::Vec2 start, float radious, float degrees, bool isIn);

    // Whether the gesture is made, from this frame's input (one reading: touch and mouse alike).
    // Update calls it after the animation; tests call it to see the rules at work.
    void ReadInput();

    void Update() override;
    void OnDisable() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    void ResetHands();
    void PlaceAt(engine::Vec3 designPoint);
    void PlaceTrail(bool shown);
    void Animate(float deltaSeconds);
    void ReadTouch();
    void ReadDrag();
    void ReadPinch();
    void EvaluateDrag(engine::Vec2 from, engine::Vec2 to);
    // Tells the host once per set-up.
    void Complete(bool isDrag);
    static void SetAlpha(engine::Image* image, float alpha);

    bool m_completed = true;  // nothing to listen for until set up
};
