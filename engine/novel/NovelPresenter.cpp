/*
 * Connects the shared ScriptPlayer to the picture, the sound and the reader's input. Awake
 * subscribes to the player's events: commands go on to the audio or the stage, a new line fills
 * the box, and choices become buttons. Taps, keys and button clicks travel the other way, as calls
 * on the player. Update reads the keys, while LateUpdate copies the player's state to the box, the
 * marker and the visible part of the text every frame, so those follow by polling rather than by
 * events.
 */
#include "engine/novel/NovelPresenter.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/novel/NovelAudio.h"
#include "engine/novel/NovelEngine.h"
#include "engine/novel/NovelHistoryPanel.h"
#include "engine/novel/NovelSettingsPanel.h"
#include "engine/novel/NovelStage.h"
#include "engine/novel/NovelVoice.h"
#include "engine/novel/RevealText.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace engine::novel {

namespace {
constexpr float kChoiceHeight = 104;
constexpr float kChoiceGap = 26;
const Color kModeOn{0.60f, 0.52f, 0.87f, 1};
const Color kModeOff{1, 1, 1, 1};
} // namespace

void NovelPresenter::Fields(FieldVisitor& v) {
    v.Field("stage", stage);
    v.Field("audio", audio);
    v.Field("box", box);
    v.Field("namePlate", namePlate);
    v.Field("namePlateImage", namePlateImage);
    v.Field("nameText", nameText);
    v.Field("lineText", lineText);
    v.Field("continueMarker", continueMarker);
    v.Field("choicePanel", choicePanel);
    v.Field("choiceTemplate", choiceTemplate);
    v.Field("controls", controls);
    v.Field("historyButton", historyButton);
    v.Field("skipButton", skipButton);
    v.Field("autoButton", autoButton);
    v.Field("hideButton", hideButton);
    v.Field("settingsButton", settingsButton);
    v.Field("history", history);
    v.Field("settings", settings);
}

void NovelPresenter::Awake() {
    NovelEngine& novel = NovelEngine::Get();
    ScriptPlayer& player = novel.Player();
    player.stageCommand.Subscribe(this, [this](const Command& c) { OnStageCommand(c); });
    player.lineShown.Subscribe(this, [this] { OnLineShown(); });
    player.choicesShown.Subscribe(this, [this] { OnChoicesShown(); });
    player.reset.Subscribe(this, [this] { OnReset(); });
    // The skip and auto buttons are recoloured from this event and not in their click handlers, so
    // they also follow changes made by the keys or by the player itself.
    player.modesChanged.Subscribe(this, [this] { ShowModes(); });
    if (choiceTemplate) choiceTemplate->GetGameObject()->SetActive(false);
    if (historyButton) historyButton->onClick.Subscribe(this, [this] {
        if (history) history->Open(NovelEngine::Get().Player().History());
    });
    if (skipButton) skipButton->onClick.Subscribe(this, [] {
        ScriptPlayer& p = NovelEngine::Get().Player();
        p.SetSkipping(!p.IsSkipping());
    });
    if (autoButton) autoButton->onClick.Subscribe(this, [] {
        ScriptPlayer& p = NovelEngine::Get().Player();
        p.SetAuto(!p.IsAuto());
    });
    if (hideButton) hideButton->onClick.Subscribe(this, [this] { ToggleHidden(); });
    if (settingsButton) settingsButton->onClick.Subscribe(this, [this] {
        if (settings) settings->Open();
    });
    if (history) history->GetGameObject()->SetActive(false);
    if (settings) settings->GetGameObject()->SetActive(false);
    // Matches the starting m_boxAlpha of 0, so the first line fades the box in.
    if (box) box->alpha = 0;
    ShowModes();
}

void NovelPresenter::OnStageCommand(const Command& command) {
    NovelEngine& novel = NovelEngine::Get();
    // While skipping, commands take effect at once, without their transitions, so that the picture
    // keeps up with the text.
    bool instant = novel.Player().IsSkipping();
    if (const auto* sound = std::get_if<AudioCommand>(&command.body)) {
        if (audio) audio->Apply(*sound, instant);
        return;
    }
    if (stage) stage->Apply(command, novel.GetCast(), instant);
}

