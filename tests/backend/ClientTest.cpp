/*
 * Tests the client library against live servers: sign-in and its kept file, linking, database
 * references and listeners, queries, disconnect actions, remote configuration and behaviour
 * without a server. The library answers through callbacks, so one helper turns a call into a
 * blocking result and another gathers listener deliveries under a mutex for polling. Most tests
 * share a server process but have a data folder each. Tests that change server settings or kill
 * the server start their own.
 */
#include "backend/client/Client.h"
#include "tests/backend/support/Eventually.h"
#include "tests/backend/support/LiveBackend.h"
#include "tests/backend/support/SseReader.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

using namespace backend::test;
using backend::client::Client;
using backend::client::ClientError;
using backend::client::Result;
using backend::client::User;
using nlohmann::json;

namespace {

// Runs an asynchronous call and waits for its callback.
template <typename T, typename Call>
Result<T> Await(Call call) {
    // The promise is shared with the callback, so a callback that arrives after the timeout still
    // has a valid promise to set. A promise takes one value only, so the call must report once.
    auto promise = std::make_shared<std::promise<Result<T>>>();
    auto future = promise->get_future();
    call([promise](const Result<T>& result) { promise->set_value(result); });
    // Giving up after 20 seconds as an ordinary failure lets the test fail on its Ok() check
    // instead of hanging.
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        return Result<T>::Failure({0, "timeout", "no callback"});
    }
    return future.get();
}

// Collects a listener's deliveries for the test thread.
struct Deliveries {
    std::mutex mutex;
    std::vector<json> values;
    std::optional<ClientError> error;

    auto OnValue() {
        return [this](const json& value) {
            std::lock_guard lock(mutex);
            values.push_back(value);
        };
    }
    auto OnError() {
        return [this](const ClientError& e) {
            std::lock_guard lock(mutex);
            error = e;
        };
    }
    // Counts all deliveries equal to the value since the start, in any order. To see null a second
    // time a test asks for times = 2, as the first one still counts. The lock is taken anew for
    // each poll, so deliveries can come in between.
    bool Saw(const json& value, std::size_t times = 1) {
        return Eventually([&] {
            std::lock_guard lock(mutex);
            return static_cast<std::size_t>(std::count(values.begin(), values.end(), value)) >= times;
        });
    }
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return values.size();
    }
};

// Server and operator account are made once for the suite; the data folder is new for each test,
// so no kept sign-in leaks into the next.
class ClientTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        backend = std::make_unique<LiveBackend>();
        op = backend->SignInOperator();
    }
    static void TearDownTestSuite() { backend.reset(); }

    // Every client made in a test uses the same folder, so a second one finds the sign-in the
    // first one kept, as after a restart of the game.
    std::unique_ptr<Client> MakeClient() { return std::make_unique<Client>(Client::Options{backend->BaseUrl(), data.Path().string()}); }
    // Reads over plain HTTP with operator rights, so the answer is the server's state, independent
    // of the client being tested.
    json OperatorRead(const std::string& path) {
        return backend->Http().Get(DbTarget(path, op.idToken)).Json();
    }
    // Two calls in a row: fetch a development token, then sign in with it or link it to the
    // current account. A failed token request is passed on as the result, so the caller sees its
    // error.
    Result<User> SignInDev(Client& client, const std::string& provider, const std::string& account, bool link = false) {
        auto token = Await<std::string>([&](auto done) { client.GetAuth().DevProviderToken(provider, account, done); });
        if (!token.Ok()) return Result<User>::Failure(token.Error());
        json credential = LiveBackend::Credential(provider, token.Value());
        return Await<User>([&](auto done) {
            if (link) {
                client.GetAuth().LinkWithCredential(credential, done);
            } else {
                client.GetAuth().SignInWithCredential(credential, done);
            }
        });
    }

    static std::unique_ptr<LiveBackend> backend;
    static Account op;
    TempFolder data;
};

std::unique_ptr<LiveBackend> ClientTest::backend;
Account ClientTest::op;

