#include "backend/server/EmbeddedServer.h"
#include "tests/backend/support/LiveBackend.h"
#include "tests/backend/support/RawConnection.h"
#include "tests/backend/support/ResidentMemory.h"
#include "tests/backend/support/SseReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace backend::test;
using nlohmann::json;

namespace {

class ServicesTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        backend = std::make_unique<LiveBackend>();
        std::filesystem::path assets = backend->Dir().Path() / "content" / "assets";
        WriteFile(assets / "catalog" / "Android" / "1" / "catalog.hash", "0123456789abcdef");
        WriteFile(backend->Dir().Path() / "outside.txt", "secret");
        std::filesystem::create_symlink(backend->Dir().Path() / "outside.txt", assets / "link.txt");
    }
    static void TearDownTestSuite() { backend.reset(); }

    static std::unique_ptr<LiveBackend> backend;
    const TestHttp& http = backend->Http();
};

std::unique_ptr<LiveBackend> ServicesTest::backend;

TEST_F(ServicesTest, SeededTreeConfigurationAndTime) {
    auto config = http.Get("/config").Json();
    EXPECT_EQ(config["active_service"], "1");
    for (const char* key : {"tos_update", "privacy_update", "base_s3_region", "opening_youtube1", "opening_youtube2",
                            "opening_youtube3"}) {
        EXPECT_TRUE(config.contains(key)) << key;
    }
    Account player = backend->SignInAnonymously();
    EXPECT_EQ(http.Get(DbTarget("ActiveState/isService", player.idToken)).body, "true");
    EXPECT_EQ(http.Get(DbTarget("GameData/NewUserInitData/hasCoins", player.idToken)).body, "100");
    EXPECT_TRUE(http.Get(DbTarget("AddressBaseUrl/Android/1", player.idToken)).Json().is_string());

    auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto utc = http.Get("/utc");
    EXPECT_EQ(utc.headers["content-type"], "text/plain");
    EXPECT_NEAR(std::stoll(utc.body), now, 5);

    EXPECT_EQ(http.Request("PATCH", "/config?auth=" + player.idToken, R"({"active_service": "0"})").status, 403);
    Account op = backend->SignInOperator();
    ASSERT_EQ(http.Request("PATCH", "/config?auth=" + op.idToken, R"({"tos_update": "v9"})").status, 200);
    EXPECT_EQ(http.Get("/config").Json()["tos_update"], "v9");
    EXPECT_EQ(http.Get("/config").Json()["active_service"], "1");
}

TEST_F(ServicesTest, AssetsWithLengthsAndRanges) {
    const std::string file = "/assets/catalog/Android/1/catalog.hash";
    auto whole = http.Get(file);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, "0123456789abcdef");
    EXPECT_EQ(whole.headers["content-length"], "16");
    EXPECT_EQ(whole.headers["accept-ranges"], "bytes");
    auto head = http.Request("HEAD", file);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers["content-length"], "16");

    // Invalid range headers are ignored (the whole file); several ranges are served whole too.
    const char* all = "0123456789abcdef";
    struct Case {
        const char* range;
        int status;
        const char* body;
        const char* contentRange;
    } cases[] = {
        {"bytes=0-3", 206, "0123", "bytes 0-3/16"},
        {"Bytes=0-3", 206, "0123", "bytes 0-3/16"},
        {"bytes=10-", 206, "abcdef", "bytes 10-15/16"},
        {"bytes=-4", 206, "cdef", "bytes 12-15/16"},
        {"bytes=-99", 206, all, "bytes 0-15/16"},
        {"bytes=14-99", 206, "ef", "bytes 14-15/16"},
        {"bytes=3-99999999999999999999999", 206, "3456789abcdef", "bytes 3-15/16"},
        {"bytes=16-20", 416, nullptr, "bytes */16"},
        {"bytes=-0", 416, nullptr, "bytes */16"},
        {"bytes=16-20, 30-", 416, nullptr, "bytes */16"},
        {"bytes=5-2", 200, all, nullptr},
        {"bytes= 0-5", 200, all, nullptr},
        {"bytes=1-1-1", 200, all, nullptr},
        {"bytes=0-x", 200, all, nullptr},
        {"bytes=+1-2", 200, all, nullptr},
        {"bytes=", 200, all, nullptr},
        {"lines=0-3", 200, all, nullptr},
        {"bytes=0-1,4-5", 200, all, nullptr},
        {"bytes=0-1, 16-20", 200, all, nullptr},
    };
    for (const auto& c : cases) {
        auto reply = http.Request("GET", file, "", {{"Range", c.range}});
        EXPECT_EQ(reply.status, c.status) << c.range;
        if (c.body) {
            EXPECT_EQ(reply.body, c.body) << c.range;
        }
        EXPECT_EQ(reply.headers["content-range"], c.contentRange ? c.contentRange : "") << c.range;
    }
    EXPECT_EQ(http.Request("GET", file, "", {{"Range", "bytes=0-3"}, {"If-Range", "\"v1\""}}).body, all);
    auto headWithRange = http.Request("HEAD", file, "", {{"Range", "bytes=0-3"}});
    EXPECT_EQ(headWithRange.status, 200);
    EXPECT_EQ(headWithRange.headers["content-length"], "16");
    for (const char* escape : {"/assets/../settings.json", "/assets/%2e%2e/settings.json", "/assets/..%2fsettings.json",
                               "/assets/catalog/../../db.sqlite.key", "/assets/link.txt", "/assets/.hidden",
                               "/assets/catalog", "/assets/missing.png", "/assets/a%00b"}) {
        auto reply = http.Get(escape);
        EXPECT_EQ(reply.status, 404) << escape;
        EXPECT_EQ(reply.body.find("secret"), std::string::npos) << escape;
    }
}

