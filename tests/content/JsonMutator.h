#pragma once

#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

// Makes broken variants of a content file as careless authors and damaged copies would: values of
// the wrong type or out of range, keys renamed or dropped, lists blown up, deep nesting, and, now
// and then, bytes flipped, cut or repeated in the text.
class JsonMutator {
public:
    explicit JsonMutator(std::uint64_t seed) : m_random(seed) {}
    std::string Mutate(const std::string& text);

private:
    std::string MutateTree(const std::string& text);
    std::string MutateText(std::string text);
    void KeepKind(nlohmann::json& node, const std::vector<nlohmann::json*>& nodes);
    std::size_t Pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random); }

    std::mt19937_64 m_random;
};
