#pragma once

#include "CWnd.h"
#include "CommonControls.h"

// A progress bar. A window that runs a long task binds it with DDX_Control,
// sets its range once (SetRange32, for example 0 to the number of sectors)
// and moves it with SetPos as the work goes on; positions outside the range
// stop at its ends. Screen readers read its role and its position as a
// percentage of the range. It takes no focus.
class CProgressCtrl : public CWnd {
public:
    void SetRange32(int low, int high);
    void GetRange(int& low, int& high) const;
    // Returns the previous position.
    int SetPos(int position);
    int GetPos() const;
};
