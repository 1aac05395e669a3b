#pragma once

#include "game/data/ShopInfo.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

#include <optional>
#include <string>

namespace engine {
class Text;
}

// One product tile of the shop board: finds its product in the shop table on first display, shows
// price and labels, and sells it for coins through the bar's coin message box.
class ShopBoardProductInfo : public engine::Behaviour {
public:
    std::string pid;
    engine::Ref<engine::Text> tmp_price;
    engine::Ref<engine::Text> tmp_label;
    engine::Ref<engine::Text> tmp_addtive;
    engine::Ref<engine::GameObject> stLoading;
    engine::Ref<engine::GameObject> stSoldOut;
    std::optional<ShopInfo> productData;

    void OnInit();
    void OnBtn_Clicked();

    // How often the tile looked its product up (once, however often its page opens).
    int Lookups() const { return m_lookups; }

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Task Act_Check();
    void Purchase(const ShopInfo& product);
    static const ShopInfo* FindProduct(const std::string& id);
    static bool IsSoldOut(const ShopInfo& product);

    bool m_checking = false;
    int m_lookups = 0;
};
