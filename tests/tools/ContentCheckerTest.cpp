/*
 * Runs the content checker over a fixture folder with known faults, once through its class and
 * once as the separate program. The first test checks the exact wording and number of the
 * problems, the second what a caller of the program sees: its output and its exit status.
 */
#include "tools/content-check/ContentChecker.h"
#include "tools/content-check/ContentTypes.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

const std::string kBroken = std::string(LUMIVALE_TOOLS_FIXTURES) + "/broken-content";

// Matches part of a problem's text, so an expectation need not spell out the whole entry.
bool Has(const std::vector<std::string>& problems, const std::string& text) {
    for (const auto& problem : problems)
        if (problem.find(text) != std::string::npos) return true;
    return false;
}

// A scene with a sprite name, an object path and an action that lead nowhere: each is reported with
// its file, object, component and field, and the sound parts are not.
TEST(ContentCheckerTest, BrokenNamesPathsAndActionsAreReportedWithTheirPlace) {
    engine::Engine engine(engine::Engine::Options{true, 1.f / 60.f});
    lumivale::RegisterContentTypes();
    lumivale::ContentChecker checker(kBroken);
    checker.AddStandardChecks();
    EXPECT_FALSE(checker.Run());
    const auto& problems = checker.Problems();
    // The exact count is what shows that the sound parts went unreported; the searches below would
    // pass with extra problems too.
    EXPECT_EQ(problems.size(), 3u) << ::testing::PrintToString(problems);
    EXPECT_TRUE(Has(problems, "scenes/Broken.json: object 'Hero', component 'SpriteRenderer', field 'sprite': "
                              "no sprite named 'fixture/no-such-dot'"));
    EXPECT_TRUE(Has(problems, "scenes/Broken.json: object 'Canvas/Play', component 'Button', field 'targetGraphic': "
                              "no object at path 'Canvas/Missing'"));
    EXPECT_TRUE(Has(problems, "scenes/Broken.json: object 'Canvas/Play', component 'Button', field 'onClick': "
                              "call 1: Button has no method 'Jump'"));
}

TEST(ContentCheckerTest, TheProgramPrintsEachProblemAndFails) {
    // popen hands over standard output only, so standard error is merged into it.
    const std::string command = std::string(LUMIVALE_CONTENT_CHECK) + " " + kBroken + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = pclose(pipe);
    // pclose returns a wait status, and WEXITSTATUS has a meaning only when the process ended by
    // exiting.
    ASSERT_TRUE(WIFEXITED(status));
    // Exactly 1, since a shell that cannot find the program also fails, but with 127.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(output.find("field 'sprite': no sprite named 'fixture/no-such-dot'"), std::string::npos) << output;
    EXPECT_NE(output.find(kBroken + ": 3 problems"), std::string::npos) << output;
}

} // namespace
