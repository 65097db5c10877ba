#pragma once

#include "CWnd.h"

// A push button, check box or group box.
class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int state);
};
