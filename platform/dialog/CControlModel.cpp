/*
 * Builds the state a control needs from its kind and style bits; the combo box, list and picture
 * parts exist only when made through ForKind, not by the constructor alone.
 */
#include "CControlModel.h"

#include "CommonControls.h"

std::unique_ptr<CControlModel> CControlModel::ForKind(ControlKind kind, DWORD style)
{
    switch (kind) {
    case ControlKind::Button: return std::make_unique<CControlModel>(Kind::Button);
    case ControlKind::CheckBox: return std::make_unique<CControlModel>(Kind::CheckBox);
    case ControlKind::Edit:
    case ControlKind::MultiLineEdit: return std::make_unique<CControlModel>(Kind::Edit);
    case ControlKind::Progress: return std::make_unique<CControlModel>(Kind::Progress);
    case ControlKind::ComboBox: {
        auto model = std::make_unique<CControlModel>(Kind::ComboBox);
        // The type is a number, not flags: CBS_DROPDOWNLIST (3) contains the bit of CBS_DROPDOWN
        // (2), so the masked value is compared whole.
        model->m_combo.emplace((style & CBS_SORT) != 0, (style & CBS_TYPEMASK) == CBS_DROPDOWN);
        return model;
    }
    case ControlKind::List: {
        auto model = std::make_unique<CControlModel>(Kind::List);
        model->m_list.emplace((style & LVS_OWNERDATA) != 0, (style & LVS_SINGLESEL) == 0);
        return model;
    }
    case ControlKind::Picture: {
        auto model = std::make_unique<CControlModel>(Kind::Picture);
        model->m_picture.emplace();
        return model;
    }
    default: return nullptr;
    }
}

void CControlModel::SetCheck(int state)
{
    // Other kinds ignore the call; a state such as BST_INDETERMINATE is stored as unchecked.
    if (m_kind == Kind::CheckBox)
        m_check = state == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
}
