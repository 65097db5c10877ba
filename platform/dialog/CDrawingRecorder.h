#pragma once

#include <vector>

#include "WinTypes.h"

// While one lives, the framework notes every icon drawn and every icon
// background erased, in order, so that tests can see where a window painted
// what. Drawing itself goes on as usual.
class CDrawingRecorder {
public:
    enum class Kind { EraseBackground, Icon };
    struct Record {
        Kind kind = Kind::Icon;
        HWND window = nullptr;
        int x = 0;
        int y = 0;
        HICON icon = nullptr;
    };

    CDrawingRecorder();
    ~CDrawingRecorder();
    CDrawingRecorder(const CDrawingRecorder&) = delete;
    CDrawingRecorder& operator=(const CDrawingRecorder&) = delete;

    const std::vector<Record>& GetRecords() const { return m_records; }
    void Clear() { m_records.clear(); }

    // Called by the framework as it draws.
    static CDrawingRecorder* Active();
    void Add(const Record& record) { m_records.push_back(record); }

private:
    std::vector<Record> m_records;
    CDrawingRecorder* m_previous;
};
