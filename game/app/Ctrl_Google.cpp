#include "game/app/Ctrl_Google.h"

#include "engine/core/Log.h"

void Ctrl_Google::InitializeGPG() {
    engine::Log::Info("InitializeGPG");
    IsInitialized = true;
}

void Ctrl_Google::OnGoogleLoggedIn() { engine::Log::Info("OnGoogleLoggedIn"); }

std::string Ctrl_Google::GetServerAuthCode() {
    engine::Log::Info("GetServerAuthCode");
    return {};
}
