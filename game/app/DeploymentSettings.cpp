/*
 * Loads the addresses and keys of the services into one shared object and turns relative addresses
 * into full ones.
 */
#include "game/app/DeploymentSettings.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"

#include <fstream>
#include <sstream>

DeploymentSettings& DeploymentSettings::Current() {
    static DeploymentSettings settings;
    return settings;
}

bool DeploymentSettings::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Error("deployment settings: cannot read {}; using the defaults", file.string());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Parsed into a separate object, so a malformed file cannot leave Current() half filled.
    DeploymentSettings loaded;
    auto report = engine::Json::Parse(text.str(), loaded);
    if (!report.Ok()) {
        engine::Log::Error("deployment settings: {}: {}; using the defaults", file.string(), report.Text());
        return false;
    }
    Current() = loaded;
    return true;
}

std::string DeploymentSettings::Resolve(const std::string& address) const {
    if (address.empty() || address.front() != '/') return address;
    std::string base = backend_base_url;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // Slashes at the base's end are dropped first: "B/" and "/utc" give "B/utc", not "B//utc".
    return base + address;
}
