// A sound manager on the real engine with silent audio (playback time still runs): the interrupt
// rules of effects, the music and effects switches, clip lookup, and the flight game's choice of music.
#include "game/app/GameSetting.h"
#include "game/ui/Sound_Ep1_Game.h"
#include "game/ui/Sound_Ep1_Home.h"
#include "GameManagers.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The two switches are kept by GameSetting and not by the fixture, so a test that turns them off
// would silence the next one; TearDown turns both on again.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.Scenes().CreateScene("First");
        managers = GameManagers::Load();
        ASSERT_NE(managers.main, nullptr);
    }
    void TearDown() override {
        GameSetting::SaveMusicState(true);
        GameSetting::SaveSFXState(true);
    }

    // A manager made as a scene makes it: fields first, then awake, then started.
    template <typename T>
    T* Make(const std::function<void(T&)>& setUp) {
        auto* object = engine::GameObject::Create("Sound");
        // Adding a component to an active object would wake it at once, with its clip lists still
        // empty. The object therefore stays inactive until setUp has filled the fields; activating
        // it then wakes the component.
        object->SetActive(false);
        auto* sound = object->AddComponent<T>();
        setUp(*sound);
        object->SetActive(true);
        // One frame lets the component start, and that is where the first music clip begins to
        // play.
        engine.Frame();
        return sound;
    }

    Sound_Ep1_Home* Home() {
        return Make<Sound_Ep1_Home>([](Sound_Ep1_Home& sound) {
            sound.sfxClips = {SoundClip("popup_open"), SoundClip("toast"), SoundClip("coin")};
            sound.musicClips = {SoundClip("Jazz track 130920")};
        });
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame();
    }

    static int Playing(const SoundManagerBase& sound, const std::string& name) {
        // The name alone is not enough, because a source may still hold a clip that has finished,
        // so the source must be playing as well.
        return static_cast<int>(std::count_if(sound._audioSourcePool.begin(), sound._audioSourcePool.end(),
                                              [&](const auto& source) { return source->ClipName() == name && source->IsPlaying(); }));
    }

    engine::Engine engine;
    GameManagers managers;
};

TEST_F(SoundManagerTest, InterruptTypesDecideWhatHappensToEffectsAlreadyPlaying) {
    auto* sound = Home();
    EXPECT_EQ(Sound_Ep1_Home::instance, sound);
    EXPECT_EQ(sound->_audioSourcePool.size(), 8u);
    EXPECT_TRUE(sound->currentMusicAudioSource->IsPlaying()) << "the first music clip plays when the scene starts";
    EXPECT_EQ(sound->currentMusicAudioSource->ClipName(), "Jazz track 130920");

    sound->PlaySfx("popup_open");
    // Thirty frames are about half a second at 60 a second, so the check for more than 0.3 leaves
    // some margin.
    Frames(30);
    auto* source = sound->GetPlayingSfxSource("popup_open");
    ASSERT_NE(source, nullptr);
    const float into = source->Time();
    EXPECT_GT(into, 0.3f);

    sound->PlaySfx("popup_open", 1, SoundInterruptType::DontInterrupt, false);
    EXPECT_EQ(Playing(*sound, "popup_open"), 1) << "not played again";
    // The position has not gone back, so the running copy was neither restarted nor replaced.
    EXPECT_GE(source->Time(), into);

    sound->PlaySfx("popup_open", 1, SoundInterruptType::DontCare, false);
    EXPECT_EQ(Playing(*sound, "popup_open"), 2) << "a second copy";
    // 150 frames are 2.5 seconds, long enough for both copies to finish, so the next part counts
    // from zero.
    Frames(150);  // both end

    sound->PlaySfx("popup_open");
    Frames(30);
    sound->PlaySfx("popup_open", 1, SoundInterruptType::Interrupt, false);
    EXPECT_EQ(Playing(*sound, "popup_open"), 1);
    // One copy is left in either case, so the count alone could not tell a restart from a refused
    // call; the position near zero does.
    EXPECT_LT(sound->GetPlayingSfxSource("popup_open")->Time(), 0.05f) << "restarted";

    // The listed others stop, the calling one plays on from where it was.
    sound->PlaySfx("toast");
    Frames(10);
    const float popupAt = sound->GetPlayingSfxSource("popup_open")->Time();
    // The list names "toast", which is running, and "popup", which is not the name of a clip in
    // this manager. The call must stop the first and leave popup_open with its one running copy.
    sound->PlaySfx("popup_open", 1, SoundInterruptType::DontInterruptButInterruptOthers, {"toast", "popup"}, false);
    EXPECT_FALSE(sound->IsSfxPlaying("toast"));
    EXPECT_EQ(Playing(*sound, "popup_open"), 1);
    // No frame has run since popupAt was read, so a restart would show as a smaller value.
    EXPECT_GE(sound->GetPlayingSfxSource("popup_open")->Time(), popupAt);
}

