#pragma once

#include <cstddef>
#include <span>

#include "WinTypes.h"
#include "platform/text/CString.h"

// The resources a program carries: dialog templates, strings, accelerator
// tables, icons and its version record. The program writes them as data in
// UTF-8 source; the framework hands every text to the program as code page
// 932, as it would read it from the executable.

// Window classes of dialog items.
inline constexpr const char* kButtonClass = "BUTTON";
inline constexpr const char* kEditClass = "EDIT";
inline constexpr const char* kStaticClass = "STATIC";
inline constexpr const char* kComboBoxClass = "COMBOBOX";
inline constexpr const char* kListViewClass = "SysListView32";
inline constexpr const char* kProgressClass = "msctls_progress32";
// The framework's own cell picture (CPictureCtrl).
inline constexpr const char* kPictureClass = "MorvanePicture";

// Positions and sizes are in dialog units.
struct DialogItemTemplate {
    const char* windowClass;
    int id;
    const char* text;  // UTF-8
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
};

struct DialogTemplate {
    UINT id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    const char* caption;   // UTF-8
    const char* faceName;  // UTF-8
    WORD pointSize;
    WORD weight;
    BYTE italic;
    BYTE charSet;
    std::span<const DialogItemTemplate> items;
};

struct StringResource {
    UINT id;
    const char* text;  // UTF-8
};

struct AcceleratorTable {
    UINT id;
    std::span<const ACCEL> entries;  // the last one ends the table
};

struct IconImage {
    int size;  // width and height in pixels
    std::span<const unsigned char> png;
};

struct IconResource {
    UINT id;
    std::span<const IconImage> images;
};

struct VersionString {
    const char* key;
    const char* value;  // UTF-8
};

struct VersionRecord {
    WORD fileVersion[4];
    WORD productVersion[4];
    WORD language;
    WORD codePage;
    std::span<const VersionString> strings;
};

struct CResourceModule {
    std::span<const DialogTemplate> dialogs;
    std::span<const StringResource> strings;
    std::span<const AcceleratorTable> accelerators;
    std::span<const IconResource> icons;
    const VersionRecord* version = nullptr;

    const DialogTemplate* FindDialog(UINT id) const;
    const StringResource* FindString(UINT id) const;
    const AcceleratorTable* FindAccelerators(UINT id) const;
    const IconResource* FindIcon(UINT id) const;
};

// The module resources are loaded from; the program sets its own at start.
const CResourceModule* AfxGetResourceHandle();
void AfxSetResourceHandle(const CResourceModule* module);

// A resource text as the program sees it: code page 932.
CString ResourceText(const char* utf8);

// String resource `id` of the current module; false and an empty text when
// it is missing.
BOOL AfxLoadString(UINT id, CString& text);
