/*
 * Reads cast files into the characters, backgrounds and narrator voice that scripts can look up.
 * LoadFolder finds the files and merges what Load returns for each; Load hands the text to
 * FromJson, which checks every entry as it copies it. The first problem throws through Fail, so a
 * caller gets a complete cast or none. Colours are resolved during loading against SpriteLibrary's
 * palette, which therefore has to be ready before a cast is read.
 */
#include "engine/novel/Cast.h"

#include "engine/core/ContentJson.h"
#include "engine/render/ArtRecipe.h"
#include "engine/render/SpriteLibrary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace engine::novel {

namespace {

// Ordered, so that the first expression written is the default one.
using json = nlohmann::ordered_json;

// Line and column are 0 because the parsed JSON keeps no positions; the dotted path, such as
// "characters.mia.height", shows the place instead.
[[noreturn]] void Fail(const std::string& source, const std::string& where, const std::string& message) {
    throw ScriptLoadError({ScriptError{source, 0, 0, where.empty() ? message : where + ": " + message}});
}

// A missing key and an empty text both come back empty, so callers decide whether that is an
// error. Any other type is refused.
std::string StringField(const json& object, const char* key, const std::string& source, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return {};
    if (!it->is_string()) Fail(source, where + "." + key, "must be text");
    return it->get<std::string>();
}

// Keys left out keep the defaults of VoiceSettings. A pitch of 50.0 is refused, because JSON reads
// it as a floating-point number.
VoiceSettings ReadVoice(const json& node, const std::string& source, const std::string& where) {
    VoiceSettings voice;
    if (!node.is_object()) Fail(source, where, "must be an object");
    voice.name = StringField(node, "name", source, where);
    if (auto it = node.find("pitch"); it != node.end()) {
        if (!it->is_number_integer() || *it < 0 || *it > 99) Fail(source, where + ".pitch", "must be a whole number 0..99");
        voice.pitch = it->get<int>();
    }
    if (auto it = node.find("speed"); it != node.end()) {
        if (!it->is_number_integer() || *it < 80 || *it > 450) Fail(source, where + ".speed", "must be 80..450 words a minute");
        voice.speed = it->get<int>();
    }
    return voice;
}

// Reads one character. The order matters in one place: the expressions must be in before the
// default is chosen and checked against them.
CastMember ReadMember(const std::string& id, const json& node, const std::string& source) {
    const std::string where = "characters." + id;
    if (!IsScriptName(id)) Fail(source, where, "ids are lower-case letters, digits and '_', starting with a letter");
    if (!node.is_object()) Fail(source, where, "must be an object");
    CastMember member;
    member.id = id;
    member.name = StringField(node, "name", source, where);
    if (member.name.empty()) Fail(source, where + ".name", "is missing");
    if (auto it = node.find("color"); it != node.end()) {
        try {
            // ParseArtColor is given a plain nlohmann::json, a different type from the ordered one
            // used here, so the value goes through text. Its exceptions are rethrown with the file
            // and entry added.
            member.color = ParseArtColor(nlohmann::json::parse(it->dump()), SpriteLibrary::Instance().Palette());
        } catch (const std::exception& e) {
            Fail(source, where + ".color", e.what());
        }
    }
    if (auto it = node.find("expressions"); it != node.end()) {
        if (!it->is_object()) Fail(source, where + ".expressions", "must map expressions to sprite names");
        for (const auto& [expression, sprite] : it->items()) {
            if (!IsScriptName(expression)) Fail(source, where + ".expressions." + expression, "is not a valid expression name");
            if (!sprite.is_string() || sprite.get<std::string>().empty())
                Fail(source, where + ".expressions." + expression, "must be a sprite name");
            member.expressions[expression] = sprite.get<std::string>();
        }
    }
    member.defaultExpression = StringField(node, "default", source, where);
    if (member.defaultExpression.empty() && !member.expressions.empty()) {
        // Taken from the document, not from member.expressions, which is a std::map sorted by
        // name: with "smile" written before "angry" the default is "smile", where the map would
        // give "angry". The lookup is sure to find the key, since expressions were read from it.
        member.defaultExpression = node["expressions"].begin().key();
    }
    // Also catches a default given for a character without expressions. One with neither passes,
    // and CanBeShown is then false.
    if (!member.defaultExpression.empty() && !member.expressions.count(member.defaultExpression))
        Fail(source, where + ".default", "'" + member.defaultExpression + "' is not one of the expressions");
    if (auto it = node.find("height"); it != node.end()) {
        if (!it->is_number() || *it < 100 || *it > 2000) Fail(source, where + ".height", "must be 100..2000 design pixels");
        member.height = it->get<float>();
    }
    if (auto it = node.find("voice"); it != node.end()) member.voice = ReadVoice(*it, source, where + ".voice");
    return member;
}

} // namespace

