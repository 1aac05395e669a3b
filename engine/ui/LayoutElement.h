#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutSizes.h"

namespace engine {

// Overrides what a rectangle reports to layout groups: each value that is 0 or more replaces the
// one its text or group gives; `ignoreLayout` takes it out of its parent's group altogether.
class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

    void Fields(FieldVisitor& v) override;
};

} // namespace engine
