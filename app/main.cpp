#include <string>

#include "CKeldraApp.h"
#include "CommandLine.h"
#include "AffectedCommand.h"
#include "CheckCommand.h"
#include "DomainMapfileCommand.h"
#include "ExportCommand.h"
#include "InspectCommand.h"
#include "MorvaneResources.h"
#include "ProgramDevices.h"
#include "WindowSystemChoice.h"
#include "platform/devices/ImageFileDevices.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/terminal/TerminalMain.h"
#include "platform/text/ControlCharacters.h"

// The one application object.
CKeldraApp theApp;

int main(int argc, char** argv)
{
    // Read before the toolkit starts: --help, --version and a wrong option
    // answer without a display.
    const CommandLine commandLine = ParseCommandLine(argc, argv);
    if (const int status = AnswerWithoutWindow(commandLine); status >= 0)
        return status;
    // The modes for a shell answer without a display.
    switch (commandLine.action) {
    case CommandLine::Action::Inspect:
        return RunInspectCommand(commandLine);
    case CommandLine::Action::Check:
        return RunCheckCommand(commandLine);
    case CommandLine::Action::Export:
        return RunExportCommand(commandLine);
    case CommandLine::Action::Affected:
        return RunAffectedCommand(commandLine);
    case CommandLine::Action::DomainMapfile:
        return RunDomainMapfileCommand(commandLine);
    default:
        break;
    }
    // A refused mapfile is named with its line before any window opens.
    if (!commandLine.mapfile.empty() && !theApp.LoadMapfile(commandLine.mapfile))
        return 2;
    const WindowSystemChoice choice = ChooseWindowSystem(ProcessSurroundings(commandLine.terminal));
    if (choice == WindowSystemChoice::Neither) {
        PutShownLine(stderr, kNowhereToShow);
        return 1;
    }
    InstallProgramDevices().imageFiles.SetSectorSize(commandLine.sectorSize);
    theApp.SetImageFiles(commandLine.files);

    // The executable's resources, as the system would find them in it.
    AfxSetResourceHandle(&MorvaneResources());
    if (choice == WindowSystemChoice::Terminal) {
        int status = 0;
        std::string error;
        if (AfxTerminalMain(status, error))
            return status;
        PutShownLine(stderr, "morvane: " + error);
        return 1;
    }
    // The toolkit sees only the program's name, so that no file name can turn
    // into one of its own options (-style, -platform...).
    return AfxWinMain(1, argv);
}
