#pragma once

#include "platform/text/CString.h"

class CWnd;

// Sets the text of the control `id` of `dialog`, only when it changes: a
// progress line set at every step of a long job would otherwise be drawn
// and told to a screen reader again each time. No control, no change.
void SetControlText(CWnd& dialog, int id, const CString& text);
