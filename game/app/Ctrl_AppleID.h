#pragma once

#include "engine/core/Behaviour.h"

#include <string>

// Sign in with Apple as the backend controller sees it: the platform's Apple sign-in fills these.
class Ctrl_AppleID : public engine::Behaviour {
public:
    bool IsLogined = false;
    std::string identityToken;
    std::string authorizationCode;

    bool IsInitialized() const { return IsLogined && !identityToken.empty() && !authorizationCode.empty(); }
};
