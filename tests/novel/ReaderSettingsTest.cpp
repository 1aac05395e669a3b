/*
 * Writes reader settings to a file, reads them back through a second store, and checks that values
 * outside the range are clamped on reading.
 */
#include "engine/novel/ReaderSettings.h"
#include "engine/platform/SettingsStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::novel;

TEST(ReaderSettings, AreKeptAndHandEditedValuesAreHeldInRange) {
    TempFolder folder;
    {
        SettingsStore store(folder.Path() / "settings.json");
        ReaderSettings settings;
        settings.textSpeed = 0;  // at once
        settings.autoDelay = 3.5f;
        settings.voice = true;
        settings.Write(store);
    }
    SettingsStore reopened(folder.Path() / "settings.json");
    ReaderSettings read = ReaderSettings::Read(reopened);
    // Zero is a real setting and must not be mistaken for a missing value.
    EXPECT_EQ(read.textSpeed, 0);
    EXPECT_FLOAT_EQ(read.autoDelay, 3.5f);
    EXPECT_TRUE(read.voice);

    // Sets the keys directly, as an edited file would: 5000 must come back as the maximum speed
    // and -2 as the minimum delay.
    reopened.SetFloat("novel.textSpeed", 5000);
    reopened.SetFloat("novel.autoDelay", -2);
    read = ReaderSettings::Read(reopened);
    EXPECT_EQ(read.textSpeed, ReaderSettings::kMaxTextSpeed);
    EXPECT_EQ(read.autoDelay, ReaderSettings::kMinAutoDelay);
}
