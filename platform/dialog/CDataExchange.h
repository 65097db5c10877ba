#pragma once

#include "WinTypes.h"
#include "platform/text/CString.h"

class CWnd;

// One run of a dialog's bindings in one direction. A binding that fails
// marks the exchange failed; the bindings after it then do nothing, so that
// a pull stops exactly there.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate);

    // The control of a binding, remembered as the one a failure points at.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Ends the exchange: the focus goes to the last prepared control, an edit
    // with all its text selected.
    void Fail();
    bool HasFailed() const { return m_failed; }

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

private:
    HWND m_lastControl = nullptr;
    bool m_lastIsEdit = false;
    bool m_failed = false;
};

// The bindings.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
void DDX_Text(CDataExchange* pDX, int id, CString& value);
// Signed decimal. The pull scans the first 63 characters as "%d" does:
// blanks, a sign, digits up to the first other character. Without a digit
// it reports "Enter an integer." (string 61712) and fails. A number beyond
// the 32-bit range is clamped to the nearest limit.
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);

inline constexpr UINT AFX_IDP_PARSE_INT = 61712;

// Parses a text the way the integer binding does; false when it holds no
// number.
bool ParseDecimalInt(const CString& text, int& value);
