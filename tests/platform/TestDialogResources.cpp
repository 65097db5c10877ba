/*
 * Supplies the test dialogs, their strings and their accelerator keys as constant tables, in the
 * role a compiled resource script would have. Each item array describes the controls of one
 * dialog, kDialogs joins the arrays to dialog ids and window styles, and TestDialogResources
 * returns everything as one module. Tests install that module first and then create dialogs by id.
 * Positions and sizes are in dialog units, and the order of items within an array is also the Tab
 * order.
 */
#include "TestDialogResources.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Labels and the frame that no test needs to look up share the id -1. The dump has no WS_TABSTOP,
// so Tab passes it by. The frame spans 113 to 189 across and 3 to 63 down, enough to enclose the
// texts and check boxes, which lie within 120 to 180 and 7 to 58.
constexpr DialogItemTemplate kItems[] = {
    {kComboBoxClass, kDriveList, "", kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 30, 7, 73, 35},
    {kComboBoxClass, kAddressBox, "", kChild | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP, WS_EX_RIGHT, 30, 40, 61, 30},
    {kStaticClass, kFirstText, "前", kChild | SS_LEFT | WS_GROUP, 0, 120, 7, 60, 8},
    {kButtonClass, kCheckBefore, "前の箱", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 120, 20, 60, 10},
    {kEditClass, kNumberBox, "", kChild | ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 35, 65, 31, 14},
    {kButtonClass, kCheckAfter, "後の箱", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 120, 35, 60, 10},
    {kStaticClass, kLastText, "後", kChild | SS_RIGHT | WS_GROUP, 0, 120, 50, 60, 8},
    {kButtonClass, kOtherButton, "他", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 31, 82, 45, 14},
    {kEditClass, kDump, "", kChild | ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE, 15, 105, 285, 80},
    {kButtonClass, IDOK, "OK", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 202, 190, 50, 16},
    {kButtonClass, IDCANCEL, "キャンセル", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 256, 190, 50, 16},
    {kStaticClass, -1, "ドライブ", kChild | SS_CENTER | WS_GROUP, 0, 7, 7, 22, 8},
    {kStaticClass, -1, "数", kChild | SS_LEFT | WS_GROUP, 0, 7, 66, 24, 8},
    {kButtonClass, -1, "枠", kChild | BS_GROUPBOX, 0, 113, 3, 76, 60},
};

// LVS_SHOWSELALWAYS keeps the selection drawn while another control has the focus.
constexpr DWORD kListStyle = kChild | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;

// The owner list has LVS_OWNERDATA, so it stores no row texts and asks its parent for them,
// whereas the file list keeps its own rows.
constexpr DialogItemTemplate kListItems[] = {
    {kStaticClass, -1, "ファイル", kChild | SS_LEFT, 0, 7, 7, 100, 8},
    {kListViewClass, kFileList, "", kListStyle, 0, 7, 17, 140, 80},
    {kListViewClass, kOwnerList, "一覧", kListStyle | LVS_OWNERDATA, 0, 155, 17, 148, 80},
    {kStaticClass, -1, "進行", kChild | SS_LEFT, 0, 7, 103, 25, 8},
    {kProgressClass, kProgress, "", kChild | WS_BORDER, 0, 35, 102, 268, 10},
    {kButtonClass, kOtherButton, "他", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 7, 120, 50, 14},
    {kButtonClass, IDOK, "OK", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 199, 120, 50, 14},
    {kButtonClass, IDCANCEL, "キャンセル", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 253, 120, 50, 14},
};

