#pragma once

#include "platform/dialog/ControlChange.h"
#include "platform/dialog/CommonControls.h"

class CControlModel;
class QWidget;
class WindowRecords;

// Shows the part `change` of a control's model in its widget: a check
// box's state, an edit's selection, a combo box's items and selection, a
// list's rows and selection, a progress bar's range and position. What the
// widgets signal meanwhile is not reported as the user's doing.
void ShowControl(QWidget* control, WindowRecords& records, const CControlModel& model, const ControlChange& change);
