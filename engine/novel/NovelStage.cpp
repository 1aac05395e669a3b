/*
 * Draws the story's backgrounds, characters and title card from the script's commands. Apply picks
 * the handler for each command; the handlers start tweens that change plain numbers in a Figure,
 * such as position, slide, lift and shake, and LateUpdate turns those numbers into transforms and
 * colours every frame. Work with several timed steps, the curtain and the title, runs as tasks
 * that Clear stops. A figure on its way out stays in m_figures, marked as leaving, until its fade
 * ends, so code that looks up a character has to check that flag.
 */
#include "engine/novel/NovelStage.h"

#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/novel/Cast.h"
#include "engine/novel/ScriptPlayer.h"
#include "engine/novel/Transitions.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine::novel {

namespace {
// Tint of the figures that are not speaking while the speaker is on stage.
constexpr Color kDimmed{0.76f, 0.76f, 0.82f, 1};

// An unknown sprite counts as 1 by 1, so the scale and aspect ratios in LateUpdate still have
// something to divide by.
Vec2 SpriteSize(const std::string& name) {
    const Sprite* sprite = SpriteLibrary::Instance().Find(name);
    return sprite && sprite->height > 0 ? Vec2{static_cast<float>(sprite->width), static_cast<float>(sprite->height)}
                                        : Vec2{1, 1};
}

GameObject* NewChild(GameObject* parent, std::string name) {
    GameObject* child = parent->AdoptChild(GameObject::CreateDetached(std::move(name)));
    child->AddComponent<RectTransform>();
    return child;
}

// A value tween that dies with `target`; zero seconds sets the end at once.
void Animate(float from, float to, float seconds, std::function<void(float)> apply, const Object* target,
             Ease ease = Ease::OutQuad, std::function<void()> done = {}) {
    // With no duration, done runs before Animate returns, so a caller must have everything that
    // done relies on in place before the call.
    if (seconds <= 0) {
        apply(to);
        if (done) done();
        return;
    }
    // The start value is applied now rather than at the tween's first step, so nothing shows at
    // its old value in between. It must come before apply is moved away.
    apply(from);
    auto handle = Tweens::Value(from, to, seconds, std::move(apply), target).SetEase(ease);
    if (done) handle.OnComplete(std::move(done));
}
} // namespace

void NovelStage::Fields(FieldVisitor& v) {
    v.Field("backgroundLayer", backgroundLayer);
    v.Field("characterLayer", characterLayer);
    v.Field("curtain", curtain);
    v.Field("titleCard", titleCard);
    v.Field("titleText", titleText);
    v.Field("subtitleText", subtitleText);
}

void NovelStage::Apply(const Command& command, const Cast& cast, bool instant) {
    const CommandBody& body = command.body;
    if (const auto* c = std::get_if<BackgroundCommand>(&body)) {
        ShowBackground(*c, cast, instant);
    } else if (const auto* c = std::get_if<ShowCommand>(&body)) {
        Show(*c, cast, instant);
    } else if (const auto* c = std::get_if<HideCommand>(&body)) {
        float seconds = instant ? 0 : TransitionSeconds(*c);
        if (c->character.empty()) {
            for (auto& [id, figure] : m_figures) Hide(id, c->transition, seconds);
        } else {
            Hide(c->character, c->transition, seconds);
        }
    } else if (const auto* c = std::get_if<MoveCommand>(&body)) {
        auto it = m_figures.find(c->character);
        if (it == m_figures.end() || it->second.leaving) return;
        Figure& figure = it->second;
        // The callback holds a reference into m_figures. Binding the tween to the figure's object
        // ends it with that object, so whoever erases a figure must destroy its object too.
        Animate(figure.position, c->position, instant ? 0 : TransitionSeconds(*c), [&figure](float v) { figure.position = v; },
                figure.object.Get(), Ease::InOutQuad);
    } else if (const auto* c = std::get_if<EffectCommand>(&body)) {
        // Shakes and hops end where they began, so leaving them out while skipping changes nothing
        // in the final picture.
        if (instant) return;
        if (c->kind == EffectCommand::Kind::ShakeScreen) {
            Punch(&m_screenShake, 26, 0.5f, GetGameObject());
            return;
        }
        auto it = m_figures.find(c->character);
        if (it == m_figures.end()) return;
        Figure& figure = it->second;
        if (c->kind == EffectCommand::Kind::Hop) {
            // Half a sine wave: the lift rises from 0 to 70 at the midpoint, 0.21 seconds in, and
            // is back at 0 at the end.
            Animate(0, 1, 0.42f, [&figure](float t) { figure.lift = 70 * std::sin(t * 3.14159265f); }, figure.object.Get(),
                    Ease::Linear);
        } else {
            Punch(&figure.shake, 22, 0.45f, figure.object.Get());
        }
    } else if (const auto* c = std::get_if<TitleCommand>(&body)) {
        if (!instant) StartTask(ShowTitle(c->title, c->subtitle));
    }
}

