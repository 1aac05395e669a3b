/*
 * Takes the player from launch to the first playable scene through two coroutines that run side by
 * side. Act_Start passes the gates in order (manager, service state, terms, sign-in, game data,
 * player record), while Act_Predownload, started by the manager's initialisation callback, finds
 * the asset address and fetches the bundles. They meet through isPredownloading and bundleSize,
 * which decide whether the opening plays and when HandOff may load the next scene. The message
 * boxes report a press of Retry through m_retry, which the waiting coroutine polls. References set
 * in the scene may be empty and are tested before use.
 */
#include "game/app/SceneScript_First.h"

#include "game/app/Ctrl_Firebase.h"
#include "game/app/Ctrl_Scene.h"
#include "game/app/DeploymentSettings.h"
#include "game/app/GameSetting.h"
#include "game/app/MainManager.h"
#include "game/app/Names.h"
#include "game/app/SceneScript_Opening.h"
#include "game/app/Util.h"
#include "game/data/Ctrl_UserData.h"
#include "game/ui/GNB.h"
#include "game/ui/Sound_First.h"
#include "game/ui/Toast.h"
#include "game/ui/WebView.h"

#include "engine/assets/AssetCatalog.h"
#include "engine/assets/DownloadOperation.h"
#include "engine/assets/DownloadSizeOperation.h"
#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/media/VideoPlayer.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/SystemServices.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

// Both labels end in a zero-width space, which does not show but makes them unequal to the plain
// words; compare against the constants, not against retyped text.
const std::string kConfirm = "Confirm\u200B";
const std::string kQuit = "QUIT\u200B";
// These two device settings hold the version tags of the terms last accepted. Renaming a key loses
// the tags already saved on devices.
constexpr const char* kTosKey = "ppUpdateTOS";
constexpr const char* kPrivacyKey = "ppUpdatePrivacy";
constexpr const char* kLoginMusic = "LogIn_BGM";

// Sizes are added up and bundles fetched in this order. Both loops of Act_Predownload read this
// one list, so the total and the downloads cover the same keys.
const char* const kPredownloadKeys[] = {Names::ADDRESS_EP01_HOME,
                                        Names::ADDRESS_EP01_GAME,
                                        Names::ADDRESS_EP01_MINIGAME_SINGING,
                                        Names::ADDRESS_EP01_MINIGAME_TRAMPOLINE,
                                        Names::ADDRESS_PREDOWNLOAD_SHOPBOARD,
                                        Names::ADDRESS_PREDOWNLOAD_NOVEL};

double Now() { return engine::Time::RealtimeSinceStartup(); }

void Quit() { engine::SystemServices::RequestQuit(); }

// The link is opened before the quit is requested. Used where the player cannot go on in this run
// and has to read a notice or update first.
void OpenAndQuit(const std::string& link) {
    engine::SystemServices::OpenUrl(DeploymentSettings::Current().Resolve(link));
    Quit();
}

// "n2": two decimals, thousands grouped.
std::string FormatN2(float value) {
    // Rounding to whole hundredths first lets a carry reach the integer part. 7.05 gives 705,
    // split into 7 and 5, and the padding zero makes it "7.05" rather than "7.5". 9.999 gives 1000
    // and so "10.00". The value must not be negative, since the remainder would carry a sign too.
    const auto hundredths = static_cast<std::int64_t>(std::llround(static_cast<double>(value) * 100.0));
    const std::int64_t cents = hundredths % 100;
    return Util::GroupThousands(hundredths / 100) + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}

// Today in the device's short date form.
std::string ShortDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills our own struct, so another call elsewhere cannot overwrite the result as
    // it could with localtime's shared buffer.
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%x", &local);
    return text;
}

