/*
 * Checks where the data folder lies: by default under XDG_DATA_HOME or HOME, or at a path set by
 * the program. Setting a path creates nothing; asking for it with Path does.
 */
#include "engine/platform/DataFolder.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using engine::DataFolder;

namespace {
// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied, since the pointer from getenv may
    // not survive setenv, but the name is kept as a pointer and must outlive this object.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old) setenv(m_name, m_old->c_str(), 1);
        else unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};
} // namespace

TEST(DataFolder, DefaultFollowsXdgDataHomeAndFallsBackToHome) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(DataFolder::DefaultPath(), "/data/xdg/lumivale");
    }
    // Unset, empty and relative values all fall back to HOME. The cast gives the list one element
    // type, which a bare nullptr among strings would prevent.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv xdg("XDG_DATA_HOME", ignored);
        EXPECT_EQ(DataFolder::DefaultPath(), "/home/player/.local/share/lumivale");
    }
}

TEST(DataFolder, ChosenFolderIsCreatedOnDemand) {
    TempFolder temp;
    const auto chosen = temp.Path() / "a" / "b";
    DataFolder::SetPath(chosen);
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(DataFolder::Path(), chosen);
    EXPECT_TRUE(std::filesystem::is_directory(chosen));

    ScopedEnv xdg("XDG_DATA_HOME", temp.Path().c_str());
    // An empty path drops the choice, and the default counts again.
    DataFolder::SetPath({});
    EXPECT_EQ(DataFolder::Path(), temp.Path() / "lumivale");
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "lumivale"));
}