void NovelStage::Punch(float* value, float size, float seconds, const Object* target) {
    // A swing that dies away. With size 26, halfway through it is 26 * 0.5 * sin(20), about 11.9,
    // and at t = 1 the factor (1 - t) brings it back to 0, so the value needs no reset.
    Animate(0, 1, seconds, [value, size](float t) { *value = size * (1 - t) * std::sin(t * 40); }, target, Ease::Linear);
}

GameObject* NovelStage::AddBackground(const std::string& sprite, float alpha) {
    if (!backgroundLayer) return nullptr;
    GameObject* object = NewChild(backgroundLayer->GetGameObject(), "Background");
    auto* image = object->AddComponent<Image>();
    image->SetSprite(sprite);
    // Pictures let the pointer through, so they do not swallow the reader's taps.
    image->raycastTarget = false;
    image->color = Color::White().WithAlpha(alpha);
    m_backgrounds.push_back(object);
    return object;
}

void NovelStage::ShowBackground(const BackgroundCommand& c, const Cast& cast, bool instant) {
    m_background = c.name;
    std::string sprite = c.name == "none" ? std::string() : cast.BackgroundSprite(c.name);
    float seconds = instant ? 0 : TransitionSeconds(c);
    // With no time for a fade the curtain is left out, and the code below swaps the pictures
    // directly.
    if ((c.transition == Transition::Black || c.transition == Transition::White) && seconds > 0) {
        StartTask(CurtainSwap(sprite, c.transition == Transition::Black ? Color::Black() : Color::White(), seconds));
        return;
    }
    // Taken before the new picture is added, so dropOld removes only what was there when this
    // change began. If C arrives while B is still fading in over A, B's end drops A, and C's end
    // drops B without touching C.
    std::vector<Ref<GameObject>> old = m_backgrounds;
    auto dropOld = [this, old] {
        for (const auto& ref : old)
            if (ref) GameObject::Destroy(ref.Get());
        std::erase_if(m_backgrounds, [&](const Ref<GameObject>& r) { return !r || std::find(old.begin(), old.end(), r) != old.end(); });
    };
    if (sprite.empty()) {
        // Back to black: the old pictures fade away.
        for (const auto& ref : old) {
            if (!ref) continue;
            Image* image = ref->GetComponent<Image>();
            Animate(image->color.a, 0, seconds, [image](float a) { image->color.a = a; }, ref.Get());
        }
        // An empty tween serves as a timer for the clean-up. It is bound to the stage's own
        // object, so it does not depend on any single picture lasting until the end.
        if (seconds <= 0) dropOld();
        else Tweens::Value(0, 1, seconds, [](float) {}, GetGameObject()).OnComplete(dropOld);
        return;
    }
    GameObject* added = AddBackground(sprite, seconds > 0 ? 0 : 1);
    if (!added) return;
    Image* image = added->GetComponent<Image>();
    // The old pictures stay as they are underneath until the new one is fully opaque, so black
    // does not show through halfway.
    Animate(0, 1, seconds, [image](float a) { image->color.a = a; }, added, Ease::InOutQuad, dropOld);
}

