#include "backend/server/ServerSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace backend {
namespace {

template <typename T>
void Take(const nlohmann::json& json, const char* name, T& target) {
    if (!json.contains(name)) return;
    try {
        target = json.at(name).get<T>();
    } catch (const nlohmann::json::exception&) {
        throw std::invalid_argument(std::string("setting \"") + name + "\" has the wrong type");
    }
}

void TakeEnvironment(const char* name, std::string& target) {
    if (const char* value = std::getenv(name); value && *value) target = value;
}

} // namespace

void ServerSettings::LoadFile(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::invalid_argument("cannot read the settings file " + file);
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) throw std::invalid_argument("the settings file " + file + " is not a JSON object");
    static const char* kKnown[] = {"listen", "store", "seed", "rules", "assets", "dev_providers", "max_body_bytes",
                                   "keepalive_seconds", "id_token_seconds", "threads", "signing_key",
                                   "signing_key_file", "bot_token", "bot_chat_id"};
    for (const auto& [key, value] : json.items()) {
        if (std::find(std::begin(kKnown), std::end(kKnown), key) == std::end(kKnown)) {
            throw std::invalid_argument("unknown setting \"" + key + "\" in " + file);
        }
    }
    Take(json, "listen", listen);
    Take(json, "store", store);
    Take(json, "seed", seed);
    Take(json, "rules", rules);
    Take(json, "assets", assets);
    Take(json, "dev_providers", devProviders);
    Take(json, "max_body_bytes", maxBodyBytes);
    Take(json, "keepalive_seconds", keepAliveSeconds);
    Take(json, "id_token_seconds", idTokenSeconds);
    Take(json, "threads", threads);
    Take(json, "signing_key", signingKey);
    Take(json, "signing_key_file", signingKeyFile);
    Take(json, "bot_token", botToken);
    Take(json, "bot_chat_id", botChatId);
}

void ServerSettings::LoadEnvironment() {
    TakeEnvironment("LUMIVALE_SIGNING_KEY", signingKey);
    TakeEnvironment("LUMIVALE_BOT_TOKEN", botToken);
    TakeEnvironment("LUMIVALE_BOT_CHAT_ID", botChatId);
}

void ServerSettings::Check() const {
    if (store.empty()) throw std::invalid_argument("no store given (--store sqlite:<file>)");
    if (keepAliveSeconds < 1 || keepAliveSeconds > 3600) throw std::invalid_argument("keepalive_seconds must be 1..3600");
    if (idTokenSeconds < 60) throw std::invalid_argument("id_token_seconds must be at least 60");
    if (threads < 1 || threads > 64) throw std::invalid_argument("threads must be 1..64");
    if (maxBodyBytes < 1024) throw std::invalid_argument("max_body_bytes must be at least 1024");
    if (botToken.empty() != botChatId.empty()) {
        throw std::invalid_argument("bug reports need both bot_token and bot_chat_id");
    }
}

std::string ServerSettings::RulesFile() const {
    if (!rules.empty()) return rules;
    if (seed.empty()) return {};
    return (std::filesystem::path(seed) / "backend" / "rules.json").string();
}

std::string ServerSettings::AssetsDir() const {
    if (!assets.empty()) return assets;
    if (seed.empty()) return {};
    return (std::filesystem::path(seed) / "assets").string();
}

} // namespace backend