// The blocks matter: the first client is destroyed before the second one opens the same folder.
TEST_F(ClientTest, SignInIsKeptAcrossRestartsUntilSignOut) {
    std::string uid;
    {
        auto client = MakeClient();
        std::mutex mutex;
        std::vector<std::optional<User>> states;
        client->GetAuth().AddStateListener([&](const std::optional<User>& user) {
            std::lock_guard lock(mutex);
            states.push_back(user);
        });
        auto signedIn = Await<User>([&](auto done) { client->GetAuth().SignInAnonymously(done); });
        ASSERT_TRUE(signedIn.Ok()) << signedIn.Error().message;
        uid = signedIn.Value().uid;
        EXPECT_TRUE(signedIn.Value().isAnonymous);
        ASSERT_TRUE(Eventually([&] {
            std::lock_guard lock(mutex);
            // The listener is called at once with the present state, nobody, and then with the
            // user: exactly two calls, in that order.
            return states.size() == 2 && !states[0] && states[1] && states[1]->uid == uid;
        }));
    }
    {
        auto restarted = MakeClient();
        ASSERT_TRUE(restarted->GetAuth().CurrentUser());
        EXPECT_EQ(restarted->GetAuth().CurrentUser()->uid, uid);
        // Its kept refresh token still works: it can write its record.
        auto written = Await<json>([&](auto done) {
            restarted->GetDatabase().Reference("private/users/" + uid + "/hasCoins").SetValue(3, done);
        });
        EXPECT_TRUE(written.Ok()) << written.Error().message;
        Await<backend::client::Nothing>([&](auto done) { restarted->GetAuth().SignOut(done); });
        EXPECT_FALSE(restarted->GetAuth().CurrentUser());
    }
    // Signing out has to remove the file too, or the next start would bring the account back.
    EXPECT_FALSE(MakeClient()->GetAuth().CurrentUser());
    EXPECT_FALSE(std::filesystem::exists(data.Path() / Client::kSessionFileName));
}

// Wrong-typed fields in the kept sign-in used to make the client's constructor throw.
TEST_F(ClientTest, ADamagedSignInFileIsSetAsideAndMeansNobodyIsSignedIn) {
    std::string base = backend->BaseUrl();
    json user = {{"uid", "u1"}, {"isAnonymous", true}};
    // Apart from the first two texts, which are no JSON object at all, each has one fault in an
    // otherwise good file: a wrong type, an empty refresh token or a missing user. So no fault can
    // hide behind another.
    const std::string damaged[] = {
        "{not json",
        "[1, 2]",
        json{{"baseUrl", 5}, {"refreshToken", "r"}, {"user", user}}.dump(),
        json{{"baseUrl", base}, {"refreshToken", 7}, {"user", user}}.dump(),
        json{{"baseUrl", base}, {"refreshToken", ""}, {"user", user}}.dump(),
        json{{"baseUrl", base}, {"refreshToken", "r"}, {"user", "u1"}}.dump(),
        json{{"baseUrl", base}, {"refreshToken", "r"}, {"user", {{"uid", 3}}}}.dump(),
        json{{"baseUrl", base}, {"refreshToken", "r"}}.dump(),
    };
    std::filesystem::path file = data.Path() / Client::kSessionFileName;
    for (const auto& text : damaged) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the client reads it.
        std::ofstream(file) << text;
        // Capturing starts before the client is made, because the file is read, and the warning
        // logged, during construction.
        LogCapture log;
        auto client = MakeClient();
        EXPECT_FALSE(client->GetAuth().CurrentUser()) << text;
        // The file is renamed rather than deleted, so its content can still be inspected and the
        // next start doesn't trip over it again.
        EXPECT_FALSE(std::filesystem::exists(file)) << text;
        EXPECT_TRUE(std::filesystem::exists(file.string() + ".damaged")) << text;
        EXPECT_TRUE(log.Has(spdlog::level::warn, file.string())) << text;
    }

    // Wrong-typed account fields in an otherwise sound file keep their defaults.
    std::ofstream(file) << json{{"baseUrl", base}, {"refreshToken", "r"}, {"user", {{"uid", "u1"}, {"isAnonymous", "no"}}}}.dump();
    // "no" is no boolean, so isAnonymous stays true, its default, while the sound uid is taken
    // over.
    auto kept = MakeClient()->GetAuth().CurrentUser();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->uid, "u1");
    EXPECT_TRUE(kept->isAnonymous);

    // This client starts with the kept user u1. A new sign-in replaces it in the file by the time
    // the callback runs, as a further client already reads the new uid.
    auto client = MakeClient();
    auto signedIn = Await<User>([&](auto done) { client->GetAuth().SignInAnonymously(done); });
    ASSERT_TRUE(signedIn.Ok()) << signedIn.Error().message;
    EXPECT_EQ(MakeClient()->GetAuth().CurrentUser()->uid, signedIn.Value().uid);
}