// Hides the change of pictures behind a full-screen colour: 45% of the time to cover, 10% held,
// 45% to uncover, so 2 seconds split into 0.9, 0.2 and 0.9. Without a curtain the pictures are
// swapped at once. The parameters are taken by value because the task outlives the caller's
// variables.
Task NovelStage::CurtainSwap(std::string sprite, Color color, float seconds) {
    Image* cover = curtain.Get();
    if (cover) {
        cover->GetGameObject()->SetActive(true);
        cover->color = color.WithAlpha(0);
        auto in = Tweens::Value(0, 1, seconds * 0.45f, [cover, color](float a) { cover->color = color.WithAlpha(a); }, cover)
                      .SetEase(Ease::InQuad);
        co_await in.WaitForCompletion();
    }
    // The curtain is fully opaque here, so the old pictures can go before the new one exists.
    for (const auto& ref : m_backgrounds)
        if (ref) GameObject::Destroy(ref.Get());
    m_backgrounds.clear();
    if (!sprite.empty()) AddBackground(sprite, 1);
    if (cover) {
        co_await WaitSeconds(seconds * 0.1f);
        auto out = Tweens::Value(1, 0, seconds * 0.45f, [cover, color](float a) { cover->color = color.WithAlpha(a); }, cover)
                       .SetEase(Ease::OutQuad);
        co_await out.WaitForCompletion();
        cover->GetGameObject()->SetActive(false);
    }
}

// Expects no entry left under this id: Show erases a leaving figure first, since m_figures[id]
// would otherwise hand back the old one with its flags still set.
NovelStage::Figure& NovelStage::MakeFigure(const std::string& id, float height) {
    Figure& figure = m_figures[id];
    GameObject* object = NewChild(characterLayer ? characterLayer->GetGameObject() : GetGameObject(), "Character " + id);
    figure.group = object->AddComponent<CanvasGroup>();
    figure.group->blocksRaycasts = false;
    figure.image = object->AddComponent<Image>();
    figure.image->raycastTarget = false;
    // A second image laid over the first, used by SetExpression to fade a new expression in. It
    // stays inactive between changes.
    GameObject* incoming = NewChild(object, "Next");
    incoming->GetComponent<RectTransform>()->Stretch();
    figure.incoming = incoming->AddComponent<Image>();
    figure.incoming->raycastTarget = false;
    incoming->SetActive(false);
    figure.object = object;
    figure.height = height;
    return figure;
}

void NovelStage::SetExpression(Figure& figure, const std::string& sprite, float seconds) {
    if (!figure.image || figure.image->sprite.Name() == sprite) return;
    // There is nothing to fade from when the figure has no sprite yet.
    if (seconds <= 0 || figure.image->sprite.Empty()) {
        figure.image->SetSprite(sprite);
        return;
    }
    Image* incoming = figure.incoming.Get();
    Image* image = figure.image.Get();
    incoming->SetSprite(sprite);
    incoming->GetGameObject()->SetActive(true);
    // The new expression fades in on top while the old one stays opaque beneath, so the figure
    // does not turn see-through. At the end the main image takes the sprite over and the overlay
    // is hidden again. The sprite name is copied into the callback because the argument may be
    // gone by then.
    Animate(0, 1, seconds, [incoming](float a) { incoming->color.a = a; }, incoming, Ease::OutQuad, [image, incoming, sprite] {
        image->SetSprite(sprite);
        incoming->GetGameObject()->SetActive(false);
    });
}

void NovelStage::Show(const ShowCommand& c, const Cast& cast, bool instant) {
    const CastMember* member = cast.Find(c.character);
    if (!member) return;
    float seconds = instant ? 0 : TransitionSeconds(c);
    auto it = m_figures.find(c.character);
    bool entering = it == m_figures.end() || it->second.leaving;
    // A character who returns while still fading out starts over with a new object, which also
    // ends the tweens bound to the old one.
    if (it != m_figures.end() && it->second.leaving) {
        if (it->second.object) GameObject::Destroy(it->second.object.Get());
        m_figures.erase(it);
    }
    Figure& figure = entering ? MakeFigure(c.character, member->height) : m_figures[c.character];
    // A named expression wins; otherwise the current one is kept, and the default is used only
    // when there is none yet. Moving a smiling character without naming an expression leaves the
    // smile.
    if (!c.expression.empty() || figure.expression.empty())
        figure.expression = c.expression.empty() ? member->defaultExpression : c.expression;
    if (c.flip) figure.flip = *c.flip;
    std::string sprite = member->SpriteFor(figure.expression);
    if (entering) {
        figure.position = c.position.value_or(0.5f);
        figure.image->SetSprite(sprite);
        CanvasGroup* group = figure.group.Get();
        if (c.transition == Transition::Slide) {
            // Comes in from the nearer side: a position of 0.25 starts 900 units to the left, 0.5
            // or more to the right. The fade below takes 60% of the time, so the figure is opaque
            // before it stops.
            float from = figure.position < 0.5f ? -900.f : 900.f;
            Animate(from, 0, seconds, [&figure](float x) { figure.slide = x; }, figure.object.Get(), Ease::OutCubic);
            Animate(0, 1, seconds * 0.6f, [group](float a) { group->alpha = a; }, group);
        } else {
            Animate(0, 1, c.transition == Transition::Cut ? 0 : seconds, [group](float a) { group->alpha = a; }, group);
        }
        return;
    }
    // The command's transition applies only to entering. A character already on stage changes
    // expression in 0.25 seconds and glides to a new place in 0.6.
    SetExpression(figure, sprite, instant ? 0 : 0.25f);
    if (c.position && *c.position != figure.position)
        Animate(figure.position, *c.position, instant ? 0 : 0.6f, [&figure](float v) { figure.position = v; },
                figure.object.Get(), Ease::InOutQuad);
}