void NovelPresenter::OnLineShown() { ShowLine(true); }

void NovelPresenter::OnEnable() {
    // Shown part-way through a line: the box picks it up where the player is.
    if (NovelEngine* novel = NovelEngine::Current(); novel && novel->Player().Line()) ShowLine(false);
}

// Fresh means the player has just moved to this line. Only then does the stage react to the
// speaker, the voice read the text and a box hidden by the reader come back; OnEnable passes false
// to redraw the current line without repeating any of that.
void NovelPresenter::ShowLine(bool fresh) {
    NovelEngine& novel = NovelEngine::Get();
    const ShownLine* line = novel.Player().Line();
    if (!line) return;
    if (fresh) m_hiddenByReader = false;
    if (stage && fresh) stage->OnLine(*line, novel.GetCast(), novel.Player().IsSkipping());
    if (nameText) nameText->SetText(line->speakerName);
    if (namePlate) namePlate->SetActive(!line->speakerName.empty());
    if (namePlateImage) namePlateImage->color = line->speakerColor;
    if (lineText) {
        lineText->SetText(line->text);
        // Set together with the text, so the new line does not show for a moment with the count
        // left from the previous one.
        lineText->visibleCharacters = novel.Player().VisibleCharacters();
    }
    if (fresh && novel.Settings().voice && !novel.Player().IsSkipping()) {
        const CastMember* member = novel.GetCast().Find(line->speakerId);
        // The narrator's voice stands in when the speaker is not in the cast or has no voice name
        // of their own.
        novel.Voice().Speak(line->text, member && !member->voice.name.empty() ? member->voice : novel.GetCast().NarratorVoice());
    }
}

void NovelPresenter::OnChoicesShown() {
    ClearChoices();
    if (!choicePanel || !choiceTemplate) return;
    const auto& choices = NovelEngine::Get().Player().Choices();
    // Centres the column of buttons on the panel. Three choices take 3 * 104 + 2 * 26 = 364, so
    // the first button sits at 182 - 52 = 130 and the others at 0 and -130.
    float total = choices.size() * kChoiceHeight + (choices.size() - 1) * kChoiceGap;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        GameObject* button = Instantiate(choiceTemplate->GetGameObject(), choicePanel->GetTransform());
        button->SetName("Choice" + std::to_string(i + 1));
        button->SetActive(true);
        if (Text* label = button->GetComponent<Button>()->Label()) label->SetText(choices[i].text);
        auto* rt = button->GetComponent<RectTransform>();
        rt->anchoredPosition = {0, total * 0.5f - kChoiceHeight * 0.5f - i * (kChoiceHeight + kChoiceGap)};
        // Captured by value, because the click comes long after this loop has ended.
        int option = static_cast<int>(i);
        button->GetComponent<Button>()->onClick.Subscribe(this, [option] { NovelEngine::Get().Player().Choose(option); });
        m_choiceButtons.push_back(button);
    }
}

void NovelPresenter::ClearChoices() {
    for (const auto& button : m_choiceButtons)
        if (button) GameObject::Destroy(button.Get());
    m_choiceButtons.clear();
}

// Puts the display back to an empty stage. The box alpha is zeroed in both the member and the
// group, since LateUpdate would otherwise write the old m_boxAlpha back in the next frame.
void NovelPresenter::OnReset() {
    ClearChoices();
    if (stage) stage->Clear();
    if (audio) audio->Clear();
    if (history) history->Close();
    m_hiddenByReader = false;
    m_boxAlpha = 0;
    if (box) box->alpha = 0;
    if (lineText) lineText->SetText("");
}

bool NovelPresenter::PanelOpen() const {
    return (history && history->IsOpen()) || (settings && settings->IsOpen());
}

void NovelPresenter::OnTap() {
    if (PanelOpen()) return;
    // With the box hidden, the first tap only brings it back; the story does not move on until the
    // next one, so no line goes by unseen.
    if (m_hiddenByReader) {
        m_hiddenByReader = false;
        return;
    }
    ScriptPlayer& player = NovelEngine::Get().Player();
    // A tap during skipping both stops the skipping and counts as a normal advance.
    if (player.IsSkipping()) player.SetSkipping(false);
    player.Advance();
}

