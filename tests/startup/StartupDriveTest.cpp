// The start-up as a player meets it: the game program plays the scripts of this folder against a real
// lumivale-server (whose catalogue it downloads into a fresh data folder) and against its embedded
// backend (everything cached), and the records it leaves behind are read back.
#include "tests/backend/support/ServerProcess.h"
#include "tests/backend/support/WriteFile.h"
#include "tests/game/BackendOperator.h"
#include "tests/support/TempFolder.h"

#include "backend/client/Client.h"
#include "backend/store/StoreFactory.h"

#include "engine/assets/CatalogPublisher.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <sstream>

using backend::client::Client;
using backend::client::User;
using backend::test::ChildProcess;
using backend::test::ServerProcess;
using nlohmann::json;

namespace {

// The same pair is used twice: to add the operator to the store and to sign in as that operator.
// The two uses have to agree.
constexpr const char* kOperatorEmail = "ops@lumivale.test";
constexpr const char* kOperatorPassword = "quiet evening meadow";

// A file that cannot be opened gives an empty text and no error, so a missing log does not hide
// the failure being reported.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs tests/startup/<name> in the game program with `data` as its data folder, on the backend at
// `backendUrl` (its embedded one when empty); true when every step passed.
bool Drive(const std::string& name, const std::filesystem::path& data, const std::string& backendUrl) {
    std::string script = ReadText(std::filesystem::path(LUMIVALE_STARTUP_SCRIPTS) / name);
    const std::string mark = "{{SHOTS}}", shots = LUMIVALE_STARTUP_SHOTS;
    // The search goes on behind the text just put in, so a folder name that held the mark itself
    // could not make the loop endless.
    for (auto at = script.find(mark); at != std::string::npos; at = script.find(mark, at + shots.size()))
        script.replace(at, mark.size(), shots);
    // Also makes the parent folder, which the script is written into next.
    std::filesystem::create_directories(data);
    // The script lies beside the data folder and not in it. For `new/data` and `new-player.drive`
    // that gives `new/data-new-player.drive`, so two scripts run on one data folder do not
    // overwrite each other, and the program still finds a fresh folder untouched.
    const std::filesystem::path file = data.parent_path() / (data.filename().string() + "-" + name);
    backend::test::WriteFile(file, script);
    std::vector<std::string> arguments{LUMIVALE_GAME_BINARY, "--headless", "--window", "1920x1080",
                                       "--data-dir", data.string(), "--drive", file.string()};
    if (!backendUrl.empty()) arguments.insert(arguments.end(), {"--backend", backendUrl});
    ChildProcess game(arguments);
    // Reads and drops the output until no further line comes. The 280 seconds are the limit for
    // one line, not for the whole run.
    while (game.ReadLine(std::chrono::seconds(280))) {
    }
    const int status = game.Wait();
    // The exit status has a meaning only after a normal exit, so a program ended by a signal
    // counts as failed.
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Records the failure with the program's log and still returns, so the caller decides whether
    // to stop.
    EXPECT_TRUE(passed) << name << " failed; the program's log:\n" << ReadText(data / "lumivale.log");
    return passed;
}

// What the hand-off of a new player into the flight tutorial leaves in the record.
void ExpectTutorialRecord(const json& record) {
    // An assertion that fails here leaves only this helper. The calling test is marked as failed
    // but goes on.
    ASSERT_TRUE(record.is_object()) << record.dump();
    const json& episode = record["Episode1"];
    EXPECT_EQ(episode["IsTutorial"], true);
    EXPECT_EQ(episode["lastGameNo"], 1) << "stage 1 is selected";
    EXPECT_EQ(episode["EquippedItemShield"], false);
    EXPECT_EQ(episode["EquippedItemMagnet"], false);
    for (const char* list : {"itemInventory", "skydriftStage"}) {
        // operator[] on a const json needs the key to exist, so contains has to be asked first.
        ASSERT_TRUE(episode.contains(list) && episode[list].is_array()) << list;
        EXPECT_FALSE(episode[list].empty()) << list << " is filled";
    }
    // No chapter is open yet: an empty list, which the database keeps as no value.
    EXPECT_TRUE(!episode.contains("openStory") || episode["openStory"].is_array());
}

// The tests share one server, its store and one operator client, while each plays from a data
// folder of its own. Player records pile up on the server from test to test, so a test compares
// the records before and after its run and does not count on a total.
class StartupDriveTest : public testing::Test {
protected:
    // The order matters: the folder holds everything else, the operator is written into the store
    // before the server opens it, and the catalogue is published before the server is told to
    // serve it. The sign-in comes last, since it needs a running server.
    static void SetUpTestSuite() {
        folder = std::make_unique<TempFolder>();
        const std::string store = folder->File("backend.sqlite");
        backend::test::WriteFile(folder->Path() / "operator-password", kOperatorPassword);
        std::string output;
        ASSERT_EQ(ServerProcess::Run({"add-operator", "--store", "sqlite:" + store, "--email", kOperatorEmail, "--password-file",
                                      folder->File("operator-password")},
                                     &output),
                  0)
            << output;
        // The catalogue a deployment publishes, served as the server's assets.
        const std::string assets = (folder->Path() / "assets").string();
        engine::CatalogPublisher::Publish(LUMIVALE_CONTENT_DIR, assets);
        ServerProcess::Options options;
        options.store = store;
        // The same content folder feeds both the server's data and the published catalogue, so the
        // two belong together.
        options.seed = LUMIVALE_CONTENT_DIR;
        options.assets = assets;
        server = std::make_unique<ServerProcess>(options);
        ops = std::make_unique<Client>(Client::Options{server->BaseUrl(), ""});
        // Wait turns the callback into a result, so a refused sign-in ends the set-up here and not
        // in some later read.
        ASSERT_TRUE(BackendOperator::Wait<User>([&](auto done) {
                        ops->GetAuth().SignInWithCredential(backend::client::Auth::PasswordCredential(kOperatorEmail, kOperatorPassword),
                                                            done);
                    }).Ok());
    }
    // Taken down in reverse: the client goes while its server still runs, and the server stops
    // before the folder with its store is deleted.
    static void TearDownTestSuite() {
        ops.reset();
        server.reset();
        folder.reset();
    }

