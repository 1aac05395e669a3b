/*
 * Shows the player a gesture with animated hands and watches the input until that gesture is made.
 * An Init call sets the points and the state; from then on each Update moves the hands for that
 * state and then reads the matching input. A gesture that passes its test ends in Complete, which
 * tells the host once. Further input is ignored until the next Init call clears the completed
 * flag.
 */
#include "game/story/DragGuide.h"

#include "game/story/MapManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <numbers>

using engine::Input;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kPinchInner = 100;    // how close to the centre a pinching hand comes
constexpr float kPinchChange = 100;   // screen pixels the fingers must close or open by

// Position within a repeating cycle: 3.5 seconds in a cycle of 3 gives 0.5. A cycle of zero or
// less gives 0, as fmod by zero would return NaN.
float Phase(float t, float cycle) { return cycle > 0 ? std::fmod(t, cycle) : 0.f; }

Vec2 Lerp(Vec2 a, Vec2 b, float f) { return a + (b - a) * f; }

} // namespace

void DragGuide::Fields(engine::FieldVisitor& v) {
    v.Field("guideState", guideState);
    v.Field("LHandGO", LHandGO);
    v.Field("RHandGO", RHandGO);
    v.Field("start", start);
    v.Field("end", end);
    v.Field("maxTime", maxTime);
    v.Field("disappearTime", disappearTime);
    v.Field("anglePermission", anglePermission);
    v.Field("radious", radious);
    v.Field("needDragLength", needDragLength);
    v.Field("host", host);
    v.Field("imgTarget", imgTarget);
    v.Field("imgTrail", imgTrail);
}

// Replaces the whole colour with white at the given alpha, so a tint set on the image is lost.
void DragGuide::SetAlpha(engine::Image* image, float alpha) {
    if (!image) return;
    image->color = engine::Color(1, 1, 1, std::clamp(alpha, 0.f, 1.f));
}

