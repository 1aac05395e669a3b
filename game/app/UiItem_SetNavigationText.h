#pragma once

#include "engine/core/Component.h"

#include <string>

// A scene's small relay: content hands it a text (an event's value), and it goes to the navigation
// bar's title when the bar exists.
class UiItem_SetNavigationText : public engine::Component {
public:
    void OnSet(const std::string& val);
};
