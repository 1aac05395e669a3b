/*
 * Turns a film's JSON document into a VideoSequence and refuses whatever it does not understand.
 * Parse reads the frame and colours first, then hands the list items to ReadElement, which sets
 * the starting value of the animated properties and lets ReadKeys append to them. The film's
 * duration is settled last, because it may depend on when the elements end. Errors are exceptions:
 * the layers on the way out put the key and element in front of the message, as in "element
 * 'title': key 1: needs 'at'".
 */
#include "engine/media/VideoSequence.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <stdexcept>

namespace engine {

namespace {

using json = nlohmann::json;

float ReadNumber(const json& j, const char* key) {
    if (!j.is_number()) throw std::runtime_error(std::string("'") + key + "' must be a number");
    float value = j.get<float>();
    // A number too large for a float, such as 1e39, would otherwise become infinite and upset the
    // time and size arithmetic.
    if (!std::isfinite(value)) throw std::runtime_error(std::string("'") + key + "' must be finite");
    return value;
}

// The fallback is returned unchecked, so a default may be infinite although a number from the
// document may not. A field that is present but null is not treated as absent: it throws.
float ReadNumber(const json& object, const char* key, float fallback) {
    auto it = object.find(key);
    return it == object.end() ? fallback : ReadNumber(*it, key);
}

Vec2 ReadVec2(const json& j, const char* key) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw std::runtime_error(std::string("'") + key + "' must be [x, y]");
    return {j[0].get<float>(), j[1].get<float>()};
}

Color ReadColor(const json& j, const char* key, const ArtPalette& palette) {
    try {
        return ParseArtColor(j, palette);
    } catch (const std::exception& e) {
        // The colour parser does not know which field it is reading, so the name is added here.
        throw std::runtime_error(std::string("'") + key + "': " + e.what());
    }
}

// A misspelt field such as "fadein" stops the film from loading instead of being silently ignored.
// A new field must therefore be added to the matching list of known names as well as to the code
// that reads it.
void CheckKeys(const json& object, const std::set<std::string>& known) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.count(it.key())) throw std::runtime_error("unknown field '" + it.key() + "'");
}

// The animated properties, as they appear both on an element and on its keys.
const std::set<std::string> kAnimated{"position", "size", "rotation", "scale", "opacity", "color"};

VideoElement::Shape ReadShape(const json& j) {
    // A value that is not a string matches none of the names and ends in the same error as an
    // unknown one.
    const std::string name = j.is_string() ? j.get<std::string>() : "";
    if (name == "rect") return VideoElement::Shape::Rect;
    if (name == "roundrect") return VideoElement::Shape::RoundRect;
    if (name == "circle") return VideoElement::Shape::Circle;
    if (name == "star") return VideoElement::Shape::Star;
    throw std::runtime_error("'shape' must be rect, roundrect, circle or star");
}

HorizontalAlign ReadAlign(const json& j) {
    const std::string name = j.is_string() ? j.get<std::string>() : "";
    if (name == "left") return HorizontalAlign::Left;
    if (name == "center") return HorizontalAlign::Center;
    if (name == "right") return HorizontalAlign::Right;
    throw std::runtime_error("'align' must be left, center or right");
}

