/*
 * Runs the episode's home screen. Start settles the player record first, then draws the story
 * track, map areas and collection counts from it. Exp and level flow through OnAct_NodeNext into
 * the track's lines and nodes. Coroutines show notices one after another, save the map's scroll
 * position and play the opening, while the button and toggle handlers mostly pass their work to
 * shared controllers.
 */
#include "game/episode/Episode1_Home.h"

#include "game/app/Ctrl_Ads.h"
#include "game/app/Ctrl_Firebase.h"
#include "game/app/Ctrl_Scene.h"
#include "game/app/GameSetting.h"
#include "game/app/MainManager.h"
#include "game/app/Names.h"
#include "game/app/Util.h"
#include "game/data/Ctrl_UserData.h"
#include "game/episode/HomeAccess.h"
#include "game/episode/CItemLine.h"
#include "game/episode/CItemNode.h"
#include "game/episode/Ep1HomeMode.h"
#include "game/episode/PartObject.h"
#include "game/episode/SkinListController.h"
#include "game/episode/UI_HomeCollectionItemsInfo.h"
#include "game/episode/UI_TildaConfidenceLevelUpInfo.h"
#include "game/ui/GNB.h"
#include "game/ui/Sound_Ep1_Home.h"
#include "game/ui/Toast.h"
#include "game/ui/WebView.h"

#include "engine/core/Awaitables.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/SystemServices.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <fmt/format.h>

#include <ctime>
#include <random>

using namespace HomeAccess;

namespace {

constexpr const char* kHomeLocal = "Ep01 Home";
constexpr const char* kStageText = "Episode1 Tilda - Stage";
constexpr const char* kSkinText = "Episode1 Tilda - Skin";
// The opening is timed by this value alone; no signal from its scene ends it sooner.
constexpr float kOpeningSeconds = 55.f;
constexpr const char* kHomeMusic = "Jazz track 130920";
// Shown in this order, with those that are not ready passed over.
constexpr AdInfo kNotices[] = {AdInfo::home_notice, AdInfo::home_event00, AdInfo::home_event01, AdInfo::home_event02};

// The item id and count of slot n (0-based) of an area requirement.
std::pair<const std::string&, std::int64_t> RequirementSlot(const AreaRequirementInfo& r, int n) {
    // The pair refers to the id instead of copying it, so it must not outlive r. Any n outside 0
    // to 4 gives the sixth slot.
    switch (n) {
    case 0: return {r.Item1, r.Item1_Count};
    case 1: return {r.Item2, r.Item2_Count};
    case 2: return {r.Item3, r.Item3_Count};
    case 3: return {r.Item4, r.Item4_Count};
    case 4: return {r.Item5, r.Item5_Count};
    default: return {r.Item6, r.Item6_Count};
    }
}

} // namespace

void Episode1_Home::Start() {
    const auto& gnb = GNB::instance();
    if (!gnb) {
        // Opened without the start-up scene: start there instead.
        engine::Engine::Instance()->Scenes().LoadScene("S01_First");
        return;
    }
    gnb->SetMode(UI::MAIN);
    gnb->SetNavigationText(kStageText);
    // Restores the saved choice without running the toggle's change handlers.
    if (toggle_EndlessMode) toggle_EndlessMode->SetIsOnWithoutNotify(GameSetting::IsEp1_Game_EndlessMode);

    // Has to come before Episode() is read, so that everything below is drawn from the record as
    // this step leaves it.
    PrepareRecord();
    const user_Episode1* episode = Episode();
    LayOutStoryMap();
    // Without an episode the first area is shown.
    SetAreas(episode ? episode->lastArea : 0);
    if (episode) SetCollections(*episode);
    ShowLevelUpNews();
    if (ctrl_SkinList) ctrl_SkinList->OnInitialize();

    auto& store = engine::SettingsStore::Device();
    store.SetString(kStoryBeforeKey, "ep1Home");
    store.Save();
    if (episode && episode->IsTutorial) {
        Enable(canvasTuto, true);
        Show(stTutoPoint, true);
        // Stored before Act_MapPosition starts, which reads this key, so the tutorial opens with
        // the map at its starting position.
        store.SetFloat(kMapScrollerKey, 0);
        store.Save();
    } else {
        Enable(canvasTuto, false);
        // Started only outside the tutorial, so no notice covers its canvas.
        StartTask(Act_Notices());
    }
    // Must follow the tutorial branch above, which may reset the position it loads.
    StartTask(Act_MapPosition());
    // Comes last, so the layout is in place before the screen fades in.
    if (const auto& main = MainManager::instance(); main && main->Scene) main->Scene->OnFadeIn();
}

