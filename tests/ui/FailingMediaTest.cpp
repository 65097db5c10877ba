// The real program over the real Linux device layer, on loop devices: over a
// FUSE file that fails or holds chosen sectors, as a dying card does, and
// while loop devices come and go. No page ever shows another medium's bytes.
// Needs root (loop devices, FUSE mounts); skipped with the reason otherwise,
// or failed when the run requires real devices.
#include <gtest/gtest.h>

#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FatImages.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "platform/devices/DeviceWorker.h"
#include "platform/devices/LinuxDeviceLayer.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

using imagetools::TempDir;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The start of a page row as the dump shows it: the address and the first
// four bytes of the sector.
std::string RowStart(const std::vector<std::uint8_t>& image, std::int64_t address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%08llx %02x%02x%02x%02x", static_cast<unsigned long long>(address), image[address],
                  image[address + 1], image[address + 2], image[address + 3]);
    return text;
}

std::string FirstRowStart(CWnd& dialog)
{
    return FirstDumpRow(dialog).substr(0, 17);
}

// morvane_slowfs mounted on a folder of its own, for the object's life.
class SlowMount {
public:
    SlowMount(const std::string& backing, const std::string& mountPoint, const std::vector<std::string>& sectors)
        : m_mountPoint(mountPoint), m_log(mountPoint + ".log")
    {
        if (std::string(MORVANE_SLOWFS).empty()) {
            m_reason = "libfuse3 was not found when the build was configured, so morvane_slowfs was not built";
            return;
        }
        ::mkdir(mountPoint.c_str(), 0755);
        m_pid = ::fork();
        if (m_pid == 0) {
            const int log = ::open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (log >= 0) {
                ::dup2(log, STDOUT_FILENO);
                ::dup2(log, STDERR_FILENO);
            }
            std::vector<std::string> args{MORVANE_SLOWFS, backing, mountPoint};
            args.insert(args.end(), sectors.begin(), sectors.end());
            std::vector<char*> argv;
            for (auto& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // Mounted once its file shows, however long a loaded machine takes;
        // a file system that cannot mount ends, and says why.
        struct stat info {};
        while (::stat(File().c_str(), &info) != 0) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                const auto said = imagetools::ReadFile(m_log);
                m_reason = "morvane_slowfs could not mount: " + std::string(said.begin(), said.end());
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
        m_mounted = true;
    }
    ~SlowMount() { Kill(); }
    SlowMount(const SlowMount&) = delete;
    SlowMount& operator=(const SlowMount&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Reason() const { return m_reason; }
    std::string File() const { return m_mountPoint + "/disk.img"; }
    // Ends the file system: every read still waiting for it fails.
    void Kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        imagetools::Run({"umount", "-l", m_mountPoint});
    }

private:
    std::string m_mountPoint;
    std::string m_log;
    std::string m_reason;
    pid_t m_pid = -1;
    bool m_mounted = false;
};

// A sector held by morvane_slowfs until the test lets it go: the read's start
// and its release are files in a folder of the hold's own.
class HeldSector {
public:
    HeldSector(const imagetools::TempDir& dir, std::int64_t sector) : m_folder(dir.File("hold")), m_sector(sector)
    {
        ::mkdir(m_folder.c_str(), 0755);
    }
    std::string Argument() const { return "hold:" + std::to_string(m_sector) + ":" + m_folder; }
    bool IsWaiting() const
    {
        struct stat info {};
        return ::stat((m_folder + "/held").c_str(), &info) == 0;
    }
    void Release() const { imagetools::WriteFile(m_folder + "/release", {}); }

private:
    std::string m_folder;
    std::int64_t m_sector;
};

// A loop device over an image, read-only, detached at the end whatever
// happens; attached at a chosen device or the first free one.
class Loop {
public:
    explicit Loop(const std::string& image, const std::string& device = {})
    {
        std::string out;
        const bool attached = device.empty()
                                  ? imagetools::Run({"losetup", "--read-only", "--find", "--show", image}, &out)
                                  : imagetools::Run({"losetup", "--read-only", device, image});
        if (!attached) {
            m_reason = imagetools::LastFailure();
            return;
        }
        m_device = device.empty() ? out.substr(0, out.find_first_of(" \n")) : device;
    }
    ~Loop() { Detach(); }
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    bool Attached() const { return !m_device.empty(); }
    const std::string& Reason() const { return m_reason; }
    const std::string& Device() const { return m_device; }
    std::string Name() const { return m_device.substr(m_device.rfind('/') + 1); }
    void Detach()
    {
        if (Attached())
            imagetools::Run({"losetup", "--detach", m_device});
        m_device.clear();
    }

private:
    std::string m_device;
    std::string m_reason;
};

class FailingMedia : public testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            SKIP_OR_FAIL() << "loop devices and FUSE mounts need root";
        REQUIRE_TEST_IMAGES();
    }
    void TearDown() override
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