// Appends to tracks that already hold their starting value at time 0, so ReadElement must set the
// tracks before calling this.
void ReadKeys(const json& keys, VideoElement& e, const ArtPalette& palette) {
    if (!keys.is_array()) throw std::runtime_error("'keys' must be a list");
    std::set<std::string> known = kAnimated;
    known.insert({"at", "ease"});
    // Starting at 0 also refuses negative times, which would fall before the starting value.
    float previous = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const json& key = keys[i];
        try {
            if (!key.is_object()) throw std::runtime_error("must be an object");
            CheckKeys(key, known);
            if (!key.contains("at")) throw std::runtime_error("needs 'at'");
            float at = ReadNumber(key.at("at"), "at");
            // VideoTrack searches its keys in order and relies on this. Equal times are allowed
            // and make a jump: with two position keys at 2, the track heads for the first value
            // until 2 and has the second from then on.
            if (at < previous) throw std::runtime_error("'at' must not go back in time");
            previous = at;
            // The curve belongs to the stretch that leads up to this key, not the one after it.
            Ease ease = Ease::InOutSine;
            if (key.contains("ease")) {
                auto parsed = key.at("ease").is_string() ? ParseEase(key.at("ease").get<std::string>()) : std::nullopt;
                if (!parsed) throw std::runtime_error("unknown 'ease'");
                ease = *parsed;
            }
            // A property the key leaves out gets no entry, so its easing runs on across this key.
            // If opacity starts at 0 and is next given as 1 at 4 with a linear curve, a key at 2
            // that only moves the element leaves opacity at 0.5 there.
            if (key.contains("position")) e.position.Add(at, ReadVec2(key.at("position"), "position"), ease);
            if (key.contains("size")) e.size.Add(at, ReadVec2(key.at("size"), "size"), ease);
            if (key.contains("rotation")) e.rotation.Add(at, ReadNumber(key.at("rotation"), "rotation"), ease);
            if (key.contains("scale")) e.scale.Add(at, ReadNumber(key.at("scale"), "scale"), ease);
            if (key.contains("opacity")) e.opacity.Add(at, ReadNumber(key.at("opacity"), "opacity"), ease);
            if (key.contains("color")) e.color.Add(at, ReadColor(key.at("color"), "color", palette), ease);
        } catch (const std::exception& error) {
            throw std::runtime_error("key " + std::to_string(i) + ": " + error.what());
        }
    }
}

VideoElement ReadElement(const json& j, Vec2 frameSize, const ArtPalette& palette) {
    if (!j.is_object()) throw std::runtime_error("must be an object");
    std::set<std::string> known = kAnimated;
    known.insert({"id", "shape", "sprite", "text", "fontSize", "bold", "align", "from", "to", "fadeIn", "fadeOut", "wave", "keys"});
    CheckKeys(j, known);

    VideoElement e;
    if (j.contains("id")) {
        if (!j.at("id").is_string()) throw std::runtime_error("'id' must be a string");
        e.id = j.at("id").get<std::string>();
    }
    // Counting the three fields catches both an element with no content and one with two kinds at
    // once.
    int kinds = int(j.contains("shape")) + int(j.contains("sprite")) + int(j.contains("text"));
    if (kinds != 1) throw std::runtime_error("needs exactly one of 'shape', 'sprite' and 'text'");
    if (j.contains("shape")) {
        e.kind = VideoElement::Kind::Shape;
        e.shape = ReadShape(j.at("shape"));
    } else if (j.contains("sprite")) {
        e.kind = VideoElement::Kind::Sprite;
        if (!j.at("sprite").is_string() || j.at("sprite").get<std::string>().empty())
            throw std::runtime_error("'sprite' must be a sprite name");
        e.sprite = j.at("sprite").get<std::string>();
    } else {
        e.kind = VideoElement::Kind::Text;
        if (!j.at("text").is_string()) throw std::runtime_error("'text' must be a string");
        e.text = j.at("text").get<std::string>();
    }
    e.fontSize = ReadNumber(j, "fontSize", e.fontSize);
    if (e.fontSize <= 0) throw std::runtime_error("'fontSize' must be above 0");
    if (j.contains("bold")) {
        if (!j.at("bold").is_boolean()) throw std::runtime_error("'bold' must be true or false");
        e.bold = j.at("bold").get<bool>();
    }
    if (j.contains("align")) e.align = ReadAlign(j.at("align"));

    e.from = ReadNumber(j, "from", 0);
    e.to = ReadNumber(j, "to", e.to);
    // An element without "to" still has its default here; Parse replaces it with the film's end if
    // it is not finite.
    if (e.from < 0 || e.to <= e.from) throw std::runtime_error("'from' must be at least 0 and before 'to'");
    e.fadeIn = ReadNumber(j, "fadeIn", 0);
    e.fadeOut = ReadNumber(j, "fadeOut", 0);
    if (e.fadeIn < 0 || e.fadeOut < 0) throw std::runtime_error("fades must not be negative");

    if (j.contains("wave")) {
        const json& wave = j.at("wave");
        if (!wave.is_object()) throw std::runtime_error("'wave' must be an object");
        CheckKeys(wave, {"offset", "period"});
        e.waveOffset = ReadVec2(wave.value("offset", json::array({0, 0})), "wave.offset");
        // The fallback of 0 fails the next check, so a wave must state its period, while a missing
        // offset means no movement.
        e.wavePeriod = ReadNumber(wave, "period", 0);
        if (e.wavePeriod <= 0) throw std::runtime_error("'wave.period' must be above 0");
    }

    // Text gets the full frame width and twice its font size in height: 1920x240 for size 120 on a
    // 1920x1080 frame. This needs fontSize to be read already.
    Vec2 defaultSize = e.kind == VideoElement::Kind::Text ? Vec2{frameSize.x, e.fontSize * 2} : Vec2{100, 100};
    // Without a position the element sits at the centre of the frame, [960, 540] on a 1920x1080
    // one.
    e.position = VideoTrack<Vec2>(j.contains("position") ? ReadVec2(j.at("position"), "position") : frameSize * 0.5f);
    e.size = VideoTrack<Vec2>(j.contains("size") ? ReadVec2(j.at("size"), "size") : defaultSize);
    e.rotation = VideoTrack<float>(ReadNumber(j, "rotation", 0));
    e.scale = VideoTrack<float>(ReadNumber(j, "scale", 1));
    e.opacity = VideoTrack<float>(ReadNumber(j, "opacity", 1));
    e.color = VideoTrack<Color>(j.contains("color") ? ReadColor(j.at("color"), "color", palette) : Color::White());
    // Keys come last because assigning a track replaces all it holds.
    if (j.contains("keys")) ReadKeys(j.at("keys"), e, palette);
    return e;
}

} // namespace

