#include "Accelerators.h"

#include "CDialogManager.h"
#include "ResourceModule.h"
#include "WindowSystem.h"

HACCEL LoadAccelerators(const CResourceModule* module, UINT id)
{
    const AcceleratorTable* table = module != nullptr ? module->FindAccelerators(id) : nullptr;
    if (table == nullptr || table->entries.empty())
        return nullptr;
    return reinterpret_cast<HACCEL>(const_cast<AcceleratorTable*>(table));
}

SHORT GetKeyState(int virtualKey)
{
    IWindowSystem* system = GetWindowSystem();
    return system != nullptr ? system->GetKeyState(virtualKey) : 0;
}

int TranslateAccelerator(HWND window, HACCEL table, MSG* msg)
{
    if (window == nullptr || table == nullptr || msg == nullptr)
        return 0;
    const bool systemKey = msg->message == WM_SYSKEYDOWN;
    if (msg->message != WM_KEYDOWN && !systemKey)
        return 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    const auto* accelerators = reinterpret_cast<const AcceleratorTable*>(table);
    for (const ACCEL& entry : accelerators->entries) {
        if ((entry.fVirt & FVIRTKEY) == 0 || entry.key != msg->wParam)
            continue;
        if (((entry.fVirt & FSHIFT) != 0) != shift || ((entry.fVirt & FCONTROL) != 0) != control)
            continue;
        // A key with Alt held arrives as a system key; only entries that ask
        // for Alt match it, and they match nothing else.
        if (((entry.fVirt & FALT) != 0) != alt || alt != systemKey)
            continue;
        // The command goes to the window's procedure, as the window system
        // sends it; the back end has no part in it.
        if (CDialogManager* manager = AfxGetDialogManager())
            manager->SendCommand(window, entry.cmd, kAcceleratorNotification);
        return 1;
    }
    return 0;
}
