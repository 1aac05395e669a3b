// The in-game web view from the managers file, showing pages of a local site: the close button waits
// for the page, a page's "close" link closes the view, and the next page gets a new viewer.
#include "game/ui/WebView.h"
#include "GameManagers.h"

#include "LoopbackHttpServer.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/web/EmbeddedWebView.h"
#include "engine/web/WebViewPanel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

// The tests look for this title and link text word for word, so change them together.
const char* kNotice = R"(<html><head><title>Notice</title></head><body><h1>Spring festival</h1>
<p>Tilda's new dress is in the wardrobe.</p><a href="lumivale://close">Back to the game</a></body></html>)";

// Members are destroyed in reverse order, so the engine goes first while the server it loads pages
// from is still there.
class WebViewTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests can use web without
    // checking it.
    void SetUp() override {
        engine.Scenes().CreateScene("First");
        ASSERT_NE(GameManagers::Load().main, nullptr);
        web = WebView::instance();
        ASSERT_NE(web, nullptr);
    }

    // Frames in real time while the server answers on its own threads.
    bool WaitFor(const std::function<bool()>& condition) {
        // The steady clock keeps the ten second limit independent of changes to the system time.
        // The condition is asked once more at the end, so a success in the last frame still
        // counts.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < end) {
            engine.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    // Needs an open viewer, as web->viewer is used unchecked. Buttons without a label are passed
    // over, and null means that no label matches exactly.
    engine::Button* Link(const std::string& label) {
        for (auto* button : web->viewer->Panel()->LinkButtons())
            if (button->Label() && button->Label()->text == label) return button;
        return nullptr;
    }

    LoopbackHttpServer server{[](const LoopbackHttpServer::Request& request) {
        if (std::string(request.target()) == "/notice.html") return LoopbackHttpServer::Reply(200, kNotice, "text/html");
        return LoopbackHttpServer::Reply(404, "<h1>Not here</h1>", "text/html");
    }};
    engine::Engine engine;
    WebView* web = nullptr;
};

TEST_F(WebViewTest, TheCloseButtonWaitsForThePageAndAPageCanCloseTheView) {
    EXPECT_FALSE(web->IsOpen());
    // The second round repeats each check on the same WebView, which shows that closing left no
    // old text, button state or viewer behind.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        web->OnOpenUrl(server.Url("/notice.html"));
        EXPECT_TRUE(web->IsOpen());
        ASSERT_TRUE(web->viewer);
        EXPECT_EQ(web->tmp_Button->text, "Loading...");
        EXPECT_FALSE(web->BtnClose->interactable);
        ASSERT_TRUE(WaitFor([&] { return web->BtnClose->interactable; }));
        EXPECT_EQ(web->tmp_Button->text, "Done");
        EXPECT_TRUE(web->viewer->IsShown());
        EXPECT_EQ(web->viewer->Panel()->Title()->text, "Notice");

        auto* link = Link("Back to the game");
        ASSERT_NE(link, nullptr);
        // The link's effect is checked after one frame, whereas BtnClose further down must close
        // the view within the press itself.
        link->Press();
        engine.Frame();
        EXPECT_FALSE(web->IsOpen());
        EXPECT_FALSE(web->viewer) << "the next page gets a new viewer";
        EXPECT_EQ(web->tmp_Button->text, "");
        EXPECT_FALSE(web->BtnClose->interactable);
    }

    // The close button itself, once the page (here a missing one) has finished.
    web->OnOpenUrl(server.Url("/gone.html"));
    // A 404 answer also ends the wait, so a missing page cannot lock the player in.
    ASSERT_TRUE(WaitFor([&] { return web->BtnClose->interactable; }));
    web->BtnClose->Press();
    EXPECT_FALSE(web->IsOpen());
}

TEST_F(WebViewTest, WithoutAViewerAreaTheCloseButtonStillLetsThePlayerOut) {
    // With no area there is no viewer to report a finished page, so the button has to be usable
    // straight after OnOpenUrl, before a frame has run.
    web->rtViewerArea.Reset();
    web->OnOpenUrl(server.Url("/notice.html"));
    EXPECT_TRUE(web->IsOpen());
    EXPECT_FALSE(web->viewer);
    ASSERT_TRUE(web->BtnClose->interactable);
    web->BtnClose->Press();
    EXPECT_FALSE(web->IsOpen());
}

} // namespace