void NovelStage::Hide(const std::string& id, Transition transition, float seconds) {
    auto it = m_figures.find(id);
    if (it == m_figures.end() || it->second.leaving) return;
    Figure& figure = it->second;
    // Set before any fade starts: from here on Move ignores the figure, Show builds a new one, and
    // OnLine no longer counts it as present.
    figure.leaving = true;
    GameObject* object = figure.object.Get();
    // The id may meanwhile belong to a new figure, so the entry is erased only if it still holds
    // the same object. The id is captured by value because the command it came from may be gone
    // when the fade ends.
    auto gone = [this, id, object] {
        auto found = m_figures.find(id);
        if (found != m_figures.end() && found->second.object.Get() == object) m_figures.erase(found);
        if (object && !object->IsDestroyed()) GameObject::Destroy(object);
    };
    if (transition == Transition::Cut || seconds <= 0 || !object) {
        gone();
        return;
    }
    CanvasGroup* group = figure.group.Get();
    if (transition == Transition::Slide) {
        float to = figure.position < 0.5f ? -900.f : 900.f;
        Animate(0, to, seconds, [&figure](float x) { figure.slide = x; }, object, Ease::InCubic);
    }
    // Starts from the current alpha, so a figure hidden while still fading in, at 0.4 for example,
    // does not flash to full first.
    Animate(group->alpha, 0, seconds, [group](float a) { group->alpha = a; }, group, Ease::InQuad, gone);
}

void NovelStage::OnLine(const ShownLine& line, const Cast& cast, bool instant) {
    auto speaker = m_figures.find(line.speakerId);
    bool speakerShown = speaker != m_figures.end() && !speaker->second.leaving;
    // Everyone is lit when the speaker is not on stage, as in narration; otherwise only the
    // speaker is.
    for (auto& [id, figure] : m_figures) figure.lit = !speakerShown || id == line.speakerId;
    if (speakerShown && !line.expression.empty()) {
        speaker->second.expression = line.expression;
        if (const CastMember* member = cast.Find(line.speakerId))
            SetExpression(speaker->second, member->SpriteFor(line.expression), instant ? 0 : 0.25f);
    } else if (!line.expression.empty() && speaker != m_figures.end()) {
        speaker->second.expression = line.expression;
    }
    if (m_titleShowing) ++m_titleGeneration;  // a line ends the title card early
}

Task NovelStage::ShowTitle(std::string title, std::string subtitle) {
    CanvasGroup* card = titleCard.Get();
    if (!card) co_return;
    // Each title takes a new number and holds only while it is the latest. A line in OnLine raises
    // the number, which ends the hold; if that happens during the fade-in, the hold is passed over
    // entirely.
    std::uint64_t generation = ++m_titleGeneration;
    m_titleShowing = true;
    if (titleText) titleText->SetText(title);
    if (subtitleText) subtitleText->SetText(subtitle);
    card->GetGameObject()->SetActive(true);
    auto in = Tweens::Value(0, 1, 0.6f, [card](float a) { card->alpha = a; }, card).SetEase(Ease::OutQuad);
    co_await in.WaitForCompletion();
    float held = 0;
    // The 1.2 is the two fades of 0.6 seconds, so the card lasts kTitleSeconds in all; a total of
    // 3 would leave 1.8 to hold.
    while (held < kTitleSeconds - 1.2f && generation == m_titleGeneration) {
        co_await NextFrame();
        held += Time::DeltaTime();
    }
    auto out = Tweens::Value(card->alpha, 0, 0.6f, [card](float a) { card->alpha = a; }, card).SetEase(Ease::InQuad);
    co_await out.WaitForCompletion();
    if (generation == m_titleGeneration || m_titleGeneration == generation + 1) {
        card->GetGameObject()->SetActive(false);
        m_titleShowing = false;
    }
}

