/*
 * Turns one JSON text into a damaged one, steered by random draws from the generator the class
 * holds. Mutate sends the text either to tree edits, which parse it, change nodes and print it
 * again, or to byte edits, which need no valid JSON. Tree edits fall back to byte edits when
 * parsing fails, and a further byte pass may follow either. Each draw advances the shared
 * generator, so adding, removing or reordering a draw changes what a given seed produces.
 */
#include "JsonMutator.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using nlohmann::json;

// Wraps the number 1 from the inside out. With objects set, each step adds two levels, an object
// and its children array, so depth 150 gives 300 nested containers, as many as depth 300 gives
// with plain arrays.
json Nested(int depth, bool objects) {
    json value = 1;
    for (int i = 0; i < depth; ++i) value = objects ? json{{"name", "n"}, {"children", json::array({value})}} : json::array({value});
    return value;
}

// Values that have broken loaders before, or are likely to.
json Interesting(std::size_t which) {
    switch (which) {
    case 0: return 1e39;
    case 1: return -1e300;
    case 2: return 2147483648LL;
    case 3: return -2147483649LL;
    case 4: return 18446744073709551615ULL;
    case 5: return -1;
    case 6: return 0;
    case 7: return 1e-320;
    case 8: return 1000000000;
    case 9: return "";
    case 10: return "../../../etc/passwd";
    case 11: return std::string(20000, 'x');
    case 12: return "\xe2\x80\x8b";
    case 13: return true;
    case 14: return nullptr;
    case 15: return json::array();
    case 16: return json::object();
    case 17: return Nested(300, false);
    case 18: return Nested(150, true);
    case 19: return json::array({1, 2, 3, 4, 5, 6, 7, 8});
    case 20: return json{{"template", "Demo/Orb"}};
    case 21: return "Canvas/Panel/Play";
    default: return json{{"target", "."}, {"component", "GameObject"}, {"method", "SetActive"}, {"argument", false}};
    }
}
// Must equal the number of cases in Interesting, 0 to 21 plus the default. A new case without a
// higher count shifts the default out of reach.
constexpr std::size_t kInteresting = 23;

// Inserted into the text as it stands.
const std::string kTokens[] = {"1e999", "-1e999", "{", "[", "]", "}", ",", "\"", "\\", "null", "9999999999999999999999", "\xff", std::string(1, '\0')};

// Walks with its own stack instead of recursion, so deep nesting does not use up the call stack.
// The root goes in first, so out is never empty. The pointers hold only until a container is
// changed.
void Collect(json& root, std::vector<json*>& out) {
    std::vector<json*> pending{&root};
    while (!pending.empty()) {
        json* j = pending.back();
        pending.pop_back();
        out.push_back(j);
        if (j->is_structured())
            for (auto& item : *j) pending.push_back(&item);
    }
}

} // namespace

std::string JsonMutator::Mutate(const std::string& text) {
    std::string result = Pick(4) == 0 ? MutateText(text) : MutateTree(text);
    if (Pick(5) == 0) result = MutateText(result);
    return result;
}

std::string JsonMutator::MutateTree(const std::string& text) {
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) return MutateText(text);
    for (std::size_t rounds = 1 + Pick(3); rounds > 0; --rounds) {
        // Gathered anew each round, because the previous round's edit may have freed or moved
        // nodes.
        std::vector<json*> nodes;
        Collect(root, nodes);
        json& node = *nodes[Pick(nodes.size())];
        if (Pick(5) < 3) {
            KeepKind(node, nodes);
            continue;
        }
        switch (Pick(6)) {
        case 0:
        case 1: node = Interesting(Pick(kInteresting)); break;
        case 2:  // drop or rename a key
            if (node.is_object() && !node.empty()) {
                auto it = std::next(node.begin(), static_cast<std::ptrdiff_t>(Pick(node.size())));
                // Value and key are copied before the erase, which invalidates the iterator. A
                // rename turns "name" into "namex" and overwrites a "namex" already there.
                json moved = *it;
                std::string key = it.key();
                node.erase(key);
                if (Pick(2)) node[key + "x"] = std::move(moved);
            }
            break;
        case 3:  // a list grown many times over
            if (node.is_array() && !node.empty()) {
                json item = node[Pick(node.size())];
                // Up to about a megabyte more, whatever the item's size.
                const std::size_t most = 1'000'000 / (item.dump().size() + 1) + 1;
                // An item that prints as 9,999 characters allows 1,000,000 / 10,000 + 1 = 101
                // copies, however many were drawn.
                for (std::size_t n = std::min(50 + Pick(500), most); n > 0; --n) node.push_back(item);
            }
            break;
        case 4:  // a value of another place
            // The assignment takes its source by value, so the copy is complete before the node is
            // replaced, even when one contains the other.
            node = *nodes[Pick(nodes.size())];
            break;
        default:  // a number nudged
            if (node.is_number()) node = node.get<double>() * (Pick(2) ? -1e6 : 1e-6);
            else node = Interesting(Pick(kInteresting));
        }
    }
    return root.dump(Pick(2) ? 1 : -1);
}

// The same kind of value, but one that code may not expect: extreme numbers, other texts, empty lists.
void JsonMutator::KeepKind(json& node, const std::vector<json*>& nodes) {
    static const double numbers[] = {3e38, -3e38, 1e9, -1e9, 0, 1e-30, -1, 65536, 2147483647, -2147483648.0, 0.5};
    if (node.is_number_integer()) {
        const double n = numbers[Pick(std::size(numbers))];
        // Whole numbers below 9e15 stay integers, such as 65536. 3e38 is whole too, but casting it
        // to 64 bits would overflow, so it stays a double, as do 0.5 and 1e-30.
        node = std::trunc(n) == n && std::fabs(n) < 9e15 ? json(static_cast<std::int64_t>(n)) : json(n);
    } else if (node.is_number()) {
        node = numbers[Pick(std::size(numbers))];
    } else if (node.is_boolean()) {
        node = !node.get<bool>();
    } else if (node.is_string()) {
        std::vector<const json*> texts;
        for (const json* other : nodes)
            if (other->is_string()) texts.push_back(other);
        // The list holds at least the node itself, so the draw has something to choose from.
        // Drawing that one leaves the text as it was.
        node = Pick(4) == 0 ? json("") : *texts[Pick(texts.size())];
    } else if (node.is_array() && !node.empty()) {
        if (Pick(2)) node.erase(Pick(node.size()));
        else node.clear();
    } else if (node.is_object() && !node.empty()) {
        node.erase(std::next(node.begin(), static_cast<std::ptrdiff_t>(Pick(node.size()))));
    }
}

std::string JsonMutator::MutateText(std::string text) {
    // An erase or a cut at position 0 can empty the text, and Pick needs a count of at least one,
    // so the loop stops there.
    for (std::size_t rounds = 1 + Pick(4); rounds > 0 && !text.empty(); --rounds) {
        const std::size_t at = Pick(text.size());
        switch (Pick(5)) {
        case 0: text[at] = static_cast<char>(text[at] ^ (1 << Pick(8))); break;
        case 1: text.erase(at, 1 + Pick(16)); break;
        case 2: text.insert(at, kTokens[Pick(std::size(kTokens))]); break;
        // Repeats a stretch in front of itself: "abc" at 1 with length 2 becomes "abcbc". A
        // stretch running past the end is shortened to what is left.
        case 3: text.insert(at, text.substr(at, 1 + Pick(64))); break;
        default: text.resize(at); break;
        }
    }
    return text;
}
