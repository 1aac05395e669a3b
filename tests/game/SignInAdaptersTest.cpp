// The social sign-in adapters as the managers file wires them: their provider clients show the account
// picker and take a token from the backend's development provider; the backend controller links it.
#include "game/app/Ctrl_AppleID.h"
#include "game/app/Ctrl_Facebook.h"
#include "game/app/Ctrl_Google.h"
#include "game/app/DeploymentSettings.h"
#include "game/app/SceneScript_First.h"
#include "LiveManagersTest.h"

#include "engine/core/Time.h"
#include "engine/identity/AccountPicker.h"
#include "engine/identity/SignInProvider.h"
#include "engine/ui/Text.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// The name is the key that PressSignIn and Client compare against; the title is the heading the
// picker must show for that provider.
struct Provider {
    const char* name;
    const char* title;
};

const Provider kProviders[] = {
    {"playgames", "Sign in with Google"},
    {"facebook", "Continue with Facebook"},
    {"apple", "Sign in with Apple"},
};

class SignInAdaptersTest : public LiveManagersTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the picker looked up at the end of this
        // method belongs to the managers it loads.
        LiveManagersTest::SetUp();
        auto* firstScene = engine::GameObject::Create("First");
        signForm = engine::GameObject::Create("SignForm");
        // Hidden from the start, so a visible form later means that an adapter brought it back.
        signForm->SetActive(false);
        first = firstScene->AddComponent<SceneScript_First>();
        first->stSignForm_Android = signForm;
        picker = engine::GameObject::FindObjectOfType<engine::AccountPicker>(true);
        ASSERT_NE(picker, nullptr) << "the managers file gives the account picker";
    }

    void SignInAnonymously() {
        LiveManagersTest::SignInAnonymously();
        // The anonymous sign-in raises IsSocialLogined too. It is awaited and then cleared, so
        // that the next time it turns true it can only stand for the provider's login.
        ASSERT_TRUE(WaitFor([&] { return first->IsSocialLogined; }));
        first->IsSocialLogined = false;
    }

    // The sign-in button of that provider, as the first scene's form presses it.
    void PressSignIn(const std::string& provider) {
        if (provider == "playgames") firebase->OnSingnWithGoogle();
        if (provider == "facebook") firebase->OnSingnWithFacebook();
        if (provider == "apple") firebase->OnSingnWithAppleID();
    }

    engine::SignInProvider* Client(const std::string& provider) {
        if (provider == "playgames") return firebase->SignGoogle->client;
        // Names other than the first two fall through to the Apple client, which is enough for the
        // three entries of kProviders.
        if (provider == "facebook") return firebase->SignFacebook->client;
        return firebase->SignAppleID->client;
    }

    SceneScript_First* first = nullptr;
    engine::GameObject* signForm = nullptr;
    engine::AccountPicker* picker = nullptr;
};

TEST_F(SignInAdaptersTest, EachProviderCancelsBackToTheFormThenLinksThePickedAccountKeepingTheUid) {
    // All rounds share one engine and one set of managers, so each must undo its own sign-in at
    // the end. Within a round the login is cancelled once and then carried through, which shows
    // that a cancel leaves the adapter ready for another press.
    for (const Provider& provider : kProviders) {
        SCOPED_TRACE(provider.name);
        SignInAnonymously();
        // A marker value in the stored record: reading 77 again after the link shows that the
        // player's data stayed under the same path.
        ops.Set(RecordPath(), {{"hasCoins", 77}});
        // Capturing starts before the first press, so the whole exchange is covered by the token
        // check at the end of the round.
        LogCapture log;

        PressSignIn(provider.name);
        ASSERT_TRUE(WaitFor([&] { return picker->IsOpen(); }));
        EXPECT_EQ(picker->tmp_Title->text, provider.title);
        picker->OnBtn_Cancel();
        EXPECT_TRUE(signForm->ActiveSelf()) << "a cancelled login reopens the sign-in form";
        // Facebook sets the time scale to 0 while its screen is up, so a cancel has to put it back
        // to 1 or the game would stay paused.
        EXPECT_EQ(engine::Time::TimeScale(), 1.f);
        // The cancel left the form open. It is hidden by hand here because the check after the
        // successful login expects it hidden.
        signForm->SetActive(false);

        PressSignIn(provider.name);  // the button pressed again
        ASSERT_TRUE(WaitFor([&] { return picker->IsOpen(); }));
        // The name is a plain char pointer, so it is wrapped in a string to compare the text and
        // not the addresses.
        if (std::string(provider.name) == "facebook") {
            EXPECT_EQ(engine::Time::TimeScale(), 0.f) << "Facebook's screen pauses the game";
        }
        picker->OnBtn_Account("tilda");
        ASSERT_TRUE(WaitFor([&] { return first->IsSocialLogined; }));
        EXPECT_EQ(engine::Time::TimeScale(), 1.f);
        EXPECT_FALSE(signForm->ActiveSelf());
        ASSERT_FALSE(firebase->IsAnonymousAccount());
        EXPECT_EQ(firebase->auth->CurrentUser()->uid, uid) << "linking keeps the anonymous player's uid";
        EXPECT_EQ(ops.Get(RecordPath())["hasCoins"], 77);

        const std::string token = Client(provider.name)->Token();
        // Searching the log for an empty token would prove nothing, hence the assertion before it.
        ASSERT_FALSE(token.empty());
        EXPECT_FALSE(log.Has(spdlog::level::trace, token)) << "the provider's token is never logged";

        // The next round starts afresh: signed out, the provider logged out.
        firebase->auth->SignOut();
        // The provider client holds its login apart from the backend's auth, so signing out of one
        // does not stand in for the other.
        Client(provider.name)->LogOut();
        // The Apple adapter also carries a login flag of its own, which this loop resets by hand.
        if (auto* apple = firebase->SignAppleID.Get()) apple->IsLogined = false;
        // The next round signs in anonymously again, so it must not begin before the controller
        // has noticed the sign-out.
        ASSERT_TRUE(WaitFor([&] { return !firebase->IsLogged(); }));
    }
}

