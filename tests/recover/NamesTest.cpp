// Names from a card that no folder can take as they stand ("/", control
// characters, "." and "..") are made safe, and the report says what changed;
// an existing name is replaced, kept beside the new file with " (2)", or
// skipped, as the user answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RecoverImages.h"
#include "recover/CMemoryDestination.h"
#include "recover/CRecoverJob.h"
#include "recover/SafeNames.h"
#include "tests/support/ExFatEntrySet.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace recoverimages;
using walkimages::ImageWalk;

struct Hostile {
    // Only a stand-by name: mcopy could not be given a file whose name holds "/", so the file goes
    // in under this one and its long name is rewritten afterwards.
    const char* written;   // the name mcopy gives the file
    std::u16string shown;  // the long name the card then holds
    const char* content;
};

// Each content is different, so a file can still be recognised once its name has been changed. The
// shown names have at most 10 characters and fit the 13 of a single long-name entry.
const Hostile kHostile[] = {
    {"a b.txt", u"a/b.txt", "slash\n"},
    {"c d.txt", u"c\x1b[2Jd.txt", "escape\n"},
    {"e f.txt", u"tab\there", "tab\n"},
    {"g h.txt", u".", "dot\n"},
    {"i j.txt", u"..", "dotdot\n"},
};

