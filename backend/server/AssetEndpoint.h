#pragma once

#include "backend/server/FileRangeBody.h"
#include "backend/server/HttpTypes.h"

#include <filesystem>
#include <string>

namespace backend {

// Serves the files below the asset root (GET and HEAD, with byte ranges), streamed from the file.
// Nothing outside the root is reachable: dot segments are refused and links are resolved before
// the check.
class AssetEndpoint {
public:
    explicit AssetEndpoint(const std::string& root);

    // `encodedPath` is the part of the target after "/assets/".
    FileResponse Handle(const HttpRequest& request, const std::string& encodedPath) const;

private:
    std::filesystem::path m_root;
};

} // namespace backend
