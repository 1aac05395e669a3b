// lumivale-content-check CONTENT: loads every file of a content folder the way the game does and
// prints each broken file, name, path and action call with its place; exits 1 when there is any.
#include "tools/content-check/ContentChecker.h"
#include "tools/content-check/ContentTypes.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <CLI/CLI.hpp>

#include <iostream>

// Parses the arguments, then starts logging, the engine and the component types in that order
// before the checker is built and run. Problems go to standard output, one per line, with a count
// and summary after them. The exit code carries the verdict for scripts.
int main(int argc, char** argv) {
    CLI::App app{"Checks a content folder: every scene, template, art and audio recipe, film and the game data loads,\n"
                 "and every sprite, clip, template, scene and film name, object path and action call leads somewhere."};
    std::string content;
    std::string logLevel = "off";
    bool quiet = false;
    app.add_option("content", content, "The content folder (content/ of the project)")->required()->check(CLI::ExistingDirectory);
    app.add_flag("-q,--quiet", quiet, "Print only the problems");
    app.add_option("--log-level", logLevel, "The engine's own log while loading: trace, debug, info, warn, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))
        ->capture_default_str();
    // The macro returns from main on --help or a bad argument, so the engine starts only with an
    // existing folder.
    CLI11_PARSE(app, argc, argv);

    engine::Log::Level level = engine::Log::Level::Off;
    // IsMember has already limited logLevel to six names, so no other text gets here.
    engine::Log::ParseLevel(logLevel, level);
    engine::Log::Init(level);
    engine::Engine engine(engine::Engine::Options{true, 1.f / 60.f});
    lumivale::RegisterContentTypes();
    lumivale::ContentChecker checker(content);
    checker.AddStandardChecks();
    const bool ok = checker.Run();
    for (const auto& problem : checker.Problems()) std::cout << problem << "\n";
    if (!ok) {
        // One problem prints as "1 problem", three as "3 problems".
        std::cout << content << ": " << checker.Problems().size() << (checker.Problems().size() == 1 ? " problem" : " problems")
                  << " (" << checker.Summary() << ")\n";
        return 1;
    }
    // Quiet mode drops only this success line; the failure count above still prints.
    if (!quiet) std::cout << content << ": no problems (" << checker.Summary() << ")\n";
    return 0;
}
