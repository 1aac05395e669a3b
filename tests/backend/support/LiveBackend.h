#pragma once

#include "tests/backend/support/ServerProcess.h"
#include "tests/backend/support/WriteFile.h"
#include "tests/support/TempFolder.h"
#include "tests/backend/support/TestHttp.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace backend::test {

struct Account {
    std::string uid;
    std::string idToken;
    std::string refreshToken;
};

// How a LiveBackend's server is started besides its settings.
struct LaunchOptions {
    bool withOperator = true;
    std::string logFile;                // the server's standard error; empty: the test's own
    std::string logLevel = "warn";
    unsigned long descriptorLimit = 0;  // 0: inherited
};

// A seeded server process with its own folder, settings file and operator account, on a SQLite file
// or, when LUMIVALE_TEST_STORE is "postgresql", on a database of its own on the test program's
// PostgreSQL server.
class LiveBackend {
public:
    static constexpr const char* kOperatorEmail = "ops@lumivale.test";
    static constexpr const char* kOperatorPassword = "correct horse battery";
    static constexpr const char* kBotToken = "123456789:AAbbCCddEEffGGhhIIjjKKllMMnnOOppQQr";
    static constexpr const char* kChatId = "-100200300";

    // `settings` is merged into the settings file (keepalive_seconds is 1 unless given).
    explicit LiveBackend(const nlohmann::json& settings = nlohmann::json::object(), bool withOperator = true);
    LiveBackend(const nlohmann::json& settings, const LaunchOptions& launch);

    const TestHttp& Http() const { return *m_http; }
    const std::string& BaseUrl() const { return m_server->BaseUrl(); }
    static bool OnPostgres();
    // The SQLite file (on SQLite only).
    std::string StoreFile() const { return m_dir.File("db.sqlite"); }
    const std::string& StoreAddress() const { return m_options.storeAddress; }
    std::string KeyFile() const { return OnPostgres() ? m_dir.File("signing.key") : StoreFile() + ".key"; }
    const std::string& SettingsFile() const { return m_options.config; }
    const std::string& SeedFolder() const { return m_options.seed; }
    TempFolder& Dir() { return m_dir; }

    Account SignInAnonymously() const;
    Account SignInWith(const std::string& provider, const std::string& account) const;
    Account SignInOperator() const;
    std::string DevToken(const std::string& provider, const std::string& account) const;
    static nlohmann::json Credential(const std::string& provider, const std::string& token);

    void Kill() { m_server->Kill(); }
    int Stop() { return m_server->Stop(); }
    ServerProcess& Process() { return *m_server; }
    // Starts the server again on the same folder (after Kill or Stop), on the same port when
    // `samePort` (so clients can reconnect).
    void Restart(bool samePort = false);

private:
    static Account FromAnswer(const HttpReply& reply);

    TempFolder m_dir;
    ServerProcess::Options m_options;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<TestHttp> m_http;
};

} // namespace backend::test