// A listener refused for the account's stream limit waits and tries again instead of ending.
TEST(ClientStreamLimitTest, AListenerOverTheStreamLimitStartsOnceThereIsRoom) {
    LiveBackend backend(json{{"max_streams_per_account", 1}});
    TempFolder data;
    Client client(Client::Options{backend.BaseUrl(), data.Path().string()});
    auto signedIn = Await<User>([&](auto done) { client.GetAuth().SignInAnonymously(done); });
    ASSERT_TRUE(signedIn.Ok());
    std::string record = "private/users/" + signedIn.Value().uid;
    // Takes up the account's only stream with the client's own ID token, so that the listener
    // below has to be refused.
    auto holder = std::make_unique<SseReader>(backend.BaseUrl(), DbTarget(record, client.GetAuth().IdToken().Value()));
    ASSERT_EQ(holder->Status(), 200);

    Deliveries seen;
    client.GetDatabase().Reference(record).Listen(seen.OnValue(), seen.OnError());
    // Gives the listener time to connect and be turned away; without the pause, a count of 0 would
    // prove nothing.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(seen.Count(), 0u);
    holder.reset();
    // Nothing was ever written to the record, so its first delivery is null. It arrives only once
    // the holder's stream is closed.
    EXPECT_TRUE(seen.Saw(nullptr));
    std::lock_guard lock(seen.mutex);
    EXPECT_FALSE(seen.error) << seen.error->message;
}

TEST_F(ClientTest, LinkingKeepsTheUidAndReportsAccountsInUse) {
    auto client = MakeClient();
    auto anonymous = Await<User>([&](auto done) { client->GetAuth().SignInAnonymously(done); });
    ASSERT_TRUE(anonymous.Ok());
    auto linked = SignInDev(*client, "playgames", "kira", true);
    ASSERT_TRUE(linked.Ok()) << linked.Error().message;
    EXPECT_EQ(linked.Value().uid, anonymous.Value().uid);
    EXPECT_FALSE(client->GetAuth().CurrentUser()->isAnonymous);
    EXPECT_EQ(client->GetAuth().CurrentUser()->providers, std::vector<std::string>{"playgames"});

    // It starts with the first client's kept sign-in, as the folder is shared, so it signs in
    // anonymously first to get a uid of its own.
    auto other = MakeClient();
    ASSERT_TRUE(Await<User>([&](auto done) { other->GetAuth().SignInAnonymously(done); }).Ok());
    auto refused = SignInDev(*other, "playgames", "kira", true);
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Error().code, "credential-already-in-use");
    EXPECT_FALSE(refused.Error().message.empty());
    // The refused link leaves the second client on its anonymous account; only the plain sign-in
    // below moves it to the uid that owns kira.
    EXPECT_TRUE(other->GetAuth().CurrentUser()->isAnonymous);

    auto again = SignInDev(*other, "playgames", "kira");
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again.Value().uid, anonymous.Value().uid);
}