// A label's mnemonic moves the focus to the next control that can take it, so each label must stay
// directly before its edit box: Alt+N reaches kNameBox only because of that order. SS_NOPREFIX
// makes "A&B" show its ampersand and gives it no mnemonic.
constexpr DialogItemTemplate kKeysItems[] = {
    {kStaticClass, -1, "名前(&N):", kChild | SS_LEFT | WS_GROUP, 0, 7, 9, 40, 8},
    {kEditClass, kNameBox, "", kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 50, 7, 100, 14},
    {kStaticClass, -1, "A&B", kChild | SS_LEFT | SS_NOPREFIX | WS_GROUP, 0, 7, 27, 40, 8},
    {kEditClass, kNoteBox, "", kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 50, 25, 100, 14},
    {kButtonClass, kWrapCheck, "折り返す(&W)", kChild | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 0, 7, 45, 80, 10},
    {kButtonClass, kRunButton, "実行(&R)", kChild | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 0, 7, 60, 50, 14},
    {kButtonClass, IDOK, "OK", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 60, 60, 50, 14},
    {kButtonClass, IDCANCEL, "キャンセル", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 113, 60, 50, 14},
};

// 40 x 40 dialog units: ten by five cells in a terminal, twenty by five
// and more on the desktop.
constexpr DialogItemTemplate kPictureItems[] = {
    {kStaticClass, -1, "地図", kChild | SS_LEFT, 0, 7, 9, 20, 8},
    {kPictureClass, kPicture, "", kChild | WS_TABSTOP, 0, 30, 7, 40, 40},
    {kButtonClass, IDOK, "OK", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 80, 7, 50, 14},
};

// The two lists differ in style only by LVS_SINGLESEL, which is masked out of the shared style for
// the first.
constexpr DialogItemTemplate kSeveralItems[] = {
    {kStaticClass, -1, "複数", kChild | SS_LEFT, 0, 7, 7, 100, 8},
    {kListViewClass, kSeveralList, "", kListStyle & ~LVS_SINGLESEL, 0, 7, 17, 140, 80},
    {kStaticClass, -1, "一つ", kChild | SS_LEFT, 0, 155, 7, 100, 8},
    {kListViewClass, kSingleList, "", kListStyle, 0, 155, 17, 148, 80},
    {kButtonClass, IDOK, "OK", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 253, 103, 50, 14},
};

// A dialog's size must cover its items. In the first, the lowest buttons end at 190 + 16 = 206 of
// 210 and the rightmost at 256 + 50 = 306 of 310. The font sets how large a dialog unit is, so
// changing it rescales every control.
constexpr DialogTemplate kDialogs[] = {
    {kTestDialog, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT,
     WS_EX_APPWINDOW, 0, 0, 310, 210, "試験", "MS UI Gothic", 8, 400, 0, 0, kItems},
    {kListDialog, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, WS_EX_APPWINDOW, 0, 0,
     310, 140, "一覧の試験", "MS UI Gothic", 8, 400, 0, 0, kListItems},
    {kKeysDialog, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, WS_EX_APPWINDOW, 0, 0,
     170, 82, "キーの試験", "MS UI Gothic", 8, 400, 0, 0, kKeysItems},
    {kPictureDialog, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, WS_EX_APPWINDOW, 0,
     0, 140, 56, "絵の試験", "MS UI Gothic", 8, 400, 0, 0, kPictureItems},
    {kSeveralDialog, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, WS_EX_APPWINDOW, 0,
     0, 310, 124, "複数選択の試験", "MS UI Gothic", 8, 400, 0, 0, kSeveralItems},
};

constexpr StringResource kStrings[] = {
    {61712, "Enter an integer."},
};

// The keys are virtual-key codes without modifier flags, so plain Page Up and Page Down match, but
// not with Ctrl, Shift or Alt held. The command ids are those in CTestDialog's message map.
constexpr ACCEL kAccelerators[] = {
    {FVIRTKEY | FNOINVERT, VK_PRIOR, kPageUpCommand},
    {FVIRTKEY | FNOINVERT, VK_NEXT, kPageDownCommand},
};

constexpr AcceleratorTable kAcceleratorTables[] = {
    {kTestAccelerators, kAccelerators},
};

}  // namespace

// The module is built on the first call and lives until the program ends, so its address stays
// valid for as long as it is installed as the resource handle. Each call returns the same object.
const CResourceModule& TestDialogResources()
{
    static const CResourceModule module{kDialogs, kStrings, kAcceleratorTables, {}, nullptr};
    return module;
}
