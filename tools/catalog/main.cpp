// lumivale-catalog: builds the remote asset catalogue from the content folder, for a lumivale-server
// to serve under /assets/ (see docs/assets.md).
#include "engine/assets/CatalogBuilder.h"
#include "engine/core/Log.h"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"Builds the remote asset catalogue (catalog.json, catalog.hash and the files its keys need) "
                 "from a content folder's catalog/keys.json."};
    std::string content = "content";
    std::string out;
    bool check = false;
    app.add_option("--content", content, "content folder")->capture_default_str()->check(CLI::ExistingDirectory);
    app.add_option("--out", out, "folder to write, e.g. <asset root>/catalog/Android/1");
    app.add_flag("--check", check, "only check that the catalogue builds; write nothing");
    try {
        app.parse(argc, argv);
        // --out is needed only when files are written, so it cannot simply be marked as required.
        // Throwing the library's own error sends a missing folder down the same path as other bad
        // options.
        if (!check && out.empty()) throw CLI::RequiredError("--out (or --check)");
    } catch (const CLI::ParseError& e) {
        // A request for --help arrives here as well; exit prints the fitting text and returns the
        // code for it.
        return app.exit(e);
    }

    // Both calls give the same kind of result, so errors and totals are reported alike; only Build
    // is told the output folder.
    auto result = check ? engine::CatalogBuilder::Describe(content) : engine::CatalogBuilder::Build(content, out);
    for (const auto& error : result.errors) std::cerr << "error: " << error << "\n";
    if (!result.Ok()) return 1;
    // Sums the sizes in 64 bits, as a catalogue may exceed what 32 bits hold.
    std::int64_t bytes = 0;
    for (const auto& [path, file] : result.document.files) bytes += file.size;
    std::cout << result.document.keys.size() << " keys, " << result.document.files.size() << " files, " << bytes
              << " bytes";
    if (!check) std::cout << "; " << result.filesWritten << " files written to " << out;
    std::cout << "\n";
    return 0;
}
