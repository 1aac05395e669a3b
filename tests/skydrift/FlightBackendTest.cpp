/*
 * Flies stage 1 with a signed-in player and checks both the outcome and the record the backend
 * holds afterwards. Every test runs once per backend kind, chosen by the parameter. SetUp walks
 * the sign-in in order, each step waiting for the one before: login, game data, user data, a first
 * write, then the flight scene. Changes travel from the local user data through the client to the
 * backend and are read back from there. Waiting mixes two clocks, since the engine's frames are
 * virtual while the backend answers in real time.
 */
#include "EmbeddedBackend.h"
#include "FlightScene.h"

#include "game/skydrift/CEnemyGroup.h"
#include "game/skydrift/CEnemyGroupManager.h"
#include "game/skydrift/RootManager.h"

#include "game/app/Ctrl_Firebase.h"
#include "game/app/DeploymentSettings.h"
#include "game/data/SkydriftItem.h"
#include "game/data/user_Episode1.h"

#include "backend/client/Client.h"
#include "backend/client/Database.h"
#include "backend/client/DatabaseReference.h"

#include "engine/platform/DataFolder.h"

#include "tests/backend/support/ServerProcess.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using namespace Skydrift;
using State = CGamePipeLineManager::eState;

// The backend a signed-in player flies against: one in this process, or a lumivale-server of its own.
class Backend {
public:
    // The settings are global, so they go back to their defaults here; otherwise the next test
    // would inherit the address of a server that has stopped.
    virtual ~Backend() { DeploymentSettings::Current() = DeploymentSettings(); }
    static std::unique_ptr<Backend> Embedded();
    static std::unique_ptr<Backend> Server();
};

// Adds nothing but lifetime: the embedded backend exists as long as this object.
class InProcess : public Backend {
    EmbeddedBackend m_backend;
};

// The folder is declared before the server because the server's options read its path. Members are
// destroyed in reverse, so the server also goes before the folder that holds its store.
class OwnServer : public Backend {
public:
    // The address can be published once the server member is built, because it comes from the
    // server.
    OwnServer() : m_server(Options(m_folder)) {
        DeploymentSettings settings;
        settings.backend_base_url = m_server.BaseUrl();
        DeploymentSettings::Current() = settings;
    }

private:
    static backend::test::ServerProcess::Options Options(const TempFolder& folder) {
        backend::test::ServerProcess::Options options;
        options.store = (folder.Path() / "store.sqlite").string();
        options.seed = LUMIVALE_CONTENT_DIR;
        return options;
    }
    TempFolder m_folder;
    backend::test::ServerProcess m_server;
};

// The factories are defined down here because make_unique needs both derived classes complete.
std::unique_ptr<Backend> Backend::Embedded() { return std::make_unique<InProcess>(); }
std::unique_ptr<Backend> Backend::Server() { return std::make_unique<OwnServer>(); }

// A new player signed in anonymously, past the tutorial, flies stage 1 on the downloaded game data
// and writes the record back as the run takes a shield along.
class FlightBackendTest : public ::testing::TestWithParam<const char*> {
protected:
    // The saved session is removed first so the client does not carry on as an earlier test's
    // player. The backend comes before the scene, whose managers must find the deployment settings
    // already in place.
    void SetUp() override {
        std::filesystem::remove(engine::DataFolder::Path() / backend::client::Client::kSessionFileName);
        m_backend = std::string(GetParam()) == "server" ? Backend::Server() : Backend::Embedded();
        m_scene.emplace();
        CAngel::RandomValue = [] { return 1.f; };
        // No keepsake is drawn at the clear, so the result shows without waiting for the bar's display.
        Ctrl_UserData::RandomRange = [](float, float high) { return high; };
        main = MainManager::instance();
        firebase = main->Firebase.Get();
        user = main->User.Get();
        main->OnInitialize(nullptr);
        ASSERT_TRUE(WaitFor([&] { return main->IsInitialized(); }));
        firebase->OnLogin_Anonymously();
        ASSERT_TRUE(WaitFor([&] { return firebase->IsLogged() && firebase->auth->CurrentUser(); }));
        firebase->GetDB_GameConfig();
        ASSERT_TRUE(WaitFor([&] { return main->GameData != nullptr; }));
        firebase->SetAutoChecked_Private_UserData();
        firebase->SetNewUser();
        ASSERT_TRUE(WaitFor([&] { return firebase->IsFirstLoadUserData() && user->Data; }));
        user->Data->Episode1->IsTutorial = false;
        user->Data->Episode1->EquippedItemShield = true;
        user->Episode1_GameSet();
        firebase->UpdateUserData();
        // Waits until the first write has reached the store, so that a later read of the record
        // cannot be answered from before the player was set up.
        ASSERT_TRUE(WaitForStored([](const nlohmann::json& r) { return r["Episode1"]["IsTutorial"] == false; }));
        ASSERT_TRUE(RootManager::Exists());
        ASSERT_TRUE(m_scene->Load());
    }
    // The scene goes while the backend still stands. Its destructor clears CAngel::RandomValue,
    // but RandomRange was set here and has to be cleared here.
    void TearDown() override {
        m_scene.reset();
        Ctrl_UserData::RandomRange = nullptr;
    }

