#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace backend::test {

// Tokens and ids the requests may carry, so they reach past the sign-in checks.
struct FuzzAccounts {
    std::string operatorToken;
    std::string playerUid, playerToken;
    std::string otherUid, otherToken;
    std::string refreshToken;
    std::string botToken, chatId;
};

// Makes HTTP requests for the server from a seed: sound ones of every kind the server takes,
// bent in their parts (odd paths, queries, headers, JSON) and, often, in their bytes afterwards.
// The same seed gives the same requests.
class RequestMaker {
public:
    RequestMaker(std::uint64_t seed, FuzzAccounts accounts);

    struct Request {
        std::string bytes;
        bool head = false;  // its answer has no body
    };
    Request Next();
    void SetAccounts(FuzzAccounts accounts) { m_accounts = std::move(accounts); }

private:
    bool Chance(double p);
    std::size_t Below(std::size_t n);
    template <typename T>
    const T& Pick(const std::vector<T>& choices) {
        return choices[Below(choices.size())];
    }

    // A well-formed database request of the player's or the operator's: method, target, body.
    std::tuple<std::string, std::string, std::string> Sound();
    std::string SoundJson(int depth);
    std::string Method();
    std::string Target();
    std::string DatabasePath();
    std::string Segment();
    std::string Query();
    std::string QueryValue();
    std::string Token();
    std::string Json(int depth);
    std::string JsonString();
    std::string JsonNumber();
    std::string Body(const std::string& target);
    std::string RangeValue();
    std::string Encode(const std::string& method, const std::string& target,
                       const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body);
    std::string Bend(std::string bytes);

    std::mt19937_64 m_random;
    FuzzAccounts m_accounts;
    std::size_t m_jsonBudget = 0;
};

} // namespace backend::test
