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

}  // namespace realdevices
