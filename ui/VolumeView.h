#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/text/CString.h"

class CFatDisk;
class CMapfile;
class CVolumeFiles;
enum class RowInterpretation;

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
    // A ddrescue mapfile was laid over the drive shown, or dropped (another
    // drive was chosen); CVolumeFiles::GetMapfile tells which.
    virtual void OnMapfileChanged() {}
    // The row `row` of the volume's walk was chosen in the files window.
    virtual void OnFileChosen(std::uint32_t /*row*/) {}
    // A finding of the check window was chosen: the byte at `address`, and
    // its cluster where it has one.
    virtual void OnFindingChosen(std::int64_t /*address*/, bool /*hasCluster*/, std::uint32_t /*cluster*/) {}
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
    // Shows the page of `address` of the volume on display with its rows
    // read as `rows` (as the region buttons tick the check boxes), selects
    // `length` bytes from `address` as ShowHit does, and tells the
    // listeners that the caret stands on `address`.
    virtual void ShowBytesAs(std::int64_t address, std::size_t length, RowInterpretation rows) = 0;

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

    // Lays a ddrescue mapfile over the drive shown (null drops it), keeps it
    // in GetVolumeFiles() and tells the listeners OnMapfileChanged.
    virtual void SetMapfile(std::shared_ptr<const CMapfile> mapfile, std::string name) = 0;

    // Tells the listeners that the files window chose row `row` of the walk.
    virtual void TellFileChosen(std::uint32_t row) = 0;
    // Tells the listeners that the check window chose a finding.
    virtual void TellFindingChosen(std::int64_t address, bool hasCluster, std::uint32_t cluster) = 0;

    // A listener hears of each page and volume until it is removed.
    virtual void AddVolumeListener(IVolumeListener& listener) = 0;
    virtual void RemoveVolumeListener(IVolumeListener& listener) = 0;
};
