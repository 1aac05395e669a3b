/*
 * Picks a tip and sets the bird bobbing on each enable, and copies the slider's value into the
 * percentage label every frame. OnDisable stops the bob and puts the bird back at the height that
 * OnEnable recorded.
 */
#include "game/ui/LoadingScreen.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <random>

namespace {
constexpr float kBobHeight = 18.f;
constexpr float kBobSeconds = 1.2f;
} // namespace

void LoadingScreen::Fields(engine::FieldVisitor& v) {
    v.Field("tips", tips);
    v.Field("tmp_Tip", tmp_Tip);
    v.Field("tmp_Percent", tmp_Percent);
    v.Field("slider", slider);
    v.Field("stBird", stBird);
}

void LoadingScreen::OnEnable() {
    if (tmp_Tip && !tips.empty()) {
        static std::mt19937 engine{std::random_device{}()};
        // Never the same tip twice in a row.
        std::size_t pick = std::uniform_int_distribution<std::size_t>(0, tips.size() - 1)(engine);
        // With four tips, drawing 3 again gives (3 + 1) % 4 = 0. The initial m_lastTip matches no
        // index, so the first draw stands.
        if (tips.size() > 1 && pick == m_lastTip) pick = (pick + 1) % tips.size();
        m_lastTip = pick;
        tmp_Tip->SetText(tips[pick]);
    }
    if (stBird) {
        engine::Transform* bird = stBird->GetTransform();
        m_birdRestY = bird->LocalPosition().y;
        // Rises 18 units in 1.2 seconds and returns in the next 1.2, endlessly. Unscaled time
        // keeps it moving while the game's time is paused.
        m_bob = engine::Tweens::MoveLocalY(bird, m_birdRestY + kBobHeight, kBobSeconds)
                    .SetEase(engine::Ease::InOutSine)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .SetUnscaled();
    }
    // Fills in the percentage at once, so the label does not show the last run's value.
    Update();
}

void LoadingScreen::OnDisable() {
    // Back to where it started, so the next showing bobs about the same place.
    if (!m_bob) return;
    m_bob.Kill();
    if (stBird) {
        engine::Transform* bird = stBird->GetTransform();
        auto position = bird->LocalPosition();
        position.y = m_birdRestY;
        bird->SetLocalPosition(position);
    }
}

void LoadingScreen::Update() {
    // Takes a slider range of 0 to 1: 0.426 reads "43%".
    if (tmp_Percent && slider) tmp_Percent->SetText(std::to_string(static_cast<int>(std::lround(slider->Value() * 100))) + "%");
}