// A relative catalogue path resolved against the asset store's base, as an absolute address.
std::string ResolveAgainst(std::string base, const std::string& path) {
    // A path that carries its own scheme is used as it stands and the base is ignored.
    if (path.find("://") != std::string::npos) return path;
    base = DeploymentSettings::Current().Resolve(base);
    while (!base.empty() && base.back() == '/') base.pop_back();
    // Slashes are trimmed on both sides of the joint and at the end, so exactly one joins the
    // parts: "base//" and "/ep/cat/" give "base/ep/cat". Slashes inside the path stay.
    std::string relative = path;
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    while (!relative.empty() && relative.back() == '/') relative.pop_back();
    return base + "/" + relative;
}

// The platform's backend libraries are usable once the program knows where its backend is (the
// embedded one failed to start otherwise).
bool BackendDependenciesAvailable() { return !DeploymentSettings::Current().backend_base_url.empty(); }

} // namespace

// Hands the visitor the references and numbers that are set from outside. The run-time state
// (bundleSize, isPredownloading, IsSocialLogined, m_retry) is left out on purpose of its use: the
// coroutines set it themselves.
void SceneScript_First::Fields(engine::FieldVisitor& v) {
    v.Field("iOS_AddressableVersion", iOS_AddressableVersion);
    v.Field("Android_AddressableVersion", Android_AddressableVersion);
    v.Field("stMagicWindow", stMagicWindow);
    v.Field("sliderLoading", sliderLoading);
    v.Field("tmp_Loading", tmp_Loading);
    v.Field("stTOS", stTOS);
    v.Field("stSignForm_iOS", stSignForm_iOS);
    v.Field("stSignForm_Android", stSignForm_Android);
    v.Field("sound", sound);
    v.Field("yPlayer", yPlayer);
    v.Field("stepTimeLimitSeconds", stepTimeLimitSeconds);
}

// The progress widgets stay hidden until Act_Predownload finds something to fetch. This class does
// not switch keep-awake off again.
void SceneScript_First::Init() {
    engine::SystemServices::SetKeepAwake(true);
    if (sliderLoading) sliderLoading->GetGameObject()->SetActive(false);
    if (tmp_Loading) tmp_Loading->GetGameObject()->SetActive(false);
}

void SceneScript_First::Start() { StartTask(Act_Start()); }