// The test's own rule for a single name, kept apart from MakeSafeName so that the two can
// disagree. It takes no folders: a "/" anywhere makes the answer false.
bool IsSafe(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // Without the cast, a signed char would make the bytes of UTF-8 negative (0xE6 is -26) and so
    // below 0x20, and every Japanese name would count as unsafe.
    for (const char c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

TEST(SafeNames, HostileLongNamesAreMadeSafeAndTheChangeIsReported)
{
    ASSERT_TRUE(imagetools::HaveTools({"mcopy", "mkfs.fat"}));
    imagetools::TempDir dir;
    const std::string image = dir.File("names.img");
    ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
    // A fixed volume ID and --invariant give the same empty floppy image on every run.
    ASSERT_TRUE(imagetools::Run({"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-F", "12", image, "1440"}));
    for (const Hostile& h : kHostile) {
        imagetools::WriteFile(dir.File(h.written), Bytes(h.content));
        ASSERT_TRUE(imagetools::Run({"mcopy", "-i", image, dir.File(h.written), "::/"})) << imagetools::LastFailure();
    }
    {
        // This first walk serves only to find where the root directory lies; the names are patched
        // within its bounds, and a second walk then reads them.
        ImageWalk walked(image);
        ASSERT_TRUE(walked.Walked());
        const VolumeGeometry& g = walked.Walk().GetGeometry();
        for (const Hostile& h : kHostile) {
            // Widening char by char is enough because the written names are plain ASCII.
            std::u16string was;
            for (const char* c = h.written; *c != 0; ++c)
                was.push_back(static_cast<char16_t>(*c));
            ASSERT_TRUE(RewriteLongName(image, g.rootStart, g.rootStart + g.rootSize, was, h.shown)) << h.written;
        }
    }
    ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    const VolumeFacts facts = walked.Disk().GetVolumeFacts();
    std::vector<FilePlan> plans;
    // Planned from row 0, the root, so all five files go through one job and their safe names have
    // to differ from one another as well.
    ASSERT_TRUE(PlanTree(walked.Walk(), 0, false, walked.Source(), facts, plans));
    CMemoryDestination destination;
    CRecoverJob job;
    job.Start(walked.Source(), plans, destination, nullptr);
    // The condition does all the work: each call saves a part, until Step returns false.
    while (job.Step()) {
    }
    std::vector<std::string> targets;
    for (const SavedFile& saved : job.GetSaved()) {
        if (saved.directory)
            continue;
        SCOPED_TRACE(saved.path);
        EXPECT_TRUE(IsSafe(saved.target)) << "saved as \"" << saved.target << "\"";
        EXPECT_FALSE(saved.nameChange.empty()) << "the report does not say what was changed";
        EXPECT_TRUE(saved.complete);
        targets.push_back(saved.target);
    }
    // Fatal, since the checks below compare whole sets: a lost file would otherwise show only as a
    // confusing difference.
    ASSERT_EQ(targets.size(), std::size(kHostile)) << "every file saved, none under another's name";
    // Sorting brings equal names side by side, the only place where adjacent_find looks.
    std::sort(targets.begin(), targets.end());
    EXPECT_TRUE(std::adjacent_find(targets.begin(), targets.end()) == targets.end()) << "two files took one name";
    // Each file's own bytes under its safe name, nothing beside them.
    std::vector<std::string> contents;
    // The destination itself is asked too, not only the job's list. The files come from the root,
    // so a path here is a single name and IsSafe applies to it.
    for (const auto& [path, file] : destination.GetFiles()) {
        EXPECT_TRUE(IsSafe(path)) << path;
        contents.emplace_back(file.bytes.begin(), file.bytes.end());
    }
    // The safe names are not fixed by this test, so files are matched by content; sorting both
    // lists takes away the order that the names gave.
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected;
    for (const Hostile& h : kHostile)
        expected.emplace_back(h.content);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);

    std::string error;
    std::string reportName;
    // Written only now, because the report becomes a file in the same destination and would upset
    // the comparison of contents above. 1474560 is the image's size, 1440 * 1024.
    ASSERT_TRUE(job.WriteReport(destination, RecoverSource{false, image, {}, {}, 1474560, 0}, error, &reportName)) << error;
    const auto report = destination.GetFiles().find(reportName);
    ASSERT_NE(report, destination.GetFiles().end());
    const std::string text(report->second.bytes.begin(), report->second.bytes.end());
    for (const SavedFile& saved : job.GetSaved())
        if (!saved.directory) {
            // The search for the change starts at the target's place, so it relies on the report
            // writing name_change after target in each record.
            const std::size_t at = text.find("\"target\":\"" + saved.target + "\"");
            ASSERT_NE(at, std::string::npos) << saved.target;
            const std::string change = "\"name_change\":\"";
            const std::size_t said = text.find(change, at);
            ASSERT_NE(said, std::string::npos);
            // The character after the opening quote: another quote there would mean an empty
            // value, that is, a changed name reported as unchanged.
            EXPECT_NE(text[said + change.size()], '"') << "the report does not list the change of " << saved.target;
        }
    // A name with an escape sequence must not reach the terminal of whoever prints the report; of
    // the characters below 0x20 only the line feed may stand in it.
    for (const char c : text)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << "a raw control character in the report";
}

// Short names without a long name are code page 932: double-byte kanji,
// half-width katakana, and a lead byte 0xE5 that the entry keeps as 0x05
// (0xE5 would mark it deleted).
struct ShortNameCase {
    const char* written;  // the 8.3 name mcopy makes, no long name needed
    // Eight bytes of name and three of extension, filled up with spaces and without the dot, as a
    // directory entry holds them.
    const char* stored;   // the 11 bytes then patched in
    const char* utf8;     // the name saved
};

// The second byte of the second kanji is 0x7B, an ASCII "{" if read alone, so bytes must be taken
// in pairs. The katakana take one byte each, and 0x05 0x9F has to be read as 0xE5 0x9F.
const ShortNameCase kShortNames[] = {
    {"TEST1.TXT", "\x93\xFA\x96\x7B    TXT", "日本.TXT"},
    {"TEST2.TXT", "\xC3\xBD\xC4     TXT", "ﾃｽﾄ.TXT"},
    {"TEST3.TXT", "\x05\x9F      TXT", "蝓.TXT"},
};

TEST(SafeNames, ShortNamesFromCodePage932BecomeUtf8)
{
    ASSERT_TRUE(imagetools::HaveTools({"mcopy", "mkfs.fat"}));
    imagetools::TempDir dir;
    const std::string image = dir.File("names.img");
    ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
    ASSERT_TRUE(imagetools::Run({"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-F", "12", image, "1440"}));
    for (const ShortNameCase& c : kShortNames) {
        // The content is the name expected in the end, so the last check shows that each name
        // leads to its own file.
        imagetools::WriteFile(dir.File(c.written), Bytes(c.utf8));
        ASSERT_TRUE(imagetools::Run({"mcopy", "-i", image, dir.File(c.written), "::/"})) << imagetools::LastFailure();
    }
    {
        ImageWalk walked(image);
        ASSERT_TRUE(walked.Walked());
        const VolumeGeometry& g = walked.Walk().GetGeometry();
        for (const ShortNameCase& c : kShortNames) {
            // Builds the entry's form of the written name: "TEST1" with three spaces and "TXT"
            // makes the 11 bytes to look for.
            std::string name11 = std::string(c.written).substr(0, 5) + "   TXT";
            const std::int64_t entry = FindShortEntry(image, g.rootStart, g.rootStart + g.rootSize, name11);
            ASSERT_GE(entry, 0) << c.written;
            // The name is the first field of the entry, so the patch starts at the entry's own
            // offset. Exactly 11 bytes are written; the next one holds the attributes.
            imagetools::PatchFile(image, entry, Bytes(std::string(c.stored, 11)));
        }
    }
    ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    CMemoryDestination destination;
    ASSERT_TRUE(SaveTree(walked, 0, false, destination));
    for (const ShortNameCase& c : kShortNames) {
        SCOPED_TRACE(c.utf8);
        const auto file = destination.GetFiles().find(c.utf8);
        ASSERT_NE(file, destination.GetFiles().end()) << "not saved under its name";
        EXPECT_EQ(std::string(file->second.bytes.begin(), file->second.bytes.end()), c.utf8);
    }
}

// What a name becomes; the last column says whether anything changed.
struct NameCase {
    const char* name;
    bool changes;
};

// Some literals are split because a hex escape takes every hex digit that follows: "\x01b" would
// be the one character 0x1B. "..." is an ordinary name and stays, while the bytes C2 85 are the
// control character U+0085 in UTF-8 and must go, though IsSafe would let them pass.
const NameCase kNames[] = {
    {"photo.jpg", false}, {"日本語.txt", false}, {"a/b", true},   {"a\x01" "b", true}, {"a\x7f" "b", true},
    {".", true},          {"..", true},          {"...", false},  {"", true},          {"a\xc2\x85" "b", true},
};

TEST(SafeNames, EachNameAloneIsSafeAndUnchangedWhenItWasSafe)
{
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.name);
        std::string change;
        const std::string made = MakeSafeName(c.name, change);
        EXPECT_TRUE(IsSafe(made)) << made;
        // Checked both ways: a changed name must say so, and a safe one must not report a change.
        EXPECT_EQ(!change.empty(), c.changes);
        if (!c.changes) {
            EXPECT_EQ(made, c.name);
        }
    }
    std::string change;
    const std::string longName(300, 'x');
    // 304 bytes go in, and 255 is the usual limit for one name on Linux file systems.
    EXPECT_LE(MakeSafeName(longName + ".jpg", change).size(), 255U);
    // The extension must start at byte 251, so the result is exactly 251 + 4 = 255 bytes: the cut
    // is taken from the stem and is no longer than needed.
    EXPECT_EQ(MakeSafeName(longName + ".jpg", change).substr(251), ".jpg") << "the extension kept";
}

