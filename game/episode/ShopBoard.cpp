#include "game/episode/ShopBoard.h"

#include "game/ui/GNB.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void ShopBoard::Open(int idx) { engine::Log::Info("ShopBoard.Open({})", idx); }

void ShopBoard::Close() {
    const auto& gnb = GNB::instance();
    if (gnb && gnb->Shop.stRoot) gnb->Shop.stRoot->SetActive(false);
}
