#pragma once

#include <span>
#include <variant>

#include "DropFiles.h"
#include "WinTypes.h"

class CCmdTarget;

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
    virtual bool DispatchCommand(CCmdTarget& target, WORD code, WORD id) const = 0;
    // Calls the handler of window message `message` (not WM_COMMAND) and
    // stores what it returns in `result`; false when this table has none.
    virtual bool DispatchWindowMessage(CCmdTarget& target, UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT* result) const = 0;

private:
    const CMessageMap* m_base;
};

// The table of class T (a window or the application object): entries with
// member functions of T.
template <class T>
class CMessageMapOf final : public CMessageMap {
public:
    using Handler = void (T::*)();
    using SysCommandHandler = void (T::*)(UINT, LPARAM);
    using QueryDragIconHandler = HCURSOR (T::*)();
    using HelpInfoHandler = BOOL (T::*)(HELPINFO*);
    using DropFilesHandler = void (T::*)(HDROP);
    // A WM_NOTIFY: the record the control sent and where its answer goes.
    using NotifyMessageHandler = void (T::*)(NMHDR*, LRESULT*);
    struct Entry {
        UINT message;  // WM_COMMAND for commands and notifications
        UINT code;     // notification code; 0 also for menu items and accelerators
        WORD id;
        std::variant<Handler, SysCommandHandler, QueryDragIconHandler, HelpInfoHandler, DropFilesHandler,
                     NotifyMessageHandler>
            handler;
    };

    // A command: a button click, a menu item or an accelerator.
    static constexpr Entry OnCommand(WORD id, Handler handler) { return {WM_COMMAND, BN_CLICKED, id, handler}; }
    // A notification `code` from control `id`.
    static constexpr Entry OnNotify(WORD code, WORD id, Handler handler) { return {WM_COMMAND, code, id, handler}; }
    // The user changed the text of edit `id`.
    static constexpr Entry OnEnChange(WORD id, Handler handler) { return OnNotify(EN_CHANGE, id, handler); }
    // A WM_NOTIFY with `code` (LVN_*) from control `id`; the handler may set
    // the result, which starts as 0.
    static constexpr Entry OnNotifyMessage(UINT code, WORD id, NotifyMessageHandler handler)
    {
        return {WM_NOTIFY, code, id, handler};
    }
    // Window messages, each with the handler's usual form.
    static constexpr Entry OnSysCommand(SysCommandHandler handler) { return {WM_SYSCOMMAND, 0, 0, handler}; }
    static constexpr Entry OnPaint(Handler handler) { return {WM_PAINT, 0, 0, handler}; }
    static constexpr Entry OnQueryDragIcon(QueryDragIconHandler handler) { return {WM_QUERYDRAGICON, 0, 0, handler}; }
    static constexpr Entry OnHelpInfo(HelpInfoHandler handler) { return {WM_HELP, 0, 0, handler}; }
    static constexpr Entry OnDropFiles(DropFilesHandler handler) { return {WM_DROPFILES, 0, 0, handler}; }

    constexpr CMessageMapOf(const CMessageMap* base, std::span<const Entry> entries)
        : CMessageMap(base), m_entries(entries) {}

    bool DispatchCommand(CCmdTarget& target, WORD code, WORD id) const override
    {
        for (const Entry& entry : m_entries) {
            const Handler* handler = std::get_if<Handler>(&entry.handler);
            if (entry.message == WM_COMMAND && entry.code == code && entry.id == id && handler != nullptr) {
                (static_cast<T&>(target).*(*handler))();
                return true;
            }
        }
        return false;
    }

    bool DispatchWindowMessage(CCmdTarget& target, UINT message, WPARAM wParam, LPARAM lParam,
                               LRESULT* result) const override
    {
        if (message == WM_COMMAND)
            return false;
        NMHDR* const header = message == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lParam) : nullptr;
        if (message == WM_NOTIFY && header == nullptr)
            return false;
        for (const Entry& entry : m_entries) {
            if (entry.message != message)
                continue;
            if (header != nullptr && (entry.code != header->code || entry.id != header->idFrom))
                continue;
            T& object = static_cast<T&>(target);
            LRESULT value = 0;
            if (const auto* handler = std::get_if<NotifyMessageHandler>(&entry.handler))
                (object.*(*handler))(header, &value);
            else if (const auto* handler = std::get_if<SysCommandHandler>(&entry.handler))
                (object.*(*handler))(static_cast<UINT>(wParam), lParam);
            else if (const auto* handler = std::get_if<QueryDragIconHandler>(&entry.handler))
                value = reinterpret_cast<LRESULT>((object.*(*handler))());
            else if (const auto* handler = std::get_if<HelpInfoHandler>(&entry.handler))
                value = (object.*(*handler))(reinterpret_cast<HELPINFO*>(lParam));
            else if (const auto* handler = std::get_if<DropFilesHandler>(&entry.handler))
                (object.*(*handler))(reinterpret_cast<HDROP>(wParam));
            else if (const auto* handler = std::get_if<Handler>(&entry.handler))
                (object.*(*handler))();
            if (result != nullptr)
                *result = value;
            return true;
        }
        return false;
    }

private:
    std::span<const Entry> m_entries;
};
