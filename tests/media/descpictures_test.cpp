/*
 * Unit tests for the description-picture helpers, each run on literal HTML built from the two host
 * prefixes below. They cover finding picture candidates, reading addresses and extensions, host
 * and keyword rules, chat-link removal, rewriting an address, rule-driven deletion, file-name
 * cleaning, percent text and byte signatures. The brace lists given to CollectCandidates are
 * positional; the cases show the third member picking anywhere (0), inside links (1) or outside
 * links (2). Expected strings are exact, so they also fix the output format.
 */
#include "media/descedit.h"
#include "media/descpictures.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

// Host prefixes the SiteHosts rules tell apart: tb passes host rule 3, ali does not.
const QString tb = u"http://img01.taobaocdn.com/pics/"_s;
const QString ali = u"http://cbu01.alicdn.com/pics/"_s;

// A link holding one picture is one candidate, taken whole with its <a>. A link holding two
// pictures gives each img tag on its own. Loose img tags and background attributes come as
// written. A link with only text is not a candidate.
TEST(Candidates, ThreeFormsAndTheLinkRule)
{
    const QString one = u"<a href=\"http://s/\"><img src=\""_s + tb + u"a.jpg\"/></a>"_s;
    const QString two = u"<a href=\"http://s/\"><img src=\""_s + tb + u"b.jpg\"><img src=\""_s + tb + u"c.jpg\"></a>"_s;
    const QString plain = u"<img src=\""_s + tb + u"d.jpg\">"_s;
    const QString bg = u"background=\""_s + tb + u"e.gif\""_s;
    const QString html = u"<p>x</p>"_s + one + two + plain + u"<td "_s + bg + u"></td><a href=\"y\">text</a>"_s;

    EXPECT_EQ(
        CollectCandidates(html, {true, true, 0, false}),
        (QStringList{one, u"<img src=\""_s + tb + u"b.jpg\">"_s, u"<img src=\""_s + tb + u"c.jpg\">"_s, plain, bg}));
    // Only inside links: no background attributes, no loose tags.
    EXPECT_EQ(CollectCandidates(html, {true, true, 1, false}).size(), 3);
    // Only outside links.
    EXPECT_EQ(CollectCandidates(html, {true, true, 2, false}), (QStringList{plain, bg}));
    // With the first member false, img tags are not collected and only the background attribute is
    // left.
    EXPECT_EQ(CollectCandidates(html, {false, true, 0, false}), (QStringList{bg}));
}

// The same background inside a link is found by a normal search, but not once the fourth member,
// used for deletion, is set.
TEST(Candidates, DeletionLooksForBackgroundsOutsideLinks)
{
    const QString inLink = u"<a href=\"x\"><span background=\""_s + tb + u"f.gif\">t</span></a>"_s;
    EXPECT_EQ(CollectCandidates(inLink, {false, true, 0, false}).size(), 1);
    EXPECT_TRUE(CollectCandidates(inLink, {false, true, 0, true}).isEmpty());
}

TEST(Candidates, PictureAddressAndLinkElement)
{
    // Spaces inside the quotes are trimmed, and the background form gives its address just as an
    // img tag does.
    EXPECT_EQ(pictureAddress(u"<img src=\" http://h/a.jpg \">"_s), u"http://h/a.jpg"_s);
    EXPECT_EQ(pictureAddress(u"background=\"http://h/b.gif\""_s), u"http://h/b.gif"_s);
    EXPECT_TRUE(isLinkElement(u"<a href=\"x\"><img src=\"y\"></a>"_s));
    EXPECT_FALSE(isLinkElement(u"<img src=\"y\">"_s));
}

// The extension runs from the last dot of the path and keeps its case. A query string, a path
// without a dot, or an address with only host and port give an empty extension.
TEST(Extension, TakenFromTheLastDotOfThePath)
{
    EXPECT_EQ(addressExtension(u"http://h/a.JPG"_s), u".JPG"_s);
    EXPECT_EQ(addressExtension(u"http://h/a.jpeg"_s), u".jpeg"_s);
    EXPECT_EQ(addressExtension(u"http://img.example.com/pic"_s), QString());
    EXPECT_EQ(addressExtension(u"http://h/a.jpg?x=1"_s), QString());
    EXPECT_EQ(addressExtension(u"http://h:80"_s), QString());
    ImageTypes types;
    types.jpg = true;
    types.none = false;
    // The third argument decides case: ".JPG" passes the jpg type only when it is true.
    EXPECT_TRUE(extensionAllowed(u".JPG"_s, types, true));
    EXPECT_FALSE(extensionAllowed(u".JPG"_s, types, false));
    // An empty extension is refused here, with types.none cleared; ".tif" is refused because no
    // type for it is set.
    EXPECT_FALSE(extensionAllowed(QString(), types, true));
    EXPECT_FALSE(extensionAllowed(u".tif"_s, types, true));
}

