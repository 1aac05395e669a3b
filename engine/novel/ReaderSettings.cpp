/*
 * Loads and saves the reader's choices; values are brought into range on reading, while writing
 * stores them as they are.
 */
#include "engine/novel/ReaderSettings.h"

#include "engine/platform/SettingsStore.h"

#include <algorithm>

namespace engine::novel {

ReaderSettings ReaderSettings::Read(const SettingsStore& store) {
    ReaderSettings settings;
    float speed = store.GetFloat("novel.textSpeed", settings.textSpeed);
    // Zero or less means no gradual reveal and must escape the clamp: 0 stays 0, but 4 becomes 10
    // and 300 becomes 120.
    settings.textSpeed = speed <= 0 ? 0 : std::clamp(speed, kMinTextSpeed, kMaxTextSpeed);
    settings.autoDelay = std::clamp(store.GetFloat("novel.autoDelay", settings.autoDelay), kMinAutoDelay, kMaxAutoDelay);
    settings.voice = store.GetInt("novel.voice", 0) != 0;
    return settings;
}

void ReaderSettings::Write(SettingsStore& store) const {
    store.SetFloat("novel.textSpeed", textSpeed);
    store.SetFloat("novel.autoDelay", autoDelay);
    store.SetInt("novel.voice", voice ? 1 : 0);
    store.Save();
}

} // namespace engine::novel