void Episode1_Home::PrepareRecord() {
    GameSetting::UserLocal = kHomeLocal;
    auto* user = User();
    // Start carries on after this return and lays out what it can without a record.
    if (!user || !user->Data) {
        engine::Log::Warn("Episode1_Home: no player record");
        return;
    }
    user->Data->currEpisode = 1;
    user->Data->lastJoind = Names::NAVI_LASTJOINED_EP1;
    user->Episode1_StorySet();
    user->Episode1_GameSet();
    // One write at the end covers all the changes made above.
    WriteRecord();
}

void Episode1_Home::LayOutStoryMap() {
    if (!parts) return;
    // Lines start out empty because SetValue ignores a positive target below the current fill.
    for (const auto& line : parts->lines) {
        if (line) line->Init(0);
    }
    const user_Episode1* episode = Episode();
    for (std::size_t k = 0; k < parts->nodes.size(); ++k) {
        const auto& node = parts->nodes[k];
        if (!node) continue;
        // Ids count from 1 with three digits: k = 0 gives EP01001 and k = 11 gives EP01012. The
        // first has to equal CItemNode::kFirstChapterId for the prologue to play.
        const std::string id = fmt::format("EP01{:03}", k + 1);
        node->Init(static_cast<int>(k + 1), id);
        // Stays false when there is no record, no list or no entry for the chapter; the first
        // matching entry decides.
        bool opened = false;
        if (episode && episode->openStory) {
            for (const auto& story : *episode->openStory) {
                if (story.id == id) {
                    opened = story.opened;
                    break;
                }
            }
        }
        node->SetOpened(opened);
    }
    // Has to follow the loop, since each node's Init locks it again.
    OnAct_NodeNext();
    // The first chapter can always be read.
    if (!parts->lines.empty() && parts->lines[0]) parts->lines[0]->SetValue(1, 2);
    // Needed even after OnAct_NodeNext, which unlocks no node at level 0 and returns early when
    // the record or config is absent.
    if (!parts->nodes.empty() && parts->nodes[0]) parts->nodes[0]->SetActive(true);
}

void Episode1_Home::OnAct_NodeNext() {
    auto* user = User();
    const auto* config = Episode1Config();
    // Any missing piece leaves the track as LayOutStoryMap set it, with nothing unlocked here.
    if (!parts || !user || !user->Data || !user->Data->Episode1 || !config || !config->ConfidenceLevel) return;
    const std::int64_t exp = user->Data->Episode1->currExp;
    const std::int64_t level = user->GetCurrLev();
    const ConfidenceLevelInfo* current = config->ConfidenceLevelRow(level);
    if (!current) return;
    const auto& lines = parts->lines;
    const auto& nodes = parts->nodes;
    for (std::int64_t i = 0; i < level; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // The level comes from the player's data and may exceed the number of lines or nodes in
        // the scene, so each index is checked.
        if (index < lines.size() && lines[index]) lines[index]->SetValue(1, 0);
        if (index < nodes.size() && nodes[index]) nodes[index]->SetActive(true);
    }
    const auto index = static_cast<std::size_t>(level);
    if (index < lines.size() && lines[index]) {
        const double span = static_cast<double>(current->maxExp - current->minExp);
        // With minExp 100, maxExp 300 and exp 150, the span is 200 and the fraction 50 / 200 =
        // 0.25. A span of zero or less gives 0, which avoids dividing by zero.
        const double fraction = span > 0 ? static_cast<double>(exp - current->minExp) / span : 0.0;
        lines[index]->SetValue(static_cast<float>(fraction), 2);
        // Needed for a fraction of 0: SetValue then returns without touching the marker, which
        // Init(0) has hidden.
        lines[index]->OnTilda();
    }
}

