// The record editor and the item-list composer, played by their automation scripts in the game
// program against a real lumivale-server with an operator account and three players, and against the
// program's embedded backend.
#include "game/data/ItemCommonInventoryInfo.h"
#include "game/data/user_DataInfo.h"
#include "tests/backend/support/Eventually.h"
#include "tests/backend/support/ServerProcess.h"
#include "tests/backend/support/WriteFile.h"
#include "tests/game/BackendOperator.h"
#include "tests/game/LiveManagersTest.h"
#include "tests/support/TempFolder.h"

#include "backend/client/Client.h"
#include "backend/server/OperatorAccounts.h"
#include "backend/store/StoreFactory.h"

#include "engine/core/Json.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <map>
#include <sstream>

using backend::client::Client;
using backend::client::User;
using backend::test::ChildProcess;
using backend::test::Eventually;
using backend::test::ServerProcess;
using nlohmann::json;

namespace {

constexpr const char* kOperatorEmail = "ops@lumivale.test";
constexpr const char* kOperatorPassword = "calm lavender skies";

template <typename T, typename Call>
backend::client::Result<T> Wait(Call call) {
    return BackendOperator::Wait<T>(call);
}

// A player of the game: its own client, signed in anonymously, with a record and a connection mark.
struct Player {
    std::unique_ptr<Client> client;
    std::string uid;

    Player(const std::string& baseUrl, const json& record) : client(std::make_unique<Client>(Client::Options{baseUrl, ""})) {
        auto user = Wait<User>([&](auto done) { client->GetAuth().SignInAnonymously(done); });
        if (!user.Ok()) throw std::runtime_error("player sign-in failed: " + user.Error().message);
        uid = user.Value().uid;
        auto& db = client->GetDatabase();
        auto mark = db.Reference("public/users/" + uid + "/connected");
        if (!Wait<json>([&](auto done) { db.Reference("private/users/" + uid).SetValue(record, done); }).Ok() ||
            !Wait<backend::client::Nothing>([&](auto done) { mark.OnDisconnectSetValue(false, done); }).Ok() ||
            !Wait<json>([&](auto done) { mark.SetValue(true, done); }).Ok())
            throw std::runtime_error("player setup failed");
    }

