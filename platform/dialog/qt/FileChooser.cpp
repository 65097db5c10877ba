/*
 * Asks the user for a file or folder and returns the choice as file-system bytes. The request's
 * kind sets the dialog's accept mode, file mode and options, and its initial path sets the
 * starting folder and name. The call blocks until the dialog closes; the path is written only on
 * success, so a cancelled dialog leaves the caller's string as it was.
 */
#include "FileChooser.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "QtText.h"

namespace {

// File names are the file system's bytes; the toolkit's own conversion of
// them (UTF-8 on Linux) keeps them as the file system shows them.
QString FromPathBytes(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToPathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

}  // namespace

bool RunFileChooser(QWidget* owner, const FileChooserRequest& request, std::string& path)
{
    QFileDialog dialog(owner != nullptr ? owner->window() : nullptr, ToQString(request.title));
    dialog.setObjectName(QStringLiteral("MorvaneFileChooser"));
    QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
    switch (request.kind) {
    case FileChooserKind::OpenFile:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileChooserKind::SaveFile:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        options |= QFileDialog::DontConfirmOverwrite;
        break;
    case FileChooserKind::Folder:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        options |= QFileDialog::ShowDirsOnly;
        break;
    }
    dialog.setOptions(options);
    if (!request.initialPath.empty()) {
        const QFileInfo start(FromPathBytes(request.initialPath));
        if (start.isDir()) {
            dialog.setDirectory(start.absoluteFilePath());
        } else {
            // Anything but an existing folder is split: /data/out.bin opens /data with out.bin as
            // the chosen name.
            dialog.setDirectory(start.absolutePath());
            dialog.selectFile(start.fileName());
        }
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    // Made absolute and tidied as text, so /data/a/../b comes back as /data/b without symbolic
    // links being resolved.
    path = ToPathBytes(QDir::cleanPath(QFileInfo(chosen.front()).absoluteFilePath()));
    return true;
}
