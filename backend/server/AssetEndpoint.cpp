#include "backend/server/AssetEndpoint.h"

#include "backend/server/ApiError.h"
#include "backend/server/UrlCoding.h"
#include "backend/store/TreePath.h"

#include <charconv>
#include <fstream>
#include <map>
#include <optional>

namespace backend {
namespace {

const ApiError kNotFound(404, "not-found", "no such asset");

std::string ContentType(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> kTypes = {
        {".json", "application/json"}, {".txt", "text/plain; charset=utf-8"}, {".hash", "text/plain"},
        {".png", "image/png"}, {".jpg", "image/jpeg"}, {".wav", "audio/wav"}, {".ogg", "audio/ogg"},
        {".mp4", "video/mp4"}, {".html", "text/html; charset=utf-8"}};
    auto found = kTypes.find(file.extension().string());
    return found == kTypes.end() ? "application/octet-stream" : found->second;
}

bool IsSafeSegment(const std::string& segment) {
    if (segment.empty() || segment[0] == '.') return false;
    for (unsigned char c : segment) {
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '/') return false;
    }
    return true;
}

std::optional<std::uint64_t> Number(std::string_view text) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

struct ByteRange {
    std::uint64_t first, last;
};

// One range of "bytes=a-b", "bytes=a-" or "bytes=-n"; nullopt for forms we serve whole
// (several ranges, other units); throws 416 for a range outside the file.
std::optional<ByteRange> ParseRange(std::string_view header, std::uint64_t size) {
    constexpr std::string_view kPrefix = "bytes=";
    if (header.substr(0, kPrefix.size()) != kPrefix || header.find(',') != std::string_view::npos) return std::nullopt;
    std::string_view bounds = header.substr(kPrefix.size());
    std::size_t dash = bounds.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    auto first = Number(bounds.substr(0, dash));
    auto last = Number(bounds.substr(dash + 1));
    const ApiError unsatisfiable(416, "range-not-satisfiable", "the range lies outside the asset");
    if (!first && last) {  // the last n bytes
        if (*last == 0 || size == 0) throw unsatisfiable;
        return ByteRange{size - std::min(*last, size), size - 1};
    }
    if (!first) return std::nullopt;
    if (*first >= size) throw unsatisfiable;
    std::uint64_t end = last ? std::min(*last, size - 1) : size - 1;
    if (end < *first) throw unsatisfiable;
    return ByteRange{*first, end};
}

} // namespace

AssetEndpoint::AssetEndpoint(const std::string& root) : m_root(root) {}

HttpResponse AssetEndpoint::Handle(const HttpRequest& request, const std::string& encodedPath) const {
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
        throw ApiError(405, "method-not-allowed", "assets take GET and HEAD");
    }
    // Resolved per request, so an asset folder made or replaced after the start is served.
    std::error_code error;
    std::filesystem::path root = m_root.empty() ? m_root : std::filesystem::canonical(m_root, error);
    if (root.empty() || error) throw kNotFound;
    std::filesystem::path file = root;
    for (const auto& segment : TreePath::Split(encodedPath)) {
        auto decoded = UrlCoding::Decode(segment);
        if (!decoded || !IsSafeSegment(*decoded)) throw kNotFound;
        file /= *decoded;
    }
    std::filesystem::path real = std::filesystem::canonical(file, error);
    if (error || !std::filesystem::is_regular_file(real, error)) throw kNotFound;
    auto [rootEnd, realAt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (rootEnd != root.end()) throw kNotFound;

    std::ifstream in(real, std::ios::binary);
    std::uint64_t size = std::filesystem::file_size(real, error);
    if (!in || error) throw kNotFound;
    std::optional<ByteRange> range;
    if (auto header = request.find(http::field::range); header != request.end()) {
        range = ParseRange(View(header->value()), size);
    }
    ByteRange span = range.value_or(ByteRange{0, size == 0 ? 0 : size - 1});
    std::uint64_t length = size == 0 ? 0 : span.last - span.first + 1;

    HttpResponse response{range ? http::status::partial_content : http::status::ok, request.version()};
    response.set(http::field::server, "lumivale-server");
    response.set(http::field::content_type, ContentType(real));
    response.set(http::field::accept_ranges, "bytes");
    if (range) {
        response.set(http::field::content_range,
                     "bytes " + std::to_string(span.first) + "-" + std::to_string(span.last) + "/" + std::to_string(size));
    }
    response.keep_alive(request.keep_alive());
    if (request.method() == http::verb::get) {
        response.body().resize(length);
        in.seekg(static_cast<std::streamoff>(span.first));
        in.read(response.body().data(), static_cast<std::streamsize>(length));
        if (!in) throw ApiError(500, "internal", "the asset could not be read");
    }
    response.content_length(length);
    return response;
}

} // namespace backend