    backend::client::Result<json> Read(const std::string& path) const {
        return Wait<json>([&](auto done) { client->GetDatabase().Reference(path).GetValue(done); });
    }
};

json PlayerRecord(std::int64_t coins) {
    json record = json::parse(R"({
      "lastEpisode": 1, "currEpisode": 1, "lastJoind": "ep1home", "fullchargeEnergy": "",
      "noConsum": ["featured_starter_pack"],
      "hasCoins": 0, "cashCoins": 20, "hasSilver": 0, "currEnergy": 24, "maxEnergy": 30,
      "Episode1": {"currExp": 120, "currLev": 2, "lastArea": 0, "lastGameNo": 3, "IsTutorial": false,
                   "openStory": [{"id": "EP01001", "opened": true}]}
    })");
    record["hasCoins"] = coins;
    return record;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the script tests/admin/<name> in the game program on `scene`, its {{NAME}}s replaced, with
// `data` as its data folder; on the backend at `backendUrl`, or on its embedded one when that is empty.
void Drive(const std::string& scene, const std::string& name, std::map<std::string, std::string> values,
           const std::filesystem::path& data, const std::string& backendUrl) {
    values["EMAIL"] = kOperatorEmail;
    values["PASSWORD"] = kOperatorPassword;
    values.try_emplace("SHOTS", LUMIVALE_ADMIN_SHOTS);
    std::string script = ReadText(std::filesystem::path(LUMIVALE_ADMIN_SCRIPTS) / name);
    for (const auto& [key, value] : values) {
        std::string mark = "{{" + key + "}}";
        for (auto at = script.find(mark); at != std::string::npos; at = script.find(mark, at + value.size()))
            script.replace(at, mark.size(), value);
    }
    std::filesystem::create_directories(data);
    std::filesystem::path file = data.parent_path() / name;
    backend::test::WriteFile(file, script);
    std::vector<std::string> arguments{LUMIVALE_GAME_BINARY, "--headless", "--window", "1920x1080", "--scene", scene,
                                       "--data-dir", data.string(), "--drive", file.string()};
    if (!backendUrl.empty()) arguments.insert(arguments.end(), {"--backend", backendUrl});
    ChildProcess game(arguments);
    while (game.ReadLine(std::chrono::seconds(280))) {
    }
    int status = game.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << name << " failed; the program's log:\n" << ReadText(data / "lumivale.log");
}

// The list the composer logged last, in its plain form and as the quoted text it copies.
struct ComposedCode {
    std::string plain, quoted;
};

ComposedCode ReadComposedCode(const std::filesystem::path& data) {
    ComposedCode code;
    std::istringstream log(ReadText(data / "lumivale.log"));
    for (std::string line; std::getline(log, line);) {
        if (auto start = line.find("] [{"); start != std::string::npos) code.plain = line.substr(start + 2);
        if (auto start = line.find("] \"[{"); start != std::string::npos) code.quoted = line.substr(start + 2);
    }
    return code;
}

// The store of the game's embedded backend in a data folder, opened before the game starts.
std::unique_ptr<backend::Store> EmbeddedStore(const std::filesystem::path& data) {
    std::filesystem::create_directories(data / "backend");
    return backend::StoreFactory::Open("sqlite:" + (data / "backend" / "backend.sqlite").string());
}

class AdminToolsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<TempFolder>();
        std::string store = folder->File("backend.sqlite");
        backend::test::WriteFile(folder->Path() / "operator-password", kOperatorPassword);
        std::string output;
        ASSERT_EQ(ServerProcess::Run({"add-operator", "--store", "sqlite:" + store, "--email", kOperatorEmail, "--password-file",
                                      folder->File("operator-password")},
                                     &output),
                  0)
            << output;
        ServerProcess::Options options;
        options.store = store;
        options.seed = LUMIVALE_CONTENT_DIR;
        server = std::make_unique<ServerProcess>(options);
        for (const char* name : {"a", "b", "gone"}) players[name] = std::make_unique<Player>(server->BaseUrl(), PlayerRecord(500));
        // The third player leaves: the server marks it disconnected.
        std::string gone = players["gone"]->uid;
        players.erase("gone");
        ops = std::make_unique<Client>(Client::Options{server->BaseUrl(), ""});
        ASSERT_TRUE(Wait<User>([&](auto done) {
                        ops->GetAuth().SignInWithCredential(
                            backend::client::Auth::PasswordCredential(kOperatorEmail, kOperatorPassword), done);
                    }).Ok());
        ASSERT_TRUE(Eventually([&] { return OperatorRead("public/users/" + gone + "/connected") == false; }));
        goneUid = gone;
    }
    static void TearDownTestSuite() {
        ops.reset();
        players.clear();
        server.reset();
        folder.reset();
    }

    static json OperatorRead(const std::string& path) {
        auto read = Wait<json>([&](auto done) { ops->GetDatabase().Reference(path).GetValue(done); });
        return read.Ok() ? read.Value() : json("read failed: " + read.Error().message);
    }

    // Runs a script against this suite's server; the program's data folder, for its log.
    std::filesystem::path Drive(const std::string& scene, const std::string& name) {
        std::filesystem::path data = folder->Path() / (name + ".run") / "data";
        ::Drive(scene, name, {{"A", players["a"]->uid}, {"B", players["b"]->uid}}, data, server->BaseUrl());
        return data;
    }

    static inline std::unique_ptr<TempFolder> folder;
    static inline std::unique_ptr<ServerProcess> server;
    static inline std::map<std::string, std::unique_ptr<Player>> players;
    static inline std::unique_ptr<Client> ops;
    static inline std::string goneUid;
};

} // namespace

// The operator signs in (a wrong password first), sees the two connected players, and edits a
// number and a nested list of one record; the player reads the change with every type kept.
TEST_F(AdminToolsTest, RecordEditorEditsARecordThatThePlayerReadsBackWithItsTypes) {
    auto data = Drive("Admin", "records.drive");
    std::string players = ReadText(std::filesystem::path(LUMIVALE_ADMIN_SHOTS) / "admin-players.txt");
    EXPECT_NE(players.find(this->players["a"]->uid), std::string::npos);
    EXPECT_NE(players.find(this->players["b"]->uid), std::string::npos);
    EXPECT_EQ(players.find(goneUid), std::string::npos) << "a disconnected player is listed";

    auto read = this->players["a"]->Read("private/users/" + this->players["a"]->uid);
    ASSERT_TRUE(read.Ok()) << read.Error().message;
    json expected = PlayerRecord(750);
    expected["Episode1"]["openStory"].push_back({{"id", "EP01002"}, {"opened", false}});
    EXPECT_EQ(read.Value(), expected);
    EXPECT_TRUE(read.Value()["hasCoins"].is_number_integer());
    EXPECT_TRUE(read.Value()["Episode1"]["openStory"][1]["opened"].is_boolean());
    user_DataInfo record;
    auto report = engine::Json::Read(read.Value(), record);
    EXPECT_TRUE(report.Ok()) << report.Text();
    EXPECT_EQ(record.hasCoins, 750);
    ASSERT_TRUE(record.Episode1 && record.Episode1->openStory);
    EXPECT_EQ(record.Episode1->openStory->size(), 2u);
}

// A value that does not fit its type is refused by name, and nothing of the record is written.
TEST_F(AdminToolsTest, RecordEditorRefusesAnInvalidNumberAndWritesNothing) {
    Drive("Admin", "refused.drive");
    EXPECT_EQ(OperatorRead("private/users/" + players["b"]->uid), PlayerRecord(500));
}

