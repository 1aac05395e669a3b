// Bug reports reach the backend's receiver with the device's and the account's details, never a token.
#include "BackendOperator.h"
#include "GameManagers.h"

#include "game/app/DeploymentSettings.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

constexpr const char* kBotToken = "123456789:report-bot-secret-abcdefghijklmnopqrs";
constexpr const char* kChatId = "-100200300";

TEST(BugReportTest, AReportCarriesTheAccountAndDeviceButNoTokenAndReachesTheReceiver) {
    EmbeddedBackend backend(kBotToken, kChatId);
    BackendOperator ops(backend);
    // The game gets the same token and chat as the backend, so the stored report can be checked
    // for both: the chat id must be there, the token must not.
    DeploymentSettings::Current().bot_token = kBotToken;
    DeploymentSettings::Current().bot_chat_id = kChatId;
    engine::Engine engine;
    engine.Scenes().CreateScene("First");
    auto managers = GameManagers::Load();
    ASSERT_NE(managers.main, nullptr);
    // Runs frames until the condition holds or ten seconds pass; the initialisation, the sign-in
    // and the sending below are all waited for this way.
    auto frameUntil = [&](const std::function<bool()>& condition) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10); std::chrono::steady_clock::now() < end;) {
            if (condition()) return true;
            engine.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    };
    managers.main->OnInitialize(nullptr);
    ASSERT_TRUE(frameUntil([&] { return managers.main->IsInitialized(); }));
    managers.firebase->OnLogin_Anonymously();
    ASSERT_TRUE(frameUntil([&] { return managers.firebase->IsLogged() && managers.firebase->user; }));

    managers.main->SendBugreport({{"stageNo", 3}}, "Stage screen missing");
    // Declared outside the lambda so that the copy which met the condition can be examined
    // afterwards; stored refers into it.
    nlohmann::json reports;
    ASSERT_TRUE(frameUntil([&] {
        reports = ops.Get("reports/bugs");
        return reports.is_object() && !reports.empty();
    }));
    const auto& stored = reports.begin().value();
    EXPECT_EQ(stored["chat_id"], kChatId);
    const std::string text = stored["text"];
    // The text field is itself a JSON document inside a string, so it is parsed again. The raw
    // text is kept for the token searches at the end, which thus cover every field of the report.
    const auto report = nlohmann::json::parse(text);
    EXPECT_EQ(report["message"], "Stage screen missing");
    EXPECT_EQ(report["stageNo"], 3);
    EXPECT_EQ(report["userInfo"]["uid"], managers.firebase->user->uid);
    EXPECT_EQ(report["userInfo"]["isAnonymous"], true);
    EXPECT_TRUE(report["userInfo"]["providers"].is_array());
    for (const char* key : {"identifier", "platform", "version", "addressableVersion", "addressableBaseUrl", "systemLanguage",
                            "deviceModel", "deviceName", "deviceType", "systemMemorySize", "operatingSystem", "operatingSystemFamily"})
        EXPECT_TRUE(report.contains(key)) << key;
    EXPECT_TRUE(report["platform"].is_number() && report["deviceType"].is_number());
    const auto idToken = managers.firebase->auth->IdToken(false);
    // An empty token would be found at position 0 of any text, so the search below means something
    // only when there is a token.
    ASSERT_TRUE(idToken.Ok() && !idToken.Value().empty());
    EXPECT_EQ(text.find(idToken.Value()), std::string::npos) << "the account's token is not in the report";
    EXPECT_EQ(text.find(kBotToken), std::string::npos);
}

} // namespace