void Episode1_Home::SetAreas(std::int64_t lastArea) {
    // The two lists work in opposite ways. With lastArea 2, only MapBackground[2] is shown, while
    // every MapScrollBackground except [2] is.
    for (std::size_t i = 0; i < MapBackground.size(); ++i) Show(MapBackground[i], static_cast<std::int64_t>(i) == lastArea);
    for (std::size_t i = 0; i < MapScrollBackground.size(); ++i)
        Show(MapScrollBackground[i], static_cast<std::int64_t>(i) != lastArea);
    // Areas count from 0, so lastArea 2 makes the content three area widths wide.
    if (rtEp1) rtEp1->sizeDelta = {static_cast<float>(lastArea + 1) * kAreaWidth, 0};
}

void Episode1_Home::SetCollections(const user_Episode1& episode) {
    const auto* config = Episode1Config();
    if (!config || !config->AreaRequirements) return;
    const auto& requirements = *config->AreaRequirements;
    // Stops at the shorter list, so a requirement without a panel, or a panel without a
    // requirement, is left alone.
    for (std::size_t i = 0; i < requirements.size() && i < HomeCollection.size(); ++i) {
        const auto& panel = HomeCollection[i];
        if (!panel) continue;
        for (int n = 0; n < UI_HomeCollectionItemsInfo::kSlots; ++n) {
            const auto [itemId, needed] = RequirementSlot(requirements[i], n);
            const ItemCommonInventoryInfo* held = nullptr;
            if (episode.itemInventory) {
                for (const auto& item : *episode.itemInventory) {
                    // Rows without a sub-code are passed over, or an unused requirement slot with
                    // an empty id would match them. The first match is taken; counts of further
                    // rows are not added.
                    if (!item.Item.subCode.empty() && item.Item.subCode == itemId) {
                        held = &item;
                        break;
                    }
                }
            }
            const std::string count = held ? Util::GroupThousands(held->Count) : "0";
            if (panel->tmpItemCount[n]) panel->tmpItemCount[n]->SetText(fmt::format("{}/{}", count, needed));
            // The cover goes once enough are held: 2 of 3 keeps it, 3 of 3 removes it. An item
            // with no inventory row stays covered even if the needed count is 0.
            Show(panel->stOverItem[n], !(held && held->Count >= needed));
        }
    }
}

void Episode1_Home::ShowLevelUpNews() {
    auto* user = User();
    if (!LevUp || !user || !user->Data || !user->Data->Episode1) return;
    // Returns before the message is cleared, so news that arrives during the tutorial waits for a
    // later visit.
    if (user->Data->Episode1->IsTutorial || GameSetting::LevUpMessage.empty()) return;
    if (LevUp->tmpMessage) LevUp->tmpMessage->SetText(GameSetting::LevUpMessage);
    // Cleared once it is on the panel, so the same news does not show again on the next visit.
    GameSetting::LevUpMessage.clear();
    const std::int64_t level = user->GetCurrLev();
    const auto* config = Episode1Config();
    // Without a row for the level the panel still opens, with its picture unchanged.
    if (const ConfidenceLevelInfo* row = config ? config->ConfidenceLevelRow(level) : nullptr) {
        // A picture index the panel has no picture for keeps the current one.
        if (LevUp->imgTilda && row->tilda >= 0 && static_cast<std::size_t>(row->tilda) < LevUp->sprTilda.size())
            LevUp->imgTilda->SetSprite(LevUp->sprTilda[static_cast<std::size_t>(row->tilda)]);
    }
    Show(LevUp->stRoot, true);
    if (const auto& sound = Sound_Ep1_Home::instance) sound->PlaySfx("level_up");
}

