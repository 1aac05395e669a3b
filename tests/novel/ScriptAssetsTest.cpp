/*
 * Parses one script and checks which sprites and clips ScriptAssets collects, first for the whole
 * script and then for just the stretch up to the next spoken line.
 */
#include "NovelTestSupport.h"

#include "engine/novel/ScriptAssets.h"

using namespace engine;
using namespace engine::novel;
using Names = std::set<std::string>;

namespace {

class ScriptAssetsTest : public novel_test::NovelFixture {};

TEST_F(ScriptAssetsTest, AScriptNeedsItsBackgroundsPortraitsSoundsAndMusic) {
    Start();
    auto playlist = Parse(
        "@bg hill cut\n@music story_home\n@show tilda at left\n@ambience amb_birds\n"
        "tilda smile: Good morning.\n"
        "@bg attic fade\n@sound door\n@show picco\npicco: Hi!\n@music story_night\n@bg none\n@music stop\n");

    AssetNeeds all = ScriptAssets::Of(*playlist, novel->GetCast());
    EXPECT_EQ(all.Sprites(), (Names{"test/attic", "test/hill", "test/picco", "test/tilda", "test/tilda_smile"}));
    EXPECT_EQ(all.Clips(), (Names{"door"})) << "effects are kept";
    EXPECT_EQ(all.MusicClips(), (Names{"amb_birds", "story_home", "story_night"})) << "loops only while they play";

    // What shows before the first line is waited for; its music is kept for the start.
    AssetNeeds opening = ScriptAssets::Opening(*playlist, novel->GetCast(), 0);
    // The smile portrait counts because the first line is spoken with it. The attic, the door
    // sound and picco come after that line.
    EXPECT_EQ(opening.Sprites(), (Names{"test/hill", "test/tilda", "test/tilda_smile"}));
    EXPECT_EQ(opening.Clips(), (Names{"amb_birds", "story_home"}));
    EXPECT_TRUE(opening.MusicClips().empty());

    // Source lines count from 0, so 5 is "@bg attic fade". The stretch ends at picco's line, which
    // leaves out story_night.
    AssetNeeds later = ScriptAssets::Opening(*playlist, novel->GetCast(), playlist->IndexAt(5));
    EXPECT_EQ(later.Sprites(), (Names{"test/attic", "test/picco"}));
    EXPECT_EQ(later.Clips(), (Names{"door"}));
}

} // namespace
