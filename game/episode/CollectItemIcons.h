#pragma once

#include "game/app/SceneSingleton.h"
#include "game/episode/Sto_ItemIcon.h"

#include <string>
#include <vector>

// The scene's lookup from collection item code to icon.
class CollectItemIcons : public SceneSingleton<CollectItemIcons> {
public:
    std::vector<Sto_ItemIcon> CollectItems;
    std::string DefaultIcon;

    // The first icon with that code, or null.
    const Sto_ItemIcon* FindIcon(const std::string& code) const;
    // Its sprite, or DefaultIcon when there is none.
    const std::string& GetIcon(const std::string& itemKey) const;

    void Fields(engine::FieldVisitor& v) override;
};
