#pragma once

#include "platform/dialog/CommonControls.h"
#include "platform/dialog/ResourceModule.h"

// A small dialog that has one control of every kind the framework makes, in
// the shape of the program's own: texts bound before and after an integer
// box, check boxes on both sides of it, a read-only dump.
inline constexpr UINT kTestDialog = 200;
inline constexpr int kDriveList = 301;
inline constexpr int kAddressBox = 302;
inline constexpr int kNumberBox = 303;
inline constexpr int kFirstText = 304;
inline constexpr int kLastText = 305;
inline constexpr int kCheckBefore = 306;
inline constexpr int kCheckAfter = 307;
inline constexpr int kDump = 308;
inline constexpr int kOtherButton = 309;
// A window of lists: a stored list named by the label above it, an
// owner-data list named by its template text, a progress bar named by the
// label beside it, and buttons.
inline constexpr UINT kListDialog = 220;
inline constexpr int kFileList = 321;
inline constexpr int kOwnerList = 322;
inline constexpr int kProgress = 323;
// A window of mnemonics and groups: a label that marks the field after it,
// a label whose '&' is text (SS_NOPREFIX) before a field, a check box and
// a push button that mark their own letters, each starting a group, and
// the dialog's buttons in the push button's group.
inline constexpr UINT kKeysDialog = 230;
inline constexpr int kNameBox = 331;
inline constexpr int kNoteBox = 332;
inline constexpr int kWrapCheck = 333;
inline constexpr int kRunButton = 334;
// A window with a cell picture named by the label before it, and a button.
inline constexpr UINT kPictureDialog = 240;
inline constexpr int kPicture = 341;
// A window of two stored lists side by side: one that takes several rows
// at once (no LVS_SINGLESEL), one that keeps one.
inline constexpr UINT kSeveralDialog = 250;
inline constexpr int kSeveralList = 351;
inline constexpr int kSingleList = 352;
inline constexpr UINT kPageUpCommand = 40001;
inline constexpr UINT kPageDownCommand = 40002;
inline constexpr UINT kTestAccelerators = 210;

const CResourceModule& TestDialogResources();
