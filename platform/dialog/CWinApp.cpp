#include "CWinApp.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "ResourceModule.h"
#include "WindowSystem.h"

namespace {
CWinApp* s_app = nullptr;

// The executable's file name without its extension, for a program that
// names itself nowhere else.
CString ExecutableName()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string full(path, static_cast<std::size_t>(length));
    std::string name = full.substr(full.rfind('/') + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    return CString(name.c_str());
}
}  // namespace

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
    const CResourceModule* module = AfxGetResourceHandle();
    const IconResource* icon = module != nullptr ? module->FindIcon(id) : nullptr;
    if (icon == nullptr || icon->images.empty() || GetWindowSystem() == nullptr)
        return nullptr;
    return GetWindowSystem()->LoadIcon(*icon);
}

CWinApp* AfxGetApp()
{
    return s_app;
}

const char* AfxGetAppName()
{
    // The product's name as its version record gives it, so that a renamed
    // executable or launcher does not rename the program's message boxes.
    static CString name;
    name.Empty();
    {
        const CResourceModule* module = AfxGetResourceHandle();
        if (module != nullptr && module->version != nullptr) {
            for (const VersionString& entry : module->version->strings) {
                if (std::strcmp(entry.key, "ProductName") == 0)
                    name = ResourceText(entry.value);
            }
        }
        if (name.IsEmpty())
            name = ExecutableName();
    }
    return name.GetString();
}