VideoSequence VideoSequence::Parse(const std::string& name, const json& document, const ArtPalette& palette) {
    if (!document.is_object()) throw std::runtime_error("a film must be a JSON object");
    CheckKeys(document, {"size", "duration", "background", "music", "art", "elements"});
    VideoSequence film;
    film.name = name;
    if (document.contains("size")) film.frameSize = ReadVec2(document.at("size"), "size");
    // The size is checked before any element is read, since elements take defaults from it, and
    // VideoScreen divides by it.
    if (film.frameSize.x <= 0 || film.frameSize.y <= 0) throw std::runtime_error("'size' must be above 0");
    if (document.contains("background")) film.background = ReadColor(document.at("background"), "background", palette);
    if (document.contains("music")) {
        if (!document.at("music").is_string()) throw std::runtime_error("'music' must be a clip name");
        film.music = document.at("music").get<std::string>();
    }

    const json& elements = document.value("elements", json::array());
    if (!elements.is_array()) throw std::runtime_error("'elements' must be a list");
    float lastEnd = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const json& item = elements[i];
        // The label is worked out before the element is parsed, so even an item that is not an
        // object can be named in the error, by its index.
        std::string label = item.is_object() && item.contains("id") && item.at("id").is_string()
                                ? "element '" + item.at("id").get<std::string>() + "'"
                                : "element " + std::to_string(i);
        try {
            VideoElement e = ReadElement(item, film.frameSize, palette);
            // Open-ended elements have no say in the film's length.
            if (std::isfinite(e.to)) lastEnd = std::max(lastEnd, e.to);
            film.elements.push_back(std::move(e));
        } catch (const std::exception& error) {
            throw std::runtime_error(label + ": " + error.what());
        }
    }

    // A stated duration wins over the elements. Without one, elements ending at 6 and 9.5 give a
    // film of 9.5 seconds, and a film with none but open-ended elements leaves 0 and is refused
    // below.
    film.duration = ReadNumber(document, "duration", lastEnd);
    if (film.duration <= 0) throw std::runtime_error("the film needs a 'duration' above 0 (or elements that end)");
    // Open ends can be closed only now that the duration is known.
    for (VideoElement& e : film.elements)
        if (!std::isfinite(e.to)) e.to = film.duration;
    return film;
}

} // namespace engine
