#pragma once

#include <string>
#include <string_view>

namespace engine::WebAddress {

// The address a link `href` on the page at `base` leads to: relative links resolved against the
// page, absolute ones as they are. Empty when neither gives an address.
std::string Resolve(const std::string& base, const std::string& href);
// The scheme in lower case ("https"), or empty when the text has none.
std::string Scheme(std::string_view address);
// Percent-decoding; `plusIsSpace` for query strings.
std::string Decode(std::string_view text, bool plusIsSpace);

} // namespace engine::WebAddress
