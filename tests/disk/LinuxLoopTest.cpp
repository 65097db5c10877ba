// The volume model through the real Linux device layer, on a card image
// attached read-only as a loop device, as a user attaches one. Needs root and
// a kernel that allows loop devices; skipped with the reason otherwise.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "disk/CFatDisk.h"
#include "platform/devices/LinuxDeviceLayer.h"
#include "tests/support/FatImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::TempDir;

// SetUp builds the card image, keeps its bytes, attaches it and installs a device layer that sees
// it; the tests then compare what CFatDisk reads with the kept bytes.
class LinuxLoop : public testing::Test {
protected:
    void SetUp() override
    {
        if (!fatimages::HaveTools())
            SKIP_OR_FAIL() << "mkfs.fat or sfdisk is not installed";
        ASSERT_TRUE(fatimages::MakeCard16(m_image)) << imagetools::LastFailure();
        // Read before the device is attached, so that it is the reference for both the sector
        // reads and the final check for changes.
        m_before = imagetools::ReadFile(m_image);
        m_loop = std::make_unique<imagetools::LoopDevice>(m_image);
        if (!m_loop->Attached())
            SKIP_OR_FAIL() << m_loop->Reason();
        // The layer sees this loop device alone, as drive 0, whatever else
        // the machine has.
        m_view.Add(m_loop->Name());
        m_layer = std::make_unique<CLinuxDeviceLayer>(m_view.Path());
        m_installed = std::make_unique<CScopedDeviceLayer>(*m_layer);
        m_drive = "PHYSICALDRIVE0";
    }

    // The order of the members matters, as they are destroyed from the last to the first: the loop
    // device goes before the directory that holds its image, and the installed scope before the
    // layer it refers to. m_dir must also precede m_image, whose initialiser uses it.
    realdevices::SysBlockView m_view;
    std::unique_ptr<CLinuxDeviceLayer> m_layer;
    std::unique_ptr<CScopedDeviceLayer> m_installed;
    TempDir m_dir;
    std::string m_image = m_dir.File("card.img");
    std::vector<std::uint8_t> m_before;
    std::unique_ptr<imagetools::LoopDevice> m_loop;
    CString m_drive;
};

TEST_F(LinuxLoop, ProbesAndReadsTheAttachedCardWithoutChangingIt)
{
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe(m_drive));
    DriveInfo info;
    ASSERT_TRUE(disk.GetDriveInfo(info));
    EXPECT_EQ(info.bytesPerSector, 512U);
    EXPECT_EQ(info.diskSize, 67108864);
    EXPECT_EQ(info.mediaClass, kMediaClassFixed);
    VolumeStart start;
    ASSERT_TRUE(disk.GetVolumeStart(start));
    EXPECT_EQ(start.offset, 1048576);
    FatLayout layout;
    ASSERT_TRUE(disk.GetLayout(layout));
    EXPECT_EQ(layout.rootStart, 1181696);
    EXPECT_EQ(layout.fatType, kFatType16);

    std::vector<std::uint8_t> sector(512);
    // The first sector of the disk, the first of the volume at 2048 * 512, one four sectors into
    // the volume, and the last sector of the disk. The read at 67108864 below starts just past the
    // end and must fail.
    for (const std::int64_t at : {std::int64_t{0}, std::int64_t{1048576}, std::int64_t{1050624}, std::int64_t{67108864 - 512}}) {
        ASSERT_TRUE(disk.ReadSectorAt(at, sector.data())) << at;
        EXPECT_TRUE(std::equal(sector.begin(), sector.end(), m_before.begin() + at)) << at;
    }
    EXPECT_FALSE(disk.ReadSectorAt(67108864, sector.data()));
    m_loop.reset();
    EXPECT_EQ(imagetools::ReadFile(m_image), m_before);
}

TEST_F(LinuxLoop, ADriveHeldByAnotherProgramDoesNotAnswer)
{
    // flock locks belong to the open file description, so this separate open conflicts with the
    // device layer's own even within one process, and stands in for another program. Closing the
    // descriptor releases the lock, after which the same CFatDisk can probe.
    const int holder = ::open(m_loop->Device().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    CFatDisk disk;
    EXPECT_FALSE(disk.Probe(m_drive));
    ::close(holder);
    EXPECT_TRUE(disk.Probe(m_drive));
}

}  // namespace