TEST_F(ClientTest, ReferencesReadWritePushAndListen) {
    auto client = MakeClient();
    auto user = Await<User>([&](auto done) { client->GetAuth().SignInAnonymously(done); });
    ASSERT_TRUE(user.Ok());
    auto& db = client->GetDatabase();
    auto record = db.Reference("private/users").Child(user.Value().uid);
    // Child takes a path of several segments, while Key gives just the last one.
    EXPECT_EQ(record.Child("Episode1/lastArea").Path(), "private/users/" + user.Value().uid + "/Episode1/lastArea");
    EXPECT_EQ(record.Key(), user.Value().uid);

    Deliveries seen;
    int listener = record.Listen(seen.OnValue(), seen.OnError());
    // A new listener first gets the current value, null for an empty record. Waiting for it makes
    // sure the later writes arrive as separate deliveries.
    ASSERT_TRUE(seen.Saw(nullptr));

    auto set = Await<json>([&](auto done) {
        record.SetValue({{"hasCoins", 1}, {"stamp", backend::client::DatabaseReference::ServerTimestamp()}}, done);
    });
    ASSERT_TRUE(set.Ok()) << set.Error().message;
    // The placeholder is replaced on the server, and the reply holds the stored value, so the
    // resulting integer can be used to check the delivery.
    EXPECT_TRUE(set.Value()["stamp"].is_number_integer());
    ASSERT_TRUE(seen.Saw({{"hasCoins", 1}, {"stamp", set.Value()["stamp"]}}));
    // An update merges: hasCoins becomes 2, stamp stays, and the key "Episode1/lastArea" is taken
    // as a path, giving {"Episode1": {"lastArea": 3}}.
    ASSERT_TRUE(Await<json>([&](auto done) { record.UpdateChildren({{"hasCoins", 2}, {"Episode1/lastArea", 3}}, done); }).Ok());
    ASSERT_TRUE(seen.Saw({{"hasCoins", 2}, {"stamp", set.Value()["stamp"]}, {"Episode1", {{"lastArea", 3}}}}));
    auto read = Await<json>([&](auto done) { record.Child("Episode1").GetValue(done); });
    EXPECT_EQ(read.Value(), (json{{"lastArea", 3}}));

    auto id = Await<std::string>([&](auto done) {
        db.Reference("log/users/" + user.Value().uid + "/2025/1/1/0/0").Push({{"action", "test"}}, done);
    });
    ASSERT_TRUE(id.Ok());
    EXPECT_EQ(id.Value().size(), 20u);

    ASSERT_TRUE(Await<backend::client::Nothing>([&](auto done) { record.RemoveValue(done); }).Ok());
    // The second null is the removal; the first came when listening began.
    ASSERT_TRUE(seen.Saw(nullptr, 2));
    record.StopListening(listener);
    // Counted after listening stopped, so the write of 5 must not raise it. The pause leaves time
    // for a stray delivery to show up.
    std::size_t count = seen.Count();
    Await<json>([&](auto done) { record.SetValue(5, done); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(seen.Count(), count);

    // A refused listener reports through its error callback.
    Deliveries refused;
    db.Reference("private/users/someone-else").Listen(refused.OnValue(), refused.OnError());
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(refused.mutex);
        return refused.error.has_value();
    }));
    EXPECT_EQ(refused.error->code, "permission-denied");
    EXPECT_EQ(refused.Count(), 0u);
}

// The connected-players query: only children whose mark is true, and only for an operator.
TEST_F(ClientTest, ChildrenEqualToQueriesForOperatorsOnly) {
    auto player = MakeClient();
    auto user = Await<User>([&](auto done) { player->GetAuth().SignInAnonymously(done); });
    ASSERT_TRUE(user.Ok());
    std::string root = "queries/" + user.Value().uid;
    auto ops = std::make_unique<Client>(Client::Options{backend->BaseUrl(), ""});
    auto signedIn = Await<User>([&](auto done) {
        ops->GetAuth().SignInWithCredential(
            backend::client::Auth::PasswordCredential(LiveBackend::kOperatorEmail, LiveBackend::kOperatorPassword), done);
    });
    ASSERT_TRUE(signedIn.Ok()) << signedIn.Error().message;
    auto node = ops->GetDatabase().Reference(root);
    json marks = {{"a", {{"connected", true}}}, {"b", {{"connected", false}}}, {"c", {{"connected", true}, {"pushToken", "t"}}}};
    ASSERT_TRUE(Await<json>([&](auto done) { node.SetValue(marks, done); }).Ok());

    auto found = Await<json>([&](auto done) { node.GetChildrenEqualTo("connected", true, done); });
    ASSERT_TRUE(found.Ok()) << found.Error().message;
    // Matching children come back whole, so c keeps its pushToken, and b is left out because its
    // mark is false.
    EXPECT_EQ(found.Value(), (json{{"a", marks["a"]}, {"c", marks["c"]}}));
    auto none = Await<json>([&](auto done) { node.GetChildrenEqualTo("connected", "yes", done); });
    // No match gives an empty object rather than null, so callers can loop over the result without
    // a check.
    EXPECT_EQ(none.Value(), json::object());

    auto refused = Await<json>([&](auto done) { player->GetDatabase().Reference(root).GetChildrenEqualTo("connected", true, done); });
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Error().code, "permission-denied");
}

TEST_F(ClientTest, OnDisconnectRunsWhenTheClientGoes) {
    auto client = MakeClient();
    auto user = Await<User>([&](auto done) { client->GetAuth().SignInAnonymously(done); });
    ASSERT_TRUE(user.Ok());
    std::string mark = "public/users/" + user.Value().uid + "/connected";
    auto ref = client->GetDatabase().Reference(mark);
    // Registered before the mark is set to true: the other way round, a client lost between the
    // two calls would stay marked as connected.
    auto registered = Await<backend::client::Nothing>([&](auto done) { ref.OnDisconnectSetValue(false, done); });
    ASSERT_TRUE(registered.Ok()) << registered.Error().message;
    ASSERT_TRUE(Await<json>([&](auto done) { ref.SetValue(true, done); }).Ok());
    EXPECT_EQ(OperatorRead(mark), true);
    client.reset();
    // The server acts after it notices the closed connection, so the change is polled for.
    EXPECT_TRUE(Eventually([&] { return OperatorRead(mark) == false; }));
}

