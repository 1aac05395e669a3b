/*
 * Runs CheckNovelContent over the real demo folder, where it must find nothing, and over a
 * temporary folder with planted mistakes, where it must name each one and its place. Both tests
 * rely on SetUp having loaded the sprites and registered the demo's command, since names are
 * checked against those.
 */
#include "NovelTestSupport.h"

#include "apps/lumivale/demo/CommandCatchStar.h"
#include "engine/novel/NovelContentCheck.h"
#include "engine/render/SpriteLibrary.h"

using namespace engine;
using namespace engine::novel;

namespace {

class ContentCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        SpriteLibrary::Instance().LoadDirectory((ContentFolder::Path() / "art").string());
        CommandRegistry::Instance().Register<lumivale::CommandCatchStar>("CommandCatchStar");
    }
    void TearDown() override { CommandRegistry::Instance().Unregister("CommandCatchStar"); }
};

} // namespace

TEST_F(ContentCheckTest, TheDemoScriptAndItsCastAreWhole) {
    auto problems = CheckNovelContent(ContentFolder::Path() / "novel" / "Demo", CommandRegistry::Instance());
    EXPECT_TRUE(problems.empty()) << JoinScriptErrors(problems);
}

TEST_F(ContentCheckTest, BrokenNamesAreReportedWithTheirPlace) {
    TempFolder folder;
    // Each group mixes a good name with a bad one, so the test also shows that existing sprites
    // are not reported.
    novel_test::WriteFile(folder.Path() / "cast.json", R"({
      "characters": {"mira": {"name": "Mira", "expressions": {"neutral": "novel/demo/mira_neutral", "grin": "no/such/sprite"}}},
      "backgrounds": {"sea": "novel/demo/bg_harbor", "moon": "no/such/background"}})");
    // The command is on the third line. It takes 17 characters, a space, 8 for "at=[1,2]" and
    // another space, so "colour" starts at column 28.
    novel_test::WriteFile(folder.Path() / "One.novel", "mira: Hi.\n\n@CommandCatchStar at=[1,2] colour=3\n");
    novel_test::WriteFile(folder.Path() / "Two.novel", "@music no_such_clip\n");
    novel_test::WriteFile(folder.Path() / "a" / "Dup.novel", "Same name.\n");
    novel_test::WriteFile(folder.Path() / "b" / "Dup.novel", "Same name.\n");
    std::vector<std::string> texts;
    for (const ScriptError& problem : CheckNovelContent(folder.Path(), CommandRegistry::Instance())) texts.push_back(problem.Text());
    auto has = [&](const std::string& part) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
    };
    // Two bad sprites, one unknown parameter, one missing clip and one for the pair of Dup scripts
    // make five. The exact count also rules out extra reports.
    EXPECT_EQ(texts.size(), 5u) << testing::PrintToString(texts);
    EXPECT_TRUE(has("characters.mira.expressions.grin: no sprite 'no/such/sprite'"));
    EXPECT_TRUE(has("backgrounds.moon: no sprite 'no/such/background'"));
    EXPECT_TRUE(has("another script is named 'Dup' too"));
    EXPECT_TRUE(has("One.novel:3:28: @CommandCatchStar has no parameter 'colour'"));
    EXPECT_TRUE(has("Two.novel:1: no clip 'no_such_clip' in content/audio"));
}
