#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/text/CString.h"

class CFatDisk;
class CVolumeFiles;

// What a window of its own hears from the main window.
class IVolumeListener {
public:
    virtual ~IVolumeListener() = default;

    // The main window shows the page that begins at `address`.
    virtual void OnPageShown(std::int64_t address) = 0;
    // Another drive or volume is shown: what was known of the last is gone.
    virtual void OnVolumeChanged() = 0;
    // The user put the dump's caret (a click, the arrows) on the byte at
    // `address` of the page on display.
    virtual void OnDumpCaretMoved(std::int64_t /*address*/) {}
};

// What a window of its own (find, files, structure) may ask of the main window: the
// volume shown and where, and to show a place of it. The main window names
// no window of its own; each listens for what it needs.
class IVolumeView {
public:
    virtual ~IVolumeView() = default;

    virtual CFatDisk& GetDisk() = 0;
    virtual const CString& GetCurrentDrive() const = 0;
    // The address of the page on display, or -1 when none is.
    virtual std::int64_t GetCurrentAddress() const = 0;
    // The files of the volume on display: chain steps and the file walk.
    virtual CVolumeFiles& GetVolumeFiles() = 0;
    // Shows the first sector of `cluster` as the cluster box and its button
    // do; `asDirectory` ticks the directory interpretation as the ROOT button
    // does. Cluster 0 with `asDirectory` is the fixed root of FAT12 and FAT16.
    virtual void ShowCluster(std::uint32_t cluster, bool asDirectory) = 0;
    // Shows the page of a hit as if its address had been typed and Enter
    // pressed, and selects the hit's `length` bytes in the dump, up to the
    // page's end.
    virtual void ShowHit(std::int64_t address, std::size_t length) = 0;

    // The bytes of the page on display as they were read to show it, or
    // none; valid until the next page or volume.
    virtual std::span<const std::uint8_t> GetPageBytes() const = 0;
    // Whether the page is shown as directory entries.
    virtual bool IsShowingDirectory() const = 0;
    // Marks `length` bytes from `address` of the page on display in the
    // dump, the digits and, where the column shows them, the characters of
    // each row, in place of what was marked; outside the page, or with
    // `length` 0, nothing is marked. `caretToStart` puts the dump's caret
    // before the first digit, which brings the bytes into view.
    virtual void MarkBytes(std::int64_t address, std::size_t length, bool caretToStart) = 0;

    // A listener hears of each page and volume until it is removed.
    virtual void AddVolumeListener(IVolumeListener& listener) = 0;
    virtual void RemoveVolumeListener(IVolumeListener& listener) = 0;
};
