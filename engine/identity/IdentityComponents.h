#pragma once

namespace engine {

// The sign-in layer's components: SignInProvider and AccountPicker.
void RegisterIdentityComponents();

} // namespace engine
