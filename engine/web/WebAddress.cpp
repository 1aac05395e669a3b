/*
 * Small address helpers on top of libcurl's URL parser and unescaping; they keep no state, and
 * strings allocated by libcurl are copied and freed before returning.
 */
#include "engine/web/WebAddress.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace engine::WebAddress {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// Other schemes (mailto:, our messages) are parsed too, so they come back as written.
constexpr unsigned kFlags = CURLU_NON_SUPPORT_SCHEME;

} // namespace

std::string Resolve(const std::string& base, const std::string& href) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return {};
    // The result is not checked: an absolute href works without a usable base, and a relative one
    // then fails on the next call.
    curl_url_set(url.get(), CURLUPART_URL, base.c_str(), kFlags);
    // Setting a relative URL on a handle that already has one resolves it: "c" on a page at "/a/b"
    // leads to "/a/c".
    if (curl_url_set(url.get(), CURLUPART_URL, href.c_str(), kFlags) != CURLUE_OK) return {};
    char* text = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) return {};
    std::string resolved = text;
    curl_free(text);
    return resolved;
}

std::string Scheme(std::string_view address) {
    auto colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme(address.substr(0, colon));
    // RFC 3986: a letter, then letters, digits, "+", "-" and ".".
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
    // A colon further on is no scheme: "a/b:c" fails at the '/'.
    for (char& c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

std::string Decode(std::string_view text, bool plusIsSpace) {
    std::string input(text);
    // Must come before unescaping, so that an encoded plus survives: "a+b%2Bc" becomes "a b+c".
    if (plusIsSpace) std::replace(input.begin(), input.end(), '+', ' ');
    int length = 0;
    char* decoded = curl_easy_unescape(nullptr, input.c_str(), static_cast<int>(input.size()), &length);
    if (!decoded) return input;
    // The length is passed because "%00" may put a zero byte inside the text.
    std::string out(decoded, static_cast<std::size_t>(length));
    curl_free(decoded);
    return out;
}

} // namespace engine::WebAddress
