#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec3.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
class InputField;
class Text;
class Transform;
} // namespace engine

namespace lumivale {

// What the widget gallery's buttons and toggles do; content/scenes/Gallery.json wires every widget to
// these methods (or straight to the widgets and objects they change).
//   PlayFlight: the bird flies on through the stage, picking up what it touches, leaves the view and
//   comes back in from behind; StopFlight puts it back. ShowSkin: the bird shown large in the middle
//   of the view, as a skin preview. OnToggle_Music / OnToggle_Effects:
//   music plays or stops, effect sounds sound or are muted. Buy: pays a price from the wallet.
//   ConfirmName: greets the name typed. ShowToast: a short note at the bottom of the screen, brought in and out by its box's clip.
class WidgetGallery final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> bird;
    engine::Ref<engine::Transform> trail;  // follows the bird (its sparkles)
    std::vector<engine::Ref<engine::GameObject>> pickups;
    float flightSpeed = 2.5f;
    float exitAhead = 6;     // how far ahead of its place the bird leaves the view
    float enterBehind = 4.5f;  // and how far behind it comes back in
    float pickupRadius = 0.45f;
    float skinScale = 1.6f;
    engine::Vec3 skinPoint;
    engine::Ref<engine::AudioSource> music;
    std::vector<engine::Ref<engine::AudioSource>> effects;
    engine::Ref<engine::AudioSource> pickupSound;
    engine::Ref<engine::GameObject> toast;
    engine::Ref<engine::Text> toastText;
    engine::Ref<engine::Text> walletText;
    int wallet = 120;
    engine::Ref<engine::InputField> nameField;

    void PlayFlight();
    void StopFlight();
    void ShowSkin(bool on);
    void OnToggle_Music(bool on);
    void OnToggle_Effects(bool on);
    void Buy(int price);
    void ConfirmName();
    void ShowToast(const std::string& text);

    bool Flying() const { return m_flying; }

    void Awake() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    void ShowWallet();
    void ComeBack();
    void Land();

    engine::Vec3 m_birdStart;
    engine::Vec3 m_home;  // where the bird rests: its start, or the skin preview's place
    engine::Vec3 m_birdScale{1, 1, 1};
    engine::Vec3 m_trailOffset;
    bool m_flying = false;
};

} // namespace lumivale
