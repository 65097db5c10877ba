/*
 * Gives each test its own drives: images are attached as loop devices, straight or through a FUSE
 * mount that holds a sector, and a fresh device layer is put over them. Devices are attached
 * before the layer is installed, so that its first look finds them; AttachHeld runs that whole
 * sequence. The remaining helpers pick a drive in the window and run a script while a read hangs.
 */
#include "FailingMedia.h"

#include <unistd.h>

#include "ProgramRun.h"
#include "platform/devices/DeviceWorker.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

void FailingMedia::SetUp()
{
    // The test images are asked for by the tests that use them: most of
    // these tests make their own.
    if (::geteuid() != 0)
        SKIP_OR_FAIL() << "loop devices and FUSE mounts need root";
}

void FailingMedia::TearDown()
{
    // A read that was given up may still be waiting in the kernel; the
    // layer must outlive it.
    if (m_mount)
        m_mount->Kill();
    // Killing the mount first fails a read still held there, so that this wait can end.
    CDeviceWorker::WaitForGivenUpCalls();
    m_installed.reset();
    m_layer.reset();
    // The loops go before the mount, whose file may back them.
    m_loops.clear();
    m_mount.reset();
}

void FailingMedia::InstallLayer()
{
    m_layer = std::make_unique<CLinuxDeviceLayer>(m_view.Path());
    m_installed = std::make_unique<CScopedDeviceLayer>(*m_layer);
}

std::string FailingMedia::DriveOf(const Loop& loop) const
{
    // The position in the table is the drive number: a loop at index 1 gives PHYSICALDRIVE1. Only
    // the first ten entries count, and no match gives an empty name.
    const auto table = m_layer->GetDriveTable();
    for (std::size_t i = 0; i < table.size() && i < 10; ++i)
        if (table[i].name == loop.Name())
            return "PHYSICALDRIVE" + std::to_string(i);
    return {};
}

Loop& FailingMedia::Attach(const std::string& image, const std::string& device)
{
    // Held by pointer, so that references handed out earlier stay good when the vector grows. A
    // failed loop is kept too, for its Reason(), but stays out of the view.
    m_loops.push_back(std::make_unique<Loop>(image, device));
    if (m_loops.back()->Attached())
        m_view.Add(m_loops.back()->Name());
    return *m_loops.back();
}

bool FailingMedia::MakeFarFolderImage(const std::string& image, const std::string& label, const std::string& farScript)
{
    // 8192 KiB are 16384 sectors, so each FAT takes 64; with one reserved sector and 32 for the
    // 512 root entries, cluster 2 lies at 1 + 2 * 64 + 32 = 161.
    return imagetools::Run({"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-n", label, "-F", "16", "-s", "1", "-r",
                            "512", "-f", "2", image, "8192"}) &&
           imagetools::RunScript("export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 TZ=UTC\n"
                                 "img='" + image + "'\n"
                                 "d=$(mktemp -d); trap 'rm -rf \"$d\"' EXIT\n"
                                 "head -c 2097152 /dev/zero >\"$d/FILLER.BIN\"\n"
                                 "mcopy -i \"$img\" \"$d/FILLER.BIN\" ::/\n" + farScript);
}

void FailingMedia::AttachHeld(const std::string& image, const HeldSector& held)
{
    m_mount = std::make_unique<SlowMount>(image, m_dir.File("mnt"), std::vector<std::string>{held.Argument()});
    if (!m_mount->Mounted())
        SKIP_OR_FAIL() << m_mount->Reason();
    const Loop& drive = Attach(m_mount->File());
    ASSERT_TRUE(drive.Attached()) << drive.Reason();
    InstallLayer();
    ASSERT_EQ(DriveOf(drive), "PHYSICALDRIVE0");
}

void FailingMedia::Choose(CWnd& dialog, const std::string& drive)
{
    const auto entries = wd::ListEntries(*dialog.GetDlgItem(IDC_DRIVE));
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == drive)
            wd::ChooseListEntry(*dialog.GetDlgItem(IDC_DRIVE), static_cast<int>(i));
}

void FailingMedia::WhileHeld(const HeldSector& hold, std::function<void()> script, bool busy, Clock::time_point until)
{
    // Posts itself again until the read waits, leaving the loop free to run between looks. `until`
    // is passed on, as the default would start a new minute each time. `hold` is captured by
    // reference and must outlive the posted calls.
    wd::PostToLoop([&hold, script, busy, until] {
        if (Clock::now() < until && (!hold.IsWaiting() || (busy && !wd::ShowsBusyCursor())))
            WhileHeld(hold, script, busy, until);
        else
            script();
    });
}
