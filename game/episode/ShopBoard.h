#pragma once

#include "engine/core/Behaviour.h"

// The coin shop board the navigation bar's shop host loads on first use.
class ShopBoard : public engine::Behaviour {
public:
    // 1 coins page, 2 items page, anything else the featured page.
    void Open(int idx);
    // Hides the bar's shop host.
    void Close();
};
