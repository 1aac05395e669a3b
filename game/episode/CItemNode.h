#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Text;
}
class ButtonSwapObject;

// One chapter on the story track: its number, whether it can be pressed yet, whether it was opened,
// and starting it in the story scene.
class CItemNode : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> stExtCover;  // over a chapter never opened
    engine::Ref<ButtonSwapObject> m_node_ext;
    engine::Ref<engine::Text> tmp_No;
    engine::Ref<engine::GameObject> stOpened;
    std::string storyId = "Scene101";

    // The number text's colours, locked and reachable.
    static constexpr std::uint8_t kLocked[3] = {175, 221, 236};
    static constexpr std::uint8_t kReachable[3] = {190, 118, 33};
    // The prologue plays once, before the first chapter.
    static constexpr const char* kPrologueId = "EP01000";
    static constexpr const char* kFirstChapterId = "EP01001";

    void Init(int _no, const std::string& _sceneName);
    void SetActive(bool _isOn);
    void SetOpened(bool _isOn);
    // The node's press: refuses a chapter under maintenance, may show the story-start ad, then reads it.
    void OnBtn_Clicked();
    // Records the chapter as opened (and writes the record), then opens it in the story scene.
    void ReadStory();

    bool IsStarting() const { return m_starting; }

    void Fields(engine::FieldVisitor& v) override;

private:
    bool IsUnderMaintenance() const;
    void SetNumberColour(const std::uint8_t (&rgb)[3]);

    bool m_starting = false;  // a press is on its way (ad shown or scene loading)
};
