#pragma once

#include <string>
#include <vector>

#include "CCellGrid.h"
#include "PathCompletion.h"
#include "TerminalEvent.h"
#include "platform/dialog/WindowSystem.h"

// The window for choosing a path on a terminal: a path field over the
// folder it names, listed below it. Typing edits the field; Tab completes
// it as a shell does (the one match, or the beginning the matches share),
// and a second Tab that can add nothing lists only the matches. Up and Down
// mark an entry of the list, and Enter takes it: into a folder, or the file
// itself; Ctrl+U empties the field. Enter on the field accepts it when it names what was asked for
// (a folder goes on into it when a file was asked for); Esc or Ctrl+C
// cancel. Names are shown with their control characters made visible, so
// that a name is never an escape sequence to the terminal.
class CTerminalFileChooser {
public:
    CTerminalFileChooser(CCellGrid& grid, const FileChooserRequest& request);

    bool IsClosed() const { return m_closed; }
    // The absolute path accepted; empty after a cancel.
    const std::string& Path() const { return m_path; }
    void HandleEvent(const TerminalEvent& event);
    void Paint() const;

private:
    struct Places {
        CellRect box;
        CellRect field;
        CellRect list;
        int hintRow = 0;
    };
    Places Place() const;
    // Lists the field's folder again when the field now names another.
    void ListFieldFolder();
    void HandleKey(const TerminalEvent& event);
    void Complete();
    void TakeMarked();
    void Accept();
    void SetField(std::string field);

    CCellGrid& m_grid;
    FileChooserKind m_kind;
    std::u32string m_title;
    std::string m_field;
    std::string m_listedFolder;
    bool m_listed = false;
    std::vector<FolderEntry> m_entries;
    // What the list shows: the folder's entries, or after a second Tab only
    // the matches.
    std::vector<FolderEntry> m_shown;
    int m_marked = -1;
    int m_tabs = 0;
    std::string m_message;
    bool m_closed = false;
    std::string m_path;
};
