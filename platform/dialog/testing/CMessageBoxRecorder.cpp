#include "CMessageBoxRecorder.h"

int CMessageBoxRecorder::MessageBox(HWND owner, const CString& text, const CString& caption, UINT type)
{
    m_records.push_back({owner, text, caption, type, Next().GetFocus()});
    return m_answer;
}
