#pragma once

#include <string>

namespace engine {

// How a provider's sign-in ended.
struct SignInResult {
    enum class Outcome { SignedIn, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    std::string error;  // what went wrong, for Failed

    bool Ok() const { return outcome == Outcome::SignedIn; }
};

} // namespace engine
