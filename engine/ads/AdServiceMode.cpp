/*
 * Matches a mode's text exactly, case included: "NoFill" gives no mode, and the caller decides
 * what then applies.
 */
#include "engine/ads/AdServiceMode.h"

namespace engine {

std::optional<AdServiceMode> ParseAdServiceMode(const std::string& text) {
    if (text == "normal") return AdServiceMode::Normal;
    if (text == "nofill") return AdServiceMode::NoFill;
    if (text == "failshow") return AdServiceMode::FailShow;
    if (text == "noanswer") return AdServiceMode::NoAnswer;
    return std::nullopt;
}

} // namespace engine