    // A fresh Linux layer, as a new run of the program has: drive numbers are
    // pinned at its first look. It sees the test's own loop devices only,
    // through a view of /sys/block, whatever else the machine has.
    void InstallLayer()
    {
        m_layer = std::make_unique<CLinuxDeviceLayer>(m_view.Path());
        m_installed = std::make_unique<CScopedDeviceLayer>(*m_layer);
    }
    // The drive name that the loop device has in the layer's table.
    std::string DriveOf(const Loop& loop) const
    {
        const auto table = m_layer->GetDriveTable();
        for (std::size_t i = 0; i < table.size() && i < 10; ++i)
            if (table[i].name == loop.Name())
                return "PHYSICALDRIVE" + std::to_string(i);
        return {};
    }
    // Attaches a loop device and lists it in the layer's view of /sys/block.
    Loop& Attach(const std::string& image, const std::string& device = {})
    {
        m_loops.push_back(std::make_unique<Loop>(image, device));
        if (m_loops.back()->Attached())
            m_view.Add(m_loops.back()->Name());
        return *m_loops.back();
    }
    static void Choose(CWnd& dialog, const std::string& drive)
    {
        const auto entries = wd::ListEntries(*dialog.GetDlgItem(IDC_DRIVE));
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == drive)
                wd::ChooseListEntry(*dialog.GetDlgItem(IDC_DRIVE), static_cast<int>(i));
    }
    // Runs `script` from the window's loop once the held read waits in the
    // file system: that is, while the command that made it still runs. With
    // `busy`, also once the busy cursor shows, which the window puts up only
    // after a short wait; the read waits for it, however long that takes on
    // a loaded machine (up to a minute, after which the script runs anyway
    // and its checks say what was missing).
    static void WhileHeld(const HeldSector& hold, std::function<void()> script, bool busy = false,
                          Clock::time_point until = Clock::now() + 1min)
    {
        wd::PostToLoop([&hold, script, busy, until] {
            if (Clock::now() < until && (!hold.IsWaiting() || (busy && !wd::ShowsBusyCursor())))
                WhileHeld(hold, script, busy, until);
            else
                script();
        });
    }

    TempDir m_dir;
    realdevices::SysBlockView m_view;
    std::unique_ptr<SlowMount> m_mount;
    std::vector<std::unique_ptr<Loop>> m_loops;
    std::unique_ptr<CLinuxDeviceLayer> m_layer;
    std::unique_ptr<CScopedDeviceLayer> m_installed;
};

constexpr std::int64_t kBadSector = 0x200000 / 512;
constexpr std::int64_t kSlowSector = 0x300000 / 512;

TEST_F(FailingMedia, SlowSectorKeepsTheWindowAliveAndABadOneFailsAsDesigned)
{
    const HeldSector slow(m_dir, kSlowSector);
    m_mount = std::make_unique<SlowMount>(Images().card16, m_dir.File("mnt"),
                                          std::vector<std::string>{"eio:" + std::to_string(kBadSector), slow.Argument()});
    if (!m_mount->Mounted())
        SKIP_OR_FAIL() << m_mount->Reason();
    const Loop& card = Attach(m_mount->File());
    ASSERT_TRUE(card.Attached()) << card.Reason();
    InstallLayer();
    const std::string drive = DriveOf(card);
    ASSERT_EQ(drive, "PHYSICALDRIVE0");
    const auto image = imagetools::ReadFile(Images().card16);

    RunProgram([&](CWnd& dialog) {
        Choose(dialog, drive);
        Press(dialog, IDC_BPB);
        ASSERT_EQ(FirstRowStart(dialog), RowStart(image, 0x100000));

        Type(dialog, IDC_ADDRESS, "200000");
        Press(dialog, IDOK);
        EXPECT_EQ(FirstRowStart(dialog), RowStart(image, 0x100000)) << "a failed read leaves the page";
        EXPECT_EQ(Shown(dialog, IDC_LOCATION), "BPB");

        Type(dialog, IDC_ADDRESS, "300000");
        bool answered = false;
        WhileHeld(slow, [&] {
            answered = true;
            EXPECT_TRUE(dialog.IsWindowVisible());
            EXPECT_NE(wd::PaintAndReadPixel(dialog, 2, 2), 0U);
            EXPECT_EQ(FirstRowStart(dialog), RowStart(image, 0x100000)) << "still reading";
            EXPECT_TRUE(wd::ShowsBusyCursor());
            slow.Release();
        }, true);
        EXPECT_FALSE(wd::ShowsBusyCursor());
        Press(dialog, IDOK);
        EXPECT_TRUE(answered) << "the window's loop ran while the sector was read";
        EXPECT_FALSE(wd::ShowsBusyCursor());
        EXPECT_EQ(FirstRowStart(dialog), RowStart(image, 0x300000));
    });
}