// The main sequence. The three early co_returns (no backend configured, configuration not fetched,
// service closed) end it for good: HandOff is not reached, and the message box is the player's way
// out.
engine::Task SceneScript_First::Act_Start() {
    co_await engine::WaitUntil([] { return static_cast<bool>(MainManager::instance()); });
    const auto& main = MainManager::instance();

    if (!BackendDependenciesAvailable()) {
        if (auto gnb = GNB::instance()) {
            // Captured by value in the callbacks, because this coroutine returns right after
            // showing the box and its locals are gone by the time a button is pressed.
            const std::string notice = DeploymentSettings::Current().notice_url;
            // Both callbacks do the same, so either way of answering the box opens the notice and
            // quits.
            gnb->ShowMessageBox("SDK Dependencies Error", "If the problem repeats, confirm notice and contact customer center.",
                                kConfirm, [notice] { OpenAndQuit(notice); }, [notice] { OpenAndQuit(notice); });
        }
        co_return;
    }
    // Initialisation may finish after this scene is gone, so the callback tests the Ref before
    // starting the task. From there the pre-download runs alongside the steps below; terms and
    // sign-in do not wait for it.
    engine::Ref<SceneScript_First> self(this);
    main->OnInitialize([self] {
        if (self) self->StartTask(self->Act_Predownload());
    });
    co_await engine::WaitUntil([] { return MainManager::instance() && MainManager::instance()->m_bInitialized; });
    if (auto gnb = GNB::instance()) gnb->SetMode(UI::Login);

    // A backend that could not be reached is no maintenance: say what is wrong.
    if (main->Firebase && !main->Firebase->m_remoteConfigFetched) {
        ShowNetworkError();
        co_return;
    }
    if (!main->CheckActiveService()) {
        if (auto gnb = GNB::instance()) {
            const std::string notice = DeploymentSettings::Current().notice_url;
            gnb->ShowMessageBox("Under maintenance", "Please check the notice.", "Notice", [notice] { OpenAndQuit(notice); }, kQuit,
                                Quit, Quit);
        }
        co_return;
    }
    co_await engine::WaitRealSeconds(5.f);

    // Terms: shown again whenever either version tag changed.
    auto& settings = engine::SettingsStore::Device();
    const std::string tos = main->GetUpdateTOS(), privacy = main->GetUpdatePrivacy();
    // One differing tag is enough. With "3" and "1" saved and "3" and "2" current, the terms
    // appear; afterwards "3" and "2" are stored and the next start skips them.
    if (settings.GetString(kTosKey) != tos || settings.GetString(kPrivacyKey) != privacy) {
        if (stTOS) {
            stTOS->SetActive(true);
            // Closing the panel is what counts as acceptance: the wait ends when stTOS is no
            // longer active.
            co_await engine::WaitWhile([this] { return stTOS && stTOS->ActiveSelf(); });
        }
        // Stored only after the panel has closed, so a player who quits with the terms still open
        // sees them again at the next start.
        settings.SetString(kTosKey, tos);
        settings.SetString(kPrivacyKey, privacy);
        settings.Save();
        if (auto toast = Toast::instance()) toast->OnShow("Accept " + ShortDate());
    }

    Ctrl_Firebase* firebase = main->Firebase;
    // An anonymous session counts as not signed in here, so such a player gets the form at each
    // start.
    if (!main->CheckLogged() || main->IsAnonymous()) {
        OnOpenSignForm();
        // Both conditions are needed. An anonymous session may already satisfy CheckLogged, so
        // IsSocialLogined, cleared by OnOpenSignForm just before, is what tells a sign-in made now
        // from the old session.
        co_await engine::WaitUntil([this] {
            const auto& m = MainManager::instance();
            return IsSocialLogined && m && m->CheckLogged();
        });
    }

    firebase->SetConnectedMark();
    firebase->GetDB_GameConfig();
    // The waits' conditions are locals: g++ 12 mishandles captured temporaries inside co_await.
    const std::function<bool()> gameDataLoaded = [] {
        const auto& m = MainManager::instance();
        return m && m->GameData && m->GameData->Config_Common && m->GameData->NewUserInitData;
    };
    const std::function<void()> readGameData = [] {
        if (const auto& m = MainManager::instance(); m && m->Firebase) m->Firebase->GetDB_GameConfig();
    };
    co_await Act_WaitOrRetry(gameDataLoaded, readGameData);

    // Shared with the backend's callback, which may come after this scene is gone.
    struct NewUserAnswer {
        bool answered = false;
        bool isNew = false;
    };
    // A retry asks again but writes to the same record, so a late reply to the first request ends
    // the wait just as well.
    auto answer = std::make_shared<NewUserAnswer>();
    const std::function<void()> ask = [answer] {
        const auto& m = MainManager::instance();
        if (m && m->Firebase) m->Firebase->CheckNewUser([answer](bool isNew) {
            answer->isNew = isNew;
            answer->answered = true;
        });
    };
    // Act_WaitOrRetry starts by waiting and calls its second argument only after a time-out, so
    // the first request has to be made here.
    ask();
    const std::function<bool()> answered = [answer] { return answer->answered; };
    co_await Act_WaitOrRetry(answered, ask);
    // Copied once, so that a second reply arriving later cannot change the decision halfway
    // through.
    const bool isNewUser = answer->isNew;
    co_await engine::WaitRealSeconds(1.f);

    firebase->SetAutoChecked_Private_UserData();
    if (isNewUser) firebase->SetNewUser();
    // The record object alone is not enough; the first load must have been reported as well. A
    // retry repeats only the listening call, not SetNewUser.
    const std::function<bool()> recordLoaded = [] {
        const auto& m = MainManager::instance();
        return m && m->User && m->User->Data && m->Firebase && m->Firebase->IsFirstLoadUserData();
    };
    const std::function<void()> listenAgain = [] {
        if (const auto& m = MainManager::instance(); m && m->Firebase) m->Firebase->SetAutoChecked_Private_UserData();
    };
    co_await Act_WaitOrRetry(recordLoaded, listenAgain);

    // A non-zero bundleSize means that at least one key has bytes to fetch. While the address is
    // still awaited it is 0, so the opening is skipped and the next line does the waiting.
    if (bundleSize != 0 && isPredownloading) co_await Act_Opening();
    // Holds the hand-over until the assets are in place. The flag also stays set while
    // Act_Predownload waits for an address or for a press of Retry.
    co_await engine::WaitWhile([this] { return isPredownloading; });

    if (auto user = main->User) {
        if (auto toast = Toast::instance()) {
            toast->OnShow("Welcome " + user->GetDisplayName());
            // Loading the next scene waits until the greeting has gone.
            co_await engine::WaitWhile([] { return Toast::instance() && Toast::instance()->IsActive(); });
        }
    }
    HandOff();
}