// Values pass through two stages: Fetch brings them in, and Activate makes them readable and
// returns whether anything new took effect. Before that, an unset key reads as an empty string or
// 0.
TEST_F(ClientTest, ConfigurationFetchActivateAndCacheAge) {
    auto client = MakeClient();
    auto& config = client->GetRemoteConfig();
    EXPECT_EQ(config.GetString("active_service"), "");
    EXPECT_EQ(config.GetInt("active_service"), 0);
    ASSERT_TRUE(Await<backend::client::Nothing>([&](auto done) { config.Fetch(std::chrono::seconds(0), done); }).Ok());
    EXPECT_EQ(config.GetInt("active_service"), 0);  // fetched, not yet active
    EXPECT_TRUE(config.Activate());
    EXPECT_EQ(config.GetInt("active_service"), 1);

    ASSERT_EQ(backend->Http().Request("PATCH", "/config?auth=" + op.idToken, R"({"privacy_update": "changed"})").status, 200);
    // The age is the oldest cache the caller accepts. With one hour, the values fetched a moment
    // ago still do, so the change on the server goes unseen; with 0 seconds the server is asked
    // again.
    Await<backend::client::Nothing>([&](auto done) { config.Fetch(std::chrono::hours(1), done); });
    EXPECT_FALSE(config.Activate());  // served from the cache
    Await<backend::client::Nothing>([&](auto done) { config.Fetch(std::chrono::seconds(0), done); });
    EXPECT_TRUE(config.Activate());
    EXPECT_EQ(config.GetString("privacy_update"), "changed");

    auto time = Await<std::int64_t>([&](auto done) { client->FetchServerTime(done); });
    ASSERT_TRUE(time.Ok());
    auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The result is in seconds since the epoch. Client and server run on one machine, so the 5
    // seconds only cover delays.
    EXPECT_NEAR(time.Value(), now, 5);
}

// Killing the server would break the other tests, so this one has its own. The record is written
// before listening starts, so the first delivery is already the value and not null.
TEST(ClientReconnectTest, ListenersReconnectAndDeliverTheValueAgain) {
    LiveBackend backend;
    TempFolder data;
    Client client({backend.BaseUrl(), data.Path().string()});
    auto user = Await<User>([&](auto done) { client.GetAuth().SignInAnonymously(done); });
    ASSERT_TRUE(user.Ok());
    auto record = client.GetDatabase().Reference("private/users/" + user.Value().uid);
    ASSERT_TRUE(Await<json>([&](auto done) { record.SetValue({{"hasCoins", 1}}, done); }).Ok());
    Deliveries seen;
    record.Listen(seen.OnValue(), seen.OnError());
    ASSERT_TRUE(seen.Saw({{"hasCoins", 1}}));

    backend.Kill();
    backend.Restart(true);
    EXPECT_TRUE(seen.Saw({{"hasCoins", 1}}, 2));  // the current value once more, after the reconnect
    // The write shows that the sign-in outlived the restart, and its delivery that the listener is
    // live again instead of having just repeated an old value.
    ASSERT_TRUE(Await<json>([&](auto done) { record.SetValue({{"hasCoins", 2}}, done); }).Ok());
    EXPECT_TRUE(seen.Saw({{"hasCoins", 2}}));
    std::lock_guard lock(seen.mutex);
    EXPECT_FALSE(seen.error);
}

// No server answers at this address. Failures must arrive through the callback with the code
// "network", and leave no half-done state: nobody signed in and nothing to activate.
TEST(ClientOfflineTest, CallsFailWithNetworkErrors) {
    TempFolder data;
    Client client({"http://127.0.0.1:1", data.Path().string()});
    auto signedIn = Await<User>([&](auto done) { client.GetAuth().SignInAnonymously(done); });
    ASSERT_FALSE(signedIn.Ok());
    EXPECT_EQ(signedIn.Error().code, "network");
    EXPECT_FALSE(client.GetAuth().CurrentUser());
    auto fetched = Await<backend::client::Nothing>([&](auto done) { client.GetRemoteConfig().Fetch(std::chrono::seconds(0), done); });
    EXPECT_FALSE(fetched.Ok());
    EXPECT_FALSE(client.GetRemoteConfig().Activate());
    EXPECT_EQ(client.GetRemoteConfig().GetString("active_service"), "");
}

} // namespace
