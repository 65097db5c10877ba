/*
 * Builds the Qt window system and runs the application on it.
 */
#include "QtWindowSystem.h"
#include "platform/dialog/CWinApp.h"

int AfxWinMain(int argc, char** argv)
{
    QtWindowSystem system(argc, argv);
    return AfxRunApplication(system);
}
