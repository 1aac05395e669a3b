#pragma once

#include "BackendOperator.h"
#include "GameManagers.h"
#include "TestSupport.h"

#include "backend/client/Client.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

// The managers file loaded as the program loads it, on a real engine (virtual clock), against a real
// embedded backend of their own. Each test starts signed out, in a first scene of its own.
class LiveManagersTest : public ::testing::Test {
public:
    static void ForgetKeptSignIn() { std::filesystem::remove(engine::DataFolder::Path() / backend::client::Client::kSessionFileName); }

protected:
    void SetUp() override {
        ForgetKeptSignIn();
        m_engine.emplace();
        m_engine->Scenes().CreateScene("First");
        auto managers = GameManagers::Load();
        ASSERT_NE(managers.main, nullptr);
        main = managers.main;
        firebase = managers.firebase;
        user = managers.user;
        scene = managers.scene;
        gnb = managers.gnb;
    }

    void TearDown() override { m_engine.reset(); }

    // The record manager needs no bar; its tests run without one.
    void DropTheBar() {
        engine::GameObject::Destroy(gnb->GetGameObject());
        gnb = nullptr;
    }

    // Frames on the virtual clock while the backend answers in real time.
    bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            m_engine->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    void Initialize() {
        main->OnInitialize(nullptr);
        ASSERT_TRUE(WaitFor([&] { return main->IsInitialized(); }));
    }

    void SignInAnonymously() {
        Initialize();
        firebase->OnLogin_Anonymously();
        ASSERT_TRUE(WaitFor([&] { return firebase->IsLogged() && firebase->auth->CurrentUser(); }));
        uid = firebase->auth->CurrentUser()->uid;
    }

    void LoadGameData() {
        firebase->GetDB_GameConfig();
        ASSERT_TRUE(WaitFor([&] { return main->GameData != nullptr; }));
    }

    // Listens to the record and waits for the first delivery of a record.
    void ListenToRecord() {
        firebase->SetAutoChecked_Private_UserData();
        ASSERT_TRUE(WaitFor([&] { return firebase->IsFirstLoadUserData() && user->Data; }));
    }

    // Signed in, with the content's game data and this record stored and delivered.
    void StartWithRecord(const nlohmann::json& record) {
        SignInAnonymously();
        LoadGameData();
        ops.Set(RecordPath(), record);
        ListenToRecord();
    }

    // Writes the record and waits until the database's echo has replaced the object in memory.
    void WriteAndWaitForEcho() {
        auto written = user->Data;
        firebase->UpdateUserData();
        ASSERT_TRUE(WaitFor([&] { return user->Data && user->Data != written; }));
    }

    // Waits until the stored record satisfies the condition.
    bool WaitForStored(const std::function<bool(const nlohmann::json&)>& condition) {
        return WaitFor([&] { return condition(ops.Get(RecordPath())); });
    }

    std::string RecordPath() const { return "private/users/" + uid; }

    EmbeddedBackend backend;
    BackendOperator ops{backend};
    std::optional<engine::Engine> m_engine;
    MainManager* main = nullptr;
    Ctrl_Firebase* firebase = nullptr;
    Ctrl_UserData* user = nullptr;
    Ctrl_Scene* scene = nullptr;
    GNB* gnb = nullptr;
    std::string uid;
};
