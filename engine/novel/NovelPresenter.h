#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

#include <vector>

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}

namespace engine::novel {

class NovelAudio;
class NovelHistoryPanel;
class NovelSettingsPanel;
class NovelStage;
class RevealText;
struct Command;

// What the reader sees and touches: the dialogue box with the speaker's name and the line as it is
// revealed, the continue marker, the answers of a menu, the control bar (history, skip, auto, hide,
// settings) and the keys. It shows the shared player's state and passes the reader's taps to it;
// the stage and the sound play the script's commands. Sits on the root of Novel/NovelRoot.
class NovelPresenter : public Behaviour, public IPointerClickHandler {
public:
    Ref<NovelStage> stage;
    Ref<NovelAudio> audio;
    Ref<CanvasGroup> box;
    Ref<GameObject> namePlate;
    Ref<Image> namePlateImage;
    Ref<Text> nameText;
    Ref<RevealText> lineText;
    Ref<RectTransform> continueMarker;
    Ref<RectTransform> choicePanel;
    Ref<Button> choiceTemplate;
    Ref<CanvasGroup> controls;
    Ref<Button> historyButton;
    Ref<Button> skipButton;
    Ref<Button> autoButton;
    Ref<Button> hideButton;
    Ref<Button> settingsButton;
    Ref<NovelHistoryPanel> history;
    Ref<NovelSettingsPanel> settings;

    // A tap on the picture or the box (or Space): reveal, go on, or bring the hidden box back.
    void OnTap();
    void ToggleHidden();
    bool IsBoxHiddenByReader() const { return m_hiddenByReader; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    void OnPointerClick(PointerEventData& e) override;
    void Fields(FieldVisitor& v) override;

private:
    void OnStageCommand(const Command& command);
    void OnLineShown();
    // The box shows the player's line (and, for a new line, reads it aloud).
    void ShowLine(bool fresh);
    void OnChoicesShown();
    void OnReset();
    void ClearChoices();
    bool PanelOpen() const;
    void ShowModes();

    std::vector<Ref<GameObject>> m_choiceButtons;
    bool m_hiddenByReader = false;
    float m_boxAlpha = 0;
    float m_markerTime = 0;
};

} // namespace engine::novel