    static json Read(const std::string& path) {
        auto read = BackendOperator::Wait<json>([&](auto done) { ops->GetDatabase().Reference(path).GetValue(done); });
        // A failed read comes back as a JSON string with the reason. It is no object, so is_object
        // checks fail on it and a dump shows the reason.
        return read.Ok() ? read.Value() : json("read failed: " + read.Error().message);
    }
    static void Write(const std::string& path, const json& value) {
        // A failed write marks the test but returns to it, since the assertion only leaves this
        // method.
        ASSERT_TRUE(BackendOperator::Wait<json>([&](auto done) { ops->GetDatabase().Reference(path).SetValue(value, done); }).Ok());
    }

    // The records of every player on the server, by uid.
    static json Records() { return Read("private/users"); }

    // The extra `data` level gives each test a parent folder, where Drive puts its scripts.
    std::filesystem::path Data(const std::string& name) { return folder->Path() / name / "data"; }

    // Static, because the suite's set-up and tear-down run without a test object.
    static inline std::unique_ptr<TempFolder> folder;
    static inline std::unique_ptr<ServerProcess> server;
    static inline std::unique_ptr<Client> ops;
};

} // namespace

TEST_F(StartupDriveTest, ANewPlayerDownloadsAcceptsTheTermsPlaysAsGuestAndGoesToTheFlightTutorial) {
    // May be no object at all when there is no player yet, which the comparisons below count as
    // zero records.
    const json before = Records();
    ASSERT_TRUE(Drive("new-player.drive", Data("new"), server->BaseUrl()));
    const json after = Records();
    ASSERT_TRUE(after.is_object());
    ASSERT_EQ(after.size(), (before.is_object() ? before.size() : 0) + 1) << "one new record";
    // Only the uid that was not there before is checked. Other players may have been changed by
    // the tests that left them.
    for (const auto& [uid, record] : after.items())
        if (!before.is_object() || !before.contains(uid)) ExpectTutorialRecord(record);
}

TEST_F(StartupDriveTest, ANewPlayerOnTheEmbeddedBackendHasNothingToDownload) {
    const auto data = Data("embedded");
    ASSERT_TRUE(Drive("new-player-cached.drive", data, ""));
    // Opened after the program has ended, from the store it keeps inside its own data folder.
    auto store = backend::StoreFactory::Open("sqlite:" + (data / "backend" / "backend.sqlite").string());
    ASSERT_NE(store, nullptr);
    const json records = store->Read("private/users");
    // The folder is this test's own, so the single record has to be the new player's. No
    // comparison with an earlier state is needed.
    ASSERT_TRUE(records.is_object() && records.size() == 1) << records.dump();
    ExpectTutorialRecord(records.begin().value());
}

TEST_F(StartupDriveTest, AGuestPastTheTutorialReturnsToTheTownAndGoesOnToTheEpisodeHome) {
    const auto data = Data("town");
    const json before = Records();
    ASSERT_TRUE(Drive("new-player.drive", data, server->BaseUrl()));
    std::string uid;
    const json after = Records();
    // The program does not tell its uid, so it is found as the one key that was missing before the
    // run.
    for (const auto& [id, record] : after.items())
        if (!before.is_object() || !before.contains(id)) uid = id;
    ASSERT_FALSE(uid.empty());
    // The tutorial flown, the town visited last.
    Write("private/users/" + uid + "/Episode1/IsTutorial", false);
    // Where the player was last decides where the next start leads: `town` here, and `ep1home` in
    // the test with the embedded backend.
    Write("private/users/" + uid + "/lastJoind", "town");
    // The same data folder again, so the program comes back as the guest it made in the first run.
    EXPECT_TRUE(Drive("guest-to-town.drive", data, server->BaseUrl()));
    EXPECT_EQ(Read("private/users/" + uid + "/lastJoind"), "town");
    // Still one more than before the first run. A second sign-up would make it two.
    EXPECT_EQ(Records().size(), (before.is_object() ? before.size() : 0) + 1) << "the guest kept its account: " << Records().dump();
}

