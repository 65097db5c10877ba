/*
 * Finds resources by id in a module's tables and converts their UTF-8 text for the program; string
 * loading reads the one module pointer kept here, null until AfxSetResourceHandle sets it.
 */
#include "ResourceModule.h"

#include <string>
#include <utility>

#include "platform/text/CodePage.h"

namespace {
// Not a copy: the module must outlive its use here.
const CResourceModule* s_resources = nullptr;

// Linear scan: the first of duplicate ids wins, and the result points into the module's own table.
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
    // Cleared first, so a failed lookup leaves no earlier text behind.
    text.Empty();
    const StringResource* entry = s_resources != nullptr ? s_resources->FindString(id) : nullptr;
    if (entry == nullptr)
        return FALSE;
    text = ResourceText(entry->text);
    // An entry with empty text also gives FALSE.
    return text.IsEmpty() ? FALSE : TRUE;
}
