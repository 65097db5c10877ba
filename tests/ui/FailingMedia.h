#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ImageTools.h"
#include "RealDevices.h"
#include "SlowMedia.h"
#include "platform/devices/LinuxDeviceLayer.h"

class CWnd;

// Tests of the real program over the real Linux device layer, on loop
// devices over images or over a FUSE file that fails or holds chosen
// sectors. Needs root (loop devices, FUSE mounts); skipped with the reason
// otherwise, or failed when the run requires real devices.
class FailingMedia : public testing::Test {
public:
    // FAT16 of clusters of one sector from sector 161: FILLER.BIN (2 MiB of
    // zeros) takes clusters 2-4097, so that the folder FAR, made at 4098 by
    // `farScript` (sh lines run after FILLER.BIN is in, with the image in
    // "$img" and a scratch folder in "$d"), lies 2 MiB into the drive, clear
    // of what a desktop's probe of a new device reads. True when made.
    static constexpr std::int64_t kFarSector = 161 + 4098 - 2;
    static bool MakeFarFolderImage(const std::string& image, const std::string& label, const std::string& farScript);

protected:
    using Clock = std::chrono::steady_clock;

    void SetUp() override;
    void TearDown() override;

    // A fresh Linux layer, as a new run of the program has: drive numbers are
    // pinned at its first look. It sees the test's own loop devices only,
    // through a view of /sys/block, whatever else the machine has.
    void InstallLayer();
    // The drive name that the loop device has in the layer's table.
    std::string DriveOf(const Loop& loop) const;
    // Attaches a loop device and lists it in the layer's view of /sys/block.
    Loop& Attach(const std::string& image, const std::string& device = {});
    // The program's one drive: `image` on the tests' FUSE file system with
    // `held`'s sector held, attached as a loop device that a fresh layer
    // sees as PHYSICALDRIVE0. Skips the test (or fails it) when that cannot
    // be had: the caller returns when IsSkipped() or HasFatalFailure().
    void AttachHeld(const std::string& image, const HeldSector& held);
    static void Choose(CWnd& dialog, const std::string& drive);
    // Runs `script` from the window's loop once the held read waits in the
    // file system: that is, while the command that made it still runs. With
    // `busy`, also once the busy cursor shows, which the window puts up only
    // after a short wait; the read waits for it, however long that takes on
    // a loaded machine (up to a minute, after which the script runs anyway
    // and its checks say what was missing).
    static void WhileHeld(const HeldSector& hold, std::function<void()> script, bool busy = false,
                          Clock::time_point until = Clock::now() + std::chrono::minutes(1));

    imagetools::TempDir m_dir;
    realdevices::SysBlockView m_view;
    std::unique_ptr<SlowMount> m_mount;
    std::vector<std::unique_ptr<Loop>> m_loops;
    std::unique_ptr<CLinuxDeviceLayer> m_layer;
    std::unique_ptr<CScopedDeviceLayer> m_installed;
};