// Waits until `ready`; when that takes longer than the step's time limit, a box offers to try again
// (running `retry`) or to quit.
engine::Task SceneScript_First::Act_WaitOrRetry(std::function<bool()> ready, std::function<void()> retry) {
    // Each round sets fresh limits, so a retry gets the full time again.
    while (true) {
        // The limit must pass on the frames' clock and on the wall clock: the backend answers in real
        // time even when the frames run on a virtual one, which may race ahead of it.
        const double until = Now() + stepTimeLimitSeconds;
        // The steady clock is unaffected by changes to the device's date and time.
        const auto wallUntil = std::chrono::steady_clock::now() +
                               std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(stepTimeLimitSeconds));
        // The later of the two limits counts. With 20 s, if the frames' clock has run 20 s after 3
        // real seconds, the wait goes on for another 17 real seconds unless the answer comes
        // first.
        co_await engine::WaitUntil([&ready, until, wallUntil] {
            return ready() || (Now() >= until && std::chrono::steady_clock::now() >= wallUntil);
        });
        // Tested before the time-out is acted on, so an answer that arrives with the limit still
        // counts.
        if (ready()) co_return;
        engine::Log::Warn("start-up: the backend did not answer in {} s; asking to retry", stepTimeLimitSeconds);
        // Cleared before the box is shown; a press left over from an earlier box would otherwise
        // count as an answer to this one.
        m_retry = false;
        if (auto gnb = GNB::instance()) {
            engine::Ref<SceneScript_First> self(this);
            gnb->ShowMessageBox("Network Error", "Could not load your game from the server. Check your connection and try again.",
                                "Retry", [self] { if (self) self->m_retry = true; }, kQuit, Quit, Quit);
        } else {
            // With no box to ask through, the request is repeated straight away, once per time
            // limit.
            m_retry = true;
        }
        // Readiness is still watched while the box is open, because a slow reply to the earlier
        // request may yet arrive.
        co_await engine::WaitUntil([this, &ready] { return m_retry || ready(); });
        if (ready()) {
            // The answer came after all: the box has nothing left to ask.
            if (auto gnb = GNB::instance(); gnb && !m_retry && gnb->IsMessageBoxShown()) gnb->messageBox.Close();
            co_return;
        }
        if (retry) retry();
    }
}

