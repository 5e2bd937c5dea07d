// Links: a page shipped with the game against an address, and the file URL a desktop opens it by.
#include <gtest/gtest.h>

#include "engine/platform.h"

TEST(Links, ShippedPagesAreThoseWithoutAScheme) {
    const struct {
        const char* link;
        bool shipped;
    } cases[] = {
        {"privacy.html", true},          {"pages/credits.html", true}, {"", false},
        {"https://studio.test/", false}, {"mailto:a@studio.test", false}, {"file:///tmp/x.html", false},
        {"c++:x", false},                {"1x:privacy.html", true},    {":privacy.html", true},
        {"privacy.html?a=b:c", true},
    };
    for (const auto& c : cases) EXPECT_EQ(isShippedPage(c.link), c.shipped) << c.link;
}

TEST(Links, AFileURLEscapesWhatAURLCannotHold) {
    EXPECT_EQ(fileURL("/usr/share/games/hoshifuru/assets/privacy.html"),
              "file:///usr/share/games/hoshifuru/assets/privacy.html");
    EXPECT_EQ(fileURL("/home/a b/ゲーム/p#1.html"), "file:///home/a%20b/%E3%82%B2%E3%83%BC%E3%83%A0/p%231.html");
}
