/*
 * Supplies the to_json/from_json pairs that nlohmann finds by argument type, so that Vec2, Vec3
 * and Color fields can be read and written like plain values.
 */
#include "engine/core/FieldVisitor.h"

namespace engine {

// Vectors and colours are written as arrays: [x, y], [x, y, z], [r, g, b, a].
void to_json(nlohmann::json& j, const Vec2& v) { j = {v.x, v.y}; }
void from_json(const nlohmann::json& j, Vec2& v) {
    // at() throws when the element is missing or the value is not an array; further elements are
    // ignored.
    v.x = j.at(0).get<float>();
    v.y = j.at(1).get<float>();
}
void to_json(nlohmann::json& j, const Vec3& v) { j = {v.x, v.y, v.z}; }
void from_json(const nlohmann::json& j, Vec3& v) {
    v.x = j.at(0).get<float>();
    v.y = j.at(1).get<float>();
    // [4, 5] reads as (4, 5, 0).
    v.z = j.size() > 2 ? j.at(2).get<float>() : 0.f;
}
void to_json(nlohmann::json& j, const Color& c) { j = {c.r, c.g, c.b, c.a}; }
void from_json(const nlohmann::json& j, Color& c) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) throw nlohmann::json::other_error::create(501, "colour must be #rrggbb or #rrggbbaa", &j);
        // Offsets start at 1 to step over the '#': "#ff8000" gives 255, 128, 0 and, without a
        // fourth pair, alpha 255.
        auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(std::stoul(s.substr(at, 2), nullptr, 16)); };
        c = Color::FromRgba8(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 255);
        return;
    }
    c.r = j.at(0).get<float>();
    c.g = j.at(1).get<float>();
    c.b = j.at(2).get<float>();
    c.a = j.size() > 3 ? j.at(3).get<float>() : 1.f;
}

} // namespace engine
