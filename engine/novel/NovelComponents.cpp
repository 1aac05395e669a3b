/*
 * Registers the presentation's component classes, each under its own class name, so that templates
 * can create them by that name.
 */
#include "engine/novel/NovelComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/novel/NovelAudio.h"
#include "engine/novel/NovelHistoryPanel.h"
#include "engine/novel/NovelPresenter.h"
#include "engine/novel/NovelSettingsPanel.h"
#include "engine/novel/NovelStage.h"
#include "engine/novel/RevealText.h"

namespace engine::novel {

// BuildRoot calls this before every attempt to create the root, so registering the same names
// again has to be harmless.
void RegisterNovelComponents() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<NovelPresenter>("NovelPresenter");
    registry.Register<NovelStage>("NovelStage");
    registry.Register<NovelAudio>("NovelAudio");
    registry.Register<NovelHistoryPanel>("NovelHistoryPanel");
    registry.Register<NovelSettingsPanel>("NovelSettingsPanel");
    registry.Register<RevealText>("RevealText");
}

} // namespace engine::novel
