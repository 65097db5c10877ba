#pragma once

#include <gtest/gtest.h>

#include "HeadlessWindowSystem.h"
#include "TestDialogResources.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CDialogManager.h"
#include "platform/dialog/CWinApp.h"

// A test of the dialog manager over the window system that draws nothing,
// with the test dialogs' resources: one window system for the program,
// installed again before each suite.
class HeadlessDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static HeadlessWindowSystem system;
        s_system = &system;
        AfxInitWindowSystem(system);
        AfxSetResourceHandle(&TestDialogResources());
    }

    static HWND Control(const CDialog& dialog, int id)
    {
        return AfxGetDialogManager()->GetDlgItem(dialog.GetSafeHwnd(), id);
    }

    static inline HeadlessWindowSystem* s_system = nullptr;
};