TEST_F(SignInAdaptersTest, ThePickerRefusesABadAccountNameAndTheProvidersErrorReachesTheForm) {
    SignInAnonymously();
    firebase->OnSingnWithGoogle();
    ASSERT_TRUE(WaitFor([&] { return picker->IsOpen(); }));
    picker->OnBtn_Continue();  // nothing typed
    // A refused entry keeps the picker open with its error text showing, so the player can try
    // again without going back to the form.
    EXPECT_TRUE(picker->IsOpen());
    EXPECT_TRUE(picker->tmp_Error->GetGameObject()->ActiveSelf());
    picker->OnBtn_Account("no spaces allowed");
    EXPECT_TRUE(picker->IsOpen());

    // A provider that is switched off answers with an error: the form comes back.
    engine::SignInProvider::SetServer(backend.BaseUrl() + "/nowhere");
    // The name is the one accepted in the test above, so the failure can come only from the
    // changed server address.
    picker->OnBtn_Account("tilda");
    ASSERT_TRUE(WaitFor([&] { return signForm->ActiveSelf(); }));
    EXPECT_FALSE(first->IsSocialLogined);
    // The failed link leaves the player on the anonymous account signed in at the start.
    EXPECT_TRUE(firebase->IsAnonymousAccount());
}

} // namespace

// A guest sign-in that fails says so and brings the form back: its button had hidden it.
TEST(SignInOfflineTest, AFailedGuestSignInReopensTheFormWithAMessage) {
    // A sign-in kept from an earlier test could spare the request that this test needs to fail.
    LiveManagersTest::ForgetKeptSignIn();
    // The settings are shared by the whole process, so this is set before the managers load and
    // put back once the wait is over.
    DeploymentSettings::Current().backend_base_url = "http://127.0.0.1:9";  // nothing listens there
    engine::Engine engine;
    engine.Scenes().CreateScene("First");
    auto managers = GameManagers::Load();
    ASSERT_NE(managers.main, nullptr);
    auto* form = engine::GameObject::Create("SignForm");
    auto* first = engine::GameObject::Create("First")->AddComponent<SceneScript_First>();
    first->SetEnabled(false);
    first->stSignForm_Android = form;
    managers.firebase->OnInitialize();
    // The handler hides the form at once, as the next check confirms, so the form being active
    // again marks the end of the attempt.
    first->OnBtn_SignAnonymous();
    EXPECT_FALSE(form->ActiveSelf());
    // The failure arrives in real time and not in frames, so the limit is 15 seconds on the steady
    // clock. The loop simply ends on a timeout, which lets the settings be restored before the
    // expectations report it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!form->ActiveSelf() && std::chrono::steady_clock::now() < end) {
        engine.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    DeploymentSettings::Current() = DeploymentSettings();
    EXPECT_TRUE(form->ActiveSelf());
    EXPECT_TRUE(managers.gnb->IsMessageBoxShown());
    EXPECT_FALSE(first->IsSocialLogined);
}