engine::Task Episode1_Home::Act_Notices() {
    for (const AdInfo placement : kNotices) {
        // Looked up again on each pass, because a wait may lie between two notices.
        const auto& main = MainManager::instance();
        if (!main || !main->Ads || !main->Ads->IsContentReady(placement)) continue;
        // Set before OnShow, so a callback that runs at once still ends the wait; set afterwards,
        // it would overwrite that and the wait would not end.
        m_noticeOpen = true;
        main->Ads->OnShow(placement, [home = engine::Ref<Episode1_Home>(this)](bool) {
            if (home) home->m_noticeOpen = false;
        });
        // Holds back the next notice until the callback reports this one closed.
        co_await engine::WaitWhile([this] { return m_noticeOpen; });
    }
}

engine::Task Episode1_Home::Act_MapPosition() {
    if (!MapScrollerContent) co_return;
    auto& store = engine::SettingsStore::Device();
    // Only the horizontal position is restored; the vertical one stays as the scene has it.
    MapScrollerContent->SetAnchoredPosition({store.GetFloat(kMapScrollerKey, 0), MapScrollerContent->anchoredPosition.y});
    // Remembered now, so the first check does not take the restored position for a move.
    tempMapScrollerContent = {MapScrollerContent->anchoredPosition.x, MapScrollerContent->anchoredPosition.y, 0};
    while (MapScrollerContent) {
        // Checking once a second keeps a long drag from writing to the settings on every frame.
        co_await engine::WaitSeconds(1.f);
        // The content may have been destroyed during the wait, so it is tested again before use.
        if (!MapScrollerContent) break;
        const engine::Vec2 now = MapScrollerContent->anchoredPosition;
        // A vertical move also counts as a change, though only x is stored.
        if (now.x != tempMapScrollerContent.x || now.y != tempMapScrollerContent.y) {
            tempMapScrollerContent = {now.x, now.y, 0};
            store.SetFloat(kMapScrollerKey, now.x);
            store.Save();
        }
    }
}

void Episode1_Home::Update() {
    if (engine::Input::BackKeyUp()) engine::SystemServices::RequestQuit();
}

void Episode1_Home::OnBtn_TutoClick() {
    auto* user = User();
    if (user && user->Data && user->Data->Episode1) {
        user->Data->Episode1->IsTutorial = false;
        // Written at once: a player who leaves during the first chapter does not see the tutorial again.
        WriteRecord();
    }
    Enable(canvasTuto, false);
    // Goes through the node's own press, so the maintenance check and story ad apply here as well,
    // and a player new to the story gets the prologue first.
    if (parts && !parts->nodes.empty() && parts->nodes[0]) parts->nodes[0]->OnBtn_Clicked();
}

void Episode1_Home::OnToggle_Ep1_HomeMode_Stage(bool _isOn) {
    // Being switched off does nothing; the mode that is switched on sets both the skin panel and
    // the stage canvas itself.
    if (!_isOn) return;
    Show(skinSelectionManager, false);
    if (ep1_homeMode) Enable(ep1_homeMode->canvas_Stage, true);
    if (const auto& gnb = GNB::instance()) gnb->SetNavigationText(kStageText);
}

void Episode1_Home::OnToggle_Ep1_HomeMode_Skin(bool _isOn) {
    // The reverse of Stage mode, with the same rule for being switched off.
    if (!_isOn) return;
    Show(skinSelectionManager, true);
    if (ep1_homeMode) Enable(ep1_homeMode->canvas_Stage, false);
    if (const auto& gnb = GNB::instance()) gnb->SetNavigationText(kSkinText);
}

void Episode1_Home::OnBtn_Town() {
    const auto& main = MainManager::instance();
    if (main && main->Scene) main->Scene->Load(SceneType::SCENE, Names::TOWN);
}

std::string Episode1_Home::UserId() const {
    auto* user = User();
    // With no user the id is empty, which the option panel then shows and the copy button copies.
    return user ? user->UID() : std::string();
}

