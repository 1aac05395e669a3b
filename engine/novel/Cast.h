#pragma once

#include "engine/core/Color.h"
#include "engine/novel/ScriptError.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace engine::novel {

// How a speaker's lines are read aloud.
struct VoiceSettings {
    std::string name;  // an espeak-ng voice, e.g. "en-gb+f3"; empty: not read aloud
    int pitch = 50;    // 0..99
    int speed = 170;   // words per minute
};

struct CastMember {
    std::string id;
    std::string name;                                // shown in the dialogue box
    Color color = Color(0.29f, 0.25f, 0.39f);         // of the name
    std::map<std::string, std::string> expressions;  // expression → sprite
    std::string defaultExpression;
    float height = 900;                              // on screen, in design pixels
    VoiceSettings voice;

    bool CanBeShown() const { return !expressions.empty(); }
    // The sprite for an expression (the default one when empty); empty when unknown.
    std::string SpriteFor(const std::string& expression) const;
};

// The characters and backgrounds that scripts may name (content/novel/cast.json).
class Cast {
public:
    // Throws ScriptLoadError naming the file and the entry at fault.
    static Cast Load(const std::filesystem::path& file);
    // `source` names the document in messages; colour names come from the art palette.
    static Cast FromJson(const std::string& text, const std::string& source);

    // Every cast.json below the folder, merged (a story's cast, a demo's cast); an id or background
    // named twice is an error. An empty cast when there is none.
    static Cast LoadFolder(const std::filesystem::path& folder);
    // Takes the other cast's entries; throws ScriptLoadError naming `source` on a duplicate.
    void Merge(const Cast& other, const std::string& source);

    const CastMember* Find(const std::string& id) const;
    // Empty when there is no such background.
    std::string BackgroundSprite(const std::string& name) const;
    bool HasBackground(const std::string& name) const { return m_backgrounds.count(name) > 0; }
    const std::map<std::string, CastMember>& Members() const { return m_members; }
    const std::map<std::string, std::string>& Backgrounds() const { return m_backgrounds; }
    const VoiceSettings& NarratorVoice() const { return m_narratorVoice; }

private:
    std::map<std::string, CastMember> m_members;
    std::map<std::string, std::string> m_backgrounds;
    VoiceSettings m_narratorVoice;
};

// Character ids, expressions, labels and variables: a lower-case letter, then letters, digits or '_'.
bool IsScriptName(const std::string& name);

} // namespace engine::novel