TEST_F(SoundManagerTest, MutingMusicIsImmediateAndMutingEffectsLetsRunningOnesFinish) {
    auto* sound = Home();
    sound->PlaySfx("popup_open");
    // The manager picks the switch up inside this call: the checks that follow run without a frame
    // in between.
    GameSetting::SaveMusicState(false);
    EXPECT_TRUE(sound->musicAudioSource->Mute());
    EXPECT_TRUE(sound->muteMusic);
    EXPECT_TRUE(sound->currentMusicAudioSource->IsPlaying()) << "muted, not stopped";

    GameSetting::SaveSFXState(false);
    // The effects switch is applied when an effect is about to start, so one already running is
    // left alone.
    EXPECT_TRUE(sound->IsSfxPlaying("popup_open"));
    sound->PlaySfx("coin");
    EXPECT_FALSE(sound->IsSfxPlaying("coin")) << "new effects are refused";
    // 130 frames are a little over two seconds, which is enough for popup_open to reach its end
    // without being stopped.
    Frames(130);
    EXPECT_FALSE(sound->IsSfxPlaying("popup_open")) << "the running one ended on its own";

    GameSetting::SaveMusicState(true);
    GameSetting::SaveSFXState(true);
    EXPECT_FALSE(sound->musicAudioSource->Mute());
    sound->PlaySfx("coin");
    EXPECT_TRUE(sound->IsSfxPlaying("coin"));

    // A manager made while the switches are off starts muted.
    GameSetting::SaveMusicState(false);
    GameSetting::SaveSFXState(false);
    // The first manager still exists at this point, so this also shows that the instance passes to
    // the newer one.
    auto* later = Home();
    EXPECT_EQ(Sound_Ep1_Home::instance, later) << "the latest one is the instance";
    EXPECT_TRUE(later->musicAudioSource->Mute());
    EXPECT_TRUE(later->muteSfx);
}

TEST_F(SoundManagerTest, AnUnknownNameGivesTheDefaultClipAndAllBusySourcesGiveTheFirst) {
    auto* sound = Make<Sound_Ep1_Home>([](Sound_Ep1_Home& s) {
        // The empty clip at the front of the list makes the lookup go past an entry without a name
        // before it reaches "coin".
        s.sfxClips = {SoundClip(), SoundClip("coin")};
        s.defaultClip = SoundClip("click");
        // With a pool of two, the two plays further down are enough to occupy every source.
        s.audioPoolSize = 2;
        s.playMusicOnStart = false;
    });
    EXPECT_EQ(sound->GetSfxByName("coin").name, "coin");
    EXPECT_EQ(sound->GetSfxByName("bomb").name, "click");
    // "coin" exists as an effect, but the music lookup does not search the effects, so it gives
    // the default clip.
    EXPECT_EQ(sound->GetMusicByName("coin").name, "click");
    EXPECT_FALSE(sound->currentMusicAudioSource->IsPlaying());
    sound->PlaySfx("coin", 1, true);
    sound->PlaySfx("coin", 1, true);
    // With no source free the pool still answers with a source, its first one, so a caller gets
    // one that is already in use.
    EXPECT_EQ(sound->GetSourceFromPool(), sound->_audioSourcePool.front().Get());
    sound->defaultClip = SoundClip();
    // Stopping the coins frees the pool, so the silence after "bomb" comes from the empty default
    // clip and not from a lack of sources.
    sound->StopSfx("coin");
    sound->PlaySfx("bomb");
    EXPECT_EQ(Playing(*sound, ""), 0) << "an empty default plays nothing";
}

TEST_F(SoundManagerTest, TheFlightMusicFollowsTheBackgroundAndFallsBackToTheFirstPiece) {
    auto data = std::make_shared<GameDataInfo>();
    data->Config_Episode1.emplace();
    data->Config_Episode1->SkinList = std::vector<SkinListInfo>{};
    // The ids run from Ep01_Background000 to Ep01_Background005, each with its matching number.
    // The cases below give an id, and the number found for it decides the music.
    for (int number = 0; number <= 5; ++number) {
        SkinListInfo skin;
        skin.id = "Ep01_Background00" + std::to_string(number);
        skin.number = number;
        data->Config_Episode1->SkinList->push_back(skin);
    }
    // The game data has to be in place before a manager is made, since the music is chosen when
    // the manager starts.
    managers.main->GameData = data;
    auto make = [&] {
        return Make<Sound_Ep1_Game>([](Sound_Ep1_Game& s) {
            s.musicClips = {SoundClip("flight_dusk"), SoundClip("flight_heart_sky"), SoundClip("flight_subway"), SoundClip("flight_magic_sky")};
            s.eDMusicClips = {SoundClip("endless_tailwind"), SoundClip("endless_starlight")};
        });
    };

    struct Case {
        const char* background;  // equipped; null: no record
        const char* music;
    };
    // Background number n plays music clip n - 1: 1 gives index 0, flight_dusk, 2 gives index 1
    // and 4 gives index 3. Number 0 would give -1 and number 5 would give 4, both outside the four
    // clips, so they fall back to the first piece, as an unknown id does. The case without a
    // record has to come first, because the record set by a later case stays.
    const Case cases[] = {{nullptr, "flight_dusk"},
                          {"Ep01_Background001", "flight_dusk"},
                          {"Ep01_Background002", "flight_heart_sky"},
                          {"Ep01_Background004", "flight_magic_sky"},
                          {"Ep01_Background000", "flight_dusk"},
                          {"Ep01_Background005", "flight_dusk"},
                          {"Ep01_Unknown", "flight_dusk"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background ? c.background : "no record");
        if (c.background) managers.user->SetUserData(nlohmann::json{{"Episode1", {{"EquipedSkinBackground", c.background}}}});
        auto* sound = make();
        EXPECT_EQ(sound->currentMusicAudioSource->ClipName(), c.music);
        // The manager is destroyed before the next case makes its own.
        engine::GameObject::Destroy(sound->GetGameObject());
    }

    // The mode is a static flag that outlives this test, so it is set back to false at the end.
    GameSetting::IsEp1_Game_EndlessMode = true;
    auto* endless = make();
    const auto& playing = endless->currentMusicAudioSource->ClipName();
    // Either endless piece is accepted, so the test does not depend on which of the two is picked;
    // a flight piece would fail.
    EXPECT_TRUE(playing == "endless_tailwind" || playing == "endless_starlight") << playing;
    GameSetting::IsEp1_Game_EndlessMode = false;
}

} // namespace
