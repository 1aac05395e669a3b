/*
 * Turns a GET or HEAD into a file response, or throws an ApiError. Handle checks the path segment
 * by segment, resolves links, confirms that the real file lies under the real root, opens it and
 * then works out the byte range. The response body carries the open file with an offset and a
 * length, so no content is read here.
 */
#include "backend/server/AssetEndpoint.h"

#include "backend/server/ApiError.h"
#include "backend/server/RangeHeader.h"
#include "backend/server/UrlCoding.h"
#include "backend/store/TreePath.h"

#include <map>

namespace backend {
namespace {

// Used alike for a refused segment, a missing file and one outside the root, so the answer does
// not tell these cases apart.
const ApiError kNotFound(404, "not-found", "no such asset");

std::string ContentType(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> kTypes = {
        {".json", "application/json"}, {".txt", "text/plain; charset=utf-8"}, {".hash", "text/plain"},
        {".png", "image/png"}, {".jpg", "image/jpeg"}, {".wav", "audio/wav"}, {".ogg", "audio/ogg"},
        {".mp4", "video/mp4"}, {".html", "text/html; charset=utf-8"}};
    // Only the last suffix counts, and its case matters: `.PNG` is served as
    // application/octet-stream.
    auto found = kTypes.find(file.extension().string());
    return found == kTypes.end() ? "application/octet-stream" : found->second;
}

bool IsSafeSegment(const std::string& segment) {
    // The leading-dot test covers `.` and `..` as well as hidden files.
    if (segment.empty() || segment[0] == '.') return false;
    for (unsigned char c : segment) {
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '/') return false;
    }
    return true;
}

} // namespace

AssetEndpoint::AssetEndpoint(const std::string& root) : m_root(root) {}

FileResponse AssetEndpoint::Handle(const HttpRequest& request, const std::string& encodedPath) const {
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
        throw ApiError(405, "method-not-allowed", "assets take GET and HEAD");
    }
    // Resolved per request, so an asset folder made or replaced after the start is served.
    std::error_code error;
    std::filesystem::path root = m_root.empty() ? m_root : std::filesystem::canonical(m_root, error);
    if (root.empty() || error) throw kNotFound;
    std::filesystem::path file = root;
    for (const auto& segment : TreePath::Split(encodedPath)) {
        // Decoding follows the split, so `a%2Fb` is still one segment when it becomes `a/b`, and
        // IsSafeSegment refuses it for the slash.
        auto decoded = UrlCoding::Decode(segment);
        if (!decoded || !IsSafeSegment(*decoded)) throw kNotFound;
        file /= *decoded;
    }
    std::filesystem::path real = std::filesystem::canonical(file, error);
    if (error || !std::filesystem::is_regular_file(real, error)) throw kNotFound;
    // Compares whole path components rather than text: with the root `/srv/assets`, the file
    // `/srv/assets-old/a` differs at the second name and is refused, although its text starts with
    // the root's.
    auto [rootEnd, realAt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (rootEnd != root.end()) throw kNotFound;

    FileResponse response{http::status::ok, request.version()};
    auto& body = response.body();
    beast::error_code fileError;
    body.file.open(real.c_str(), beast::file_mode::read, fileError);
    // Running out of file descriptors is temporary, so it becomes a 503 with a retry hint; a 404
    // would say the asset does not exist.
    if (fileError == boost::system::errc::too_many_files_open ||
        fileError == boost::system::errc::too_many_files_open_in_system) {
        throw ApiError(503, "unavailable", "the server is busy; try again shortly").WithHeader("Retry-After", "1");
    }
    // The size is asked for only after a successful open; a failure of either step ends in the
    // same 404.
    std::uint64_t size = fileError ? 0 : body.file.size(fileError);
    if (fileError) throw kNotFound;

    // Ranges are defined for GET only; If-Range names a validator we never gave out, so it cannot match.
    RangeHeader range;
    auto header = request.find(http::field::range);
    if (header != request.end() && request.method() == http::verb::get && request.count(http::field::if_range) == 0) {
        range = RangeHeader::Parse(View(header->value()), size);
    }
    if (range.kind == RangeHeader::Kind::Unsatisfiable) {
        throw ApiError(416, "range-not-satisfiable", "the range lies outside the asset")
            .WithHeader("Content-Range", "bytes */" + std::to_string(size));
    }
    bool part = range.kind == RangeHeader::Kind::Part;
    std::uint64_t first = part ? range.first : 0;
    // `last` is inclusive, hence the + 1: `bytes=100-199` of a 1000-byte file gives first 100,
    // length 100 and "bytes 100-199/1000".
    std::uint64_t length = part ? range.last - range.first + 1 : size;

    if (part) {
        response.result(http::status::partial_content);
        response.set(http::field::content_range,
                     "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" + std::to_string(size));
    }
    response.set(http::field::server, "lumivale-server");
    response.set(http::field::content_type, ContentType(real));
    response.set(http::field::accept_ranges, "bytes");
    response.keep_alive(request.keep_alive());
    body.offset = first;
    // HEAD sends no bytes, yet content_length below still gets the full length, as a GET would
    // announce it.
    body.length = request.method() == http::verb::get ? length : 0;
    response.content_length(length);
    return response;
}

} // namespace backend