// Works in three stages: get the address for this build, add up the sizes, then fetch key by key.
// isPredownloading is set before the first wait and cleared on both ways out, as Act_Start waits
// on it.
engine::Task SceneScript_First::Act_Predownload() {
    bundleSize = 0;
    isPredownloading = true;
    const auto& main = MainManager::instance();
    const std::string base = main ? main->GetBaseS3Region() : std::string();
    GameSetting::ADDRESSABLE_VERSION = Android_AddressableVersion;
    // Version 3 asks for "/AddressBaseUrl/Android/3.json". Raising Android_AddressableVersion
    // therefore needs an entry under the new number, or start-up stops at the update box.
    const std::string url = DeploymentSettings::Current().DatabaseBaseUrl() + "/AddressBaseUrl/Android/" +
                            std::to_string(GameSetting::ADDRESSABLE_VERSION) + ".json";
    auto request = engine::HttpClient::Shared().Get(url);
    co_await engine::WaitDone(request);

    const std::string body = request->Text();
    // With exceptions switched off, a body that is not JSON gives a discarded value. That is not a
    // string, so it lands in the branch for unlisted versions.
    auto path = nlohmann::json::parse(body, nullptr, false);
    // A 404 is kept out of the connection errors: it means the entry does not exist, which the
    // next branch reports as an unsupported version.
    if (request->IsTransportError() || (!request->Succeeded() && request->StatusCode() != 404)) {
        engine::Log::Error("catalogue address: {}", request->IsTransportError() ? request->ErrorText()
                                                                                : "the server answered " + std::to_string(request->StatusCode()));
        ShowNetworkError();
    } else if (body.empty() || body == "null" || path.is_null() || !path.is_string() || path.get<std::string>().empty()) {
        // The condition above tests is_string before get<std::string>(), which throws for other
        // types; keep that order.
        engine::Log::Error("catalogue address: this build (version {}) is not listed", GameSetting::ADDRESSABLE_VERSION);
        const std::string store = DeploymentSettings::Current().store_url;
        if (auto gnb = GNB::instance()) {
            gnb->ShowMessageBox("Version not supported", "Please update the app by visiting Google Play Store.", kConfirm,
                                [store] { OpenAndQuit(store); }, [store] { OpenAndQuit(store); });
        } else {
            OpenAndQuit(store);
        }
    } else {
        // A non-empty address is also what ends the wait below.
        GameSetting::ADDRESSABLE_BASE_URL = ResolveAgainst(base, path.get<std::string>());
    }
    // Without an address nothing can be downloaded: the box above is the way out.
    co_await engine::WaitUntil([] { return !GameSetting::ADDRESSABLE_BASE_URL.empty(); });

    auto* catalog = engine::AssetCatalog::Instance();
    // Installed once the address is known and before the first size query, so that the catalogue's
    // lookups already use the new base.
    catalog->SetLocationTransform(GameSetting::ChangeAddressableBaseUrl);
    std::vector<std::int64_t> sizes;
    for (const char* key : kPredownloadKeys) {
        auto size = catalog->GetDownloadSize({key});
        co_await engine::WaitDone(size);
        // A failed query counts as 0 bytes. If the sum over all keys is 0, the download is skipped
        // and Act_Start is released at once.
        sizes.push_back(size->Succeeded() ? size->Size() : 0);
        bundleSize += sizes.back();
    }
    if (bundleSize == 0) {
        if (sliderLoading) sliderLoading->GetGameObject()->SetActive(false);
        isPredownloading = false;
        co_return;
    }

    if (sliderLoading) {
        sliderLoading->SetValue(0);
        sliderLoading->GetGameObject()->SetActive(true);
    }
    if (tmp_Loading) tmp_Loading->GetGameObject()->SetActive(true);
    std::int64_t downloaded = 0;
    for (const char* key : kPredownloadKeys) {
        while (true) {
            // Asked again on each pass, because what an earlier attempt cached no longer counts. A
            // size of 0 moves on to the next key.
            auto sizeNow = catalog->GetDownloadSize({key});
            co_await engine::WaitDone(sizeNow);
            const std::int64_t size = sizeNow->Succeeded() ? sizeNow->Size() : 0;
            if (size == 0) break;
            if (sliderLoading) sliderLoading->SetValue(0);
            auto download = catalog->DownloadDependencies({key});
            while (!download->IsDone()) {
                const float p = download->Progress();
                // The text covers all keys, the slider only the current one. With 300 bytes done
                // and a key of 200 at progress 0.5, the text shows 400 of bundleSize while the
                // slider shows about 0.53.
                const auto part = static_cast<std::int64_t>(p * static_cast<float>(size));
                if (tmp_Loading) tmp_Loading->SetText(ProgressText(downloaded + part, bundleSize));
                // The bar is stretched to be full at 0.95: a progress of 0.475 shows as half, and
                // from 0.95 on it stays at 1.
                if (sliderLoading) sliderLoading->SetValue(p < 0.95f ? p / 0.95f : 1.f);
                co_await engine::NextFrame();
            }
            if (download->Succeeded()) {
                downloaded += size;
                // The loop above leaves as soon as the download is done, possibly without having
                // drawn its final state, so the text is written once more with the key's full
                // size.
                if (tmp_Loading) tmp_Loading->SetText(ProgressText(downloaded, bundleSize));
                break;
            }
            // What arrived stays cached, so a retry fetches only the rest.
            engine::Log::Error("pre-download of '{}' failed: {}", key, download->Error());
            m_retry = false;
            if (auto gnb = GNB::instance()) {
                engine::Ref<SceneScript_First> self(this);
                gnb->ShowMessageBox("Network Error", "The download stopped. Check your connection and try again.", "Retry",
                                    [self] { if (self) self->m_retry = true; }, kQuit, Quit, Quit);
                co_await engine::WaitUntil([this] { return m_retry; });
            } else {
                // Without a box to ask through, the download is tried again by itself after a
                // pause.
                co_await engine::WaitRealSeconds(5.f);
            }
        }
    }
    if (sliderLoading) sliderLoading->GetGameObject()->SetActive(false);
    if (tmp_Loading) tmp_Loading->GetGameObject()->SetActive(false);
    // Cleared last, with the widgets already hidden: this releases Act_Start and ends the video
    // waits in Act_Opening.
    isPredownloading = false;
}

