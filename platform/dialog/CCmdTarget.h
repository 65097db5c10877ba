#pragma once

#include "CMessageMap.h"
#include "WinTypes.h"

// An object that takes commands through its message map: a window, or the
// application object, which gets the commands that no window took.
class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Calls the handler of command or notification `code` from `id`, searching
    // the most derived table first; false when no table has it.
    virtual BOOL OnCmdMsg(WORD code, WORD id);

protected:
    virtual const CMessageMap* GetMessageMap() const { return nullptr; }
};
