#pragma once

#include <string>

namespace backend {

// Who a request acts for, taken from a verified ID token.
struct AuthContext {
    std::string uid;
    std::string sid;
    bool isOperator = false;
    bool isAnonymous = false;
};

} // namespace backend
