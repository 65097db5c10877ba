// Makes the dialog tests' images once for a whole ctest run, into the folder
// its tests then read them from (MORVANE_TEST_IMAGES), as a fixture that runs
// before them. Exits 0 when they were made, 77 (a skip) when a tool is
// missing, which the tests then report each in its own words, and 1 when a
// recipe failed.
//
//     make_test_images FOLDER
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestImages.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_test_images FOLDER\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path folder = argv[1];
    std::error_code error;
    fs::create_directories(folder, error);
    // Made aside and each moved into place whole: another run of the tests
    // in the same build folder may be reading the images of the last one,
    // and a reader sees either image whole, never one half made.
    const fs::path making = folder / (".making-" + std::to_string(::getpid()));
    fs::remove_all(making, error);
    if (!fs::create_directory(making, error)) {
        std::fprintf(stderr, "make_test_images: cannot make %s: %s\n", making.c_str(), error.message().c_str());
        return 1;
    }
    TestImages made = MakeTestImages(making.string());
    if (made.failure.empty() && made.missing.empty()) {
        for (const char* name : kTestImageNames) {
            // Read-only: a test that writes to a shared image fails, rather
            // than change what the tests after it see.
            ::chmod((making / name).c_str(), 0444);
            fs::rename(making / name, folder / name, error);
            if (error && made.failure.empty())
                made.failure = "cannot move " + std::string(name) + " into " + folder.string() + ": " + error.message();
        }
    }
    std::ofstream(making / kTestImagesRecordName) << TestImagesRecord(made);
    fs::rename(making / kTestImagesRecordName, folder / kTestImagesRecordName, error);
    if (error && made.failure.empty())
        made.failure = "cannot move the record into " + folder.string() + ": " + error.message();
    fs::remove_all(making, error);
    if (!made.failure.empty()) {
        std::fprintf(stderr, "make_test_images: the images were not made: %s\n", made.failure.c_str());
        return 1;
    }
    if (!made.missing.empty()) {
        std::printf("not run: %s\n", made.missing.c_str());
        return 77;
    }
    std::printf("made the test images in %s\n", folder.c_str());
    return 0;
}
