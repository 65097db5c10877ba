#pragma once

#include <string>

#include "ImageTools.h"

// What tests of real devices share: whether this run must have them, and a
// view of /sys/block that holds only the test's own loop devices.
namespace realdevices {

// True when the run expects every fixture to be there: loop devices, FUSE,
// setpriv and the image tools. scripts/test sets MORVANE_REQUIRE_REAL_DEVICES=1
// when it runs as root, having installed what the tests need.
bool Required();

// A folder shaped like /sys/block that lists only the devices added to it,
// each a link to its /sys/block entry. A CLinuxDeviceLayer over it numbers
// the test's own loop devices and nothing else, however many disks the
// machine has.
class SysBlockView {
public:
    // Lists /sys/block/<name> (e.g. "loop3") in the view.
    void Add(const std::string& name);
    void Remove(const std::string& name);
    const std::string& Path() const { return m_dir.Path(); }

private:
    imagetools::TempDir m_dir;
};

// For a child process about to run the real program: hides the machine's
// block devices from it, so that its start-up, which opens and briefly locks
// every drive it lists, cannot take the lock of another test's loop device
// in the middle of that test's read. As root, the child gets a mount
// namespace of its own with an empty /sys/block; otherwise there is nothing
// to hide, since such a program cannot open the devices at all. Empty when
// that worked, else why not.
std::string HideMachineDrives();

}  // namespace realdevices
