/*
 * Puts a tappable star on the novel stage and holds the script until it is tapped or the command
 * is cancelled. Execute is a coroutine: it builds the star, animates it, waits, and plays a short
 * exit if it was caught. A guard object in the coroutine's frame owns the clean-up, so each way
 * out after the star is made removes it.
 */
#include "apps/lumivale/demo/CommandCatchStar.h"

#include "engine/core/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/novel/NovelEngine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <stdexcept>

namespace lumivale {

using namespace engine;

namespace {
// Takes the star away however the command ends (caught, stopped or reset).
struct StarOnStage {
    Ref<GameObject> star;
    ~StarOnStage() {
        // The reference is tested first because the star may already be gone by the time the
        // command ends.
        if (star) GameObject::Destroy(star.Get());
    }
};
} // namespace

void CommandCatchStar::Parameters(novel::ParameterList& p) {
    p.Add("at", at);
    p.Add("size", size);
}

Task CommandCatchStar::Execute(novel::CancellationToken token) {
    if (token.IsCancellationRequested()) co_return;
    // The list can be replaced through the script's parameters, so its length is checked before
    // the indexing below.
    if (at.size() < 2) throw std::runtime_error("'at' needs two numbers, x and y");
    GameObject* root = novel::NovelEngine::Get().Root();
    if (!root) throw std::runtime_error("the novel presentation is not there");

    StarOnStage guard;
    GameObject* star = root->AdoptChild(GameObject::CreateDetached("Star"));
    guard.star = star;
    auto* rt = star->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->sizeDelta = {static_cast<float>(size), static_cast<float>(size)};
    // Converts from a top-left origin with y down to the centre anchor with y up, on a 1920x1080
    // design: (960, 540) gives (0, 0) and (1160, 340) gives (200, 200).
    rt->anchoredPosition = {static_cast<float>(at[0] - 960), static_cast<float>(540 - at[1])};
    auto* image = star->AddComponent<Image>();
    image->SetSprite("icon/star");
    bool caught = false;
    auto catching = star->AddComponent<Button>()->onClick.Subscribe([&caught] { caught = true; });
    star->GetTransform()->SetLocalScale({0.2f, 0.2f, 1});
    Tweens::Scale(star->GetTransform(), {1, 1, 1}, 0.45f).SetEase(Ease::OutBack);
    Tweens::Rotate(star->GetTransform(), 12, 0.9f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);

    // The token is tested too, or a cancelled command would go on waiting for a tap.
    co_await WaitUntil([&] { return caught || token.IsCancellationRequested(); });
    if (!caught) co_return;
    // The rocking loops without end and the entry scaling may still be running, so both are
    // stopped before the exit scales the star.
    Tweens::Kill(star->GetTransform());
    auto away = Tweens::Scale(star->GetTransform(), {1.6f, 1.6f, 1}, 0.3f).SetEase(Ease::OutQuad);
    Tweens::Alpha([image] { return image->color; }, [image](Color c) { image->color = c; }, 0.f, 0.3f, image);
    // The fade lasts the same 0.3 s, so waiting for the scaling covers both before the guard
    // destroys the star.
    co_await away.WaitForCompletion();
}

} // namespace lumivale
