#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
} // namespace engine

// The developers' shell test scene: signs in anonymously to the backend, gives the player a record
// with energy to refill and coins to spend, and offers buttons that put the navigation bar in each mode
// and open each of its dialogs, the toast and the web view (the automation driver plays it).
class SceneScript_ShellTest final : public engine::Behaviour {
public:
    engine::Ref<engine::Text> tmp_Status;
    engine::Ref<engine::GameObject> stButtons;   // shown once the player is ready
    std::vector<std::string> rewardIds;          // what the rewards button shows collected
    std::string webPage;                         // what the web page button opens (a backend path or an address)
    std::int64_t startEnergy = 3;
    std::int64_t startCoins = 5000;

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;

    // Button handlers, wired in the scene.
    void OnBtn_Mode(int mode);
    // 0 plain, 1 one button, 2 two buttons, 3 the coin price.
    void OnBtn_Message(int variant);
    void OnBtn_Toasts(int count);
    void OnBtn_Rewards();
    void OnBtn_WebPage();
    void OnBtn_Refill();
    void OnBtn_EmptyEnergy();

private:
    engine::Task Act_Start();
    void SetStatus(const std::string& text);
};
