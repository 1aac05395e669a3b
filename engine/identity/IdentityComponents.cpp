/*
 * Adds the two sign-in components to the registry and exposes the picker's three button handlers
 * by name, so that content can wire its buttons to them by those strings.
 */
#include "engine/identity/IdentityComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/identity/AccountPicker.h"
#include "engine/identity/SignInProvider.h"

namespace engine {

void RegisterIdentityComponents() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<SignInProvider>("SignInProvider");
    registry.Register<AccountPicker>("AccountPicker")
        .Method("OnBtn_Account", &AccountPicker::OnBtn_Account)
        .Method("OnBtn_Continue", &AccountPicker::OnBtn_Continue)
        .Method("OnBtn_Cancel", &AccountPicker::OnBtn_Cancel);
}

} // namespace engine
