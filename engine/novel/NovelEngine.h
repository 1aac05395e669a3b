#pragma once

#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"
#include "engine/core/PreparedAssets.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/novel/Cast.h"
#include "engine/novel/ReadLog.h"
#include "engine/novel/ReaderSettings.h"
#include "engine/novel/ScriptLibrary.h"
#include "engine/novel/ScriptPlayer.h"
#include "engine/novel/Variables.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::novel {

class NovelVoice;

// The visual-novel engine of a running Engine: the cast, the scripts, one shared player, the
// reader's settings and read state, and the root object that carries the whole presentation (a
// canvas over the game's scene, from the template Novel/NovelRoot). It survives scene changes.
class NovelEngine : public EngineSystem {
public:
    // The name of the root object, for code that looks for it.
    static constexpr const char* kRootName = "NovelRuntime";

    NovelEngine();
    ~NovelEngine() override;

    // The running engine's novel engine, added to it on first use; null without a running engine.
    static NovelEngine* Current();
    static NovelEngine& Get();

    // Reads the cast and the script index and builds the root (hidden). Awaitable; throws
    // ScriptLoadError when the cast file is faulty. Again after the root was destroyed, it builds a new one.
    Task Initialize();
    bool IsInitialized() const { return m_initialized; }
    Event<> initializationFinished;

    // The root of the presentation; null before Initialize (or once destroyed).
    GameObject* Root() const;
    ScriptPlayer& Player() { return *m_player; }
    ScriptLibrary& Scripts() { return *m_scripts; }
    const Cast& GetCast() const { return m_cast; }
    Variables& GetVariables() { return m_variables; }
    NovelVoice& Voice() { return *m_voice; }

    // Stops playback and returns the engine to its first state (no script, stage, music, history or
    // variables), then runs the extra tasks in order. Awaitable.
    Task ResetState(std::vector<std::function<Task()>> extraTasks = {});

    const ReaderSettings& Settings() const { return m_settings; }
    // Takes the reader's new settings and keeps them in the settings store.
    void SetSettings(const ReaderSettings& settings);
    // Keeps what has been read under this id (the game's player) from now on.
    void SetReaderScope(const std::string& scope);
    ReadLog& GetReadLog() { return m_readLog; }
    // The game's music and effects switches (0..1) scale the story's music and sounds.
    void SetVolumes(float music, float effects) {
        m_musicVolume = music;
        m_effectsVolume = effects;
    }
    float MusicVolume() const { return m_musicVolume; }
    float EffectsVolume() const { return m_effectsVolume; }

    // Where cast.json and the scripts are; by default the content folder's novel/.
    void SetFolder(std::filesystem::path folder) { m_folder = std::move(folder); }
    const std::filesystem::path& Folder() const { return m_folder; }

    void OnFrameEnd() override;

private:
    void BuildRoot();
    // Starts making the script's pictures and sounds, and waits for those it shows first.
    Task PrepareScript(std::shared_ptr<const Playlist> playlist, int index);

    std::filesystem::path m_folder;
    Cast m_cast;
    Variables m_variables;
    ReaderSettings m_settings;
    ReadLog m_readLog;
    std::unique_ptr<NovelVoice> m_voice;
    std::unique_ptr<ScriptLibrary> m_scripts;
    std::unique_ptr<ScriptPlayer> m_player;
    Ref<GameObject> m_root;
    PreparedAssets m_scriptAssets;  // of the script loaded last, kept while it plays
    std::string m_scope;
    bool m_initialized = false;
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
};

} // namespace engine::novel
