#pragma once

#include "game/app/SceneSingleton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Slider;
class Text;
class VideoPlayer;
} // namespace engine
class Sound_First;

// Controller of the first scene: runs the whole start-up (backend check, root manager, service
// switch, terms, sign-in, game data, the player record, the asset pre-download with the opening
// film meanwhile) and hands the player on to the flight tutorial, the town or the episode home.
// No step waits for ever: a read that does not arrive in time offers a retry.
class SceneScript_First : public SceneSingleton<SceneScript_First> {
public:
    std::int32_t iOS_AddressableVersion = 1;
    std::int32_t Android_AddressableVersion = 1;
    engine::Ref<engine::GameObject> stMagicWindow;
    engine::Ref<engine::Slider> sliderLoading;
    engine::Ref<engine::Text> tmp_Loading;
    engine::Ref<engine::GameObject> stTOS;
    engine::Ref<engine::GameObject> stSignForm_iOS;
    engine::Ref<engine::GameObject> stSignForm_Android;
    engine::Ref<Sound_First> sound;
    engine::Ref<engine::VideoPlayer> yPlayer;
    std::int64_t bundleSize = 0;
    bool isPredownloading = false;
    bool IsSocialLogined = false;
    float stepTimeLimitSeconds = 20;  // a backend read taking longer offers a retry

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;

    // Button handlers, wired in the scene.
    void OnBtn_SignAnonymous();
    void OnBtn_SignWith_Google();
    void OnBtn_SignWith_Facebook();
    void OnBtn_SignWith_Apple();
    // Clears the sign-in flag and shows the sign-in form.
    void OnOpenSignForm();
    void OnBtn_OpenUrl(const std::string& url);

    // The progress text of the pre-download: "UPDATE {0}/{1} {2}%".
    static std::string ProgressText(std::int64_t done, std::int64_t total);

protected:
    void Init() override;

private:
    engine::Task Act_Start();
    engine::Task Act_Predownload();
    engine::Task Act_Opening();
    engine::Task Act_WaitOrRetry(std::function<bool()> ready, std::function<void()> retry);
    void HandOff();
    void HideSignForms();
    void ShowNetworkError();
    void PlayMusic(const std::string& name);
    void StopMusic();

    bool m_retry = false;
};