// README.TXT saved into a destination that holds a README.TXT already (and,
// for the third case, a README (2).TXT).
struct ConflictCase {
    const char* name;
    // When false, the job has no one to ask and the conflict field below plays no part.
    bool answer;  // onConflict set
    IRecoverDestination::Conflict conflict;
    // Each is put there with the content "old", so a file that was replaced can be told from one
    // that was kept.
    std::vector<const char*> existing;
    // The files afterwards, name and content.
    std::vector<std::pair<const char*, const char*>> after;
    bool skipped;
};

// The files afterwards stand in byte order, as the comparison needs: "README (2).TXT" comes before
// "README.TXT" because a space is lower than a dot. The last case names kReplace although nobody
// answers, so a job that overwrote by default would fail.
const ConflictCase kConflicts[] = {
    {"Replace", true, IRecoverDestination::Conflict::kReplace, {"README.TXT"}, {{"README.TXT", "hello\r\n"}}, false},
    {"KeepBoth", true, IRecoverDestination::Conflict::kKeepBoth, {"README.TXT"},
     {{"README (2).TXT", "hello\r\n"}, {"README.TXT", "old"}}, false},
    {"KeepBothCountsOn", true, IRecoverDestination::Conflict::kKeepBoth, {"README.TXT", "README (2).TXT"},
     {{"README (2).TXT", "old"}, {"README (3).TXT", "hello\r\n"}, {"README.TXT", "old"}}, false},
    {"Skip", true, IRecoverDestination::Conflict::kSkip, {"README.TXT"}, {{"README.TXT", "old"}}, true},
    {"UnaskedKeepsBoth", false, IRecoverDestination::Conflict::kReplace, {"README.TXT"},
     {{"README (2).TXT", "hello\r\n"}, {"README.TXT", "old"}}, false},
};

