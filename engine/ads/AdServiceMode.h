#pragma once

#include <optional>
#include <string>

namespace engine {

// How the advertising service answers, so a build can be tried without fill or with a broken
// network: Normal fills at the fill rate and shows; NoFill answers every request with no content;
// FailShow fills but every show fails at once; NoAnswer fills but a show never reports back.
enum class AdServiceMode { Normal, NoFill, FailShow, NoAnswer };

// "normal", "nofill", "failshow", "noanswer"; anything else is none.
std::optional<AdServiceMode> ParseAdServiceMode(const std::string& text);

} // namespace engine