// Answers used to hold the whole file: 20 readers that never read a 64 MiB asset took 1.3 GiB.
TEST(AssetStreamingTest, ReadersThatStallHoldLittleMemoryAndReadersGetEveryByte) {
    LiveBackend backend;
    constexpr std::size_t kSize = 64 * 1024 * 1024;
    std::string content(kSize, '\0');
    for (std::size_t i = 0; i < kSize; ++i) content[i] = static_cast<char>((i * 131 + i / 4096) % 251);
    WriteFile(backend.Dir().Path() / "content" / "assets" / "film.mp4", content);
    ASSERT_EQ(backend.Http().Get("/assets/film.mp4").body.size(), kSize);  // warms the server up

    long before = ResidentKilobytes(backend.Process().Pid());
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 20; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(backend.Http()));
        stalled.back()->Send("GET /assets/film.mp4 HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    long grown = ResidentKilobytes(backend.Process().Pid()) - before;
    EXPECT_LT(grown, 256 * 1024) << "the server grew by " << grown << " KB";

    auto whole = backend.Http().Get("/assets/film.mp4");
    EXPECT_TRUE(whole.body == content);
    auto part = backend.Http().Request("GET", "/assets/film.mp4", "", {{"Range", "bytes=40000000-40199999"}});
    EXPECT_EQ(part.status, 206);
    EXPECT_TRUE(part.body == content.substr(40000000, 200000));
}

TEST_F(ServicesTest, BugReportsAreCheckedAndKeptForOperators) {
    const std::string method = std::string("/bot") + LiveBackend::kBotToken + "/sendMessage";
    const TestHttp::Headers form = {{"Content-Type", "application/x-www-form-urlencoded"}};
    std::string body = std::string("chat_id=") + LiveBackend::kChatId + "&text=%7B%22message%22%3A%22stage+missing%22%7D";
    auto sent = http.Request("POST", method, body, form);
    ASSERT_EQ(sent.status, 200) << sent.body;
    EXPECT_EQ(sent.Json()["ok"], true);
    std::string id = sent.Json()["result"]["message_id"];

    Account op = backend->SignInOperator();
    auto report = http.Get(DbTarget("reports/bugs/" + id, op.idToken)).Json();
    EXPECT_EQ(report["text"], R"({"message":"stage missing"})");
    EXPECT_EQ(report["chat_id"], LiveBackend::kChatId);
    Account player = backend->SignInAnonymously();
    EXPECT_EQ(http.Get(DbTarget("reports/bugs", player.idToken)).status, 403);

    EXPECT_EQ(http.Request("POST", "/bot123:wrong/sendMessage", body, form).status, 404);
    EXPECT_EQ(http.Request("POST", method, "chat_id=-1&text=x", form).status, 400);
    EXPECT_EQ(http.Request("POST", method, std::string("chat_id=") + LiveBackend::kChatId, form).status, 400);
}

