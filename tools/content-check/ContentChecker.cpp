/*
 * Runs the added checks in order against one content folder and gathers their problems and counts.
 * The checks get the checker itself and call back into Report and Count, so results build up in
 * its lists, and Run turns them into a verdict. Problems are kept from one run to the next.
 */
#include "tools/content-check/ContentChecker.h"

#include "engine/core/Catalogue.h"
#include "engine/core/ContentFolder.h"

#include <algorithm>
#include <exception>

namespace lumivale {

ContentChecker::ContentChecker(std::filesystem::path content) : m_content(std::move(content)) {}

void ContentChecker::AddCheck(std::string name, Check check) { m_checks.push_back({std::move(name), std::move(check)}); }

bool ContentChecker::Run() {
    // The content folder is a global setting, so the old path is remembered and put back after the
    // checks.
    const std::filesystem::path before = engine::ContentFolder::Path();
    engine::ContentFolder::SetPath(m_content);
    for (const Entry& entry : m_checks) {
        // A check that breaks is a problem of its own, and the others still run.
        try {
            entry.check(*this);
        } catch (const std::exception& e) {
            Report("the " + entry.name + " check stopped: " + e.what());
        }
    }
    engine::ContentFolder::SetPath(before);
    // The name checks are global as well and would otherwise go on applying to content loaded
    // later.
    engine::Catalogue::ClearChecks();
    return m_problems.empty();
}

// A file two checks read is reported once.
void ContentChecker::Report(std::string problem) {
    if (std::find(m_problems.begin(), m_problems.end(), problem) == m_problems.end()) m_problems.push_back(std::move(problem));
}

void ContentChecker::Report(const std::vector<engine::LoadError>& errors) {
    for (const auto& error : errors) Report(error.Text());
}

void ContentChecker::Count(const std::string& what, int count) {
    // A linear search keeps the counts in the order they were first used, which is the order of
    // the summary.
    auto it = std::find_if(m_counts.begin(), m_counts.end(), [&](const auto& entry) { return entry.first == what; });
    if (it == m_counts.end()) m_counts.emplace_back(what, count);
    else it->second += count;
}

std::string ContentChecker::Summary() const {
    std::string text;
    for (const auto& [what, count] : m_counts) text += (text.empty() ? "" : ", ") + what + ": " + std::to_string(count);
    return text.empty() ? "nothing" : text;
}

} // namespace lumivale
