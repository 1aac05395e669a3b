/*
 * Drives the web view end to end: a loopback server answers real HTTP requests while the test
 * steps the engine frame by frame and reads what the panel shows. The fixture's handlers add
 * finished loads and messages to lists and count close requests, so tests compare running totals,
 * not single events. Loads finish some frames after Load returns, so a test first waits for the
 * expected total and only then looks at titles, blocks and history. Some steps tap or drag on the
 * screen, others call Press on a button directly.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/web/EmbeddedWebView.h"
#include "engine/web/WebViewPanel.h"

#include "LoopbackHttpServer.h"
#include "tests/ui/UiTestScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
namespace http = boost::beast::http;

namespace {

// Both list items hold nothing but a link, so they give no list text of their own: the page comes
// out as four texts, of which two are links. One address is relative, the other uses the message
// scheme.
const char* kIndex = R"(<html><head><title>Valley News</title></head><body>
<h1>Spring festival</h1><p>Tilda is waiting in the valley.</p>
<ul><li><a href="page2.html">Next page</a></li><li><a href="lumivale://close?reason=done">Close</a></li></ul>
</body></html>)";
// The link starts with a slash, so it resolves from the site's root and not from the page's
// folder.
const char* kPage2 = R"(<html><head><title>Second page</title></head><body><p>More news.</p><a href="/index.html">Home</a></body></html>)";

// A web view filling the right half of a 1920×1080 screen, and a local site to show in it.
class EmbeddedWebViewTest : public uitest::UiTestScene {
protected:
    // The anchors run from 0.5 to 1 across, so on a 1920 wide screen the view starts at x = 960,
    // the edge the first test compares with.
    EmbeddedWebViewTest() {
        view = MakeStretched("ViewerArea", MakeCanvas(), {0.5f, 0}, {1, 1})->AddComponent<EmbeddedWebView>();
        // The result is copied into the list, since the reference is only lent to the handler.
        onFinished = view->onPageFinished.Subscribe([this](EmbeddedWebView*, const WebLoadResult& result) { finished.push_back(result); });
        onMessage = view->onMessageReceived.Subscribe([this](EmbeddedWebView*, const WebMessage& message) { messages.push_back(message); });
        // The handler answers through its bool argument. Tests set allowClose to choose the
        // answer, and the counter shows how often the view asked.
        onShouldClose = view->onShouldClose.Subscribe([this](EmbeddedWebView*, bool& mayClose) {
            ++closeRequests;
            mayClose = allowClose;
        });
        engine.Frame();
    }

    // Runs frames until the view has finished `count` loads in all, in real time: the server answers on its own threads.
    void WaitForFinished(std::size_t count) {
        // The deadline keeps a lost answer from hanging the test run. A steady clock does not jump
        // when the system time is changed.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (finished.size() < count && std::chrono::steady_clock::now() < deadline) {
            // Finished loads are only seen here through frames, so the loop must keep stepping the
            // engine. The short sleep leaves time to the server's threads.
            engine.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The count is a total since the fixture was built, and it is exact: a page that finishes
        // twice within the wait fails here too.
        ASSERT_EQ(finished.size(), count) << "the page did not finish";
        engine.Frame();  // the panel lays its blocks out
        engine.Frame();
    }

    // Copies the strings in the panel's block order, so a comparison checks the order as well as
    // the words.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (Text* text : view->Panel()->BlockTexts()) texts.push_back(text->text);
        return texts;
    }

    Button* Link(const std::string& label) {
        // The first button whose label matches exactly wins; a button without a label is passed
        // over.
        for (Button* button : view->Panel()->LinkButtons())
            if (button->Label() && button->Label()->text == label) return button;
        ADD_FAILURE() << "no link " << label;
        return nullptr;
    }

    // A real tap in the middle of a button.
    void Tap(Button* button) { UiTestScene::Tap(CenterOf(button->GetGameObject())); }

    // Runs on the server's own threads, so it reads just the request and the page strings and
    // touches no member of the fixture. The whole target is compared: "/index.html?x=1" would get
    // the 404 answer.
    LoopbackHttpServer server{[](const LoopbackHttpServer::Request& request) {
        std::string target(request.target());
        if (target == "/index.html") return LoopbackHttpServer::Reply(200, kIndex, "text/html");
        if (target == "/page2.html") return LoopbackHttpServer::Reply(200, kPage2, "text/html");
        // Sixty paragraphs, numbered 0 to 59, to make a page taller than the screen.
        if (target == "/long.html") {
            std::string body = "<title>Long</title>";
            for (int i = 0; i < 60; ++i) body += "<p>Paragraph " + std::to_string(i) + "</p>";
            return LoopbackHttpServer::Reply(200, body, "text/html");
        }
        // The 404 has a readable body of its own, which lets the failure test prove that the
        // view's message is shown first and not the server's text.
        return LoopbackHttpServer::Reply(404, "<h1>Not here</h1>", "text/html");
    }};
    EmbeddedWebView* view = nullptr;
    std::vector<WebLoadResult> finished;
    std::vector<WebMessage> messages;
    int closeRequests = 0;
    Subscription onFinished, onMessage, onShouldClose;
    bool allowClose = true;
};

} // namespace

TEST_F(EmbeddedWebViewTest, APageFinishesWithItsTitleAndText) {
    EXPECT_FALSE(view->Panel()->Visible());  // hidden until shown
    view->Load(server.Url("/index.html"));
    view->Show();
    engine.Frame();
    // The test counts on the load still being under way after one frame, so this check has to come
    // before the wait.
    EXPECT_EQ(view->Panel()->Title()->text, "Loading…");

    WaitForFinished(1);
    EXPECT_TRUE(finished[0].succeeded);
    EXPECT_EQ(finished[0].statusCode, 200);
    EXPECT_EQ(finished[0].url, server.Url("/index.html"));
    EXPECT_EQ(view->Panel()->Title()->text, "Valley News");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Spring festival", "Tilda is waiting in the valley.", "Next page", "Close"}));
    EXPECT_EQ(view->Panel()->LinkButtons().size(), 2u);

    // The blocks stack downwards inside the view's rectangle, the links below the text.
    UiSystem::Current()->Layout();
    // Screen y grows upwards, so a block further down the page has the smaller y. Layout runs
    // first to bring the rectangles up to date.
    auto rectOf = [](Text* text) { return text->GetRectTransform()->ScreenRect(); };
    std::vector<Text*> texts = view->Panel()->BlockTexts();
    EXPECT_GT(rectOf(texts[0]).y, rectOf(texts[1]).y);
    EXPECT_GT(rectOf(texts[1]).y, rectOf(texts[2]).y);
    EXPECT_GE(rectOf(texts[0]).x, 960);
    // One visit leaves nothing to go back to.
    EXPECT_FALSE(view->Panel()->BackButton()->IsInteractable());
}

TEST_F(EmbeddedWebViewTest, ACloseLinkSendsItsMessageAndAsksToClose) {
    view->Load(server.Url("/index.html"));
    view->Show();
    WaitForFinished(1);
    Tap(Link("Close"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].path, "close");
    EXPECT_EQ(messages[0].args.at("reason"), "done");
    EXPECT_EQ(closeRequests, 1);
    EXPECT_FALSE(view->IsShown());
    EXPECT_FALSE(view->Panel()->Visible());
    EXPECT_EQ(finished.size(), 1u);  // a message is no page load

    // A handler may keep the view open; the toolbar's close button asks too.
    allowClose = false;
    // Showing the view again needs no new load: the page's blocks survived the hiding, and its
    // Close link is pressed again further down.
    view->Show();
    engine.Frame();
    view->Panel()->CloseButton()->Press();
    EXPECT_EQ(closeRequests, 2);
    EXPECT_TRUE(view->IsShown());

    // The game's web view closes by destroying the viewer when the page says "close": then no more is asked of it.
    auto closeOnMessage = view->onMessageReceived.Subscribe([](EmbeddedWebView* v, const WebMessage&) { GameObject::Destroy(v); });
    Link("Close")->Press();
    engine.RunFrames(2);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(closeRequests, 2);
    // Destroying v removes the component and its panel, but the ViewerArea object stays and can
    // still be looked up. The view pointer must not be used from here on.
    EXPECT_FALSE(GameObject::Find("Canvas/ViewerArea/WebViewPanel"));
    EXPECT_FALSE(GameObject::Find("Canvas/ViewerArea")->GetComponent<EmbeddedWebView>());
}

TEST_F(EmbeddedWebViewTest, BackAndForwardWalkTheHistory) {
    view->Load(server.Url("/index.html"));
    view->Show();
    WaitForFinished(1);
    Tap(Link("Next page"));
    WaitForFinished(2);
    EXPECT_EQ(finished[1].url, server.Url("/page2.html"));
    EXPECT_EQ(view->Panel()->Title()->text, "Second page");
    EXPECT_TRUE(view->Panel()->BackButton()->IsInteractable());
    EXPECT_FALSE(view->Panel()->ForwardButton()->IsInteractable());

    Tap(view->Panel()->BackButton());
    // Going back loads the page anew, so it counts as another finished load, and so does going
    // forward.
    WaitForFinished(3);
    EXPECT_EQ(finished[2].url, server.Url("/index.html"));
    EXPECT_EQ(view->Panel()->Title()->text, "Valley News");
    EXPECT_FALSE(view->CanGoBack());
    EXPECT_TRUE(view->Panel()->ForwardButton()->IsInteractable());

    Tap(view->Panel()->ForwardButton());
    WaitForFinished(4);
    EXPECT_EQ(view->Url(), server.Url("/page2.html"));

    // Following a link from there drops nothing behind but all ahead.
    Link("Home")->Press();
    // The history was index, page2 with page2 current. Following Home appends to it, giving index,
    // page2, index: there is something behind and nothing ahead.
    WaitForFinished(5);
    EXPECT_EQ(view->Url(), server.Url("/index.html"));
    EXPECT_TRUE(view->CanGoBack());
    EXPECT_FALSE(view->CanGoForward());
}

TEST_F(EmbeddedWebViewTest, FailedLoadsShowWhyAndFinishWithFailure) {
    std::string refused;
    {
        // This server exists only to obtain an address on a port that was really in use. The
        // address is taken inside the block, because the server is gone at its end.
        LoopbackHttpServer gone{[](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply(200, ""); }};
        refused = gone.Url("/index.html");
    }  // nothing listens there any more
    // Status 0 stands for a load that never got an HTTP answer.
    struct Case {
        std::string url;
        long status;
        const char* shown;
    };
    const Case cases[] = {
        {refused, 0, "Could not connect to the server."},
        {server.Url("/missing.html"), 404, "The server answered with status 404."},
        {"ftp://127.0.0.1/file", 0, "This address cannot be opened here."},
    };
    view->Show();
    for (const Case& c : cases) {
        std::size_t before = finished.size();
        view->Load(c.url);
        // Each load must add exactly one finish, also when the address is refused because of its
        // scheme and no request can succeed.
        WaitForFinished(before + 1);
        const WebLoadResult& result = finished.back();
        EXPECT_FALSE(result.succeeded) << c.url;
        EXPECT_EQ(result.statusCode, c.status) << c.url;
        EXPECT_EQ(result.error, c.shown);
        EXPECT_EQ(view->Panel()->Title()->text, "Page not available");
        ASSERT_FALSE(Texts().empty());
        EXPECT_EQ(Texts()[0], c.shown);
    }
    // After a failure the history still leads back.
    EXPECT_TRUE(view->CanGoBack());
}

TEST_F(EmbeddedWebViewTest, ALongPageScrollsByDragging) {
    view->Load(server.Url("/long.html"));
    view->Show();
    WaitForFinished(1);
    Text* last = view->Panel()->BlockTexts().back();
    EXPECT_EQ(last->text, "Paragraph 59");
    UiSystem::Current()->Layout();
    // A negative y lies under the bottom edge; the rectangle is reported even though the block is
    // out of view.
    EXPECT_LT(last->GetRectTransform()->ScreenRect().y, 0);  // far below the screen
    for (int i = 0; i < 8; ++i) {
        // Each drag goes 700 pixels up at x = 1400, inside the view's half of the screen. Eight of
        // them move the content by up to 5600 pixels, not counting the glide.
        InputSystem::Current()->Injector().Drag({1400, 200}, {1400, 900}, 0.2f);
        // The next drag may start only when the last one has been played out; the limit of 120
        // frames ends the wait if it never is.
        engine.RunUntil([] { return !InputSystem::Current()->Injector().IsBusy(); }, 120);
    }
    engine.RunFrames(120);  // the glide settles
    UiSystem::Current()->Layout();
    EXPECT_GT(view->Panel()->Scroll()->ContentPosition().y, 1000);
    EXPECT_GT(last->GetRectTransform()->ScreenRect().y, 0);  // the end came into view
}

TEST_F(EmbeddedWebViewTest, ShowAndHideCanFadeAndTheToolbarCanMove) {
    view->Show(true, 0.5f);
    engine.Frame();
    auto* group = GameObject::Find("Canvas/ViewerArea/WebViewPanel")->GetComponent<CanvasGroup>();
    // With frames of 1/60 second, a linear fade over 0.5 seconds reaches about 0.03 after one
    // frame and is complete after 30, which fits both checks.
    EXPECT_GT(group->alpha, 0.f);
    EXPECT_LT(group->alpha, 0.1f);
    engine.RunFrames(30);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);

    view->SetToolbar(true, WebToolbarPosition::Top);
    UiSystem::Current()->Layout();
    Rect toolbar = view->Panel()->CloseButton()->GetComponent<RectTransform>()->ScreenRect();
    // On a screen 1080 high with y growing upwards, more than 900 means the top edge.
    EXPECT_GT(toolbar.y, 900);

    view->Hide(true, 0.5f);
    engine.RunFrames(10);
    // The panel must stay visible while it fades out and may go only at the end: 10 frames are too
    // few for half a second, 40 are enough.
    EXPECT_TRUE(view->Panel()->Visible());
    engine.RunFrames(30);
    EXPECT_FALSE(view->Panel()->Visible());
}
