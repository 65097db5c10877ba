#pragma once

#include <string>
#include <vector>

#include "platform/text/CString.h"

// What the window needs of the drives beyond reading them: files given on
// the command line or dropped on it become drives of their own. The
// application installs the catalogue; nothing below it knows which layer
// serves a file.
struct RegisteredFile {
    CString driveName;   // the drive name to open; empty when the file was refused
    CString entryText;   // the name for the drive list, in code page 932
    std::string reason;  // why the file was refused, the system's text
};

class CDriveCatalogue {
public:
    virtual ~CDriveCatalogue() = default;
    // Makes each file a drive, in order. A file added before keeps its drive
    // name; a file that cannot be a drive is refused with the reason.
    virtual std::vector<RegisteredFile> AddFiles(const std::vector<std::string>& paths) = 0;
};

// The installed catalogue; null when none is, and then no file becomes a
// drive.
CDriveCatalogue* GetDriveCatalogue();
// Installs `catalogue` for the rest of the program (the application does so
// at start-up); null removes it.
void InstallDriveCatalogue(CDriveCatalogue* catalogue);

// Installs a catalogue for as long as this object lives, then restores the
// one installed before; for tests.
class CScopedDriveCatalogue {
public:
    explicit CScopedDriveCatalogue(CDriveCatalogue& catalogue);
    ~CScopedDriveCatalogue();
    CScopedDriveCatalogue(const CScopedDriveCatalogue&) = delete;
    CScopedDriveCatalogue& operator=(const CScopedDriveCatalogue&) = delete;

private:
    CDriveCatalogue* m_previous;
};
