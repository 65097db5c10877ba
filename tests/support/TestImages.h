#pragma once

#include <string>

// The images the dialog tests run on, made with the system's tools and fixed
// volume ids. When they cannot be made, the paths are empty and `missing`
// says which tools are absent, or `failure` which command of a recipe failed
// and what it said.
struct TestImages {
    std::string floppy12;
    std::string card16;
    std::string card32;
    std::string japaneseNames;  // a FAT12 floppy with Japanese long names
    std::string missing;
    std::string failure;
};

// The images of this test program, made once per ctest run: ctest makes them
// first (the program make_test_images, a fixture of the tests that use them)
// and names their folder in MORVANE_TEST_IMAGES. A program run by hand, or
// one whose folder holds no finished set, makes its own on first use.
const TestImages& Images();

// Makes the four images in `folder`, which exists, and says how it went.
TestImages MakeTestImages(const std::string& folder);

// The record that make_test_images leaves in the folder, written last, and
// what a test program reads from it: false when there is none.
std::string TestImagesRecord(const TestImages& made);
bool ReadTestImagesRecord(const std::string& folder, TestImages& images);
inline constexpr const char* kTestImagesRecordName = "made.txt";
inline constexpr const char* kTestImageNames[] = {"floppy12.img", "card16.img", "card32.img", "japanese.img"};
