/*
 * Prepares a folder with settings, seed content and a store, optionally adds an operator account,
 * and runs the server on it. The constructor fills m_options, and Restart builds both the server
 * process and the HTTP client from them, so later restarts reuse the same store and settings. The
 * sign-in helpers go through that client and turn the server's answers into Account values.
 */
#include "tests/backend/support/LiveBackend.h"

#include "tests/backend/support/PostgresProcess.h"

#include <cstdlib>
#include <stdexcept>

namespace backend::test {

bool LiveBackend::OnPostgres() {
    const char* store = std::getenv("LUMIVALE_TEST_STORE");
    // An unset variable or any other value selects SQLite.
    return store && std::string(store) == "postgresql";
}

LiveBackend::LiveBackend(const nlohmann::json& settings, bool withOperator)
    : LiveBackend(settings, LaunchOptions{withOperator, "", "warn", 0}) {}

LiveBackend::LiveBackend(const nlohmann::json& settings, const LaunchOptions& launch) {
    nlohmann::json file = {{"keepalive_seconds", 1}, {"bot_token", kBotToken}, {"bot_chat_id", kChatId}};
    // Processes on one database share no file, so the key is named.
    if (OnPostgres()) file["signing_key_file"] = KeyFile();
    // Given settings replace the defaults above key by key: {"keepalive_seconds": 5} changes that
    // value and leaves the bot entries.
    file.update(settings);
    WriteFile(m_dir.File("settings.json"), file.dump());
    m_options.store = StoreFile();
    m_options.storeAddress = OnPostgres() ? PostgresProcess::Shared().CreateDatabase() : "sqlite:" + StoreFile();
    m_options.seed = MakeSeedFolder(m_dir.File("content"));
    m_options.config = m_dir.File("settings.json");
    m_options.devProviders = file.value("dev_providers", true);
    m_options.logFile = launch.logFile;
    m_options.logLevel = launch.logLevel;
    m_options.descriptorLimit = launch.descriptorLimit;
    if (launch.withOperator) {
        WriteFile(m_dir.File("password.txt"), std::string(kOperatorPassword) + "\n");
        // Runs to its end before Restart, so the account is in the store when the server first
        // opens it.
        int status = ServerProcess::Run({"add-operator", "--store", StoreAddress(), "--email", kOperatorEmail,
                                         "--password-file", m_dir.File("password.txt")});
        if (status != 0) throw std::runtime_error("add-operator failed");
    }
    Restart();
}

void LiveBackend::Restart(bool samePort) {
    if (samePort && m_server) m_options.listen = m_server->BaseUrl().substr(std::string("http://").size());
    // The new process starts before the old object is destroyed, so the old server must already
    // have ended for its port to be free.
    m_server = std::make_unique<ServerProcess>(m_options);
    // The port may have changed, so the client is rebuilt; references obtained from Http() earlier
    // no longer hold.
    m_http = std::make_unique<TestHttp>(m_server->BaseUrl());
}

Account LiveBackend::FromAnswer(const HttpReply& reply) {
    auto json = reply.Json();
    if (reply.status != 200) throw std::runtime_error("sign-in failed: " + reply.body);
    return Account{json["uid"], json["idToken"], json["refreshToken"]};
}

Account LiveBackend::SignInAnonymously() const { return FromAnswer(m_http->Request("POST", "/auth/anonymous")); }

std::string LiveBackend::DevToken(const std::string& provider, const std::string& account) const {
    auto reply = m_http->Post("/dev/providers/" + provider + "/token", {{"account", account}});
    if (reply.status != 200) throw std::runtime_error("dev token failed: " + reply.body);
    return reply.Json()["token"];
}

nlohmann::json LiveBackend::Credential(const std::string& provider, const std::string& token) {
    if (provider == "playgames") return {{"provider", provider}, {"serverAuthCode", token}};
    if (provider == "facebook") return {{"provider", provider}, {"accessToken", token}};
    // Any other provider gets an ID token with a fixed authorization code.
    return {{"provider", provider}, {"idToken", token}, {"authorizationCode", "code"}};
}

Account LiveBackend::SignInWith(const std::string& provider, const std::string& account) const {
    return FromAnswer(m_http->Post("/auth/credential", Credential(provider, DevToken(provider, account))));
}

Account LiveBackend::SignInOperator() const {
    return FromAnswer(m_http->Post("/auth/credential",
                                   {{"provider", "password"}, {"email", kOperatorEmail}, {"password", kOperatorPassword}}));
}

} // namespace backend::test
