// lumivale-server: the game's backend service (realtime database, accounts, configuration,
// time, assets, bug reports). See docs/protocol.md.
#include "backend/server/OperatorAccounts.h"
#include "backend/server/Server.h"
#include "backend/server/ServerSettings.h"
#include "backend/store/StoreFactory.h"

#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <sys/resource.h>

namespace {

// Each idle stream holds a descriptor; take all the process may have.
void RaiseDescriptorLimit() {
    // Raises only the soft limit, up to the hard one, which needs no special rights: a soft limit
    // of 1024 under a hard limit of 4096 becomes 4096. If either call fails, the process carries
    // on with the limit it had.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Uses the first line only. A file that cannot be opened throws, while an empty one gives an empty
// password string.
std::string ReadPasswordFile(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::invalid_argument("cannot read the password file " + file);
    std::string password;
    std::getline(in, password);
    // getline stops at the line feed, so a file with Windows line endings would otherwise leave a
    // carriage return at the end of the password.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return password;
}

// Works on the store directly, without starting a server. Failures leave as exceptions, which main
// prints and turns into exit code 1.
int AddOperator(const std::string& store, const std::string& email, const std::string& passwordFile) {
    auto opened = backend::StoreFactory::Open(store);
    bool created = backend::OperatorAccounts::Add(*opened, email, ReadPasswordFile(passwordFile));
    std::cout << (created ? "created operator " : "changed the password of operator ")
              << backend::OperatorAccounts::NormalizeEmail(email) << "\n";
    return 0;
}

int Serve(const backend::ServerSettings& settings) {
    // Signals are taken by sigwait below, so no server thread may receive them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the mask of the thread that creates it, so this must come before the
    // Server is constructed. Blocked signals stay pending, so one that arrives during start-up is
    // still picked up by sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed would otherwise end the whole process;
    // ignored, it becomes an ordinary write error.
    std::signal(SIGPIPE, SIG_IGN);
    RaiseDescriptorLimit();

    backend::Server server(settings);
    server.Start();
    // endl flushes, so a program reading this output through a pipe gets the address at once.
    std::cout << "listening on " << server.BaseUrl() << std::endl;
    int signal = 0;
    // The main thread sleeps here until SIGINT or SIGTERM arrives, then stops the server in normal
    // code rather than inside a signal handler.
    sigwait(&stopSignals, &signal);
    spdlog::info("stopping on signal {}", signal);
    server.Stop();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Logs go to stderr, which leaves stdout to the listening line and the add-operator result.
    spdlog::set_default_logger(spdlog::stderr_color_mt("lumivale-server"));

    CLI::App app{"lumivale-server: the Lumivale backend (realtime database, accounts, configuration, time, "
                 "assets and bug reports over HTTP). Secrets come from the settings file or the environment "
                 "(LUMIVALE_SIGNING_KEY, LUMIVALE_BOT_TOKEN, LUMIVALE_BOT_CHAT_ID; LUMIVALE_STORE for a store address with a "
                 "password in it)."};
    backend::ServerSettings settings;
    std::string configFile, logLevel = "info";
    app.add_option("--config", configFile, "JSON settings file (same names as the options)")->check(CLI::ExistingFile);
    // The returned option is kept because it later tells whether the user gave a value, which the
    // setting alone cannot show.
    auto* listen = app.add_option("--listen", settings.listen, "address:port to listen on (port 0: any free port)");
    auto* store = app.add_option("--store", settings.store, "store address, sqlite:<file> or postgresql://user@host:port/database");
    auto* seed = app.add_option("--seed", settings.seed, "content folder to seed empty nodes from")->check(CLI::ExistingDirectory);
    auto* rules = app.add_option("--rules", settings.rules, "access rules file (default <seed>/backend/rules.json)");
    auto* assets = app.add_option("--assets", settings.assets, "asset root (default <seed>/assets)");
    bool devProviders = false;
    app.add_flag("--dev-providers", devProviders, "turn on the development sign-in provider (never in production)");
    app.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off");

    // The options marked required below belong to the subcommand, so they are demanded only when
    // add-operator is used.
    auto* addOperator = app.add_subcommand("add-operator", "create an operator account or change its password");
    std::string operatorStore, email, passwordFile;
    addOperator->add_option("--store", operatorStore, "store address, sqlite:<file> or postgresql://...")->required();
    addOperator->add_option("--email", email, "the operator's e-mail address")->required();
    addOperator->add_option("--password-file", passwordFile, "file whose first line is the password")
        ->required()
        ->check(CLI::ExistingFile);

    CLI11_PARSE(app, argc, argv);
    spdlog::set_level(spdlog::level::from_str(logLevel));

    try {
        // Handled before any settings are loaded, so the subcommand uses its own --store and
        // ignores the config file.
        if (*addOperator) return AddOperator(operatorStore, email, passwordFile);
        if (!configFile.empty()) {
            // Command-line values win over the file's.
            backend::ServerSettings fromCommandLine = settings;
            // Loading writes into the same settings object the options were parsed into, hence the
            // copy taken first. If the file sets both listen and store and only --listen was
            // given, listen is put back from the copy and store keeps the file's value.
            settings.LoadFile(configFile);
            if (*listen) settings.listen = fromCommandLine.listen;
            if (*store) settings.store = fromCommandLine.store;
            if (*seed) settings.seed = fromCommandLine.seed;
            if (*rules) settings.rules = fromCommandLine.rules;
            if (*assets) settings.assets = fromCommandLine.assets;
        }
        // The flag can only switch the provider on; leaving it out does not undo a true from the
        // file.
        if (devProviders) settings.devProviders = true;
        // Applied last, on top of the merged file and command-line values.
        settings.LoadEnvironment();
        return Serve(settings);
    } catch (const std::exception& error) {
        std::cerr << "lumivale-server: " << error.what() << "\n";
        return 1;
    }
}