TEST_F(FailingMedia, ClosingDuringAReadThatNeverReturns)
{
    const HeldSector never(m_dir, kSlowSector);  // never released: the mount's end fails it
    m_mount = std::make_unique<SlowMount>(Images().card16, m_dir.File("mnt"), std::vector<std::string>{never.Argument()});
    if (!m_mount->Mounted())
        SKIP_OR_FAIL() << m_mount->Reason();
    const Loop& card = Attach(m_mount->File());
    ASSERT_TRUE(card.Attached()) << card.Reason();
    InstallLayer();
    const std::string drive = DriveOf(card);
    ASSERT_EQ(drive, "PHYSICALDRIVE0");

    RunProgram([&](CWnd& dialog) {
        Choose(dialog, drive);
        Type(dialog, IDC_ADDRESS, "300000");
        bool hidden = false;
        WhileHeld(never, [&] {
            wd::CloseWindow(dialog);
            hidden = !dialog.IsWindowVisible();
        });
        Press(dialog, IDOK);
        wd::ProcessEvents();
        EXPECT_TRUE(hidden) << "hidden as soon as it was closed, while the read still waited";
        EXPECT_TRUE(static_cast<CDialog&>(dialog).HasEnded());
    });
}

// B, a floppy, is on display; then the loop devices change under it.
struct HotPlugCase {
    const char* name;
    // Changes the devices; true when B's own sectors can still be read.
    bool (*change)(FailingMedia& test, Loop& lower, Loop& shown, const std::string& other);
};

void PrintTo(const HotPlugCase& c, std::ostream* out)
{
    *out << c.name;
}

class HotPlug : public FailingMedia, public testing::WithParamInterface<HotPlugCase> {
public:
    using FailingMedia::Attach;
    // A free loop device below the two, for a new device to take: it then
    // comes before the shown one in the numbering of today's devices.
    std::string m_hole;
};

const HotPlugCase kHotPlugs[] = {
    {"LowerDeviceDetached",
     [](FailingMedia&, Loop& lower, Loop&, const std::string&) {
         lower.Detach();
         return true;
     }},
    {"NewDeviceAttached",
     [](FailingMedia& test, Loop&, Loop&, const std::string& other) {
         auto& hotPlug = static_cast<HotPlug&>(test);
         return hotPlug.Attach(other, hotPlug.m_hole).Attached();
     }},
    {"ImageReplacedInPlace",
     [](FailingMedia& test, Loop&, Loop& shown, const std::string& other) {
         const std::string device = shown.Device();
         shown.Detach();
         static_cast<HotPlug&>(test).Attach(other, device);
         return false;
     }},
};

TEST_P(HotPlug, NoPageShowsAnotherMediumsBytes)
{
    const std::string other = m_dir.File("other.img");
    imagetools::WriteFile(other, imagetools::ReadFile(Images().card16));
    Loop& spacer = Attach(Images().floppy12);
    Loop* lower = &Attach(Images().card16);
    Loop* shown = &Attach(Images().floppy12);
    ASSERT_TRUE(spacer.Attached() && lower->Attached() && shown->Attached())
        << spacer.Reason() << lower->Reason() << shown->Reason();
    m_hole = spacer.Device();
    m_view.Remove(spacer.Name());
    spacer.Detach();
    InstallLayer();
    std::string lowerDrive = DriveOf(*lower);
    std::string shownDrive = DriveOf(*shown);
    ASSERT_EQ(std::set<std::string>({lowerDrive, shownDrive}), (std::set<std::string>{"PHYSICALDRIVE0", "PHYSICALDRIVE1"}));
    if (lowerDrive > shownDrive) {
        std::swap(lower, shown);
        std::swap(lowerDrive, shownDrive);
    }
    const auto shownImage = imagetools::ReadFile(shown == m_loops[2].get() ? Images().floppy12 : Images().card16);

    RunProgram([&](CWnd& dialog) {
        Choose(dialog, shownDrive);
        Type(dialog, IDC_ADDRESS, "0");
        Press(dialog, IDOK);
        ASSERT_EQ(FirstRowStart(dialog), RowStart(shownImage, 0));
        const std::string fatType = Shown(dialog, IDC_FAT_TYPE);

        const bool stillReadable = GetParam().change(*this, *lower, *shown, other);
        wd::PressKey(dialog, VK_NEXT);
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "200");
        EXPECT_EQ(FirstRowStart(dialog), stillReadable ? RowStart(shownImage, 0x200) : RowStart(shownImage, 0))
            << "the page is the shown medium's, or stays";
        EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), fatType) << "the summary still describes the probed medium";

        if (!stillReadable) {
            // Choosing the drive again probes what is in it now.
            Choose(dialog, shownDrive);
            EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "FAT16");
            Type(dialog, IDC_ADDRESS, "0");
            Press(dialog, IDOK);
            EXPECT_EQ(FirstRowStart(dialog), RowStart(imagetools::ReadFile(other), 0));
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Changes, HotPlug, testing::ValuesIn(kHotPlugs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
