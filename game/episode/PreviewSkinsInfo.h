#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

class PreviewSkinsObjectInfo;

// The preview objects of the wardrobe, one list per slot.
class PreviewSkinsInfo : public engine::Component {
public:
    using List = std::vector<engine::Ref<PreviewSkinsObjectInfo>>;
    List listDress;
    List listAccessory;
    List listEffect;
    List listBody;
    List listAura;
    List listBack;

    void Fields(engine::FieldVisitor& v) override;
};
