#pragma once

#include <span>

#include "WinTypes.h"

class CWnd;

// A window class's table of the messages it handles, chained to the table of
// its base class. A message goes to the first entry that matches, searching
// the most derived table first; what no table takes goes to the window's
// default processing.
class CMessageMap {
public:
    explicit constexpr CMessageMap(const CMessageMap* base) : m_base(base) {}
    virtual ~CMessageMap() = default;
    CMessageMap(const CMessageMap&) = delete;
    CMessageMap& operator=(const CMessageMap&) = delete;

    const CMessageMap* GetBase() const { return m_base; }
    // Calls the handler of the command or notification `code` from control
    // (or command) `id`; false when this table has no entry for it.
    virtual bool DispatchCommand(CWnd& target, WORD code, WORD id) const = 0;

private:
    const CMessageMap* m_base;
};

// The table of window class T: entries with member functions of T.
template <class T>
class CMessageMapOf final : public CMessageMap {
public:
    using Handler = void (T::*)();
    struct Entry {
        WORD code;  // notification code; 0 also for menu items and accelerators
        WORD id;
        Handler handler;
    };

    // A command: a button click, a menu item or an accelerator.
    static constexpr Entry OnCommand(WORD id, Handler handler) { return {BN_CLICKED, id, handler}; }
    // A notification `code` from control `id`.
    static constexpr Entry OnNotify(WORD code, WORD id, Handler handler) { return {code, id, handler}; }

    constexpr CMessageMapOf(const CMessageMap* base, std::span<const Entry> entries)
        : CMessageMap(base), m_entries(entries) {}

    bool DispatchCommand(CWnd& target, WORD code, WORD id) const override
    {
        for (const Entry& entry : m_entries) {
            if (entry.code == code && entry.id == id) {
                (static_cast<T&>(target).*entry.handler)();
                return true;
            }
        }
        return false;
    }

private:
    std::span<const Entry> m_entries;
};