void NovelPresenter::ToggleHidden() { m_hiddenByReader = !m_hiddenByReader; }

void NovelPresenter::OnPointerClick(PointerEventData&) { OnTap(); }

void NovelPresenter::ShowModes() {
    // Current is used here with a null check, so colouring the buttons can be left out when no
    // engine exists.
    NovelEngine* novel = NovelEngine::Current();
    if (!novel) return;
    auto mark = [](Button* button, bool on) {
        if (!button) return;
        if (auto* image = button->GetComponent<Image>()) image->color = on ? kModeOn : kModeOff;
    };
    mark(skipButton.Get(), novel->Player().IsSkipping());
    mark(autoButton.Get(), novel->Player().IsAuto());
}

void NovelPresenter::Update() {
    // An open panel takes over the keyboard: the back key closes it, and the story keys below are
    // not looked at in this frame.
    if (PanelOpen()) {
        if (Input::BackKeyDown()) {
            if (history && history->IsOpen()) history->Close();
            if (settings && settings->IsOpen()) settings->Close();
        }
        return;
    }
    ScriptPlayer& player = NovelEngine::Get().Player();
    if (Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::Return)) OnTap();
    if (Input::GetKeyDown(KeyCode::H)) ToggleHidden();
    if ((Input::GetKeyDown(KeyCode::L) || Input::MouseScrollDelta().y > 0) && history) history->Open(player.History());
    if (Input::GetKeyDown(KeyCode::S)) player.SetSkipping(!player.IsSkipping());
    if (Input::GetKeyDown(KeyCode::A)) player.SetAuto(!player.IsAuto());
}

void NovelPresenter::LateUpdate() {
    ScriptPlayer& player = NovelEngine::Get().Player();
    // Buttons disappear once the player has no choices left, however that came about, so Choose
    // needs no callback to remove them.
    if (player.Choices().empty() && !m_choiceButtons.empty()) ClearChoices();
    // Written every frame from the current state, so closing a panel or showing the box again
    // resumes the player without a separate call.
    player.SetPaused(PanelOpen() || m_hiddenByReader);

    bool wanted = player.BoxWanted() && player.Line() && !m_hiddenByReader;
    float dt = Time::UnscaledDeltaTime();
    // A full fade takes 0.18 seconds: a frame of 0.018 seconds moves the alpha by 0.1. Unscaled
    // time keeps the fade going when the game's time scale is 0, and the clamp below keeps the
    // alpha between 0 and 1.
    m_boxAlpha += (wanted ? 1 : -1) * dt / 0.18f;
    m_boxAlpha = m_boxAlpha < 0 ? 0 : m_boxAlpha > 1 ? 1 : m_boxAlpha;
    if (box) {
        box->alpha = m_boxAlpha;
        // The box takes taps only while more than half visible, so a box that is fading out soon
        // stops blocking what lies behind it.
        box->blocksRaycasts = m_boxAlpha > 0.5f;
    }
    if (controls) {
        // The control bar belongs to the box: it goes with it (hidden by the reader or the script).
        controls->alpha = m_boxAlpha;
        controls->blocksRaycasts = m_boxAlpha > 0.5f;
    }
    if (lineText) lineText->visibleCharacters = player.VisibleCharacters();
    if (continueMarker) {
        // In auto mode the player goes on without a tap, so the marker would invite the reader to
        // do something that is not needed.
        bool waiting = player.WaitingForReader() && !player.IsAuto();
        continueMarker->GetGameObject()->SetActive(waiting);
        m_markerTime += dt;
        if (waiting) {
            Vec2 at = continueMarker->anchoredPosition;
            // Bobs between 39 and 53, one full swing taking about 1.26 seconds (2 * pi / 5). Only
            // y changes; x stays as laid out.
            continueMarker->anchoredPosition = {at.x, 46 + 7 * std::sin(m_markerTime * 5)};
        }
    }
    if (audio) {
        // The game scales the story's sound with its own switches.
        audio->musicVolume = NovelEngine::Get().MusicVolume();
        audio->effectsVolume = NovelEngine::Get().EffectsVolume();
    }
}

} // namespace engine::novel
