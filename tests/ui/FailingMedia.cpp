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
    CDeviceWorker::WaitForGivenUpCalls();
    m_installed.reset();
    m_layer.reset();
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
    const auto table = m_layer->GetDriveTable();
    for (std::size_t i = 0; i < table.size() && i < 10; ++i)
        if (table[i].name == loop.Name())
            return "PHYSICALDRIVE" + std::to_string(i);
    return {};
}

Loop& FailingMedia::Attach(const std::string& image, const std::string& device)
{
    m_loops.push_back(std::make_unique<Loop>(image, device));
    if (m_loops.back()->Attached())
        m_view.Add(m_loops.back()->Name());
    return *m_loops.back();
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
    wd::PostToLoop([&hold, script, busy, until] {
        if (Clock::now() < until && (!hold.IsWaiting() || (busy && !wd::ShowsBusyCursor())))
            WhileHeld(hold, script, busy, until);
        else
            script();
    });
}
