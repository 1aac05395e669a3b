/*
 * Runs the server binary for tests, either as a long-lived child or as a single run to its end.
 * The constructor turns the options into arguments and returns only after the child has printed
 * its listening address, so BaseUrl can be used straight away. Kill and Stop signal that child and
 * then wait for it, while Run uses a separate child of its own.
 */
#include "tests/backend/support/ServerProcess.h"

#include "tests/backend/support/WriteFile.h"
#include "tests/support/TempFolder.h"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace backend::test {

std::string ServerProcess::Binary() { return LUMIVALE_SERVER_BINARY; }

ServerProcess::ServerProcess(const Options& options) {
    // A bare file path becomes an SQLite address: "/tmp/a.db" gives "sqlite:/tmp/a.db". A given
    // storeAddress is passed on unchanged.
    std::string store = options.storeAddress.empty() ? "sqlite:" + options.store : options.storeAddress;
    std::vector<std::string> arguments = {Binary(), "--listen", options.listen, "--store", store,
                                          "--log-level", options.logLevel};
    if (!options.seed.empty()) arguments.insert(arguments.end(), {"--seed", options.seed});
    if (!options.config.empty()) arguments.insert(arguments.end(), {"--config", options.config});
    if (!options.assets.empty()) arguments.insert(arguments.end(), {"--assets", options.assets});
    if (options.devProviders) arguments.push_back("--dev-providers");
    m_process = std::make_unique<ChildProcess>(arguments, ChildProcess::Options{options.logFile, options.descriptorLimit});
    // The address has to come from the server's own output because the default listen port is 0,
    // which lets the system choose one. This must be the first line the child prints; other text,
    // or no line, counts as a failed start.
    auto line = m_process->ReadLine();
    const std::string prefix = "listening on ";
    if (!line || line->rfind(prefix, 0) != 0) throw std::runtime_error("the server did not start");
    m_baseUrl = line->substr(prefix.size());
}

void ServerProcess::Kill() {
    m_process->Signal(SIGKILL);
    m_process->Wait();
}

// Returns the wait status undecoded, so callers need WIFEXITED and WEXITSTATUS as in Run: on
// Linux, exit code 1 arrives as 256.
int ServerProcess::Stop() {
    m_process->Signal(SIGTERM);
    return m_process->Wait();
}

std::optional<int> ServerProcess::ExitStatus() { return m_process->TryWait(); }

int ServerProcess::Run(const std::vector<std::string>& arguments, std::string* output) {
    std::vector<std::string> full = {Binary()};
    full.insert(full.end(), arguments.begin(), arguments.end());
    TempFolder folder;
    // Standard error goes to a file so that it can be appended after the whole of standard output
    // rather than mixed into it.
    std::string errorFile = folder.File("stderr.txt");
    ChildProcess process(full, ChildProcess::Options{errorFile});
    std::string text;
    while (auto line = process.ReadLine()) text += *line + "\n";
    int status = process.Wait();
    std::ifstream errors(errorFile);
    text.append(std::istreambuf_iterator<char>(errors), {});
    if (output) *output = text;
    // A child ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string MakeSeedFolder(const std::string& folder) {
    std::filesystem::path root(folder);
    std::filesystem::create_directories(root / "backend");
    for (const char* name : {"rules.json", "config-defaults.json", "ActiveState.json", "AddressBaseUrl.json"}) {
        // Overwriting lets the same folder be prepared more than once; without it copy_file fails
        // on an existing file.
        std::filesystem::copy_file(std::filesystem::path(LUMIVALE_CONTENT_DIR) / "backend" / name, root / "backend" / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    WriteFile(root / "gamedata" / "GameData.json", R"({"Config_Common": {"maxEnergy": 30}, "NewUserInitData": {"hasCoins": 100}})");
    return root.string();
}

} // namespace backend::test
