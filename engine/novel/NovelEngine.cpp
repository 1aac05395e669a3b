/*
 * Ties the cast, scripts, variables, settings, read log and voice to one player, and keeps the
 * presentation's root object. The constructor only wires these together; Initialize reads the
 * content and builds the root, so it has to be awaited before playback. The player calls back into
 * PrepareScript to get a script's assets ready, and the voice is updated at the end of each frame.
 */
#include "engine/novel/NovelEngine.h"

#include "engine/core/Awaitables.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/novel/CommandRegistry.h"
#include "engine/novel/NovelComponents.h"
#include "engine/novel/NovelVoice.h"
#include "engine/novel/ScriptAssets.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/UiSystem.h"

#include <cctype>

namespace engine::novel {

namespace {
// Set by the constructor and cleared by the destructor of the same object.
NovelEngine* g_current = nullptr;

// A reader scope becomes part of a file name: keep letters, digits, '-' and '_' only.
std::string SafeFileName(const std::string& scope) {
    std::string name;
    for (char c : scope) name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    // An empty scope becomes \"default\", and long ones are cut to 128 characters.
    return name.empty() ? "default" : name.substr(0, 128);
}
} // namespace

NovelEngine::NovelEngine()
    : m_folder(ContentFolder::Path() / "novel"), m_voice(std::make_unique<NovelVoice>()) {
    m_scripts = std::make_unique<ScriptLibrary>(m_folder, m_cast, CommandRegistry::Instance());
    // Made after the script library, which it is handed here. The callbacks hold `this`, so they
    // rely on the player going away before the engine does.
    m_player = std::make_unique<ScriptPlayer>(ScriptPlayer::Services{
        *m_scripts, m_cast, m_variables, m_settings, m_readLog, [this] { return m_settings.voice && m_voice->IsSpeaking(); },
        [this](std::shared_ptr<const Playlist> playlist, int index) { return PrepareScript(std::move(playlist), index); }});
    g_current = this;
}

NovelEngine::~NovelEngine() {
    // The player goes first because its services use the voice and the read log; the flush then
    // comes after anything it could still record.
    m_player.reset();
    m_readLog.Flush();
    if (g_current == this) g_current = nullptr;
}

// AddSystem runs the constructor, which sets g_current, so later calls take the first branch.
NovelEngine* NovelEngine::Current() {
    if (g_current) return g_current;
    if (Engine* engine = Engine::Instance()) return &engine->AddSystem<NovelEngine>();
    return nullptr;
}

NovelEngine& NovelEngine::Get() {
    NovelEngine* novel = Current();
    if (!novel) throw std::logic_error("the novel engine needs a running engine");
    return *novel;
}

// If the cast is faulty, the exception leaves m_initialized false and a later call starts over.
// Once initialized, a call only rebuilds a missing root.
Task NovelEngine::Initialize() {
    if (!m_initialized) {
        m_cast = Cast::LoadFolder(m_folder);
        // The folder may have been changed since the constructor gave the library its first one.
        m_scripts->SetFolder(m_folder);
        m_scripts->Index();
        for (const ScriptError& problem : m_scripts->Problems()) Log::Error("novel: {}", problem.Text());
        m_settings = ReaderSettings::Read(SettingsStore::Device());
        // Keeps a scope that the host chose before initialization.
        if (m_scope.empty()) SetReaderScope("default");
    }
    if (!Root()) BuildRoot();
    if (!m_initialized) {
        // Set before the event, so that listeners already see the engine as initialized. The event
        // is raised once, not again for a rebuilt root.
        m_initialized = true;
        initializationFinished.Raise();
    }
    co_return;
}

void NovelEngine::BuildRoot() {
    if (!UiSystem::Current()) return;  // headless without presentation: playback only
    RegisterNovelComponents();
    std::vector<LoadError> errors;
    std::unique_ptr<GameObject> root = TemplateLibrary::Instance().CreateDetached("Novel/NovelRoot", &errors);
    if (!root) {
        // Logged, not thrown: Initialize still completes, Root() stays null and the next call
        // tries again.
        Log::Error("novel: the presentation could not be built:\n{}", JoinErrors(errors));
        return;
    }
    root->SetName(kRootName);
    // Awake once, so that the presentation follows the player even while it is hidden; then hidden
    // until the host shows it.
    GameObject* attached = GameObject::Attach(std::move(root));
    GameObject::DontDestroyOnLoad(attached);
    attached->SetActive(false);
    m_root = attached;
}

GameObject* NovelEngine::Root() const { return m_root.Get(); }

Task NovelEngine::PrepareScript(std::shared_ptr<const Playlist> playlist, int index) {
    // Started before the full set, so that what the script shows first is asked for first.
    PreparedAssets opening = PreparedAssets::Start(ScriptAssets::Opening(*playlist, m_cast, index));
    m_scriptAssets = PreparedAssets::Start(ScriptAssets::Of(*playlist, m_cast));
    // Merges a copy, because `opening` itself is still needed for the wait below.
    m_scriptAssets.Merge(PreparedAssets(opening));
    Engine* engine = Engine::Instance();
    if (!engine || !engine->GetOptions().loadInBackground) {
        opening.FinishAll();
        co_return;
    }
    // The reference stays valid while waiting, since `opening` lives in the coroutine's frame.
    co_await WaitUntil([&opening] { return opening.IsDone(); });
}

// Playback is stopped and the script's assets are let go before the extra tasks run one after
// another; empty entries are skipped. A frame passes even when there are none.
Task NovelEngine::ResetState(std::vector<std::function<Task()>> extraTasks) {
    m_voice->Stop();
    m_player->Reset();
    m_scriptAssets = PreparedAssets();
    for (auto& make : extraTasks) {
        if (make) co_await make();
    }
    co_await NextFrame();
}

void NovelEngine::SetSettings(const ReaderSettings& settings) {
    m_settings = settings;
    // Switching the voice off also cuts the line being spoken.
    if (!m_settings.voice) m_voice->Stop();
    m_settings.Write(SettingsStore::Device());
}

void NovelEngine::SetReaderScope(const std::string& scope) {
    if (scope == m_scope) return;
    m_scope = scope;
    // Scope `player 1` gives the file read-player_1.json.
    m_readLog.Open(DataFolder::Path() / "novel" / ("read-" + SafeFileName(scope) + ".json"));
}

void NovelEngine::OnFrameEnd() { m_voice->Update(); }

} // namespace engine::novel