void Episode1_Home::OnBtn_OpenOption() {
    // Set without notifying, so filling in saved states does not pass through the toggle handlers,
    // which would save them again and, for push, show a toast.
    if (toggle_BGM) toggle_BGM->SetIsOnWithoutNotify(GameSetting::LoadMusicState());
    if (toggle_SFX) toggle_SFX->SetIsOnWithoutNotify(GameSetting::LoadSFXState());
    if (toggle_Push) toggle_Push->SetIsOnWithoutNotify(GameSetting::LoadPushMessagee());
    const auto& main = MainManager::instance();
    // A missing manager is treated like an anonymous player: sign-out is hidden and a sign-in
    // group offered.
    if (!main || main->IsAnonymous()) {
        Show(stSignOut, false);
        Show(stSocial_iOS, false);
        Show(stSocial_Android, true);
    } else {
        Show(stSignOut, true);
    }
    if (tmp_UserID) tmp_UserID->SetText(UserId());
    // Opened only after its contents are filled in.
    Show(stOption, true);
}

// The sign-in and sign-out handlers forward to the Firebase controller and do nothing when it is
// absent.
void Episode1_Home::OnSocial_Facebook() {
    if (const auto& main = MainManager::instance(); main && main->Firebase) main->Firebase->OnSingnWithFacebook();
}

void Episode1_Home::OnSocial_Google() {
    if (const auto& main = MainManager::instance(); main && main->Firebase) main->Firebase->OnSingnWithGoogle();
}

void Episode1_Home::OnSocial_Apple() {
    if (const auto& main = MainManager::instance(); main && main->Firebase) main->Firebase->OnSingnWithAppleID();
}

void Episode1_Home::OnSignOut() {
    if (const auto& main = MainManager::instance(); main && main->Firebase) main->Firebase->SignOut();
}

void Episode1_Home::OnBtn_OpenURL(const std::string& url) {
    const auto& webView = WebView::instance();
    // Looks for "http" anywhere in the text, not just at the start. Anything else, such as a
    // mailto: address, goes to the system, as do web pages when there is no web view.
    if (url.find("http") != std::string::npos && webView) webView->OnOpenUrl(url);
    else engine::SystemServices::OpenUrl(url);
}

void Episode1_Home::OnToggle_BGM(bool _isOn) { GameSetting::SaveMusicState(_isOn); }

void Episode1_Home::OnToggle_SFX(bool _isOn) { GameSetting::SaveSFXState(_isOn); }

void Episode1_Home::OnToggle_Push(bool _isOn) {
    // Saved before the toast is considered, so the choice is kept even when no message can be
    // shown.
    GameSetting::SavePushMessage(_isOn);
    const auto& toast = Toast::instance();
    if (!_isOn || !toast) return;
    const std::time_t now = std::time(nullptr);
    char date[32];
    // The %x form follows the C locale in force, so the date's layout can differ between setups.
    std::strftime(date, sizeof date, "%x", std::localtime(&now));
    toast->OnShow(std::string("Push Accept ") + date);
}

void Episode1_Home::OnBtn_CopyUserID() {
    const std::string id = UserId();
    Util::CopyToClipboard(id);
    // The scene's own notice stands in when there is no toast.
    if (const auto& toast = Toast::instance()) toast->OnShow("Copied to clipboard " + id);
    else Show(stCopyToClipboard, true);
}

void Episode1_Home::OnBtn_PlayOpening() { StartTask(Act_PlayOpening()); }

engine::Task Episode1_Home::Act_PlayOpening() {
    const auto& gnb = GNB::instance();
    if (gnb) gnb->SetEnable(false);
    auto& scenes = engine::Engine::Instance()->Scenes();
    // Loaded on top of the home scene; a normal load would replace it and end this coroutine with
    // it.
    auto load = scenes.LoadScene(Names::OPENING_SCENE, engine::LoadSceneMode::Additive);
    co_await engine::WaitUntil([load] { return load->IsDone(); });
    if (load->Failed()) {
        engine::Log::Error("Episode1_Home: the opening did not load: {}", load->Error());
    } else {
        // Stopped only once the opening has loaded, so a failed load does not interrupt the music.
        if (const auto& sound = Sound_Ep1_Home::instance) sound->StopMusic();
        // Counts real time, so a changed or paused game clock does not stretch the wait.
        co_await engine::WaitRealSeconds(kOpeningSeconds);
        scenes.UnloadScene(Names::OPENING_SCENE);
        co_await engine::NextFrame();
    }
    // Reached after success and failure alike, so the bar hidden at the start comes back. It is
    // looked up again because of the waits in between.
    if (const auto& bar = GNB::instance()) bar->SetEnable(true);
    if (const auto& sound = Sound_Ep1_Home::instance) sound->PlayMusic(kHomeMusic);
}

