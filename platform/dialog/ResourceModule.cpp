/*
 * Finds resources by id, turns their UTF-8 text into the program's code page and matches key
 * presses against accelerator tables. The pointers and handles given out lead straight into the
 * module's data, so they hold only as long as that data does. AfxLoadString reads the module last
 * set with AfxSetResourceHandle, while LoadAccelerators takes its module as an argument.
 */
#include "ResourceModule.h"

#include <string>
#include <utility>

#include "WindowSystem.h"
#include "platform/text/CodePage.h"

namespace {
const CResourceModule* s_resources = nullptr;

// The search runs in table order, so the first of two equal ids wins.
template <class T>
const T* FindById(std::span<const T> items, UINT id)
{
    for (const T& item : items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}
}  // namespace

const DialogTemplate* CResourceModule::FindDialog(UINT id) const { return FindById(dialogs, id); }
const StringResource* CResourceModule::FindString(UINT id) const { return FindById(strings, id); }
const AcceleratorTable* CResourceModule::FindAccelerators(UINT id) const { return FindById(accelerators, id); }
const IconResource* CResourceModule::FindIcon(UINT id) const { return FindById(icons, id); }

const CResourceModule* AfxGetResourceHandle() { return s_resources; }
void AfxSetResourceHandle(const CResourceModule* module) { s_resources = module; }

CString ResourceText(const char* utf8)
{
    if (utf8 == nullptr || *utf8 == '\0')
        return {};
    return CString(Utf8ToMultiByte(utf8));
}

BOOL AfxLoadString(UINT id, CString& text)
{
    text.Empty();
    const StringResource* entry = s_resources != nullptr ? s_resources->FindString(id) : nullptr;
    if (entry == nullptr)
        return FALSE;
    text = ResourceText(entry->text);
    // An entry that exists but is empty also gives FALSE, the same as a missing one.
    return text.IsEmpty() ? FALSE : TRUE;
}

HACCEL LoadAccelerators(const CResourceModule* module, UINT id)
{
    const AcceleratorTable* table = module != nullptr ? module->FindAccelerators(id) : nullptr;
    if (table == nullptr || table->entries.empty())
        return nullptr;
    // The cast only fits the opaque handle type; TranslateAccelerator turns it back into a pointer
    // to const.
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
        // Entries without FVIRTKEY are passed over, as wParam is compared as a virtual key.
        if ((entry.fVirt & FVIRTKEY) == 0 || entry.key != msg->wParam)
            continue;
        // Modifiers have to match exactly: an entry for Ctrl+S does not answer to Ctrl+Shift+S.
        if (((entry.fVirt & FSHIFT) != 0) != shift || ((entry.fVirt & FCONTROL) != 0) != control)
            continue;
        // A key with Alt held arrives as a system key; only entries that ask
        // for Alt match it, and they match nothing else.
        if (((entry.fVirt & FALT) != 0) != alt || alt != systemKey)
            continue;
        // The first match ends the search, so a later entry for the same keys has no effect.
        GetWindowSystem()->SendMessage(window, WM_COMMAND, MAKEWPARAM(entry.cmd, kAcceleratorNotification), 0);
        return 1;
    }
    return 0;
}
