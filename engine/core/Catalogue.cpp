/*
 * Keeps one check per catalogue name in a map built on first use; a later SetCheck replaces the
 * earlier one.
 */
#include "engine/core/Catalogue.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, Catalogue::Check, std::less<>>& Checks() {
    static std::map<std::string, Catalogue::Check, std::less<>> checks;
    return checks;
}
} // namespace

void Catalogue::SetCheck(std::string_view catalogue, Check check) { Checks()[std::string(catalogue)] = std::move(check); }

void Catalogue::ClearChecks() { Checks().clear(); }

std::string Catalogue::Verify(std::string_view catalogue, const std::string& name) {
    auto it = Checks().find(catalogue);
    // An empty Check counts as none, since calling it would throw.
    return it == Checks().end() || !it->second ? std::string{} : it->second(name);
}

} // namespace engine
