#pragma once

#include "engine/core/LoadError.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lumivale {

// Loads every file of a content folder the way the game does and collects every problem: files that
// do not load, and names and paths that lead nowhere (sprites, clips, templates, scenes, films,
// object paths, action calls).
//
// More checks (screens; catalogue entries) are functions added with AddCheck next to the standard
// ones (ContentChecks.cpp); a new kind of name is a catalogue with its check (engine/core/Catalogue.h),
// which every loaded field of that kind then goes through.
class ContentChecker {
public:
    using Check = std::function<void(ContentChecker&)>;

    // Makes the content folder the game's (ContentFolder) for the length of the run. The component
    // types must be registered (RegisterContentTypes) and an engine must exist.
    explicit ContentChecker(std::filesystem::path content);

    // Checks run in the order they were added.
    void AddCheck(std::string name, Check check);
    // The standard checks: every JSON file, art, audio, video, templates, scenes, story scripts, game data.
    void AddStandardChecks();
    // Runs every check; true when no problem was found.
    bool Run();

    // For checks: where the content is, and what they found.
    const std::filesystem::path& Content() const { return m_content; }
    void Report(std::string problem);
    void Report(const std::vector<engine::LoadError>& errors);
    // "scenes: 3" in the summary.
    void Count(const std::string& what, int count = 1);

    const std::vector<std::string>& Problems() const { return m_problems; }
    // "scenes: 2, templates: 1, sprites: 44, ..."
    std::string Summary() const;

private:
    struct Entry {
        std::string name;
        Check check;
    };
    std::filesystem::path m_content;
    std::vector<Entry> m_checks;
    std::vector<std::string> m_problems;
    std::vector<std::pair<std::string, int>> m_counts;
};

} // namespace lumivale