class Conflicts : public testing::TestWithParam<ConflictCase> {};

TEST_P(Conflicts, NothingIsOverwrittenUnasked)
{
    const ConflictCase& c = GetParam();
    ASSERT_TRUE(imagetools::HaveTools({"mcopy", "mkfs.fat"}));
    imagetools::TempDir dir;
    const std::string image = dir.File("sample.img");
    ASSERT_TRUE(walkimages::MakeFatSample(image, {"-F", "12", "-s", "1", "-r", "224", "1440"}));
    ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    FilePlan plan;
    ASSERT_TRUE(PlanRow(walked.Walk(), static_cast<std::uint32_t>(walkimages::FindRow(walked.Walk(), "README.TXT")),
                        walked.Source(), walked.Disk().GetVolumeFacts(), plan));
    // Without this exact target the files put there beforehand would not be in the way, and no
    // conflict would arise.
    ASSERT_EQ(plan.target, "README.TXT");
    CMemoryDestination destination;
    std::string error;
    const std::vector<std::uint8_t> old = Bytes("old");
    // The old files are made through the destination's own calls, each one opened, written and
    // closed before the next.
    for (const char* name : c.existing)
        ASSERT_TRUE(destination.OpenFile(name, error) && destination.Write(old, error) && destination.CloseFile(0, false, error));
    CRecoverJob job;
    std::vector<std::string> asked;
    // Set before Start, so the answer is there from the first step. The lambda keeps references to
    // this test's locals, which is enough because the job runs only inside the loop below.
    if (c.answer)
        job.onConflict = [&](const std::string& path) {
            asked.push_back(path);
            return c.conflict;
        };
    job.Start(walked.Source(), {plan}, destination, nullptr);
    while (job.Step()) {
    }
    if (c.answer) {
        // Asked once, with the name first wanted. In KeepBothCountsOn "README (2).TXT" is taken as
        // well, but the job counts on to 3 without a second question.
        EXPECT_EQ(asked, std::vector<std::string>{"README.TXT"});
    }
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [path, file] : destination.GetFiles())
        files.emplace_back(path, std::string(file.bytes.begin(), file.bytes.end()));
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& [path, content] : c.after)
        expected.emplace_back(path, content);
    EXPECT_EQ(files, expected);
    // A skipped file still has its entry in the list, marked as skipped, so it does not vanish
    // from the account of the job.
    ASSERT_EQ(job.GetSaved().size(), 1U);
    EXPECT_EQ(job.GetSaved()[0].skipped, c.skipped);
}

// The case's name becomes the end of the test's name; GoogleTest wants these unique and without
// spaces or punctuation, hence names like KeepBothCountsOn.
INSTANTIATE_TEST_SUITE_P(Answers, Conflicts, testing::ValuesIn(kConflicts),
                         [](const testing::TestParamInfo<ConflictCase>& info) { return std::string(info.param.name); });

}  // namespace