// A player's account gets none of what the record editor reads and writes: the server's rules refuse it.
TEST_F(AdminToolsTest, APlayerAccountIsRefusedWhatTheRecordEditorDoes) {
    auto& db = players["a"]->client->GetDatabase();
    auto listed = Wait<json>([&](auto done) { db.Reference("public/users").GetChildrenEqualTo("connected", true, done); });
    auto other = Wait<json>([&](auto done) { db.Reference("private/users/" + players["b"]->uid).GetValue(done); });
    auto written = Wait<json>([&](auto done) { db.Reference("private/users/" + players["b"]->uid).SetValue(PlayerRecord(1), done); });
    for (const auto* result : {&listed, &other, &written}) {
        ASSERT_FALSE(result->Ok());
        EXPECT_EQ(result->Error().code, "permission-denied");
    }
    EXPECT_EQ(OperatorRead("private/users/" + players["b"]->uid)["hasCoins"], 500);
}

// The composer needs an operator; it composes a random range and fixed counts into an item list.
TEST_F(AdminToolsTest, ComposerMakesAnItemListOfARandomRangeAndFixedCounts) {
    auto data = Drive("InGameItems", "composer.drive");
    ComposedCode code = ReadComposedCode(data);
    ASSERT_FALSE(code.plain.empty()) << "the composed list was not logged";
    EXPECT_EQ(json::parse(code.quoted), code.plain) << "the quoted form is a JSON text holding the list";
    std::string plain = code.plain;
    std::vector<ItemCommonInventoryInfo> items;
    auto report = engine::Json::Parse(plain, items);
    ASSERT_TRUE(report.Ok()) << report.Text();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ((json{items[0].Item.code, items[0].Count, items[0].range_min, items[0].range_max}), (json{0, 1, 10, 500}));
    EXPECT_EQ((json{items[1].Item.subCode, items[1].Count}), (json{"Ep01_Col0_Bell", 2}));
    EXPECT_EQ((json{items[2].Item.subCode, items[2].Count}), (json{"Ep01_Dress001_T2", 1}));
}

// The record editor on the game's embedded backend: what an operator does there reaches its store.
TEST(AdminToolsEmbeddedTest, RecordEditorWritesARecordOfTheEmbeddedBackend) {
    TempFolder run;
    const std::filesystem::path data = run.Path() / "data";
    const std::string uid = "Kq3vT9pLm2XwZ8rB5nY7cD4fH6jA", path = "private/users/" + std::string(uid);
    {
        auto store = EmbeddedStore(data);
        backend::OperatorAccounts::Add(*store, kOperatorEmail, kOperatorPassword);
        store->Write({{path, PlayerRecord(500)},
                      {"public/users/" + uid + "/connected", true},
                      {"public/users/Zz9offline0000000000000000000/connected", false}});
    }
    Drive("Admin", "embedded-records.drive", {{"A", uid}}, data, "");

    json expected = PlayerRecord(500);
    expected["cashCoins"] = 45;
    json stored = EmbeddedStore(data)->Read(path);
    EXPECT_EQ(stored, expected);
    EXPECT_TRUE(stored["cashCoins"].is_number_integer());
}

// The composer on the embedded backend; the list it makes, pasted as a shop product's itemJson, is
// granted by the record operations as composed.
class ComposedListTest : public LiveManagersTest {};

TEST_F(ComposedListTest, TheComposedItemJsonIsGrantedByAddItem) {
    TempFolder run;
    const std::filesystem::path data = run.Path() / "data";
    backend::OperatorAccounts::Add(*EmbeddedStore(data), kOperatorEmail, kOperatorPassword);
    Drive("InGameItems", "composer.drive", {{"SHOTS", std::string(LUMIVALE_ADMIN_SHOTS) + "/embedded"}}, data, "");
    ComposedCode code = ReadComposedCode(data);
    ASSERT_FALSE(code.quoted.empty()) << "the composed list was not logged";
    std::string itemJson = json::parse(code.quoted).get<std::string>();

    StartWithRecord({{"hasCoins", 100}, {"Episode1", {{"currExp", 0}, {"itemInventory", json::array()}}}});
    user->AddItem(itemJson);

    std::int64_t coins = user->Data->hasCoins.Get();
    EXPECT_GE(coins, 110);
    EXPECT_LE(coins, 600);
    std::map<std::string, std::int64_t> held;
    for (const auto& row : *user->Data->Episode1->itemInventory) held[row.Item.subCode] = row.Count;
    EXPECT_EQ(held, (std::map<std::string, std::int64_t>{{"Ep01_Col0_Bell", 2}, {"Ep01_Dress001_T2", 1}}));
    EXPECT_TRUE(WaitForStored([&](const json& stored) { return stored["hasCoins"] == coins; })) << "the grant was written";
}
