#pragma once

#include "platform/dialog/CommonControls.h"

class QWidget;
class WindowRecords;

// True for the messages that a control answers itself (EM_*, BM_*, CB_*,
// LVM_*, PBM_*).
bool IsControlMessage(UINT message);
// The answer of `control` to a control message; CB_ERR (or 0) when the
// control is not of the message's kind.
LRESULT SendControlMessage(QWidget* control, const WindowRecords& records, UINT message, WPARAM wParam,
                           LPARAM lParam);