// An unknown expression gives an empty name and does not fall back to the default; only an empty
// argument does. Without expressions the result is empty as well.
std::string CastMember::SpriteFor(const std::string& expression) const {
    auto it = expressions.find(expression.empty() ? defaultExpression : expression);
    return it == expressions.end() ? std::string() : it->second;
}

// "mia_2" passes; "Mia", "2mia" and "_mia" do not. The casts are needed because a negative char,
// as in UTF-8 text, is undefined behaviour for the cctype functions.
bool IsScriptName(const std::string& name) {
    if (name.empty() || !std::islower(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name) {
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_')) return false;
    }
    return true;
}

Cast Cast::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptLoadError({ScriptError{file.string(), 0, 0, "cannot open the cast file"}});
    std::ostringstream text;
    text << in.rdbuf();
    return FromJson(text.str(), file.string());
}

Cast Cast::FromJson(const std::string& text, const std::string& source) {
    // Bounded before parsing, as every content file is (see ContentJson).
    if (std::string problem = ContentJson::FindUnreadable(text, ContentJson::MaxDepth); !problem.empty()) Fail(source, "", problem);
    // With exceptions off, malformed text gives a discarded value, so it is reported through Fail
    // like the other errors.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) Fail(source, "", "is not a JSON object");
    Cast cast;
    // Each section is optional; an empty object gives an empty cast.
    if (auto it = document.find("characters"); it != document.end()) {
        if (!it->is_object()) Fail(source, "characters", "must be an object");
        for (const auto& [id, node] : it->items()) cast.m_members[id] = ReadMember(id, node, source);
    }
    if (auto it = document.find("backgrounds"); it != document.end()) {
        if (!it->is_object()) Fail(source, "backgrounds", "must map names to sprite names");
        for (const auto& [name, sprite] : it->items()) {
            // "none" is reserved: in a background command it means black.
            if (!IsScriptName(name) || name == "none") Fail(source, "backgrounds." + name, "is not a valid background name");
            if (!sprite.is_string() || sprite.get<std::string>().empty()) Fail(source, "backgrounds." + name, "must be a sprite name");
            cast.m_backgrounds[name] = sprite.get<std::string>();
        }
    }
    if (auto it = document.find("narrator"); it != document.end()) {
        if (!it->is_object()) Fail(source, "narrator", "must be an object");
        if (auto voice = it->find("voice"); voice != it->end()) cast.m_narratorVoice = ReadVoice(*voice, source, "narrator.voice");
    }
    return cast;
}

Cast Cast::LoadFolder(const std::filesystem::path& folder) {
    Cast cast;
    std::error_code error;
    // The error code keeps a missing folder from throwing; it simply yields an empty cast.
    if (!std::filesystem::is_directory(folder, error)) return cast;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file() && it->path().filename() == "cast.json") files.push_back(it->path());
    // Directory order is unspecified. Sorting makes the merge repeatable: the same file is blamed
    // for a duplicate, and the same narrator voice wins, on each run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) cast.Merge(Load(file), file.string());
    return cast;
}

// Entries are copied one by one, so a throw leaves those before the duplicate in this cast.
// LoadFolder drops its half-merged cast in that case.
void Cast::Merge(const Cast& other, const std::string& source) {
    for (const auto& [id, member] : other.m_members) {
        if (m_members.count(id)) Fail(source, "characters." + id, "is already in another cast file");
        m_members[id] = member;
    }
    for (const auto& [name, sprite] : other.m_backgrounds) {
        if (m_backgrounds.count(name)) Fail(source, "backgrounds." + name, "is already in another cast file");
        m_backgrounds[name] = sprite;
    }
    // Unlike the entries above, a second narrator voice is no error: the later file replaces the
    // earlier one. A voice without a name is ignored, even if it sets pitch or speed.
    if (!other.m_narratorVoice.name.empty()) m_narratorVoice = other.m_narratorVoice;
}

// The pointer is into the map and lasts as long as the entry; a later Merge does not invalidate
// it, as it only adds new ids.
const CastMember* Cast::Find(const std::string& id) const {
    auto it = m_members.find(id);
    return it == m_members.end() ? nullptr : &it->second;
}

std::string Cast::BackgroundSprite(const std::string& name) const {
    auto it = m_backgrounds.find(name);
    return it == m_backgrounds.end() ? std::string() : it->second;
}

} // namespace engine::novel