std::string SceneScript_First::ProgressText(std::int64_t done, std::int64_t total) {
    // A total of 0 reads as 0.00% instead of dividing by zero. 300 of 400 gives 75, shown as
    // "75.00%".
    const float percent = total > 0 ? static_cast<float>(done) / static_cast<float>(total) * 100.f : 0.f;
    return "UPDATE " + Util::GetKMBT(done) + "B/" + Util::GetKMBT(total) + "B " + FormatN2(percent) + "%";
}

// The opening plays while the download lasts: our film first, then the opening video while the
// download still runs. The film ends when it has played and the download is done (it can be
// skipped once the download is done).
engine::Task SceneScript_First::Act_Opening() {
    auto* scenes = engine::SceneManager::Instance();
    // Loaded additively, so this scene stays and the pre-download task goes on under the film.
    auto load = scenes->LoadScene(Names::OPENING_SCENE, engine::LoadSceneMode::Additive);
    co_await engine::WaitDone(load);
    StopMusic();
    // A missing controller counts as finished; otherwise a scene without one would hold start-up
    // here.
    co_await engine::WaitUntil([] {
        const auto& opening = SceneScript_Opening::instance();
        return !opening || opening->IsFinished();
    });
    scenes->UnloadScene(Names::OPENING_SCENE);
    // Waits until the film's scene is really gone before the music and the video start.
    co_await engine::WaitUntil([scenes] { return scenes->FindScene(Names::OPENING_SCENE) == nullptr; });

    // If the download ended during the film, the video is left out and Act_Start goes on.
    if (!isPredownloading) co_return;
    const auto& main = MainManager::instance();
    PlayMusic(kLoginMusic);
    if (yPlayer && main) {
        yPlayer->GetGameObject()->SetActive(true);
        yPlayer->Play(DeploymentSettings::Current().Resolve(main->GetOpeningYoutube(0)));
        // Until the video's time moves past 0 it is still preparing, so stMagicWindow and the
        // login music stay on to cover the gap. The end of the download breaks off this wait and
        // the next one.
        co_await engine::WaitWhile([this] { return yPlayer && yPlayer->IsPlaying() && yPlayer->Time() <= 0 && isPredownloading; });
        if (stMagicWindow) stMagicWindow->SetActive(false);
        StopMusic();
        co_await engine::WaitWhile([this] { return yPlayer && yPlayer->IsPlaying() && isPredownloading; });
        // Tested again because the player object may have gone during the waits above.
        if (yPlayer) {
            yPlayer->Stop();
            yPlayer->GetGameObject()->SetActive(false);
        }
        if (stMagicWindow) stMagicWindow->SetActive(true);
    }
    // Reached with the download still running when the video was shorter or there was no player;
    // the music then fills the remaining time.
    if (isPredownloading) PlayMusic(kLoginMusic);
}

