#pragma once

#include "game/app/RegisterGameComponents.h"
#include "game/story/DragGuide.h"
#include "game/story/MapManager.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TempFolder.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TaskScheduler.h"
#include "engine/input/InputSystem.h"
#include "engine/novel/CommandRegistry.h"
#include "engine/novel/NovelEngine.h"
#include "engine/novel/ScriptParser.h"
#include "engine/platform/DataFolder.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Presentation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace story_test {

// The story scene's command host and gesture guide exactly as the story scene has them (its
// "Manager" and "GuideCanvas" roots), on the real engine and presentation (headless, 1920x1080, so
// screen pixels are design pixels with y flipped), with the novel engine over the game's content.
class StoryHostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DataFolder::SetPath(folder.Path() / "data");
        engine::ContentFolder::SetPath(LUMIVALE_CONTENT_DIR);
        engine.AddSystem<engine::TweenSystem>();
        engine.AddSystem<engine::AnimationSystem>();
        engine.AddSystem<engine::AudioSystem>(engine::AudioSystem::Output::None);
        engine::PresentationOptions options;
        options.contentDirectory = LUMIVALE_CONTENT_DIR;
        std::string error;
        ASSERT_TRUE(engine::InstallPresentation(engine, options, error)) << error;
        RegisterGameComponents();

        std::ifstream in(std::string(LUMIVALE_CONTENT_DIR) + "/scenes/Story.json");
        nlohmann::json story = nlohmann::json::parse(in);
        nlohmann::json host = {{"roots", nlohmann::json::array()}};
        for (const auto& root : story["roots"])
            if (root["name"] == "Manager" || root["name"] == "GuideCanvas" || root["name"] == "MainCamera") host["roots"].push_back(root);
        const auto file = folder.Path() / "StoryHost.json";
        std::ofstream(file) << host.dump();
        engine.Scenes().Registry().RegisterFile("StoryHost", file);
        ASSERT_NE(engine.Scenes().LoadSceneNow("StoryHost"), nullptr);
        mapManager = MapManager::Find();
        ASSERT_NE(mapManager, nullptr);
        guide = mapManager->dragGuide.Get();
        ASSERT_NE(guide, nullptr);

        novel = &engine::novel::NovelEngine::Get();
        Await(novel->Initialize());
        novel->Root()->SetActive(true);
    }

    // Runs a task to its end on the engine's frames.
    void Await(engine::Task task, int maxFrames = 600) { ASSERT_TRUE(RunTaskToEnd(engine, std::move(task), maxFrames)); }

    // Plays a script given as text from its first line.
    void Play(const std::string& text) {
        novel->Player().Play(
            engine::novel::ScriptParser(novel->GetCast(), engine::novel::CommandRegistry::Instance()).Parse(text, "t", "t.novel"), 0);
        engine.RunFrames(2);
    }

    engine::InputInjector& Input() { return engine::InputSystem::Current()->Injector(); }
    // Design pixels (top-left origin) to screen pixels (bottom-left origin) of the 1920x1080 screen.
    static engine::Vec2 Screen(float x, float y) { return {x, 1080 - y}; }
    bool GuideShown() const { return guide->GetGameObject()->ActiveSelf(); }
    // How often the script was resumed past a gesture (the scripts count it).
    int Resumed() { return static_cast<int>(novel->GetVariables().Get("resumed").AsNumber()); }

    TempFolder folder;
    engine::Engine engine;
    LogCapture log;
    MapManager* mapManager = nullptr;
    DragGuide* guide = nullptr;
    engine::novel::NovelEngine* novel = nullptr;
};

// A gesture command, then a script that counts each time it is resumed.
inline std::string CountingScript(const std::string& command) {
    return command + "\n@stop\n@set resumed += 1\n@stop\n@set resumed += 1\n@stop\n";
}

} // namespace story_test
