#include "CKeldraApp.h"
#include "MorvaneResources.h"
#include "platform/dialog/ResourceModule.h"

// The one application object.
CKeldraApp theApp;

int main(int argc, char** argv)
{
    // The executable's resources, as the system would find them in it.
    AfxSetResourceHandle(&MorvaneResources());
    return AfxWinMain(argc, argv);
}