// Switches the map and game canvases together.
void Episode1_Home::SetActive(bool isOn) {
    Enable(canvas_Map, isOn);
    Enable(canvas_Game, isOn);
}

void Episode1_Home::BackgroundColor(const std::string& haxColor) {
    // A request made during a running fade is dropped, not queued.
    if (tweener.IsActive()) return;
    auto* camera = engine::Camera::Main();
    if (!camera) return;
    engine::Color target;
    if (haxColor.empty()) {
        // Static, so the generator is seeded once and later calls continue its sequence.
        static std::mt19937 random{std::random_device{}()};
        std::uniform_real_distribution<float> channel(0.f, 1.f);
        target = engine::Color(channel(random), channel(random), channel(random), 1);
    } else {
        try {
            // The text is wrapped as a JSON string to reuse the engine's colour reader. If that
            // throws, the background stays as it was.
            engine::from_json(nlohmann::json(haxColor), target);
        } catch (const std::exception&) {
            engine::Log::Warn("Episode1_Home.BackgroundColor: not a colour: {}", haxColor);
            return;
        }
    }
    // Both tween functions hold this reference and test it, so a camera destroyed during the fade
    // is not touched.
    engine::Ref<engine::Camera> cam(camera);
    // Fades evenly from the current background over half a second; clearing the handle at the end
    // lets the next request through.
    tweener = engine::Tweens::To<engine::Color>([cam] { return cam ? cam->backgroundColor : engine::Color(); },
                                                [cam](engine::Color c) {
                                                    if (cam) cam->backgroundColor = c;
                                                },
                                                target, 0.5f, this)
                  .SetEase(engine::Ease::Linear)
                  .OnComplete([this] { tweener = {}; });
}

// Each string is the name a visitor knows the member by, so a new scene reference needs a line
// here as well as its member.
void Episode1_Home::Fields(engine::FieldVisitor& v) {
    v.Field("parts", parts);
    v.Field("rtEp1", rtEp1);
    v.Field("canvas_Map", canvas_Map);
    v.Field("canvas_Game", canvas_Game);
    v.Field("skinSelectionManager", skinSelectionManager);
    v.Field("toggle_EndlessMode", toggle_EndlessMode);
    v.Field("MapScrollerContent", MapScrollerContent);
    v.Field("MapBackground", MapBackground);
    v.Field("MapScrollBackground", MapScrollBackground);
    v.Field("HomeCollection", HomeCollection);
    v.Field("LevUp", LevUp);
    v.Field("skinTilda", skinTilda);
    v.Field("skinSpirit", skinSpirit);
    v.Field("skinBackground", skinBackground);
    v.Field("ctrl_SkinList", ctrl_SkinList);
    v.Field("canvasTuto", canvasTuto);
    v.Field("stTutoPoint", stTutoPoint);
    v.Field("ep1_homeMode", ep1_homeMode);
    v.Field("stLNB_Anchor_LB", stLNB_Anchor_LB);
    v.Field("stLNB_Anchor_RB", stLNB_Anchor_RB);
    v.Field("stLNB_Anchor_Stage", stLNB_Anchor_Stage);
    v.Field("stLoading", stLoading);
    v.Field("stOption", stOption);
    v.Field("toggle_BGM", toggle_BGM);
    v.Field("toggle_SFX", toggle_SFX);
    v.Field("toggle_Push", toggle_Push);
    v.Field("tmp_UserID", tmp_UserID);
    v.Field("stSocial_iOS", stSocial_iOS);
    v.Field("stSocial_Android", stSocial_Android);
    v.Field("stSignOut", stSignOut);
    v.Field("stCopyToClipboard", stCopyToClipboard);
}
