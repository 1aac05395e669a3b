#pragma once

#include <filesystem>
#include <string>

// Where this deployment's services are: read from content/config/deployment.json.
// Addresses that start with '/' are relative to the backend's base address; an empty backend
// address means the embedded backend, whose address is known once it runs.
struct DeploymentSettings {
    std::string backend_base_url;
    std::string time_endpoint = "/utc";
    std::string database_base_url = "/db";
    std::string apple_provider_id = "apple";
    // The ad service's key and the push sender id it is registered with.
    std::string ads_service_key = "lumivale_dev_ads";
    std::string ads_push_sender_id = "000000000000";
    // Pages the start-up's failure boxes open.
    std::string notice_url = "/assets/pages/notice.html";
    std::string store_url = "https://play.google.com/store/apps/details?id=org.lumivale.game";
    // Bug reports go to a chat bot's sendMessage (the backend's receiver here); without a token they
    // are only logged. LUMIVALE_BOT_TOKEN and LUMIVALE_BOT_CHAT_ID override these.
    std::string bug_report_url = "/";
    std::string bot_token;
    std::string bot_chat_id;

    template <typename V>
    void Visit(V& v) {
        v("backend_base_url", backend_base_url);
        v("time_endpoint", time_endpoint);
        v("database_base_url", database_base_url);
        v("apple_provider_id", apple_provider_id);
        v("ads_service_key", ads_service_key);
        v("ads_push_sender_id", ads_push_sender_id);
        v("notice_url", notice_url);
        v("store_url", store_url);
        v("bug_report_url", bug_report_url);
        v("bot_token", bot_token);
        v("bot_chat_id", bot_chat_id);
    }

    // The settings in use (the defaults until Load succeeds).
    static DeploymentSettings& Current();
    // Reads the file into Current(); a missing or malformed file is logged and keeps the defaults.
    static bool Load(const std::filesystem::path& file);

    bool UsesEmbeddedBackend() const { return backend_base_url.empty(); }
    std::string TimeEndpointUrl() const { return Resolve(time_endpoint); }
    std::string DatabaseBaseUrl() const { return Resolve(database_base_url); }
    std::string Resolve(const std::string& address) const;
};
