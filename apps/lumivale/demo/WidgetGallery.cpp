/*
 * Moves a bird around the widget gallery and answers the page's other controls: sound, a small
 * wallet, a name greeting and short notes. A flight is a chain of tweens, PlayFlight to ComeBack
 * to Land, and m_flying stays set along the whole chain. Update runs beside it, dragging the trail
 * along and collecting pickups while the flag is set. Both flight and skin preview work from
 * m_home, the point where the bird comes to rest.
 */
#include "apps/lumivale/demo/WidgetGallery.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace lumivale {

using namespace engine;

void WidgetGallery::Fields(FieldVisitor& v) {
    v.Field("bird", bird);
    v.Field("trail", trail);
    v.Field("pickups", pickups);
    v.Field("flightSpeed", flightSpeed);
    v.Field("exitAhead", exitAhead);
    v.Field("enterBehind", enterBehind);
    v.Field("pickupRadius", pickupRadius);
    v.Field("skinScale", skinScale);
    v.Field("skinPoint", skinPoint);
    v.Field("music", music);
    v.Field("effects", effects);
    v.Field("pickupSound", pickupSound);
    v.Field("toast", toast);
    v.Field("toastText", toastText);
    v.Field("walletText", walletText);
    v.Field("wallet", wallet);
    v.Field("nameField", nameField);
}

void WidgetGallery::Awake() {
    if (Transform* b = bird.Get()) {
        m_birdStart = m_home = b->Position();
        m_birdScale = b->LocalScale();
        // Measured at the bird's starting scale. Update multiplies it by the growth since then, so
        // at 1.6 times the scale an offset of -0.5 becomes -0.8.
        if (Transform* t = trail.Get()) m_trailOffset = t->Position() - m_birdStart;
    }
    ShowWallet();
}

void WidgetGallery::PlayFlight() {
    Transform* b = bird.Get();
    if (!b || m_flying) return;
    // Onwards through the pickups in view, nearest first, and out of the view ahead.
    std::vector<GameObject*> ahead;
    for (auto& pickup : pickups) {
        if (!pickup) continue;
        // Switched on before the test below, so a pickup collected earlier counts again.
        // ActiveInHierarchy can then only fail because of an inactive parent.
        pickup->SetActive(true);
        if (pickup->ActiveInHierarchy() && pickup->GetTransform()->Position().y > m_home.y) ahead.push_back(pickup.Get());
    }
    std::sort(ahead.begin(), ahead.end(), [](GameObject* a, GameObject* b) {
        return a->GetTransform()->Position().y < b->GetTransform()->Position().y;
    });
    // The curve starts where the bird rests and ends exitAhead above it: with a home at y 0 and
    // the default 6, it runs from y 0 through the sorted pickups to y 6.
    std::vector<Vec3> points{m_home};
    for (GameObject* pickup : ahead) points.push_back(pickup->GetTransform()->Position());
    points.push_back(m_home + Vec3(0, exitAhead));
    m_flying = true;
    PathOptions options;
    // A bird seen from the side keeps facing ahead: it climbs and dips along the curve.
    options.type = PathType::CatmullRom;
    Tweens::PathAtSpeed(b, points, flightSpeed, options).OnComplete([this] { ComeBack(); });
}

void WidgetGallery::ComeBack() {
    Transform* b = bird.Get();
    if (!b) return;
    // The bird jumps to the far side and flies up to its place. m_flying is still set, so Update
    // goes on collecting during this last stretch.
    b->SetPosition(m_home - Vec3(0, enterBehind));
    for (auto& pickup : pickups)
        if (pickup) pickup->SetActive(true);
    Tweens::PathAtSpeed(b, {b->Position(), m_home}, flightSpeed).SetEase(Ease::OutQuad).OnComplete([this] { Land(); });
}

void WidgetGallery::Land() {
    m_flying = false;
    if (Transform* b = bird.Get()) b->SetPosition(m_home);
}

void WidgetGallery::StopFlight() {
    Transform* b = bird.Get();
    if (!b) return;
    // The tweens are killed before Land puts the bird back, otherwise a running one would go on
    // moving it.
    Tweens::Kill(b);
    for (auto& pickup : pickups)
        if (pickup) pickup->SetActive(true);
    Land();
}

void WidgetGallery::ShowSkin(bool on) {
    Transform* b = bird.Get();
    if (!b) return;
    // Stopping first lands the bird at the old m_home and frees it from the flight's tweens. Only
    // then does m_home change, and the move below starts from the old place.
    StopFlight();
    m_home = on ? skinPoint : m_birdStart;
    Tweens::Move(b, m_home, 0.3f).SetEase(Ease::OutQuad);
    // Scaled from the stored starting size and not the current one, so switching the preview on
    // twice does not enlarge the bird twice.
    Tweens::Scale(b, on ? m_birdScale * skinScale : m_birdScale, 0.3f).SetEase(Ease::OutBack);
}

void WidgetGallery::OnToggle_Music(bool on) {
    if (AudioSource* source = music.Get()) on ? source->Play() : source->Stop();
}

void WidgetGallery::OnToggle_Effects(bool on) {
    for (auto& source : effects)
        if (source) source->SetMute(!on);
}

void WidgetGallery::Buy(int price) {
    // A price equal to the wallet is accepted: 120 from 120 leaves 0.
    if (price > wallet) {
        ShowToast("Not enough coins");
        return;
    }
    wallet -= price;
    ShowWallet();
    ShowToast("Bought for " + std::to_string(price) + " coins");
}

void WidgetGallery::ConfirmName() {
    InputField* field = nameField.Get();
    const std::string name = field ? field->GetText() : std::string{};
    ShowToast(name.empty() ? "Type your name first" : "Welcome, " + name + "!");
}

void WidgetGallery::ShowToast(const std::string& text) {
    if (Text* label = toastText.Get()) label->SetText(text);
    GameObject* box = toast.Get();
    if (!box) return;
    box->SetActive(true);
    // The box's clip slides it in, holds it and hides it at its end; a newer note starts it again.
    if (auto* clip = box->GetComponent<Animation>()) clip->Play();
}

void WidgetGallery::ShowWallet() {
    if (Text* label = walletText.Get()) label->SetText(std::to_string(wallet));
}

void WidgetGallery::Update() {
    Transform* b = bird.Get();
    if (!b) return;
    // The trail keeps behind the bird at the bird's scale.
    if (Transform* t = trail.Get()) t->SetPosition(b->Position() + m_trailOffset * (b->LocalScale().x / m_birdScale.x));
    // The trail is placed before this return because it must also follow the skin preview's move
    // and scale.
    if (!m_flying) return;
    for (auto& pickup : pickups) {
        // A collected pickup is inactive and skipped here, so its sound plays once and not on
        // every frame the bird stays within reach.
        if (!pickup || !pickup->ActiveSelf()) continue;
        if (Vec2::Distance(pickup->GetTransform()->Position().xy(), b->Position().xy()) > pickupRadius) continue;
        pickup->SetActive(false);
        if (AudioSource* sound = pickupSound.Get()) sound->Play();
    }
}

} // namespace lumivale
