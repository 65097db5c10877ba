#pragma once

#include <vector>

#include "ForwardingWindowSystem.h"
#include "platform/dialog/WinTypes.h"

// While one lives, the window system notes every icon drawn and every icon
// background erased, in order, so that tests can see where a window painted
// what; and every system move started. Drawing itself goes on as usual.
class CDrawingRecorder final : public ForwardingWindowSystem {
public:
    enum class Kind { EraseBackground, Icon, SystemMove };
    struct Record {
        Kind kind = Kind::Icon;
        HWND window = nullptr;
        int x = 0;
        int y = 0;
        HICON icon = nullptr;
    };

    const std::vector<Record>& GetRecords() const { return m_records; }
    void Clear() { m_records.clear(); }

    BOOL DrawIcon(HDC dc, HWND window, int x, int y, HICON icon) override;
    void EraseBackground(HDC dc, HWND window) override;
    void StartSystemMove(HWND window) override;

private:
    std::vector<Record> m_records;
};
