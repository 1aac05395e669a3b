/*
 * Stores a Rect as a JSON array of four numbers; reading a shorter array throws, and extra
 * elements are ignored.
 */
#include "engine/render/Rect.h"

#include <nlohmann/json.hpp>

namespace engine {

void to_json(nlohmann::json& j, const Rect& r) { j = {r.x, r.y, r.w, r.h}; }
void from_json(const nlohmann::json& j, Rect& r) {
    r.x = j.at(0).get<float>();
    r.y = j.at(1).get<float>();
    r.w = j.at(2).get<float>();
    r.h = j.at(3).get<float>();
}

} // namespace engine
