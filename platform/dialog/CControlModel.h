#pragma once

#include <memory>
#include <optional>

#include "CComboBoxModel.h"
#include "CEditModel.h"
#include "CListModel.h"
#include "CPictureModel.h"
#include "CProgressModel.h"
#include "ControlKind.h"
#include "WinTypes.h"

// The state of one control whose rules do not depend on how it is drawn:
// what the program sets and reads with control messages, and what the user
// changes. The dialog manager keeps one per control and answers the control
// messages from it; the back end shows it.
class CControlModel {
public:
    enum class Kind { Button, CheckBox, Edit, ComboBox, List, Progress, Picture };

    // The model of a control of `kind` made with `style`; null for a
    // control without such state (a static text, a group box) or a class
    // the framework does not know.
    static std::unique_ptr<CControlModel> ForKind(ControlKind kind, DWORD style);

    explicit CControlModel(Kind kind) : m_kind(kind) {}

    Kind GetKind() const { return m_kind; }

    // A check box's BST_CHECKED or BST_UNCHECKED; a push button's stays
    // unchecked.
    int Check() const { return m_check; }
    void SetCheck(int state);

    CEditModel& Edit() { return m_edit; }
    const CEditModel& Edit() const { return m_edit; }
    CProgressModel& Progress() { return m_progress; }
    const CProgressModel& Progress() const { return m_progress; }
    // Null for a control of another kind.
    CComboBoxModel* Combo() { return m_combo ? &*m_combo : nullptr; }
    const CComboBoxModel* Combo() const { return m_combo ? &*m_combo : nullptr; }
    CListModel* List() { return m_list ? &*m_list : nullptr; }
    const CListModel* List() const { return m_list ? &*m_list : nullptr; }
    CPictureModel* Picture() { return m_picture ? &*m_picture : nullptr; }
    const CPictureModel* Picture() const { return m_picture ? &*m_picture : nullptr; }

private:
    Kind m_kind;
    int m_check = 0;
    CEditModel m_edit;
    CProgressModel m_progress;
    std::optional<CComboBoxModel> m_combo;
    std::optional<CListModel> m_list;
    std::optional<CPictureModel> m_picture;
};
