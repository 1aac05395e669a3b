#include "game/app/Ctrl_Ads.h"

bool Ctrl_Ads::IsContentReady(AdInfo) const { return false; }

void Ctrl_Ads::OnShow(AdInfo ads, ShowCallback callback) {
    if (!IsContentReady(ads)) return;
    if (callback) callback(false);
}