TEST_F(ServicesTest, UnknownEndpointsAndHelp) {
    EXPECT_EQ(http.Get("/nothing").ErrorCode(), "not-found");
    EXPECT_EQ(http.Request("DELETE", "/utc").status, 405);
    std::string help;
    EXPECT_EQ(ServerProcess::Run({"--help"}, &help), 0);
    EXPECT_NE(help.find("--listen"), std::string::npos);
    EXPECT_NE(help.find("add-operator"), std::string::npos);
    EXPECT_NE(ServerProcess::Run({"--listen", "127.0.0.1:0"}), 0);  // no store
}

TEST(StartUpTest, ErrorsNameTheFileAtFault) {
    TempFolder dir;
    std::string store = "sqlite:" + dir.File("db.sqlite");
    WriteFile(dir.File("garbage.sqlite"), std::string(4096, 'g'));
    WriteFile(dir.File("bad-rule.json"), R"({"rules": {".read": "auth =="}})");
    WriteFile(dir.File("bad-shape.json"), R"({"rules": {"a": 5}})");
    WriteFile(dir.File("bad-type.json"), R"({"threads": "four"})");
    WriteFile(dir.File("negative.json"), R"({"max_connections": -1})");
    struct Case {
        std::vector<std::string> arguments;
        std::string file;
    } cases[] = {
        {{"--store", "sqlite:" + dir.File("garbage.sqlite")}, dir.File("garbage.sqlite")},
        {{"--store", store, "--rules", dir.File("bad-rule.json")}, dir.File("bad-rule.json")},
        {{"--store", store, "--rules", dir.File("bad-shape.json")}, dir.File("bad-shape.json")},
        {{"--store", store, "--config", dir.File("bad-type.json")}, dir.File("bad-type.json")},
        {{"--store", store, "--config", dir.File("negative.json")}, dir.File("negative.json")},
    };
    for (auto& c : cases) {
        c.arguments.insert(c.arguments.begin(), {"--listen", "127.0.0.1:0"});
        std::string output;
        EXPECT_EQ(ServerProcess::Run(c.arguments, &output), 1) << c.file;
        EXPECT_NE(output.find(c.file), std::string::npos) << output;
    }
}

TEST(SeedingTest, SeedsFillOnlyWhatIsAbsent) {
    LiveBackend backend;
    Account op = backend.SignInOperator();
    ASSERT_EQ(backend.Http().Put(DbTarget("ActiveState/isService", op.idToken), false).status, 200);
    ASSERT_EQ(backend.Http().Put(DbTarget("config/active_service", op.idToken), "0").status, 200);
    ASSERT_EQ(backend.Http().Delete(DbTarget("GameData", op.idToken)).status, 200);
    EXPECT_EQ(backend.Stop(), 0);
    WriteFile(backend.Dir().Path() / "content" / "backend" / "config-defaults.json",
              R"({"active_service": "1", "new_key": "fresh"})");
    backend.Restart();
    EXPECT_EQ(backend.Http().Get(DbTarget("ActiveState/isService", op.idToken)).body, "false");
    auto config = backend.Http().Get("/config").Json();
    EXPECT_EQ(config["active_service"], "0");
    EXPECT_EQ(config["new_key"], "fresh");
    EXPECT_EQ(backend.Http().Get(DbTarget("GameData/NewUserInitData/hasCoins", op.idToken)).body, "100");
}

TEST(EmbeddedServerTest, StartsTheSameServerInProcess) {
    TempFolder dir;
    std::string content = MakeSeedFolder(dir.File("content"));
    auto server = backend::EmbeddedServer::Start(dir.File("data"), content);
    EXPECT_EQ(server->BaseUrl().rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(dir.File("data/backend.sqlite")));
    TestHttp http(server->BaseUrl());
    EXPECT_EQ(http.Get("/config").Json()["active_service"], "1");
    auto token = http.Post("/dev/providers/apple/token", {{"account", "local"}}).Json()["token"].get<std::string>();
    auto signedIn = http.Post("/auth/credential", LiveBackend::Credential("apple", token)).Json();
    ASSERT_TRUE(signedIn.contains("idToken")) << signedIn.dump();
    SseReader stream(server->BaseUrl(), DbTarget("ActiveState", signedIn["idToken"]));
    stream.Connect();
    server.reset();
    EXPECT_TRUE(stream.WaitForEnd());
}

} // namespace
