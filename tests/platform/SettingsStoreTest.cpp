/*
 * Checks a store of named settings that lives in memory and reaches its JSON file only through
 * Save. Save writes a temporary file beside the real one and renames it, so the tests put
 * leftovers, obstacles and broken text in its way and see which values survive. Opening a second
 * store on the same path shows what is really on disk.
 */
#include "engine/platform/SettingsStore.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using engine::SettingsStore;

namespace {
// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    // The unnamed stream closes at the end of the statement, so the text is in the file before the
    // function returns.
    std::ofstream(path) << text;
}
} // namespace

TEST(SettingsStore, ValuesSurviveSaveAndReopen) {
    TempFolder folder;
    // The folder "nested" does not exist yet, so saving has to create it.
    const auto file = folder.Path() / "nested" / "settings.json";
    {
        SettingsStore store(file);
        store.SetInt("Music mute:", 0);
        // The smallest int, written as a difference because 2147483648 by itself does not fit an
        // int.
        store.SetInt("big", -2147483647 - 1);
        store.SetFloat("volume", 0.1f);
        store.SetString("ppUpdateTOS", "v3 \"quoted\" ünïcode");
        store.SetString("gone", "x");
        store.DeleteKey("gone");
        ASSERT_TRUE(store.Save());
    }
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Music mute:", 1), 0);
    EXPECT_EQ(reopened.GetInt("big"), -2147483647 - 1);
    // Compared exactly: 0.1f has no exact decimal or binary form of 0.1, so the text must keep
    // enough digits to give back the same float.
    EXPECT_EQ(reopened.GetFloat("volume"), 0.1f);
    EXPECT_EQ(reopened.GetString("ppUpdateTOS"), "v3 \"quoted\" ünïcode");
    EXPECT_FALSE(reopened.HasKey("gone"));
    EXPECT_FALSE(std::filesystem::exists(reopened.TemporaryPath()));
}

TEST(SettingsStore, MissingKeysAndOtherTypesReadAsTheFallback) {
    TempFolder folder;
    SettingsStore store(folder.Path() / "settings.json");
    store.SetString("text", "5");
    store.SetFloat("ratio", 2.5f);
    store.SetInt("count", 3);
    EXPECT_EQ(store.GetInt("missing", 1), 1);
    // Text is not parsed as a number, and below 2.5 is not rounded to an int; both give the
    // fallback. Only an int read as a float is converted.
    EXPECT_EQ(store.GetInt("text", 7), 7);
    EXPECT_EQ(store.GetInt("ratio", 7), 7);
    EXPECT_EQ(store.GetString("count", "none"), "none");
    EXPECT_EQ(store.GetFloat("count"), 3.f);
    EXPECT_TRUE(store.HasKey("count"));
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("count"));
}

// A crash after the temporary file was (fully or partly) written but before the rename.
TEST(SettingsStore, CrashBeforeRenameKeepsTheLastSavedValues) {
    TempFolder folder;
    const auto file = folder.Path() / "settings.json";
    {
        SettingsStore store(file);
        store.SetInt("coins", 10);
        ASSERT_TRUE(store.Save());
    }
    const std::string saved = ReadFile(file);
    // One leftover is complete and one is cut off. The complete one holds 99, so reading the
    // temporary file by mistake would show.
    for (const std::string& leftover : {std::string("{\"coins\": 99}\n"), std::string("{\"coins\": 9")}) {
        WriteFile(folder.Path() / "settings.json.tmp", leftover);
        SettingsStore afterCrash(file);
        EXPECT_EQ(afterCrash.GetInt("coins"), 10) << "leftover: " << leftover;
        // Opening the store by itself must not change the saved file.
        EXPECT_EQ(ReadFile(file), saved);

        // The next save goes through despite the leftover and replaces it.
        afterCrash.SetInt("coins", 11);
        ASSERT_TRUE(afterCrash.Save());
        EXPECT_EQ(SettingsStore(file).GetInt("coins"), 11);
        EXPECT_FALSE(std::filesystem::exists(afterCrash.TemporaryPath()));
        // Back to 10, so that the file matches the saved text again and the next leftover meets
        // the same start.
        afterCrash.SetInt("coins", 10);
        ASSERT_TRUE(afterCrash.Save());
        EXPECT_EQ(ReadFile(file), saved);
    }
}

TEST(SettingsStore, FailedSaveLeavesTheFileAndKeepsValuesInMemory) {
    TempFolder folder;
    const auto file = folder.Path() / "settings.json";
    SettingsStore store(file);
    store.SetInt("coins", 1);
    ASSERT_TRUE(store.Save());
    // A folder in the way of the temporary file makes the write fail.
    std::filesystem::create_directory(store.TemporaryPath());
    store.SetInt("coins", 2);
    EXPECT_FALSE(store.Save());
    // After the failed save the two sides differ: memory holds the new 2, and the file still holds
    // 1.
    EXPECT_EQ(store.GetInt("coins"), 2);
    EXPECT_EQ(SettingsStore(file).GetInt("coins"), 1);
}

TEST(SettingsStore, UnreadableFileIsMovedAsideNotOverwritten) {
    TempFolder folder;
    const auto file = folder.Path() / "settings.json";
    WriteFile(file, "not json at all");
    SettingsStore store(file);
    // A file that does not parse gives an empty store, and its text is kept under another name, so
    // the save below destroys nothing.
    EXPECT_FALSE(store.HasKey("anything"));
    store.SetInt("coins", 3);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(folder.Path() / "settings.json.unreadable"), "not json at all");
    EXPECT_EQ(SettingsStore(file).GetInt("coins"), 3);
}
