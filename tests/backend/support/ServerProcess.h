#pragma once

#include "tests/backend/support/ChildProcess.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace backend::test {

// A real lumivale-server child on a free loopback port.
class ServerProcess {
public:
    struct Options {
        std::string store;   // sqlite file
        std::string storeAddress;  // any store's address, used instead of `store` when given
        std::string seed;    // content folder, or empty
        std::string config;  // settings file, or empty
        std::string assets;  // asset root, or empty (the seed's)
        bool devProviders = true;
        std::string listen = "127.0.0.1:0";
        std::string logFile;                // its standard error; empty: the test's own
        std::string logLevel = "warn";
        unsigned long descriptorLimit = 0;  // 0: inherited
    };

    explicit ServerProcess(const Options& options);
    const std::string& BaseUrl() const { return m_baseUrl; }
    void Kill();  // SIGKILL, as a crash would
    int Stop();   // SIGTERM; the exit status
    // The exit status once it has ended, or nullopt while it runs.
    std::optional<int> ExitStatus();
    int Pid() const { return m_process->Pid(); }

    static std::string Binary();
    // Runs the server binary with `arguments` to its end; the exit status and the output (standard
    // output, then standard error).
    static int Run(const std::vector<std::string>& arguments, std::string* output = nullptr);

private:
    std::unique_ptr<ChildProcess> m_process;
    std::string m_baseUrl;
};

// A content folder for seeding: the project's content/backend files and a small GameData.
std::string MakeSeedFolder(const std::string& folder);

} // namespace backend::test