// Touch and drag use the right hand alone. A pinch may have left that hand shifted, turned or
// faded, so its offset, rotation and alpha are all put back.
void DragGuide::ResetHands() {
    if (LHandGO) LHandGO->GetGameObject()->SetActive(false);
    if (RHandGO) {
        RHandGO->GetGameObject()->SetActive(true);
        if (auto* rt = RHandGO->GetGameObject()->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({0, 0});
        RHandGO->GetTransform()->SetLocalRotation(0);
        SetAlpha(RHandGO.Get(), 1);
    }
    // A finger still down from the last gesture is thus taken as a new start, not measured from
    // its old position.
    isTouchStart = isMouseStart = false;
    m_completed = false;
}

// Design pixels (top-left origin, y down) to the guide's anchored position under its full-screen parent.
void DragGuide::PlaceAt(Vec3 designPoint) {
    if (auto* rt = GetGameObject()->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({designPoint.x, -designPoint.y});
}

void DragGuide::PlaceTrail(bool shown) {
    if (!imgTrail) return;
    imgTrail->GetGameObject()->SetActive(shown);
    auto* rt = imgTrail->GetGameObject()->GetComponent<engine::RectTransform>();
    if (!shown || !rt) return;
    // From (100, 200) to (400, 600) this is (300, -400): the trail is 500 long, centred at (250,
    // -400) and turned by about -53 degrees. Its thickness stays as it was.
    const Vec2 way{end.x - start.x, start.y - end.y};  // y up, as the canvas has it
    rt->SetAnchoredPosition({(start.x + end.x) / 2, -(start.y + end.y) / 2});
    rt->sizeDelta = {way.Length(), rt->sizeDelta.y};
    imgTrail->GetTransform()->SetLocalRotation(std::atan2(way.y, way.x) * 180.f / std::numbers::pi_v<float>);
}

void DragGuide::InitTouch(Vec2 _start, int _radious) {
    ResetHands();
    start = Vec3(_start);
    radious = _radious;
    currentTime = 0;
    guideState = GUIDESTATE::Touch;
    if (imgTarget) imgTarget->GetGameObject()->SetActive(true);
    PlaceTrail(false);
    PlaceAt(start);
}

// The trail stays put between the two points while the guide itself travels along it.
void DragGuide::InitDrag(Vec2 _start, Vec2 _end) {
    ResetHands();
    start = Vec3(_start);
    end = Vec3(_end);
    currentTime = 0;
    guideState = GUIDESTATE::Drag;
    if (imgTarget) imgTarget->GetGameObject()->SetActive(false);
    PlaceTrail(true);
    PlaceAt(start);
}

// Skips ResetHands because a pinch needs both hands, each at its own offset from the guide, which
// stays on the centre.
void DragGuide::InitPinch(Vec2 _start, float _radious, float degrees, bool isIn) {
    engine::Log::Info("pinch guide at ({}, {})", _start.x, _start.y);
    start = Vec3(_start);
    PlaceAt(start);
    const float radians = degrees * std::numbers::pi_v<float> / 180.f;
    const Vec2 dir{std::cos(radians), std::sin(radians)};
    const Vec2 nearPoint = dir * kPinchInner;
    const Vec2 farPoint = dir * (_radious + kPinchInner);
    // With a spread of 200 at 0 degrees, pinching in takes the right hand from (300, 0) to (100,
    // 0), and the left from (-300, 0) to (-100, 0). Pinching out swaps the ends.
    pinchStartR = isIn ? farPoint : nearPoint;
    pinchEndR = isIn ? nearPoint : farPoint;
    pinchStartL = -pinchStartR;
    pinchEndL = -pinchEndR;
    for (auto* hand : {LHandGO.Get(), RHandGO.Get()}) {
        if (!hand) continue;
        hand->GetGameObject()->SetActive(true);
        hand->GetTransform()->SetLocalRotation(degrees);
        SetAlpha(hand, 1);
    }
    if (auto* rt = LHandGO ? LHandGO->GetGameObject()->GetComponent<engine::RectTransform>() : nullptr) rt->SetAnchoredPosition(pinchStartL);
    if (auto* rt = RHandGO ? RHandGO->GetGameObject()->GetComponent<engine::RectTransform>() : nullptr) rt->SetAnchoredPosition(pinchStartR);
    if (imgTarget) imgTarget->GetGameObject()->SetActive(false);
    PlaceTrail(false);
    guideState = isIn ? GUIDESTATE::PinchIn : GUIDESTATE::PinchOut;
    isTouchStart = isMouseStart = false;
    m_completed = false;
    // A scene before (the flight game) may have left multi-touch off; a pinch needs the second finger.
    Input::SetMultiTouchEnabled(true);
}

// The trail stands beside the guide, so it goes with it.
void DragGuide::OnDisable() {
    if (imgTrail) imgTrail->GetGameObject()->SetActive(false);
}

void DragGuide::Update() {
    // Runs even after the gesture is made: the hands keep moving until the guide is disabled or
    // set up again.
    Animate(engine::Time::DeltaTime());
    ReadInput();
}

void DragGuide::Animate(float deltaSeconds) {
    currentTime += deltaSeconds;
    const float cycle = maxTime + disappearTime;
    switch (guideState) {
    case GUIDESTATE::Touch: {
        // Fades from 1 to 0 over disappearTime and starts again. The target grows as it fades:
        // scale 1 at full alpha, 1.2 at half, close to 1.4 at the end.
        const float fade = disappearTime > 0 ? 1 - Phase(currentTime, disappearTime) / disappearTime : 1;
        SetAlpha(RHandGO.Get(), fade);
        if (imgTarget) {
            SetAlpha(imgTarget.Get(), fade);
            imgTarget->GetTransform()->SetLocalScale({1.4f - 0.4f * fade, 1.4f - 0.4f * fade, 1});
        }
        break;
    }
    case GUIDESTATE::Drag: {
        // The hand travels for maxTime, then fades out at the end point. With maxTime 1 and
        // disappearTime 0.5, 2.75 seconds give phase 1.25: the hand is at the end with alpha 0.5.
        const float phase = Phase(currentTime, cycle);
        const Vec2 from{start.x, start.y}, to{end.x, end.y};
        if (phase <= maxTime) {
            PlaceAt(Vec3(Lerp(from, to, maxTime > 0 ? phase / maxTime : 1)));
            SetAlpha(RHandGO.Get(), 1);
        } else {
            PlaceAt(end);
            // With maxTime not negative, the phase can pass it only if disappearTime is above
            // zero, so this doesn't divide by zero.
            SetAlpha(RHandGO.Get(), 1 - (phase - maxTime) / disappearTime);
        }
        break;
    }
    case GUIDESTATE::PinchIn:
    case GUIDESTATE::PinchOut: {
        const float phase = Phase(currentTime, cycle);
        // Holds at 1 during the fade, so the hands rest at their end points while they vanish.
        const float moved = phase <= maxTime ? (maxTime > 0 ? phase / maxTime : 1) : 1;
        const float alpha = phase <= maxTime ? 1 : 1 - (phase - maxTime) / disappearTime;
        auto place = [&](engine::Image* hand, Vec2 from, Vec2 to) {
            if (!hand) return;
            if (auto* rt = hand->GetGameObject()->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition(Lerp(from, to, moved));
            SetAlpha(hand, alpha);
        };
        place(LHandGO.Get(), pinchStartL, pinchEndL);
        place(RHandGO.Get(), pinchStartR, pinchEndR);
        break;
    }
    }
}

void DragGuide::ReadInput() {
    if (m_completed) return;
    switch (guideState) {
    case GUIDESTATE::Touch: ReadTouch(); break;
    case GUIDESTATE::Drag: ReadDrag(); break;
    case GUIDESTATE::PinchIn:
    case GUIDESTATE::PinchOut: ReadPinch(); break;
    }
}

void DragGuide::ReadTouch() {
    auto* rt = GetGameObject()->GetComponent<engine::RectTransform>();
    if (!rt) return;
    // Tests the button being held, not the press, so a pointer that slides into the circle counts
    // too.
    if (Input::GetMouseButton(0)) {
        const Vec2 local = rt->ScreenToLocalPoint(Input::MousePosition());
        // Measured from the guide's own origin and strictly inside: with a radius of 100, 99
        // counts and 100 does not.
        if (local.Length() < static_cast<float>(radious)) {
            engine::Log::Info("OnClick");
            return Complete(false);
        }
    }
    if (Input::TouchCount() > 0) {
        const Vec2 local = rt->ScreenToLocalPoint(Input::GetTouch(0).position);
        engine::Log::Debug("touch guide: distance {} radius {} at ({}, {})", local.Length(), radious, local.x, local.y);
        if (local.Length() < static_cast<float>(radious)) {
            engine::Log::Info("OnTouch");
            return Complete(false);
        }
    }
}

void DragGuide::ReadDrag() {
    if (Input::TouchCount() > 0) {
        const Vec2 position = Input::GetTouch(0).position;
        if (!isTouchStart) {
            isTouchStart = true;
            touchIn = position;
        }
        // Kept on every frame because the position can no longer be read once the finger is
        // lifted, which is when the drag is judged.
        lastTouch = position;
    } else if (isTouchStart) {
        isTouchStart = false;
        EvaluateDrag(touchIn, lastTouch);
        // The touch has already finished the guide, so the mouse part must not judge the same
        // gesture again.
        if (m_completed) return;
    }
    if (Input::GetMouseButtonDown(0)) {
        isMouseStart = true;
        touchIn = Input::MousePosition();
    }
    if (Input::GetMouseButtonUp(0) && isMouseStart) {
        isMouseStart = false;
        EvaluateDrag(touchIn, Input::MousePosition());
    }
}

// Judges length and direction, not where the drag began. The length is in screen pixels, while the
// guide's points give just a direction.
void DragGuide::EvaluateDrag(Vec2 from, Vec2 to) {
    const Vec2 drag = to - from;
    // The guide's points are design pixels with y down; screen pixels have y up.
    const Vec2 guide{end.x - start.x, start.y - end.y};
    // A guide whose start and end coincide has no direction to compare with, so no drag can
    // complete it.
    if (drag.Length() <= needDragLength || guide.Length() <= 0) return;
    // Rounding can push the dot product slightly past 1, where acos returns NaN. NaN would fail
    // the comparison below and let the drag through.
    const float cosine = std::clamp(Vec2::Dot(drag.Normalized(), guide.Normalized()), -1.f, 1.f);
    // A guide pointing right and a drag of (200, 200) are 45 degrees apart, so that drag counts
    // only if anglePermission is above 45.
    const float angle = std::acos(cosine) * 180.f / std::numbers::pi_v<float>;
    if (angle >= anglePermission) return;
    engine::Log::Info("OnDrag");
    Complete(true);
}

void DragGuide::ReadPinch() {
    if (Input::TouchCount() >= 2) {
        const Vec2 first = Input::GetTouch(0).position;
        const Vec2 second = Input::GetTouch(1).position;
        // The first frame with two fingers just records their distance; later frames are compared
        // with it.
        if (!isTouchStart) {
            isTouchStart = true;
            touchIn = first;
            touchIn2 = second;
            pinchStartDistance = (second - first).Length();
            return;
        }
        const float distance = (second - first).Length();
        engine::Log::Debug("pinch guide: from {} now {}", pinchStartDistance, distance);
        // From a starting distance of 400, pinching in needs less than 300 and pinching out more
        // than 500.
        const bool made = guideState == GUIDESTATE::PinchIn ? distance < pinchStartDistance - kPinchChange
                                                             : distance > pinchStartDistance + kPinchChange;
        if (made) Complete(false);
        return;
    }
    // With fewer than two fingers the measurement ends, so small moves from separate tries don't
    // add up.
    isTouchStart = false;
    // Desktop testing: a click stands for the pinch.
    if (Input::TouchCount() == 0 && Input::GetMouseButtonDown(0)) {
        engine::Log::Info("MouseClick");
        Complete(false);
    }
}

void DragGuide::Complete(bool isDrag) {
    if (m_completed) return;
    // Set before the host is called: if the host sets up the next guide from inside the call,
    // setting it afterwards would mark that new guide as done.
    m_completed = true;
    if (!host) {
        engine::Log::Warn("DragGuide: the gesture was made, but no host is wired to resume the script");
        return;
    }
    // Touch and both pinches report through the same call; a drag has its own.
    if (isDrag) host->OnDragComplete();
    else host->OnTouchCoplete();
}