void NovelStage::Clear() {
    // Comes first, so that a curtain change waiting halfway cannot add its picture to the cleared
    // stage. The stopped tasks no longer hide the curtain and the title card, which is why that is
    // done below.
    StopAllTasks();
    for (auto& [id, figure] : m_figures)
        if (figure.object) GameObject::Destroy(figure.object.Get());
    m_figures.clear();
    for (const auto& ref : m_backgrounds)
        if (ref) GameObject::Destroy(ref.Get());
    m_backgrounds.clear();
    m_background.clear();
    m_screenShake = 0;
    if (curtain) curtain->GetGameObject()->SetActive(false);
    if (titleCard) titleCard->GetGameObject()->SetActive(false);
    m_titleShowing = false;
}

std::vector<std::string> NovelStage::ShownCharacters() const {
    std::vector<std::string> ids;
    for (const auto& [id, figure] : m_figures)
        if (!figure.leaving) ids.push_back(id);
    return ids;
}

void NovelStage::LateUpdate() {
    // Backgrounds cover the stage, whatever the screen's shape.
    if (backgroundLayer) {
        Vec2 area = backgroundLayer->Size();
        // Both layers get the same offset, so the whole scene shakes as one.
        backgroundLayer->SetAnchoredPosition({m_screenShake, 0});
        for (const auto& ref : m_backgrounds) {
            if (!ref) continue;
            auto* rt = ref->GetComponent<RectTransform>();
            Vec2 size = SpriteSize(ref->GetComponent<Image>()->sprite.Name());
            // The larger ratio fills the area in both directions and lets the rest spill over. A
            // 1000 by 1000 picture in a 1920 by 1080 area scales by 1.92 to 1920 by 1920.
            float scale = std::max(area.x / size.x, area.y / size.y);
            rt->sizeDelta = {size.x * scale, size.y * scale};
        }
    }
    if (characterLayer) characterLayer->SetAnchoredPosition({m_screenShake, 0});
    for (auto& [id, figure] : m_figures) {
        if (!figure.object || !figure.image) continue;
        auto* rt = figure.object->GetComponent<RectTransform>();
        Vec2 size = SpriteSize(figure.image->sprite.Name());
        // The position is a fraction of the layer's width, 0 at the left edge and 1 at the right.
        // With the pivot at the bottom centre, the figure stands on the lower edge.
        rt->anchorMin = rt->anchorMax = {figure.position, 0};
        rt->pivot = {0.5f, 0};
        // The height comes from the cast and the width follows the sprite's shape: 400 by 1000 at
        // a height of 900 gives 360.
        rt->sizeDelta = {figure.height * size.x / size.y, figure.height};
        rt->SetAnchoredPosition({figure.slide + figure.shake, figure.lift});
        // Only a real change: touching the transform makes the layout take its position as moved by hand.
        Transform* transform = figure.object->GetTransform();
        float facing = figure.flip ? -1.f : 1.f;
        if (transform->LocalScale().x != facing) transform->SetLocalScale({facing, 1, 1});
        Color target = figure.lit ? Color::White() : kDimmed;
        Color now = figure.image->color;
        // Covers a share of the remaining difference each frame, about 13% at 60 frames a second.
        // The cap at 1 keeps a long frame from overshooting the target.
        float step = std::min(1.f, Time::UnscaledDeltaTime() * 8);
        Color tint = Color::Lerp(now, target, step).WithAlpha(1);
        figure.image->color = tint;
        // The overlay shares the tint but keeps its own alpha, which belongs to the cross-fade in
        // SetExpression.
        if (figure.incoming) figure.incoming->color = tint.WithAlpha(figure.incoming->color.a);
    }
}

} // namespace engine::novel
