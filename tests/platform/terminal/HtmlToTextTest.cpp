// The help page's HTML as plain text: what each kind of markup becomes.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dialog/terminal/HtmlToText.h"

namespace {

// Runs pieces of markup through HtmlToText and compares the whole list of lines that comes back,
// so a missing or extra blank line fails a case as surely as wrong text. The table feeds one
// parameterized test, and two separate tests check the title and then the real help page from
// disk. Each name becomes part of a test name, so it has to be unique and use only letters, digits
// and underscores.
struct HtmlCase {
    const char* name;
    const char* html;
    std::vector<std::string> lines;
};

// Blank lines are expected between blocks but not before the first or after the last. A heading's
// underline is measured in screen cells, not characters: 起動 is two characters of two cells each,
// so four dashes go under it. The reference &#1114112; is 0x110000, one past the last Unicode code
// point, which is why it stays as written.
const HtmlCase kHtmlCases[] = {
    {"TagsDroppedAndSpaceCollapsed", "<p>Morvane  は\n  <code>読み取り</code>\tだけ</p>", {"Morvane は 読み取り だけ"}},
    {"ParagraphsBetweenBlankLines", "<p>一</p>\n\n<p>二</p><p>三</p>", {"一", "", "二", "", "三"}},
    {"HeadAndStyleAndScriptLeftOut",
     "<html><head><meta charset=\"utf-8\"><title>T</title><style>p { color: red; }</style></head>"
     "<body><script>if (a < b) x();</script><p>本文</p></body></html>",
     {"本文"}},
    {"NamedAndNumericEntities", "<p>&lt;b&gt; &amp; &quot;x&quot; &#12354;&#x3044; a&nbsp;b</p>", {"<b> & \"x\" あい a b"}},
    // What is not a reference stays as written.
    {"LoneAmpersandAndUnknownEntity", "<p>A & B &bogus; &#xZZ; &#1114112;</p>", {"A & B &bogus; &#xZZ; &#1114112;"}},
    // A control character by reference would break the grid's text.
    {"ControlCharacterReferenceKeptAsText", "<p>a&#27;b</p>", {"a&#27;b"}},
    {"HeadingsUnderlinedByLevel",
     "<h1>Morvane ヘルプ</h1><p>x</p><h2>起動</h2><h3>細目</h3><p>y</p>",
     {"Morvane ヘルプ", "==============", "", "x", "", "起動", "----", "", "細目", "", "y"}},
    {"ListItemsMarkedAndNested",
     "<ul><li>一つ目</li><li>二つ目<ul><li>中</li></ul></li></ul><ol><li>a</li><li>b</li></ol>",
     {"- 一つ目", "- 二つ目", "  - 中", "", "1. a", "2. b"}},
    {"TableRowsAsLinesCellsBetweenBars",
     "<table>\n<tr><th>部品</th><th>はたらき</th></tr>\n<tr><td>ドライブ</td><td>一覧 <kbd>F4</kbd></td></tr>\n</table><p>後</p>",
     {"部品 | はたらき", "ドライブ | 一覧 F4", "", "後"}},
    {"PreKeepsItsLinesIndented",
     "<p>例:</p><pre>\nmorvane card.img\n  --sector-size 4096\n\nend</pre><p>後</p>",
     {"例:", "", "    morvane card.img", "      --sector-size 4096", "", "    end", "", "後"}},
    {"LineBreakAndRule", "<p>上<br>下</p><hr><p>次</p>", {"上", "下", "", std::string(40, '-'), "", "次"}},
    {"CommentsAndQuotedAngleInAttribute", "<!-- <p>no</p> --><p title=\"a>b\">yes</p>", {"yes"}},
    {"UnclosedTagAtTheEnd", "<p>text<a href=\"x", {"text"}},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const HtmlCase& c, std::ostream* out)
{
    *out << c.name;
}

class HtmlText : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlText, BecomesReadableLines)
{
    EXPECT_EQ(HtmlToText(GetParam().html).lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Markup, HtmlText, ::testing::ValuesIn(kHtmlCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlTextTitle, ComesFromTheTitleElement)
{
    // The line break, the double space and the spaces at both ends must be collapsed as in body
    // text, and the h1 must not take the title's place.
    EXPECT_EQ(HtmlToText("<head><title>\n Morvane  ヘルプ </title></head><h1>x</h1>").title, "Morvane ヘルプ");
}

TEST(HtmlTextOfTheHelpPage, KeepsEveryHeadingAndNoMarkup)
{
    std::ifstream file(MORVANE_HELP_PAGE);
    // Stops here if the page can't be opened, since every search below would otherwise fail for
    // that one reason.
    ASSERT_TRUE(file) << MORVANE_HELP_PAGE;
    std::stringstream html;
    html << file.rdbuf();
    const PlainTextPage page = HtmlToText(html.str());
    EXPECT_EQ(page.title, "Morvane ヘルプ");
    std::string text;
    // Joined with line breaks so that one search can cover a heading together with the start of
    // the line below it.
    for (const std::string& line : page.lines)
        text += line + "\n";
    for (const char* heading : {"Morvane ヘルプ\n==", "起動のしかた\n--", "画面の各部\n--"})
        EXPECT_NE(text.find(heading), std::string::npos) << heading;
    // No "<" may be left at all, so the help page itself can't show one, even written as an
    // entity. The brace and font-family would show that the style sheet had leaked into the text.
    for (const char* markup : {"<", "&amp;", "&lt;", "font-family", "{"})
        EXPECT_EQ(text.find(markup), std::string::npos) << markup;
    EXPECT_NE(text.find("    morvane card.img\n"), std::string::npos);
    EXPECT_NE(text.find("部品 | はたらき\n"), std::string::npos);
}

}  // namespace