// Picks the next scene. An unfinished tutorial goes before the place last visited, and any place
// other than the town leads to the episode home.
void SceneScript_First::HandOff() {
    const auto& main = MainManager::instance();
    if (!main || !main->User || !main->User->Data || !main->Scene) return;
    auto& data = *main->User->Data;
    if (data.Episode1 && data.Episode1->IsTutorial) {
        data.Episode1->lastGameNo = 1;
        main->User->Episode1_StorySet();
        main->User->Episode1_GameSet();
        main->User->Data->Episode1->EquippedItemShield = false;
        main->User->Data->Episode1->EquippedItemMagnet = false;
        main->User->Data->Episode1->currLev = main->User->GetCurrLev();
        // Sent after the tutorial's starting values are set, so that the update includes them.
        main->Firebase->UpdateUserData();
        StopMusic();
        main->Scene->Load(SceneType::SCENE, Names::ADDRESS_EP01_GAME);
    } else if (data.lastJoind == Names::NAVI_LASTJOINED_TOWN) {
        main->Scene->Load(SceneType::SCENE, Names::TOWN);
    } else {
        main->Scene->Load(SceneType::SCENE, Names::ADDRESS_EP01_HOME);
    }
}

// Offers no retry: both callbacks quit. After it, Act_Start returns, while Act_Predownload stays
// at its wait for an address.
void SceneScript_First::ShowNetworkError() {
    if (auto gnb = GNB::instance()) {
        gnb->ShowMessageBox("Network Error",
                            "Could not connect to server. Make sure your device has a working Internet connection by checking the "
                            "network settings on your device.",
                            kConfirm, Quit, Quit);
    }
}

// The sign-in handlers call this at once, without waiting for a result; Act_Start keeps waiting
// until the login is confirmed.
void SceneScript_First::HideSignForms() {
    if (stSignForm_iOS) stSignForm_iOS->SetActive(false);
    if (stSignForm_Android) stSignForm_Android->SetActive(false);
}

void SceneScript_First::OnBtn_SignAnonymous() {
    if (const auto& main = MainManager::instance()) main->OnSingnAnonymous();
    HideSignForms();
}

void SceneScript_First::OnBtn_SignWith_Google() {
    if (const auto& main = MainManager::instance(); main && main->Firebase) main->Firebase->OnSingnWithGoogle();
    HideSignForms();
}

void SceneScript_First::OnBtn_SignWith_Facebook() {
    if (const auto& main = MainManager::instance(); main && main->Firebase) main->Firebase->OnSingnWithFacebook();
    HideSignForms();
}

void SceneScript_First::OnBtn_SignWith_Apple() {
    if (const auto& main = MainManager::instance(); main && main->Firebase) main->Firebase->OnSingnWithAppleID();
    HideSignForms();
}

void SceneScript_First::OnOpenSignForm() {
    // Cleared before the form appears, so that a flag from an earlier sign-in cannot end
    // Act_Start's wait.
    IsSocialLogined = false;
    if (stSignForm_Android) stSignForm_Android->SetActive(true);
}

void SceneScript_First::OnBtn_OpenUrl(const std::string& url) {
    const std::string address = DeploymentSettings::Current().Resolve(url);
    // The in-game web view is preferred; the system opens the address only when there is none.
    if (auto web = WebView::instance()) {
        web->OnOpenUrl(address);
        return;
    }
    engine::SystemServices::OpenUrl(address);
}

void SceneScript_First::PlayMusic(const std::string& name) {
    if (sound) sound->PlayMusic(name);
}

void SceneScript_First::StopMusic() {
    if (sound) sound->StopMusic();
}
