#include "game/app/Ctrl_Ads.h"

bool Ctrl_Ads::IsContentReady(AdInfo) const { return false; }

void Ctrl_Ads::OnShow(AdInfo, std::function<void()>) {}
