#include "ResourceModule.h"

#include <string>
#include <utility>

#include "WindowSystem.h"
#include "platform/CodePage.h"

namespace {
const CResourceModule* s_resources = nullptr;

// UTF-8 as UTF-16; a malformed sequence becomes U+FFFD, which the code page
// then writes as its default character.
std::u16string Utf16FromUtf8(std::string_view utf8)
{
    std::u16string wide;
    wide.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length != 0 && i + static_cast<std::size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            wide.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(length);
        if (code >= 0x10000) {
            code -= 0x10000;
            wide.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            wide.push_back(static_cast<char16_t>(code));
        }
    }
    return wide;
}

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
    const std::u16string wide = Utf16FromUtf8(utf8);
    // A UTF-16 unit never needs more than two bytes of the code page.
    std::string bytes(wide.size() * 2, '\0');
    const int written = WideCharToMultiByte(wide.data(), static_cast<int>(wide.size()), bytes.data(),
                                            static_cast<int>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return CString(std::move(bytes));
}

BOOL AfxLoadString(UINT id, CString& text)
{
    text.Empty();
    const StringResource* entry = s_resources != nullptr ? s_resources->FindString(id) : nullptr;
    if (entry == nullptr)
        return FALSE;
    text = ResourceText(entry->text);
    return text.IsEmpty() ? FALSE : TRUE;
}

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
        GetWindowSystem()->SendMessage(window, WM_COMMAND, MAKEWPARAM(entry.cmd, kAcceleratorNotification), 0);
        return 1;
    }
    return 0;
}
