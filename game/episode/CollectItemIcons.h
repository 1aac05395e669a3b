#pragma once

#include "game/app/SceneSingleton.h"
#include "game/episode/Sto_ItemIcon.h"

#include <string>
#include <vector>

// The scene's icons of collection items, by item code.
class CollectItemIcons : public SceneSingleton<CollectItemIcons> {
public:
    std::vector<Sto_ItemIcon> CollectItems;
    std::string DefaultIcon;

    // The sprite of the first icon with that code, else DefaultIcon.
    const std::string& GetIcon(const std::string& itemKey) const;

    void Fields(engine::FieldVisitor& v) override;
};