TEST(Rules, HostKeywordAndChat)
{
    const SiteHosts sites;
    // Host levels as the cases show them. 3 accepts the tb prefix but not ali. 2 and 1 accept ali.
    // 1 refuses an unknown host. 0 accepts any host.
    EXPECT_TRUE(hostRuleHolds(3, tb + u"a.jpg"_s, sites));
    EXPECT_FALSE(hostRuleHolds(3, ali + u"a.jpg"_s, sites));
    EXPECT_TRUE(hostRuleHolds(2, ali + u"a.jpg"_s, sites));
    EXPECT_TRUE(hostRuleHolds(1, ali + u"a.jpg"_s, sites));
    EXPECT_FALSE(hostRuleHolds(1, u"http://img.example.com/a.jpg"_s, sites));
    EXPECT_TRUE(hostRuleHolds(0, u"http://img.example.com/a.jpg"_s, sites));
    // Keyword mode 1 needs a listed keyword in the address. Mode 2 refuses an address that holds
    // one. An empty list under mode 1 holds for nothing.
    EXPECT_TRUE(keywordRuleHolds(1, u"http://h/logo.jpg"_s, {u"logo"_s}));
    EXPECT_FALSE(keywordRuleHolds(2, u"http://h/logo.jpg"_s, {u"logo"_s}));
    EXPECT_FALSE(keywordRuleHolds(1, u"http://h/logo.jpg"_s, {}));
    EXPECT_TRUE(hasChatLink(u"x http://amos.alicdn.com/online"_s, sites));
}

// Each <a> whose href is on a chat host is removed with everything inside it, every copy of it,
// while other links stay.
TEST(ChatLinks, OnlyTheLinksToTheChatServicesGo)
{
    const QString chat = u"<a href=\"http://amos.alicdn.com/msg?u=1\"><img src=\"x.gif\"></a>"_s;
    const QString other = u"<a href=\"http://shop.example.com/\">shop</a>"_s;
    EXPECT_EQ(removeChatLinks(u"a"_s + chat + other + chat, SiteHosts{}), u"a"_s + other);
}

// When the candidate is a link element, only its own copy changes, href included, and the later
// loose img keeps its web address.
TEST(Rewrite, LinkElementChangesOnlyInsideItself)
{
    const QString element = u"<a href=\"http://h/a.jpg\"><img src=\"http://h/a.jpg\"></a>"_s;
    QString description = element + u"<img src=\"http://h/a.jpg\">"_s;
    rewriteAddress(description, element, u"http://h/a.jpg"_s, u"/local/a.jpg"_s);
    EXPECT_EQ(description, u"<a href=\"/local/a.jpg\"><img src=\"/local/a.jpg\"></a><img src=\"http://h/a.jpg\">"_s);
    QString loose = u"<img src=\"http://h/b.jpg\"><i style=\"x:url(http://h/b.jpg)\">"_s;
    // For a loose tag every occurrence in the description changes, including one inside a style
    // url().
    rewriteAddress(loose, u"<img src=\"http://h/b.jpg\">"_s, u"http://h/b.jpg"_s, u"L"_s);
    EXPECT_EQ(loose, u"<img src=\"L\"><i style=\"x:url(L)\">"_s);
    // ASCII letters compare without case, every other character exactly; matches never overlap.
    QString mixed = u"[HTTP://H/Ä.JPG][http://h/ä.jpg][http://h/Ä.jpg]"_s;
    rewriteAddress(mixed, u"<img src=\"http://h/Ä.jpg\">"_s, u"http://h/Ä.jpg"_s, u"L"_s);
    EXPECT_EQ(mixed, u"[L][http://h/ä.jpg][L]"_s);
    QString repeated = u"aaaa"_s;
    // Four a's hold two non-overlapping "aa" matches, scanned from the left, so the result is
    // "bb", not three replacements.
    rewriteAddress(repeated, u"aa"_s, u"aa"_s, u"b"_s);
    EXPECT_EQ(repeated, u"bb"_s);
}

