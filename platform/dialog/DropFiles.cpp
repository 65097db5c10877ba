/*
 * Answers questions about a drop from the path list behind its handle, and passes a window's wish
 * to take files on to the window system.
 */
#include "DropFiles.h"

#include <algorithm>
#include <cstring>

#include "WindowSystem.h"

void DragAcceptFiles(HWND window, BOOL accept)
{
    if (IWindowSystem* system = GetWindowSystem(); system != nullptr && window != nullptr)
        system->DragAcceptFiles(window, accept != FALSE);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size)
{
    if (drop == nullptr)
        return 0;
    if (index == 0xFFFFFFFFU)
        return static_cast<UINT>(drop->paths.size());
    if (index >= drop->paths.size())
        return 0;
    const std::string& path = drop->paths[index];
    if (buffer == nullptr)
        return static_cast<UINT>(path.size());
    // Without this test size - 1 would wrap round to a huge count.
    if (size == 0)
        return 0;
    // A 10-byte path and a buffer of 8 give 7 bytes and the end mark.
    const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}