    // Frames on the virtual clock while the backend answers in real time.
    bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
        // The limit is real time. A frame advances the virtual clock by 1/60 second but is
        // followed by a sleep of just 1 ms, so game time can run well ahead of the wall clock. The
        // condition gets one last check after the limit.
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            m_scene->Engine().Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    // Reads the stored record until it satisfies the condition.
    bool WaitForStored(const std::function<bool(const nlohmann::json&)>& condition) {
        auto path = "private/users/" + firebase->auth->CurrentUser()->uid;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            // Each read has its own result and lock, shared with the callback, so an answer that
            // arrives after the wait was given up still writes to living memory and cannot mix
            // with a newer read.
            auto stored = std::make_shared<std::optional<nlohmann::json>>();
            auto lock = std::make_shared<std::mutex>();
            firebase->db->Reference(path).GetValue([stored, lock](const backend::client::Result<nlohmann::json>& result) {
                std::lock_guard guard(*lock);
                *stored = result.Ok() ? result.Value() : nlohmann::json();
            });
            // The lock is held just for the look at the result and is free while the frame runs,
            // so the callback can take it.
            bool answered = WaitFor([&] {
                std::lock_guard guard(*lock);
                return stored->has_value();
            });
            std::lock_guard guard(*lock);
            // The order matters: without an answer the optional is empty and must not be
            // dereferenced.
            if (answered && condition(**stored)) return true;
        }
        return false;
    }

    // Declared before the scene so that it is destroyed after it. The raw pointers below own
    // nothing and are fetched again in each SetUp.
    std::unique_ptr<Backend> m_backend;
    std::optional<FlightScene> m_scene;
    MainManager* main = nullptr;
    Ctrl_Firebase* firebase = nullptr;
    Ctrl_UserData* user = nullptr;
};

// An item without a row counts as 0, the same as a row whose count is 0.
std::int64_t StoredCount(const nlohmann::json& record, int code) {
    for (const auto& row : record["Episode1"]["itemInventory"])
        if (row["Item"]["code"] == code) return row["Count"];
    return 0;
}

TEST_P(FlightBackendTest, TheRecordedDragPathClearsStageOneAndTheShieldTakenAlongIsStored) {
    ASSERT_EQ(m_scene->DriveFile("Stage1Clear.drive"), "");
    EXPECT_EQ(FlightScene::State(), State::SUCCESS);
    EXPECT_EQ(CEnemyGroupManager::Instance()->MakeCountAtThisStage, 3);
    // constexpr lets the lambda below use the value without capturing it.
    constexpr int shield = static_cast<int>(SkydriftItem::shield);
    EXPECT_EQ(user->GetItemCount(shield), 1);
    // The local count is right at once, but the write is still on its way, so the stored one is
    // polled.
    EXPECT_TRUE(WaitForStored([](const nlohmann::json& r) { return StoredCount(r, shield) == 1; }));
}

TEST_P(FlightBackendTest, ARunSteeredIntoAnEnemyFallsOnceTheShieldIsGone) {
    // The shield absorbs what meets her in its first half second; then the survival chance is spent.
    ASSERT_EQ(m_scene->DriveFile("SteerIntoEnemy.drive"), "");
    EXPECT_EQ(FlightScene::State(), State::FAILED);
    EXPECT_FALSE(CGameManager::Instance()->shieldEquiped);
    EXPECT_TRUE(CEnemyGroupManager::Instance()->Groups().empty());
}

// The value picks the backend in SetUp, where anything other than "server" means the embedded one.
// It also ends the test's name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, FlightBackendTest, ::testing::Values("embedded", "server"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