// DeleteMatchingPictures removes matching candidates from description and returns how many it
// removed.
TEST(CustomDeletion, FollowsTypesAsWrittenHostsAndKeywords)
{
    DeletionRules rules;
    rules.range.open = true;
    rules.types.jpg = true;
    rules.types.gif = false;
    const QString upper = u"<img src=\""_s + tb + u"A.JPG\">"_s;
    const QString lower = u"<img src=\""_s + tb + u"b.jpg\">"_s;
    const QString gif = u"<img src=\""_s + tb + u"c.gif\">"_s;
    const QString chat = u"<img src=\"http://amos.alicdn.com/d.jpg\">"_s;
    QString description = upper + lower + gif + lower + chat;
    // upper is kept because its extension is compared as written, gif because the gif type is off,
    // and the chat picture is left as well.
    EXPECT_EQ(DeleteMatchingPictures(description, rules, SiteHosts{}), 2); // both copies of `lower` are candidates
    EXPECT_EQ(description, upper + gif + chat);

    rules.range.keyWord = 1; // keywords required, none given: nothing happens
    QString untouched = lower;
    EXPECT_EQ(DeleteMatchingPictures(untouched, rules, SiteHosts{}), 0);
    rules.keywords = {u"b.jpg"_s};
    rules.range.ali = 2; // the Alibaba host only
    // The keyword matches, but the tb picture fails host level 2; at level 3 it is deleted,
    // leaving the text empty.
    EXPECT_EQ(DeleteMatchingPictures(untouched, rules, SiteHosts{}), 0);
    rules.range.ali = 3;
    EXPECT_EQ(DeleteMatchingPictures(untouched, rules, SiteHosts{}), 1);
    EXPECT_TRUE(untouched.isEmpty());
}

// safeName gives one file name or an empty string: "." and ".." become empty, climbing parts and
// separators go, and characters such as : * ? " < > | and tabs are dropped. Leading and trailing
// spaces and dots are trimmed, and 300 Latin letters are cut to 120.
TEST(Names, NamesFromPagesStayInTheirFolder)
{
    EXPECT_EQ(safeName(u".."_s), QString());
    EXPECT_EQ(safeName(u"."_s), QString());
    EXPECT_EQ(safeName(u"../../etc"_s), u"etc"_s);
    EXPECT_EQ(safeName(u" .hidden "_s), u"hidden"_s);
    EXPECT_EQ(safeName(u"a/b\\c:d*e?f\"g<h>i|j"_s), u"abcdefghij"_s);
    EXPECT_EQ(safeName(u"tab\there"_s), u"tabhere"_s);
    EXPECT_EQ(safeName(QString(300, u'x')).size(), 120);
    EXPECT_EQ(safeName(u"name."_s), u"name"_s);
}

// Find and replace lines pair by index: "red" matches "Red" and becomes "blue". The empty find
// line does nothing even though "x" stands beside it. "-" has no partner and is removed. The
// surrounding spaces are gone from the result.
TEST(Names, ReplacementListsPairByLine)
{
    EXPECT_EQ(applyReplacementLists(u" Red-Shirt "_s, {u"red"_s, QString(), u"-"_s}, {u"blue"_s, u"x"_s}),
              u"blueShirt"_s);
}

// Two decimals at most, with trailing zeros and a bare dot dropped, so 1/2 gives "50", not
// "50.00".
TEST(Percent, TwoDecimalsHalfToEvenNoTrailingZeros)
{
    EXPECT_EQ(percentText(1, 3), u"33.33"_s);
    EXPECT_EQ(percentText(2, 3), u"66.67"_s);
    EXPECT_EQ(percentText(1, 2), u"50"_s);
    EXPECT_EQ(percentText(3, 3), u"100"_s);
    EXPECT_EQ(percentText(1, 8), u"12.5"_s);
    EXPECT_EQ(percentText(1, 16), u"6.25"_s);
    EXPECT_EQ(percentText(1, 800), u"0.12"_s); // 0.125: the half goes to the even neighbour
    EXPECT_EQ(percentText(3, 800), u"0.38"_s); // 0.375
    EXPECT_EQ(percentText(1, 400), u"0.25"_s);
}

TEST(PictureCheck, Signatures)
{
    // Only a short leading run of bytes is tested, so three or four bytes are enough to pass; an
    // empty input never passes.
    EXPECT_TRUE(hasPictureSignature("\xFF\xD8\xFF"));
    EXPECT_TRUE(hasPictureSignature("\x89PNG"));
    EXPECT_TRUE(hasPictureSignature("GIF89a"));
    EXPECT_TRUE(hasPictureSignature("BM.."));
    EXPECT_TRUE(hasPictureSignature("II*"));
    EXPECT_FALSE(hasPictureSignature("<html>"));
    EXPECT_FALSE(hasPictureSignature(""));
}

} // namespace
} // namespace rs
