/*
 * Checks which addresses may be opened, how an address reaches the browser command, and where
 * clipboard text is kept. The command and the clipboard provider are static settings, so each test
 * that changes one puts it back before it ends.
 */
#include "engine/platform/SystemServices.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

using engine::SystemServices;

TEST(SystemServices, OnlyPlainHttpAndHttpsAddressesAreOpenable) {
    struct Case {
        const char* url;
        bool openable;
    };
    // The scheme must be http or https in either case, a host must follow it, and spaces or line
    // breaks are refused. "--help" has no scheme, and a program given it could take it for an
    // option.
    const Case cases[] = {
        {"https://example.com/notice?id=3&x=y", true},
        {"HTTP://example.com", true},
        {"http://example.com/$(reboot);`id`", true},  // harmless: no shell ever sees it
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"--help", false},
        {"https://", false},
        {"http:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nsecond-line", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemServices::IsOpenableUrl(c.url), c.openable) << c.url;
}

TEST(SystemServices, OpenUrlHandsTheAddressOverAsOneArgument) {
    TempFolder folder;
    const auto opener = folder.Path() / "opener";
    const auto out = folder.Path() / "opened";
    // The script writes the number of its arguments and the first one to a ".part" file, then
    // renames it, so the loop below never finds a half-written result.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << ".part'\nmv '"
                          << out.string() << ".part' '" << out.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    SystemServices::SetBrowserCommand(opener.string());

    // A shell would expand or split the quotes, the semicolon and the commands in this address, so
    // getting it back unchanged shows that none came between.
    const std::string url = "https://example.com/a?b=1&c='2';$(id)|`id`";
    ASSERT_TRUE(SystemServices::OpenUrl(url));
    // The opener may finish after OpenUrl returns, so the test waits for its file, for up to 500
    // times 10 ms, or 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, "1|" + url);

    // Removed so that the file would appear again only if one of the refused calls below still ran
    // the opener.
    std::filesystem::remove(out);
    EXPECT_FALSE(SystemServices::OpenUrl("file:///etc/passwd"));
    SystemServices::SetBrowserCommand((folder.Path() / "no-such-program").string());
    EXPECT_FALSE(SystemServices::OpenUrl("https://example.com"));
    SystemServices::SetBrowserCommand("xdg-open");
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(SystemServices, ClipboardUsesTheProviderWhenThereIsOne) {
    SystemServices::SetClipboardText("user-123");
    EXPECT_EQ(SystemServices::ClipboardText(), "user-123");

    // The provider holds this local by reference, so it has to be taken out before the test
    // returns.
    std::string system;
    SystemServices::SetClipboardProvider({[&](const std::string& text) { system = text; }, [&] { return system; }});
    SystemServices::SetClipboardText("user-456");
    EXPECT_EQ(system, "user-456");
    EXPECT_EQ(SystemServices::ClipboardText(), "user-456");

    SystemServices::SetClipboardProvider({});
    // The older text is back, so "user-456" went to the provider alone and never replaced the
    // store's own copy.
    EXPECT_EQ(SystemServices::ClipboardText(), "user-123");
}
