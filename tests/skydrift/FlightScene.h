#pragma once

#include "game/app/Ctrl_Scene.h"
#include "game/app/MainManager.h"
#include "game/app/Names.h"
#include "game/app/PersistentManagers.h"
#include "game/app/RegisterGameComponents.h"
#include "game/data/Ctrl_UserData.h"
#include "game/data/GameDataDocument.h"
#include "game/skydrift/CAngel.h"
#include "game/skydrift/CDataManager.h"
#include "game/skydrift/CGameManager.h"
#include "game/skydrift/CGamePipeLineManager.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/DriverScript.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Presentation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

// The flight scene as the program runs it: the real engine on its virtual clock with the offscreen
// presentation (so touches go through the same hit tests), the managers file, and the scene itself.
class FlightScene {
public:
    explicit FlightScene(int width = 1920, int height = 1080) : m_engine(engine::Engine::Options{true, 1.f / 60.f}) {
        m_engine.AddSystem<engine::PhysicsSystem>();
        m_engine.AddSystem<engine::AnimationSystem>();
        m_engine.AddSystem<engine::TweenSystem>();
        RegisterGameComponents();
        engine::PresentationOptions options;
        options.width = width;
        options.height = height;
        options.contentDirectory = engine::ContentFolder::Path().string();
        std::string error;
        m_presented = engine::InstallPresentation(m_engine, options, error);
        EXPECT_TRUE(m_presented) << error;
        EXPECT_TRUE(PersistentManagers::Load());
        // The run's state machine lives as long as the program: a test starts it afresh.
        Skydrift::CGamePipeLineManager::Instance().m_CurState = Skydrift::CGamePipeLineManager::eState::NONE;
    }
    ~FlightScene() {
        engine::Time::SetTimeScale(1);
        Skydrift::CAngel::RandomValue = nullptr;
        Skydrift::CDataManager::SetCurStage(1);
    }

    engine::Engine& Engine() { return m_engine; }
    bool Load() { return m_presented && m_engine.Scenes().LoadSceneNow(Names::ADDRESS_EP01_GAME) != nullptr; }

    // Runs a driver script (steps as in a .drive file) to its end; empty when every step passed.
    std::string Drive(const std::string& script, int maxFrames = 60 * 240) {
        std::vector<engine::DriverStep> steps;
        std::string error;
        if (!engine::DriverScript::Parse(script, steps, error)) return error;
        auto& driver = m_engine.AddSystem<engine::AutomationDriver>(std::move(steps), "flight");
        if (!m_engine.RunUntil([&] { return driver.Finished(); }, maxFrames)) return "the script did not finish: " + driver.CurrentStep();
        return driver.Failure();
    }
    static std::string DrivePath(const std::string& name) { return (std::filesystem::path(LUMIVALE_SKYDRIFT_DRIVES) / name).string(); }
    std::string DriveFile(const std::string& name, int maxFrames = 60 * 240) {
        std::vector<engine::DriverStep> steps;
        std::string error;
        if (!engine::DriverScript::Load(DrivePath(name), steps, error)) return error;
        auto& driver = m_engine.AddSystem<engine::AutomationDriver>(std::move(steps), name);
        if (!m_engine.RunUntil([&] { return driver.Finished(); }, maxFrames)) return "the script did not finish: " + driver.CurrentStep();
        return driver.Failure();
    }

    // Runs frames until the run reaches `state`; false when it does not within `seconds`.
    bool RunUntilState(Skydrift::CGamePipeLineManager::eState state, float seconds = 90) {
        return m_engine.RunUntil([&] { return State() == state; }, static_cast<int>(seconds * 60));
    }
    void RunSeconds(float seconds) { m_engine.RunFrames(static_cast<int>(seconds * 60 + 0.5f)); }
    // Writes the next frame to `file`, its folder made; true once it is written.
    bool Screenshot(const std::string& file) {
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        bool written = false;
        engine::RenderSystem::Current()->RequestScreenshot(file, [&](bool ok, const std::string&) { written = ok; });
        RunSeconds(0.05f);
        return written;
    }

    // The game data of content/gamedata and a new player's record made from its template, out of
    // the tutorial: change them, then Install them before Load.
    static nlohmann::json GameData() {
        std::ifstream in(engine::ContentFolder::Path() / "gamedata" / "GameData.json");
        return nlohmann::json::parse(in);
    }
    static nlohmann::json NewPlayer(const nlohmann::json& gameData) {
        nlohmann::json record = gameData["NewUserInitData"];
        record["Episode1"]["IsTutorial"] = false;
        record["Episode1"]["skydriftStage"] = nlohmann::json::array();
        for (const auto& row : gameData["Config_Episode1"]["SkydriftStage"])
            record["Episode1"]["skydriftStage"].push_back({{"no", row["no"]}, {"ChallengeExp", 0}, {"unlocked", row["no"] == 1}});
        return record;
    }
    // Gives the root manager game data and a player record, as after sign-in.
    static void Install(const nlohmann::json& gameData, const nlohmann::json& record) {
        MainManager* main = MainManager::instance();
        ASSERT_NE(main, nullptr);
        main->GameData = GameDataDocument::Read(gameData);
        ASSERT_NE(main->GameData, nullptr);
        ASSERT_TRUE(main->User->SetUserData(record));
    }

    static Skydrift::CGamePipeLineManager::eState State() { return Skydrift::CGamePipeLineManager::Instance().m_CurState; }

private:
    engine::Engine m_engine;
    bool m_presented = false;
};
