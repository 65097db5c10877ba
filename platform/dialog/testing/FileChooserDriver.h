#pragma once

#include <memory>
#include <string>
#include <vector>

// Answers the toolkit's file chooser (CFileDialog) as a person would: while
// a FileChooserAnswers lives, each chooser that comes up is read, then the
// next answer is typed into its name field and the chooser accepted, or it
// is cancelled with Esc for an empty answer (and when the answers ran out).
namespace windowdriver {

struct FileChooserSeen {
    std::string title;
    // Drawn by the toolkit itself, not by a helper of the desktop.
    bool toolkitsOwn = false;
    bool asksBeforeOverwriting = false;
    bool savesAFile = false;
    bool foldersOnly = false;
    // The folder it showed and the name it offered at first.
    std::string folder;
    std::string offeredName;
    std::string accessibleRole;
};

class FileChooserAnswers {
public:
    explicit FileChooserAnswers(std::vector<std::string> answers);
    ~FileChooserAnswers();
    FileChooserAnswers(const FileChooserAnswers&) = delete;
    FileChooserAnswers& operator=(const FileChooserAnswers&) = delete;
    const std::vector<FileChooserSeen>& Seen() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace windowdriver
