/*
 * Holds an account's properties and converts them to and from JSON; ToJson writes the same keys
 * that FromJson reads, so a user survives the round trip.
 */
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

    // Fields of the wrong type keep their defaults.
    static User FromJson(const nlohmann::json& json) {
        User user;
        // Anything but an object gives the default user: an empty uid and isAnonymous true.
        if (!json.is_object()) return user;
        // A missing key and a wrong type are treated alike: `{"uid": 7}` leaves uid empty.
        auto text = [&](const char* key, std::string& field) {
            auto found = json.find(key);
            if (found != json.end() && found->is_string()) field = found->get<std::string>();
        };
        auto flag = [&](const char* key, bool& field) {
            auto found = json.find(key);
            if (found != json.end() && found->is_boolean()) field = found->get<bool>();
        };
        text("uid", user.uid);
        flag("isAnonymous", user.isAnonymous);
        text("displayName", user.displayName);
        text("email", user.email);
        flag("isOperator", user.isOperator);
        if (auto providers = json.find("providers"); providers != json.end() && providers->is_array()) {
            for (const auto& provider : *providers) {
                // Unsuitable entries are skipped singly, so `["a", 5, "b"]` gives "a" and "b".
                if (provider.is_string()) user.providers.push_back(provider);
            }
        }
        return user;
    }

    nlohmann::json ToJson() const {
        // nlohmann turns a list of pairs that each start with a string into an object.
        return {{"uid", uid},         {"isAnonymous", isAnonymous}, {"providers", providers},
                {"displayName", displayName}, {"email", email}, {"isOperator", isOperator}};
    }
};

} // namespace backend::client
