#pragma once

// What a template item makes, as every back end makes it. The dialog
// manager works it out once (CDialogManager::KindOf) and hands it to the
// back end with the layout, so that the two never disagree on what a
// control is.
enum class ControlKind { None, Static, GroupBox, Button, CheckBox, Edit, MultiLineEdit, ComboBox, List, Progress, Picture };

// Static texts, group boxes and progress bars never take the focus.
constexpr bool TakesFocus(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::Edit:
    case ControlKind::MultiLineEdit:
    case ControlKind::ComboBox:
    case ControlKind::List:
    case ControlKind::Picture: return true;
    default: return false;
    }
}

// The keys a focused control keeps for itself instead of leaving them to
// the dialog, as a window system's controls answer their dialog manager:
// Enter (a list opens its row), Tab, the arrows (else they move among the
// buttons of a group) and characters (else a letter is a mnemonic).
inline constexpr unsigned kWantsEnter = 1U << 0;
inline constexpr unsigned kWantsTab = 1U << 1;
inline constexpr unsigned kWantsArrows = 1U << 2;
inline constexpr unsigned kWantsChars = 1U << 3;

constexpr unsigned KeysWantedBy(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Edit:
    case ControlKind::MultiLineEdit:
    case ControlKind::ComboBox: return kWantsArrows | kWantsChars;
    case ControlKind::List: return kWantsEnter | kWantsArrows | kWantsChars;
    // A picture opens its cell on Enter and moves among its cells with the arrows.
    case ControlKind::Picture: return kWantsEnter | kWantsArrows;
    default: return 0;
    }
}