TEST_F(StartupDriveTest, AGuestPastTheTutorialOnTheEmbeddedBackendReturnsToTheEpisodeHome) {
    const auto data = Data("home");
    ASSERT_TRUE(Drive("new-player-cached.drive", data, ""));
    {
        // This store lives in a block of its own, so it is closed before the program opens the
        // same database file again.
        auto store = backend::StoreFactory::Open("sqlite:" + (data / "backend" / "backend.sqlite").string());
        const json records = store->Read("private/users");
        ASSERT_TRUE(records.is_object() && records.size() == 1);
        const std::string path = "private/users/" + records.begin().key();
        // Both values go in with one call, so the record is never left with just one of them.
        store->Write({{path + "/Episode1/IsTutorial", false}, {path + "/lastJoind", "ep1home"}});
    }
    EXPECT_TRUE(Drive("guest-to-home.drive", data, ""));
    auto store = backend::StoreFactory::Open("sqlite:" + (data / "backend" / "backend.sqlite").string());
    EXPECT_EQ(store->Read("private/users").size(), 1u) << "the guest kept its account: " << store->Read("private/users").dump();
}

TEST_F(StartupDriveTest, AReturningSocialPlayerWithAcceptedTermsGoesStraightToTheHandOff) {
    // One folder for both runs: the second start has to find the sign-in and the accepted terms
    // that the first one left there.
    const auto data = Data("social");
    ASSERT_TRUE(Drive("social-sign-in.drive", data, server->BaseUrl()));
    EXPECT_TRUE(Drive("returning.drive", data, server->BaseUrl()));
}

TEST_F(StartupDriveTest, AReturningGuestSeesTheSignInFormAgain) {
    const auto data = Data("guest");
    ASSERT_TRUE(Drive("new-player.drive", data, server->BaseUrl()));
    // Unlike the social player, this guest is still in the tutorial, and the second script expects
    // the form, not the hand-off.
    EXPECT_TRUE(Drive("anonymous-returning.drive", data, server->BaseUrl()));
}

// The tests below change the server's switches; each test binary's run has a server of its own.
TEST_F(StartupDriveTest, AChangedPrivacyPolicyShowsTheTermsAgain) {
    const auto data = Data("privacy");
    ASSERT_TRUE(Drive("new-player.drive", data, server->BaseUrl()));
    // Kept so that it can be put back, because the server is shared with the other tests.
    const json privacy = Read("config/privacy_update");
    Write("config/privacy_update", "2025-06-01");
    // An EXPECT and not an ASSERT: after a failed run the value still has to be restored below.
    EXPECT_TRUE(Drive("terms-again.drive", data, server->BaseUrl()));
    Write("config/privacy_update", privacy);
}

TEST_F(StartupDriveTest, TheServiceSwitchOffShowsUnderMaintenance) {
    // The text `0` switches the service off and `1` switches it on again. Left off, it would also
    // stop the players of later tests.
    Write("config/active_service", "0");
    EXPECT_TRUE(Drive("maintenance.drive", Data("maintenance"), server->BaseUrl()));
    Write("config/active_service", "1");
}

TEST_F(StartupDriveTest, AnUnlistedBuildVersionShowsVersionNotSupported) {
    // The whole listing is saved although only one entry is taken out, so one write puts
    // everything back.
    const json listed = Read("AddressBaseUrl");
    // Writing null takes the entry out of the listing, which leaves this build unlisted.
    Write("AddressBaseUrl/Android/1", nullptr);
    EXPECT_TRUE(Drive("version.drive", Data("version"), server->BaseUrl()));
    Write("AddressBaseUrl", listed);
}

TEST_F(StartupDriveTest, GameDataThatNeverComesOffersARetryInsteadOfWaitingForEver) {
    const json gameData = Read("GameData");
    // Takes the whole tree away, so the program's wait for the data can only end through its own
    // limit.
    Write("GameData", nullptr);
    EXPECT_TRUE(Drive("no-game-data.drive", Data("no-game-data"), server->BaseUrl()));
    Write("GameData", gameData);
}

// An address is given, so Drive passes it on. An empty one would start the embedded backend, which
// does answer.
TEST_F(StartupDriveTest, AnUnreachableBackendShowsNetworkError) {
    // A port that was just free: nothing answers there.
    EXPECT_TRUE(Drive("network.drive", Data("network"), "http://127.0.0.1:9"));
}
