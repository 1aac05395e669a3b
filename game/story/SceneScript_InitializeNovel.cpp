/*
 * Brings the story engine up in a chain of coroutines that Start launches and that ends by loading
 * scene 1. The steps run strictly in turn: the remote asset address is read into
 * GameSetting::ADDRESSABLE_BASE_URL, the catalog gets its location transform, the preload keys are
 * fetched, and the engine is started. The engine may already be started from inside the download,
 * so the last step asks IsInitialized() before it starts it again. Failures on the way are logged
 * and the chain goes on.
 */
#include "game/story/SceneScript_InitializeNovel.h"

#include "game/app/DeploymentSettings.h"
#include "game/app/GameSetting.h"
#include "game/app/Names.h"

#include "engine/assets/AssetCatalog.h"
#include "engine/assets/DownloadOperation.h"
#include "engine/assets/DownloadSizeOperation.h"
#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/net/HttpClient.h"
#include "engine/novel/NovelEngine.h"
#include "engine/platform/SystemServices.h"
#include "engine/ui/Slider.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace {

constexpr float kBarScale = 0.95f;  // the download's last stretch shows as full

// The story's key stands first, so Act_Download can start the engine before the scenes behind it
// are fetched. Keep it first when adding keys.
const std::vector<std::string>& PredownloadKeys() {
    static const std::vector<std::string> keys = {Names::ADDRESS_PREDOWNLOAD_NOVEL, Names::ADDRESS_EP01_HOME,
                                                  Names::ADDRESS_EP01_GAME, Names::ADDRESS_EP01_MINIGAME_SINGING};
    return keys;
}

// The database lists a build's asset folder by its path under the backend's asset files (or as a
// whole address).
std::string AssetBaseUrl(const std::string& listed) {
    if (listed.find("://") != std::string::npos) return listed;
    // Slashes are trimmed at both ends so the join below gives exactly one: "/a/b/" becomes the
    // resolved assets address followed by "/a/b".
    std::string path = listed;
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    while (!path.empty() && path.back() == '/') path.pop_back();
    return DeploymentSettings::Current().Resolve("/assets") + "/" + path;
}

} // namespace

void SceneScript_InitializeNovel::Fields(engine::FieldVisitor& v) {
    v.Field("iOS_AddressableVersion", iOS_AddressableVersion);
    v.Field("Android_AddressableVersion", Android_AddressableVersion);
    v.Field("slider", slider);
    v.Field("baseUrlAttempts", baseUrlAttempts);
    v.Field("baseUrlRetrySeconds", baseUrlRetrySeconds);
}

void SceneScript_InitializeNovel::Awake() {
    engine::SystemServices::SetKeepAwake(true);
    ShowBar(false);
}

void SceneScript_InitializeNovel::Start() { StartTask(Act_Initialize()); }

void SceneScript_InitializeNovel::ShowBar(bool shown) {
    if (slider) slider->GetGameObject()->SetActive(shown);
}

// An exception from the engine ends here as a log line, so the calling coroutine goes on. Whether
// the start worked is read from IsInitialized(), not from this task.
engine::Task SceneScript_InitializeNovel::InitializeNovel() {
    try {
        co_await engine::novel::NovelEngine::Get().Initialize();
    } catch (const std::exception& e) {
        engine::Log::Error("the story engine did not start: {}", e.what());
    }
}

engine::Task SceneScript_InitializeNovel::Act_Initialize() {
    co_await Act_ReadBaseUrl();
    if (!GameSetting::ADDRESSABLE_BASE_URL.empty()) {
        // Set before Act_Download, so the size query and the downloads already run with the
        // transform in place.
        if (auto* catalog = engine::AssetCatalog::Instance()) catalog->SetLocationTransform(GameSetting::ChangeAddressableBaseUrl);
        co_await Act_Download();
    } else {
        // What the cache holds still serves; the engine comes up without the download.
        engine::Log::Error("the remote asset address could not be read; going on with the cached assets");
    }
    auto& novel = engine::novel::NovelEngine::Get();
    // Act_Download starts the engine itself when nothing needs fetching or once the story's key
    // has arrived. This call covers the paths where it did not, such as a failed size query.
    if (!novel.IsInitialized()) co_await InitializeNovel();
    co_await engine::WaitUntil([&novel] { return novel.IsInitialized(); });
    engine::SceneManager::Instance()->LoadScene(1);
}

engine::Task SceneScript_InitializeNovel::Act_ReadBaseUrl() {
    const std::string url = DeploymentSettings::Current().DatabaseBaseUrl() + "/AddressBaseUrl/Android/" +
                            std::to_string(Android_AddressableVersion) + ".json";
    // An address that is already set skips the request altogether, and a good answer ends the
    // loop. With the default 3 attempts and 3 seconds there are at most two pauses, 6 seconds in
    // all, besides the requests themselves.
    for (int attempt = 0; attempt < baseUrlAttempts && GameSetting::ADDRESSABLE_BASE_URL.empty(); ++attempt) {
        if (attempt > 0) co_await engine::WaitRealSeconds(baseUrlRetrySeconds);
        auto request = engine::HttpClient::Shared().Get(url);
        co_await engine::WaitDone(request);
        if (!request->Succeeded()) {
            engine::Log::Warn("remote asset address: {} failed ({})", url,
                              request->IsTransportError() ? request->ErrorText() : "status " + std::to_string(request->StatusCode()));
            continue;
        }
        // Parsing runs with exceptions off: malformed text gives a discarded value, which is not a
        // string and so lands in the warning below, and the next attempt follows.
        const auto body = nlohmann::json::parse(request->Text(), nullptr, false);
        if (body.is_string() && !body.get<std::string>().empty()) GameSetting::ADDRESSABLE_BASE_URL = AssetBaseUrl(body.get<std::string>());
        else engine::Log::Warn("remote asset address: {} gave no address", url);
    }
}

engine::Task SceneScript_InitializeNovel::Act_Download() {
    auto* catalog = engine::AssetCatalog::Instance();
    if (!catalog) co_return;
    auto size = catalog->GetDownloadSize(PredownloadKeys());
    co_await engine::WaitDone(size);
    if (!size->Succeeded()) {
        engine::Log::Warn("download size: {}", size->Error());
        ShowBar(false);
        co_return;
    }
    // Zero means that all keys together need no download, so the bar is never shown and only the
    // engine start remains.
    if (size->Size() == 0) {
        co_await InitializeNovel();
        ShowBar(false);
        co_return;
    }
    ShowBar(true);
    // Keys are fetched one after another and the bar starts from zero for each. A key that fails
    // is logged and the next one is still tried.
    for (const auto& key : PredownloadKeys()) {
        if (slider) slider->SetValue(0);
        auto download = catalog->DownloadDependencies({key});
        while (!download->IsDone()) {
            const float progress = download->Progress();
            // Progress is stretched by kBarScale: 0.475 shows as 0.5, and everything from 0.95 up
            // shows as 1, so the slider value never passes 1.
            if (slider) slider->SetValue(progress < kBarScale ? progress / kBarScale : 1.f);
            co_await engine::NextFrame();
        }
        if (download->Succeeded() && key == Names::ADDRESS_PREDOWNLOAD_NOVEL) co_await InitializeNovel();
        else if (!download->Succeeded()) engine::Log::Warn("download of '{}': {}", key, download->Error());
    }
    ShowBar(false);
}
