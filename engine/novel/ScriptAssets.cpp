/*
 * Collects the sprites and audio clips that a range of commands will use. Both entry points walk
 * the playlist and pass each command to one helper, which resolves names through the cast; they
 * differ in where they stop and how music is listed.
 */
#include "engine/novel/ScriptAssets.h"

#include "engine/novel/Cast.h"
#include "engine/novel/Playlist.h"

#include <algorithm>
#include <variant>

namespace engine::novel {

namespace {
// Characters the cast does not know add nothing, nor does a spoken line that names no expression.
// With keepMusic, music is listed as a clip, just like a sound.
void Add(const Command& command, const Cast& cast, bool keepMusic, AssetNeeds& needs) {
    const CommandBody& body = command.body;
    if (const auto* c = std::get_if<BackgroundCommand>(&body)) {
        if (c->name != "none") needs.Sprite(cast.BackgroundSprite(c->name));
    } else if (const auto* c = std::get_if<ShowCommand>(&body)) {
        if (const CastMember* member = cast.Find(c->character)) needs.Sprite(member->SpriteFor(c->expression));
    } else if (const auto* c = std::get_if<SayCommand>(&body)) {
        const CastMember* member = cast.Find(c->speaker);
        if (member && !c->expression.empty()) needs.Sprite(member->SpriteFor(c->expression));
    } else if (const auto* c = std::get_if<AudioCommand>(&body)) {
        if (c->channel == AudioCommand::Channel::Sound || keepMusic) needs.Clip(c->clip);
        else needs.Music(c->clip);
    }
}
} // namespace

AssetNeeds ScriptAssets::Of(const Playlist& playlist, const Cast& cast, int first, int last) {
    AssetNeeds needs;
    // A negative or too large end means the last command; an empty playlist gives -1, so the loop
    // does not run.
    if (last < 0 || last >= playlist.Count()) last = playlist.Count() - 1;
    for (int i = std::max(first, 0); i <= last; ++i) Add(playlist.At(i), cast, false, needs);
    return needs;
}

AssetNeeds ScriptAssets::Opening(const Playlist& playlist, const Cast& cast, int first) {
    AssetNeeds needs;
    for (int i = std::max(first, 0); i < playlist.Count(); ++i) {
        Add(playlist.At(i), cast, true, needs);
        // Tested after Add, so the expression of that first line is included.
        if (std::holds_alternative<SayCommand>(playlist.At(i).body)) break;
    }
    return needs;
}

} // namespace engine::novel
