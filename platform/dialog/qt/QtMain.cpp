#include <QString>
#include <QtGlobal>

#include "QtWindowSystem.h"
#include "platform/dialog/CWinApp.h"
#include "platform/text/ControlCharacters.h"

namespace {

// The toolkit's own messages reach stderr as the program's do, with their
// control characters shown: they may quote a path or a name from outside.
// Their lines stay lines; a message of several is the toolkit's own text.
void WriteToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    PutShownLines(stderr, qFormatLogMessage(type, context, message).toStdString());
}

}  // namespace

int AfxWinMain(int argc, char** argv)
{
    qInstallMessageHandler(WriteToolkitMessage);
    QtWindowSystem system(argc, argv);
    return AfxRunApplication(system);
}
