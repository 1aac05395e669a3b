/*
 * Looks the bar up at each call, so a text sent while there is none is dropped, not queued.
 */
#include "game/app/UiItem_SetNavigationText.h"

#include "game/ui/GNB.h"

void UiItem_SetNavigationText::OnSet(const std::string& val) {
    if (const auto& gnb = GNB::instance()) gnb->SetNavigationText(val);
}
