#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ImageTools.h"

// The tests' failing media: morvane_slowfs mounted over a backing image, a
// sector of it held until the test lets it go, and read-only loop devices
// over its file, each undone when its object goes.

// morvane_slowfs mounted on a folder of its own, for the object's life.
// `sectors` are its arguments after the mount point (eio:, delay:, hold:).
class SlowMount {
public:
    SlowMount(const std::string& backing, const std::string& mountPoint, const std::vector<std::string>& sectors);
    ~SlowMount() { Kill(); }
    SlowMount(const SlowMount&) = delete;
    SlowMount& operator=(const SlowMount&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Reason() const { return m_reason; }
    std::string File() const { return m_mountPoint + "/disk.img"; }
    // Ends the file system: every read still waiting for it fails.
    void Kill();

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
    HeldSector(const imagetools::TempDir& dir, std::int64_t sector);
    std::string Argument() const { return "hold:" + std::to_string(m_sector) + ":" + m_folder; }
    bool IsWaiting() const;
    // From now on no read of the sector waits, the one waiting included.
    void Release() const;

private:
    std::string m_folder;
    std::int64_t m_sector;
};

// Releases a held sector if the object still lives `after` from its making:
// a program that fails to give up a held read then runs on, and the test's
// checks fail, where it would otherwise hang. It never fires in a passing
// run; it ends, without firing, when it goes.
class ReleaseAsLastResort {
public:
    ReleaseAsLastResort(const HeldSector& hold, std::chrono::seconds after);
    ~ReleaseAsLastResort();
    ReleaseAsLastResort(const ReleaseAsLastResort&) = delete;
    ReleaseAsLastResort& operator=(const ReleaseAsLastResort&) = delete;
    bool Fired() const { return m_fired; }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_ending = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

// A loop device over an image, read-only, detached at the end whatever
// happens; attached at a chosen device or the first free one.
class Loop {
public:
    explicit Loop(const std::string& image, const std::string& device = {});
    ~Loop() { Detach(); }
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    bool Attached() const { return !m_device.empty(); }
    const std::string& Reason() const { return m_reason; }
    const std::string& Device() const { return m_device; }
    std::string Name() const { return m_device.substr(m_device.rfind('/') + 1); }
    void Detach();

private:
    std::string m_device;
    std::string m_reason;
};
