/*
 * Fills the service's settings from a JSON file and the environment, checks them, and derives
 * paths and limits that were left open. A loader changes only what its source names, so the one
 * called later wins, and Check judges just the values present when it runs. Derived values are
 * worked out at each call and not stored.
 */
#include "backend/server/ServerSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <type_traits>

#include <sys/resource.h>

namespace backend {
namespace {

// A missing key keeps the target's present value. bool is an unsigned type in C++, so it is
// exempted from the count test; otherwise `true` would be refused.
template <typename T>
void Take(const nlohmann::json& json, const char* name, T& target, const std::string& file) {
    if (!json.contains(name)) return;
    const nlohmann::json& value = json.at(name);
    // Counts must be whole and not negative; get<size_t> would wrap -1 round.
    bool fits = !std::is_unsigned_v<T> || std::is_same_v<T, bool> || value.is_number_unsigned();
    try {
        // Caught just below, so a negative count and a wrong type give the same message with the
        // setting and the file.
        if (!fits) throw std::invalid_argument("negative");
        target = value.get<T>();
    } catch (const std::exception&) {
        throw std::invalid_argument(std::string("setting \"") + name + "\" in " + file + " has the wrong type");
    }
}

void TakeEnvironment(const char* name, std::string& target) {
    // A variable that is set but empty counts as unset, so it cannot blank a value from the
    // settings file.
    if (const char* value = std::getenv(name); value && *value) target = value;
}

} // namespace

void ServerSettings::LoadFile(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::invalid_argument("cannot read the settings file " + file);
    // With exceptions off, broken JSON gives a discarded value, which is not an object and so
    // fails the next check, as an array would.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) throw std::invalid_argument("the settings file " + file + " is not a JSON object");
    // Keep this list in step with the Take calls below: a name missing here is refused as unknown,
    // and one listed without a Take is accepted but has no effect.
    static const char* kKnown[] = {"listen", "store", "seed", "rules", "assets", "dev_providers", "keepalive_seconds",
                                   "id_token_seconds", "threads", "handler_threads", "max_body_bytes", "max_value_bytes",
                                   "max_write_leaves", "max_connections", "max_connections_per_address",
                                   "max_streams_per_account", "max_streams", "idle_timeout_seconds", "header_timeout_seconds",
                                   "signing_key", "signing_key_file", "bot_token", "bot_chat_id"};
    for (const auto& [key, value] : json.items()) {
        // Refusing unknown names keeps a misspelt setting from silently leaving its default in
        // force.
        if (std::find(std::begin(kKnown), std::end(kKnown), key) == std::end(kKnown)) {
            throw std::invalid_argument("unknown setting \"" + key + "\" in " + file);
        }
    }
    Take(json, "listen", listen, file);
    Take(json, "store", store, file);
    Take(json, "seed", seed, file);
    Take(json, "rules", rules, file);
    Take(json, "assets", assets, file);
    Take(json, "dev_providers", devProviders, file);
    Take(json, "keepalive_seconds", keepAliveSeconds, file);
    Take(json, "id_token_seconds", idTokenSeconds, file);
    Take(json, "threads", threads, file);
    Take(json, "handler_threads", handlerThreads, file);
    Take(json, "max_body_bytes", maxBodyBytes, file);
    Take(json, "max_value_bytes", maxValueBytes, file);
    Take(json, "max_write_leaves", maxWriteLeaves, file);
    Take(json, "max_connections", maxConnections, file);
    Take(json, "max_connections_per_address", maxConnectionsPerAddress, file);
    Take(json, "max_streams_per_account", maxStreamsPerAccount, file);
    Take(json, "max_streams", maxStreams, file);
    Take(json, "idle_timeout_seconds", idleTimeoutSeconds, file);
    Take(json, "header_timeout_seconds", headerTimeoutSeconds, file);
    Take(json, "signing_key", signingKey, file);
    Take(json, "signing_key_file", signingKeyFile, file);
    Take(json, "bot_token", botToken, file);
    Take(json, "bot_chat_id", botChatId, file);
}

void ServerSettings::LoadEnvironment() {
    TakeEnvironment("LUMIVALE_STORE", store);
    TakeEnvironment("LUMIVALE_SIGNING_KEY", signingKey);
    TakeEnvironment("LUMIVALE_BOT_TOKEN", botToken);
    TakeEnvironment("LUMIVALE_BOT_CHAT_ID", botChatId);
}

// Throws at the first value out of range. max_connections and max_streams are not tested: 0 is
// valid there and asks for a derived limit.
void ServerSettings::Check() const {
    if (store.empty()) throw std::invalid_argument("no store given (--store sqlite:<file> or postgresql://...)");
    if (keepAliveSeconds < 1 || keepAliveSeconds > 3600) throw std::invalid_argument("keepalive_seconds must be 1..3600");
    if (idTokenSeconds < 60) throw std::invalid_argument("id_token_seconds must be at least 60");
    if (threads < 1 || threads > 64) throw std::invalid_argument("threads must be 1..64");
    if (handlerThreads < 1 || handlerThreads > 1024) throw std::invalid_argument("handler_threads must be 1..1024");
    if (maxBodyBytes < 1024) throw std::invalid_argument("max_body_bytes must be at least 1024");
    if (maxValueBytes < 1024) throw std::invalid_argument("max_value_bytes must be at least 1024");
    if (maxWriteLeaves < 1) throw std::invalid_argument("max_write_leaves must be at least 1");
    if (idleTimeoutSeconds < 1 || idleTimeoutSeconds > 3600) throw std::invalid_argument("idle_timeout_seconds must be 1..3600");
    if (headerTimeoutSeconds < 1 || headerTimeoutSeconds > 3600) {
        throw std::invalid_argument("header_timeout_seconds must be 1..3600");
    }
    // True when exactly one of the two is set; both or neither is fine.
    if (botToken.empty() != botChatId.empty()) {
        throw std::invalid_argument("bug reports need both bot_token and bot_chat_id");
    }
}

// An explicit path wins; otherwise seed folder `content` gives content/backend/rules.json. Empty
// means there is neither, which callers must handle.
std::string ServerSettings::RulesFile() const {
    if (!rules.empty()) return rules;
    if (seed.empty()) return {};
    return (std::filesystem::path(seed) / "backend" / "rules.json").string();
}

// The result is at least 1. With 1024 descriptors the reserve is max(64, 102) = 102, leaving 922;
// with 256 it is 64, leaving 192.
std::size_t ServerSettings::ConnectionLimit() const {
    if (maxConnections != 0) return maxConnections;
    // Keep a tenth of the descriptors (at least 64) for the store, asset files and refusals.
    rlimit limit{};
    // With no readable or finite descriptor limit there is nothing to derive from, so a fixed cap
    // applies.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 100000;
    std::size_t descriptors = static_cast<std::size_t>(limit.rlim_cur);
    std::size_t reserve = std::max<std::size_t>(64, descriptors / 10);
    // Comparing before subtracting keeps the unsigned result from wrapping: 70 descriptors are not
    // more than 64 + 16, so the answer is 16.
    return descriptors > reserve + 16 ? descriptors - reserve : 16;
}

// An explicit value is taken as it is, even above the connection limit. Otherwise a tenth of the
// connections stays out of reach of streams, so that they cannot crowd out ordinary requests: 922
// connections allow 922 - 92 = 830 streams.
std::size_t ServerSettings::StreamLimit() const {
    if (maxStreams != 0) return maxStreams;
    std::size_t connections = ConnectionLimit();
    return std::max<std::size_t>(1, connections - connections / 10);
}

// Same order as RulesFile: the explicit folder, then `assets` under the seed folder, then empty.
std::string ServerSettings::AssetsDir() const {
    if (!assets.empty()) return assets;
    if (seed.empty()) return {};
    return (std::filesystem::path(seed) / "assets").string();
}

} // namespace backend
