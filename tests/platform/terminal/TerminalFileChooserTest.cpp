// The framework's file chooser on the terminal back end: a path field that
// completes with Tab as a shell does and lists its folder below, drawn into
// the grid; and the completion itself, from a folder's entries.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "TerminalTestGrid.h"
#include "platform/dialog/terminal/PathCompletion.h"
#include "platform/text/CodePage.h"

namespace {

using terminaltest::Key;
using terminaltest::TerminalSystem;

// A folder as a card's photos and a home folder might hold them.
const std::vector<FolderEntry> kEntries = {
    {".hidden", true},     {"DCIM", true},       {"Documents", true}, {"Downloads", true},
    {"notes.txt", false},  {"x\xE3\x81\x82", false},  // "xあ"
    {"x\xE3\x81\x84", false},                           // "xい": shares two bytes of its character
};

// One row of the completion table. There is no column for Completion::changed, because PathTab
// works it out by comparing field with completed.
struct CompletionCase {
    const char* name;
    const char* field;
    const char* completed;
    std::vector<std::string> matches;
};

// Every row runs against kEntries, and matches must be given in the order of that list, because
// the names are compared as ordered vectors. "Do" fits Documents and Downloads, which part at the
// next letter (c against w), so the field stays "Do" while both are reported.
const CompletionCase kCompletionCases[] = {
    {"OneFileCompletesWithoutASlash", "no", "notes.txt", {"notes.txt"}},
    {"OneFolderCompletesWithASlash", "DC", "DCIM/", {"DCIM"}},
    {"SeveralExtendToWhatTheyShare", "Doc", "Documents/", {"Documents"}},
    {"SeveralSharingNoMoreStay", "Do", "Do", {"Documents", "Downloads"}},
    {"TheFolderPartIsKept", "/media/card/no", "/media/card/notes.txt", {"notes.txt"}},
    // Hidden entries only when the name typed is hidden too, so that they
    // never stand in the way of the plain ones.
    {"HiddenOnlyForADot", ".", ".hidden/", {".hidden"}},
    {"NothingTypedSharesNothing", "", "", {"DCIM", "Documents", "Downloads", "notes.txt", "x\xE3\x81\x82",
                                           "x\xE3\x81\x84"}},
    // What the two share ends inside a character: the field stops before it.
    {"NeverHalfACharacter", "x", "x", {"x\xE3\x81\x82", "x\xE3\x81\x84"}},
    {"NoMatchChangesNothing", "zz", "zz", {}},
};

// GoogleTest finds this through the argument's type, so it must stay in the same namespace as
// CompletionCase. A failure then prints the row's name instead of the object's bytes.
void PrintTo(const CompletionCase& c, std::ostream* out)
{
    *out << c.name;
}

class PathTab : public ::testing::TestWithParam<CompletionCase> {};

// The entries are handed in, so no folder is read here: "/media/card" need not exist for its row
// to pass.
TEST_P(PathTab, CompletesAsAShellDoes)
{
    const CompletionCase& c = GetParam();
    const Completion completion = CompletePath(c.field, kEntries);
    EXPECT_EQ(completion.field, c.completed);
    // The std::string is needed: two const char* would be compared by address, not by text. "no"
    // becoming "notes.txt" expects true, and "Do" staying "Do" expects false even though it has
    // matches.
    EXPECT_EQ(completion.changed, std::string(c.field) != c.completed);
    std::vector<std::string> names;
    for (const FolderEntry& entry : completion.matches)
        names.push_back(entry.name);
    EXPECT_EQ(names, c.matches);
}

INSTANTIATE_TEST_SUITE_P(Fields, PathTab, ::testing::ValuesIn(kCompletionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Owns a fresh folder under /tmp for as long as the object lives. If the folder can't be made, the
// path is empty, and callers must check for that before they add anything.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/morvane-chooser-XXXXXX";
        m_path = ::mkdtemp(name) != nullptr ? name : "";
    }
    ~TempFolder() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    const std::string& Path() const { return m_path; }
    // Makes an empty file. The name may lead into a subfolder, as in "DCIM/IMG_0001.JPG", but that
    // subfolder must already exist, since open creates only the last part. A failure here isn't
    // reported and shows only in what the test then expects.
    void File(const std::string& name) const
    {
        const int fd = ::open((m_path + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    void Folder(const std::string& name) const { ::mkdir((m_path + "/" + name).c_str(), 0755); }

private:
    std::string m_path;
};

// Makes one key event per byte, so it suits ASCII text only. A character of several UTF-8 bytes
// would be split into several events; such characters need a Key built by hand from a char32_t.
std::vector<TerminalEvent> Typed(const std::string& text)
{
    std::vector<TerminalEvent> keys;
    for (const char c : text) {
        // Letters of either case give the upper-case code and digits give their own: 'n' becomes
        // key 78 with character 110. Anything else, such as '.' or '/', has key 0 and is known by
        // its character alone.
        const int key = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ? c : 0;
        keys.push_back(Key(key, 0, static_cast<char32_t>(c)));
    }
    return keys;
}

// Joins keys into a single round for RunChooser. Typed("no") + kTab is fed in one go with no
// screen kept in between, while {Typed("D"), kTab} is two rounds with a screen before each.
std::vector<TerminalEvent> operator+(std::vector<TerminalEvent> a, const std::vector<TerminalEvent>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<TerminalEvent> kTab = {Key(VK_TAB)};
const std::vector<TerminalEvent> kEnter = {Key(VK_RETURN)};
const std::vector<TerminalEvent> kEsc = {Key(VK_ESCAPE)};

// What the chooser showed before each round of keys, and what it gave.
struct ChooserRun {
    // screens[0] is the chooser as it opened, and screens[i] shows the effect of rounds[i - 1].
    // The effect of a round that closes the chooser is not among them.
    std::vector<std::string> screens;
    bool accepted = false;
    std::string path;
};

// ChooseFile returns only when the chooser closes, so the keys are fed from the callback that runs
// while it waits. The rounds must therefore end with something that closes it: once they are used
// up, the callback still records screens but feeds nothing.
ChooserRun RunChooser(FileChooserKind kind, const std::string& start,
                      const std::vector<std::vector<TerminalEvent>>& rounds)
{
    CTerminalWindowSystem& system = TerminalSystem();
    ChooserRun run;
    std::size_t round = 0;
    system.OnInputWanted([&] {
        run.screens.push_back(system.Paint().Text());
        // The range expression is evaluated once, so round goes up by one per callback, not per
        // event.
        if (round < rounds.size())
            for (const TerminalEvent& event : rounds[round++])
                system.Feed(event);
    });
    FileChooserRequest request;
    request.kind = kind;
    request.title = Utf8ToMultiByte("保存先").c_str();
    request.initialPath = start;
    run.accepted = system.ChooseFile(nullptr, request, run.path);
    // The window system is shared between tests, while the callback refers to locals of this
    // function, so it must be taken off before they go.
    system.OnInputWanted({});
    return run;
}

bool Shows(const std::string& screen, const std::string& text)
{
    return screen.find(text) != std::string::npos;
}

class TerminalFileChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With an empty path, the calls below would create their entries in the root folder. A
        // fatal failure here also keeps the test body from running.
        ASSERT_FALSE(m_temp.Path().empty());
        m_temp.Folder("DCIM");
        m_temp.Folder("Documents");
        m_temp.Folder("Downloads");
        m_temp.File("notes.txt");
        m_temp.File("card.img");
        // A hex escape runs on for as long as hex digits follow. Here ']' and '.' end the two
        // escapes, so each gives a single byte.
        m_temp.File("evil\x1b]0;owned\x07.jpg");
    }
    std::string Below(const std::string& name) const { return m_temp.Path() + "/" + name; }

    TempFolder m_temp;
};

TEST_F(TerminalFileChooser, ListsTheFolderBelowTheFieldWithControlCharactersShown)
{
    const ChooserRun run = RunChooser(FileChooserKind::OpenFile, m_temp.Path(), {kEsc});
    ASSERT_FALSE(run.screens.empty());
    const std::string& first = run.screens.front();
    EXPECT_TRUE(Shows(first, "+- 保存先")) << first;
    EXPECT_TRUE(Shows(first, m_temp.Path() + "/")) << first;
    for (const char* entry : {"DCIM/", "Documents/", "Downloads/", "notes.txt", "card.img"})
        EXPECT_TRUE(Shows(first, entry)) << entry << "\n" << first;
    // The name is data: the escape sequence is shown, never sent.
    EXPECT_TRUE(Shows(first, "evil\\x1b]0;owned\\x07.jpg")) << first;
    EXPECT_FALSE(Shows(first, "\x1b"));
    EXPECT_FALSE(run.accepted);
    EXPECT_EQ(run.path, "");
}

TEST_F(TerminalFileChooser, TabCompletesTheOnlyMatchAndEnterAcceptsIt)
{
    // The starting path has no slash at its end, but the field shows one, so the typed "no" is a
    // name inside the folder.
    const ChooserRun run = RunChooser(FileChooserKind::OpenFile, m_temp.Path(), {Typed("no") + kTab, kEnter});
    ASSERT_GE(run.screens.size(), 2u);
    EXPECT_TRUE(Shows(run.screens[1], Below("notes.txt"))) << run.screens[1];
    EXPECT_TRUE(run.accepted);
    EXPECT_EQ(run.path, Below("notes.txt"));
}

TEST_F(TerminalFileChooser, ASecondTabListsOnlyTheMatches)
{
    // Screens 0 to 3 show the start, the typed "D", the first Tab and the second Tab. DCIM and
    // Documents differ right after the "D", so neither Tab can lengthen the field.
    const ChooserRun run = RunChooser(FileChooserKind::Folder, m_temp.Path(), {Typed("D"), kTab, kTab, kEsc});
    ASSERT_GE(run.screens.size(), 4u);
    // The first Tab can add nothing: the folder is still listed whole.
    EXPECT_TRUE(Shows(run.screens[2], "notes.txt")) << run.screens[2];
    // The second lists what begins with "D".
    const std::string& listed = run.screens[3];
    for (const char* entry : {"DCIM/", "Documents/", "Downloads/"})
        EXPECT_TRUE(Shows(listed, entry)) << entry << "\n" << listed;
    EXPECT_FALSE(Shows(listed, "notes.txt")) << listed;
    EXPECT_FALSE(Shows(listed, "card.img")) << listed;
    EXPECT_FALSE(run.accepted);
}

TEST_F(TerminalFileChooser, TabIntoAFolderListsItsEntries)
{
    m_temp.File("DCIM/IMG_0001.JPG");
    const ChooserRun run = RunChooser(FileChooserKind::Folder, m_temp.Path(), {Typed("DC") + kTab, kEnter});
    ASSERT_GE(run.screens.size(), 2u);
    EXPECT_TRUE(Shows(run.screens[1], Below("DCIM/"))) << run.screens[1];
    EXPECT_TRUE(Shows(run.screens[1], "IMG_0001.JPG")) << run.screens[1];
    EXPECT_TRUE(run.accepted);
    // The field ends in "DCIM/" when Enter is pressed, but the path given back has no slash at its
    // end.
    EXPECT_EQ(run.path, Below("DCIM"));
}

// When accepted is null, message must not be: the test then searches the screen for it.
struct AcceptCase {
    const char* name;
    FileChooserKind kind;
    const char* typed;     // after the starting folder's path
    const char* accepted;  // below the temporary folder; null: it stays open
    const char* message;   // what it says when it stays open
};

const AcceptCase kAcceptCases[] = {
    {"SaveANewName", FileChooserKind::SaveFile, "new.img", "new.img", nullptr},
    // The chooser asks nothing about an existing file: the save does.
    {"SaveOverAnExistingName", FileChooserKind::SaveFile, "card.img", "card.img", nullptr},
    {"SaveIntoAMissingFolder", FileChooserKind::SaveFile, "missing/new.img", nullptr, "フォルダーがありません。"},
    {"OpenAMissingFile", FileChooserKind::OpenFile, "gone.img", nullptr, "ファイルがありません。"},
    {"FolderThatExists", FileChooserKind::Folder, "Downloads", "Downloads", nullptr},
    {"FolderThatDoesNot", FileChooserKind::Folder, "missing", nullptr, "フォルダーがありません。"},
    // Enter on a folder when a file is asked for goes into it.
    {"OpenAFolderGoesIntoIt", FileChooserKind::OpenFile, "DCIM", nullptr, "上下 選択"},
};

void PrintTo(const AcceptCase& c, std::ostream* out)
{
    *out << c.name;
}

// The fixture already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TerminalFileChooserEnter : public TerminalFileChooser, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(TerminalFileChooserEnter, AcceptsOnlyWhatWasAskedFor)
{
    const AcceptCase& c = GetParam();
    // If Enter is accepted, the chooser closes and the Esc round is never fed. If not, screens[1]
    // holds the message and Esc then ends the run.
    const ChooserRun run = RunChooser(c.kind, m_temp.Path(), {Typed(c.typed) + kEnter, kEsc});
    if (c.accepted != nullptr) {
        EXPECT_TRUE(run.accepted);
        EXPECT_EQ(run.path, Below(c.accepted));
        return;
    }
    EXPECT_FALSE(run.accepted);
    EXPECT_EQ(run.path, "");
    ASSERT_GE(run.screens.size(), 2u);
    EXPECT_TRUE(Shows(run.screens[1], c.message)) << run.screens[1];
}

INSTANTIATE_TEST_SUITE_P(Kinds, TerminalFileChooserEnter, ::testing::ValuesIn(kAcceptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerminalFileChooser, EscAndCtrlCCancelAndLeaveTheScreenAsItWas)
{
    CTerminalWindowSystem& system = TerminalSystem();
    const std::string before = system.Paint().Text();
    // Each key cancels a chooser of its own, after an "x" has changed the field, so the edited
    // path must not come back either.
    for (const TerminalEvent& key : {Key(VK_ESCAPE), Key('C', kModCtrl)}) {
        const ChooserRun run = RunChooser(FileChooserKind::SaveFile, Below("card.img"), {Typed("x"), {key}});
        EXPECT_FALSE(run.accepted);
        EXPECT_EQ(run.path, "");
        EXPECT_EQ(system.Paint().Text(), before);
    }
}

TEST_F(TerminalFileChooser, ArrowsMarkAnEntryAndEnterTakesIt)
{
    // The list is sorted by bytes: DCIM/, Documents/, Downloads/, card.img, ...
    const ChooserRun run =
        RunChooser(FileChooserKind::OpenFile, m_temp.Path(),
                   {{Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN)}, kEnter});
    // Upper-case D sorts before lower-case c, which puts card.img fourth. The first Down marks the
    // first entry, so four of them reach it.
    EXPECT_TRUE(run.accepted);
    EXPECT_EQ(run.path, Below("card.img"));
}

TEST_F(TerminalFileChooser, CtrlUEmptiesTheFieldForAWholePath)
{
    // Ctrl+U is a round by itself so that screens[1] shows the field before the new path is typed.
    const ChooserRun run = RunChooser(FileChooserKind::Folder, Below("DCIM"),
                                      {{Key('U', kModCtrl)}, Typed(Below("Downloads")) + kEnter});
    ASSERT_GE(run.screens.size(), 2u);
    EXPECT_FALSE(Shows(run.screens[1], Below("DCIM"))) << run.screens[1];
    EXPECT_TRUE(run.accepted);
    EXPECT_EQ(run.path, Below("Downloads"));
}

TEST_F(TerminalFileChooser, BackspaceTakesAWholeCharacter)
{
    m_temp.File("写真.jpg");
    // Backspace removes the X, which would match no file. The two characters left are the start of
    // the only match, so Tab fills in ".jpg".
    const ChooserRun run = RunChooser(FileChooserKind::OpenFile, m_temp.Path(),
                               {{Key(0, 0, U'写'), Key(0, 0, U'真'), Key(0, 0, U'X'), Key(VK_BACK)}, kTab, kEnter});
    EXPECT_TRUE(run.accepted);
    EXPECT_EQ(run.path, Below("写真.jpg"));
}

}  // namespace
