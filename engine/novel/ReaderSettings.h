#pragma once

namespace engine {
class SettingsStore;
}

namespace engine::novel {

// The reader's choices, kept in the settings store.
struct ReaderSettings {
    static constexpr float kMinTextSpeed = 10, kMaxTextSpeed = 120;  // characters a second
    static constexpr float kMinAutoDelay = 0.5f, kMaxAutoDelay = 5;  // seconds

    float textSpeed = 45;   // 0 shows each line at once
    float autoDelay = 1.5f; // seconds after a line is shown, before auto-forward goes on
    bool voice = false;     // read lines aloud

    // Seconds auto-forward waits after a shown line of that many characters.
    float AutoWait(int characters) const { return autoDelay + 0.03f * static_cast<float>(characters); }

    static ReaderSettings Read(const SettingsStore& store);
    // Writes and saves.
    void Write(SettingsStore& store) const;
};

} // namespace engine::novel
