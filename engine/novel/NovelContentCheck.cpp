/*
 * Gathers the content problems of a novel folder into one list instead of stopping at the first.
 * The cast is loaded first because the scripts are read against it; its sprites are checked next,
 * then each script is loaded and its audio commands are compared with the known clips.
 */
#include "engine/novel/NovelContentCheck.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/novel/Cast.h"
#include "engine/novel/ScriptLibrary.h"
#include "engine/render/SpriteLibrary.h"

#include <algorithm>

namespace engine::novel {

std::vector<ScriptError> CheckNovelContent(const std::filesystem::path& folder, const CommandRegistry& commands) {
    std::vector<ScriptError> problems;
    Cast cast;
    // A cast that does not load ends the check with its own errors alone.
    try {
        cast = Cast::LoadFolder(folder);
    } catch (const ScriptLoadError& e) {
        return e.Errors();
    }
    SpriteLibrary& sprites = SpriteLibrary::Instance();
    // Cast problems carry 0 for line and column; the message gives the path of the entry instead.
    const std::string castFile = (folder / "cast.json").string();
    for (const auto& [id, member] : cast.Members())
        for (const auto& [expression, sprite] : member.expressions)
            if (!sprites.Has(sprite))
                problems.push_back({castFile, 0, 0, "characters." + id + ".expressions." + expression + ": no sprite '" + sprite + "'"});
    for (const auto& [name, sprite] : cast.Backgrounds())
        if (!sprites.Has(sprite)) problems.push_back({castFile, 0, 0, "backgrounds." + name + ": no sprite '" + sprite + "'"});

    std::vector<std::string> clips = AudioClipLibrary::Content().Names();
    ScriptLibrary scripts(folder, cast, commands);
    // Fills the list of names that the loop below goes through.
    scripts.Index();
    problems.insert(problems.end(), scripts.Problems().begin(), scripts.Problems().end());
    for (const std::string& name : scripts.Names()) {
        // Caught for each script, so one that fails to load does not hide problems in the rest.
        try {
            auto playlist = scripts.Load(name);
            for (const Command& command : playlist->Commands()) {
                const auto* audio = std::get_if<AudioCommand>(&command.body);
                // An empty clip is valid, as it asks for silence. Command lines count from 0 and
                // reports from 1.
                if (audio && !audio->clip.empty() && std::find(clips.begin(), clips.end(), audio->clip) == clips.end())
                    problems.push_back({playlist->File(), command.line + 1, 0, "no clip '" + audio->clip + "' in content/audio"});
            }
        } catch (const ScriptLoadError& e) {
            problems.insert(problems.end(), e.Errors().begin(), e.Errors().end());
        }
    }
    return problems;
}

} // namespace engine::novel
