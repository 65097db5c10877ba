#include "CWinApp.h"

#include <QApplication>
#include <QFileInfo>

#include "DialogManager.h"
#include "Icons.h"
#include "QtText.h"
#include "ResourceModule.h"

namespace {
CWinApp* s_app = nullptr;
}

CWinApp::CWinApp()
{
    s_app = this;
}

CWinApp::~CWinApp()
{
    if (s_app == this)
        s_app = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

BOOL CWinApp::ProcessMessageFilter(int /*code*/, MSG* /*msg*/)
{
    return FALSE;
}

void CWinApp::OnHelp() {}

HICON CWinApp::LoadIcon(UINT id) const
{
    return LoadIconResource(AfxGetResourceHandle(), id);
}

CWinApp* AfxGetApp()
{
    return s_app;
}

const char* AfxGetAppName()
{
    static CString name;
    if (name.IsEmpty() && QCoreApplication::instance() != nullptr)
        name = ToCString(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    return name.GetString();
}

int AfxWinMain(int argc, char** argv)
{
    QApplication toolkit(argc, argv);
    DialogManager::Install();
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return 1;
    app->InitInstance();
    // The program sets no exit code of its own.
    return 0;
}
