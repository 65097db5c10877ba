#include "CKeldraApp.h"
#include "CommandLine.h"
#include "MorvaneResources.h"
#include "ProgramDevices.h"
#include "platform/devices/ImageFileDevices.h"
#include "platform/dialog/ResourceModule.h"

// The one application object.
CKeldraApp theApp;

int main(int argc, char** argv)
{
    // Read before the toolkit starts: --help, --version and a wrong option
    // answer without a display.
    const CommandLine commandLine = ParseCommandLine(argc, argv);
    if (const int status = AnswerWithoutWindow(commandLine); status >= 0)
        return status;
    InstallProgramDevices().imageFiles.SetSectorSize(commandLine.sectorSize);
    theApp.SetImageFiles(commandLine.files);

    // The executable's resources, as the system would find them in it.
    AfxSetResourceHandle(&MorvaneResources());
    // The toolkit sees only the program's name, so that no file name can turn
    // into one of its own options (-style, -platform...).
    return AfxWinMain(1, argv);
}
