#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace backend::client {

// The signed-in account's properties.
struct User {
    std::string uid;
    bool isAnonymous = true;
    std::vector<std::string> providers;
    std::string displayName;
    std::string email;
    bool isOperator = false;

    static User FromJson(const nlohmann::json& json) {
        User user;
        user.uid = json.value("uid", "");
        user.isAnonymous = json.value("isAnonymous", true);
        if (json.contains("providers") && json["providers"].is_array()) {
            for (const auto& provider : json["providers"]) {
                if (provider.is_string()) user.providers.push_back(provider);
            }
        }
        user.displayName = json.value("displayName", "");
        user.email = json.value("email", "");
        user.isOperator = json.value("isOperator", false);
        return user;
    }

    nlohmann::json ToJson() const {
        return {{"uid", uid},         {"isAnonymous", isAnonymous}, {"providers", providers},
                {"displayName", displayName}, {"email", email}, {"isOperator", isOperator}};
    }
};

} // namespace backend::client
