/*
 * Checks on fixed strings how Uri splits an address, escapes and unescapes text, and turns a query
 * into ordered pairs.
 */
#include "engine/web/Uri.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(UriTest, ParsesAbsoluteUrisIntoTheirParts) {
    // The scheme comes back in lower case, and the user part before the @ does not end up in the
    // host.
    auto uri = Uri::Parse("HTTPS://user@api.example.test:8443/v1/items?a=1&b=x#top");
    ASSERT_TRUE(uri);
    EXPECT_EQ(uri->scheme, "https");
    EXPECT_EQ(uri->host, "api.example.test");
    EXPECT_EQ(uri->port, 8443);
    EXPECT_EQ(uri->path, "/v1/items");
    EXPECT_EQ(uri->query, "a=1&b=x");
    EXPECT_EQ(uri->fragment, "top");
    auto v6 = Uri::Parse("http://[::1]:3000");
    ASSERT_TRUE(v6);
    // The brackets around an IPv6 address are not part of the host.
    EXPECT_EQ(v6->host, "::1");
    EXPECT_EQ(v6->port, 3000);
    EXPECT_EQ(v6->path, "");
    EXPECT_FALSE(Uri::Parse("/relative/path?x=1"));
}

TEST(UriTest, EscapeAndUnescapeRoundTrip) {
    EXPECT_EQ(Uri::Escape("a b&c=d/\xC3\xA9~-._"), "a%20b%26c%3Dd%2F%C3%A9~-._");
    EXPECT_EQ(Uri::Unescape("a%20b%26c%3dd"), "a b&c=d");
    // A plus stays a plus unless the second argument asks for form decoding.
    EXPECT_EQ(Uri::Unescape("a+b"), "a+b");
    EXPECT_EQ(Uri::Unescape("a+b", true), "a b");
    EXPECT_EQ(Uri::Unescape("100%", true), "100%");
    // Incomplete or non-hex escapes pass through unchanged.
    EXPECT_EQ(Uri::Unescape("%zz%4"), "%zz%4");
    const std::string raw = "key with spaces & symbols = \xE2\x82\xAC";
    EXPECT_EQ(Uri::Unescape(Uri::Escape(raw)), raw);
}

TEST(UriTest, ParseQueryKeepsOrderAndDecodes) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Decoding follows splitting, so %26 yields an & inside a value; the empty piece between && is
    // dropped.
    EXPECT_EQ(Uri::ParseQuery("?b=2&a=x+y&flag&&c=%26"), (Pairs{{"b", "2"}, {"a", "x y"}, {"flag", ""}, {"c", "&"}}));
    EXPECT_EQ(Uri::ParseQuery(""), Pairs{});
    EXPECT_EQ(Uri::ParseQuery("a=1&a=2"), (Pairs{{"a", "1"}, {"a", "2"}}));
}

}  // namespace
}  // namespace engine
