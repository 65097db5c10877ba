/*
 * Supplies the set of disk images to a test program, either from a folder prepared beforehand or
 * by making them on first use. Whoever prepares the folder stores a small text record of how it
 * went; a reader takes the paths, or the reason there are none, from that record. File names come
 * from one shared array, so the maker and the reader arrive at the same paths.
 */
#include "TestImages.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "FatImages.h"
#include "ImageTools.h"

namespace {

// A floppy whose root holds files with Japanese long names, written with
// mtools so that the names are stored as the system's own tools store them.
bool MakeJapaneseNames(const std::string& path)
{
    if (!fatimages::MakeFloppy12(path))
        return false;
    const imagetools::TempDir scratch;
    // Both files get a fixed modification time, which mcopy -m carries into the image, so the
    // stamps do not depend on when the test runs. The UTF-8 locale is needed for the Japanese name
    // to be converted properly. The paths stand in single quotes and so must not contain one.
    const std::string script =
        "export LC_ALL=C.UTF-8 MTOOLS_SKIP_CHECK=1 SOURCE_DATE_EPOCH=1300000000\n"
        "cd '" + scratch.Path() + "'\n"
        "printf 'hello\\n' > readme.txt\n"
        "printf 'こんにちは\\n' > note.txt\n"
        "touch -d @1300000000 readme.txt note.txt\n"
        "mcopy -m -i '" + path + "' readme.txt ::README.TXT\n"
        "mcopy -m -i '" + path + "' note.txt '::日本語の説明書.txt'\n";
    return imagetools::RunScript(script);
}

TestImages InFolder(const std::string& folder)
{
    // The indexes tie each member to a position in kTestImageNames, so reordering that array means
    // changing these lines.
    TestImages images;
    images.floppy12 = folder + "/" + kTestImageNames[0];
    images.card16 = folder + "/" + kTestImageNames[1];
    images.card32 = folder + "/" + kTestImageNames[2];
    images.japaneseNames = folder + "/" + kTestImageNames[3];
    return images;
}

}  // namespace

TestImages MakeTestImages(const std::string& folder)
{
    // Kept apart from `made`, so that a failed attempt returns no paths, not even those of images
    // already written.
    TestImages failed;
    if (!fatimages::HaveTools()) {
        failed.missing = "mkfs.fat, sfdisk or mtools missing";
        return failed;
    }
    const TestImages made = InFolder(folder);
    if (!fatimages::MakeFloppy12(made.floppy12) || !fatimages::MakeCard16(made.card16) ||
        !fatimages::MakeCard32(made.card32) || !MakeJapaneseNames(made.japaneseNames)) {
        failed.failure = imagetools::LastFailure();
        if (failed.failure.empty())
            failed.failure = "a recipe failed without a failed command";
        return failed;
    }
    return made;
}

std::string TestImagesRecord(const TestImages& made)
{
    // The first line is the kind and the rest, which may span several lines, is the reason.
    if (!made.failure.empty())
        return "failure\n" + made.failure;
    if (!made.missing.empty())
        return "missing\n" + made.missing;
    return "made\n";
}

bool ReadTestImagesRecord(const std::string& folder, TestImages& images)
{
    const std::string record = imagetools::ReadText(folder + "/" + kTestImagesRecordName);
    const std::size_t end = record.find('\n');
    // Even a successful record ends its first line with a newline, so text without one is no
    // finished record.
    if (end == std::string::npos)
        return false;
    const std::string kind = record.substr(0, end);
    const std::string reason = record.substr(end + 1);
    images = TestImages{};
    // True means that a record was found, not that there are images. An empty reason is replaced
    // by the kind, so callers can tell failure from success by a non-empty string.
    if (kind == "failure" || kind == "missing") {
        (kind == "failure" ? images.failure : images.missing) = reason.empty() ? kind : reason;
        return true;
    }
    if (kind != "made")
        return false;
    images = InFolder(folder);
    // The record alone is not enough: if one of the images is gone, the set counts as unfinished.
    for (const std::string* path : {&images.floppy12, &images.card16, &images.card32, &images.japaneseNames})
        if (!std::filesystem::exists(*path))
            return false;
    return true;
}

const TestImages& Images()
{
    // Declared outside the initializer so that the folder lives until the program exits; a local
    // TempDir would be gone before the first test used its paths.
    static std::unique_ptr<imagetools::TempDir> own;
    static const TestImages images = [] {
        TestImages made;
        // A recorded failure is accepted too and returned as it stands, without another attempt
        // here. A variable that is unset or empty, or a folder without a usable record, leads to a
        // set of the program's own.
        if (const char* shared = std::getenv("MORVANE_TEST_IMAGES");
            shared != nullptr && *shared != '\0' && ReadTestImagesRecord(shared, made))
            return made;
        own = std::make_unique<imagetools::TempDir>();
        return MakeTestImages(own->Path());
    }();
    return images;
}
