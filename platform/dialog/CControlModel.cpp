/*
 * Chooses from a template item's window class and style what state its control needs. ForTemplate
 * builds the combo box or list view part for those classes alone, so Combo() and List() stay null
 * for the other kinds.
 */
#include "CControlModel.h"

#include <cstring>

#include "CommonControls.h"
#include "ResourceModule.h"

namespace {

bool IsClass(const DialogItemTemplate& item, const char* name)
{
    return std::strcmp(item.windowClass, name) == 0;
}

}  // namespace

std::unique_ptr<CControlModel> CControlModel::ForTemplate(const DialogItemTemplate& item)
{
    if (IsClass(item, kButtonClass)) {
        // The button class also covers group boxes and check boxes, told apart by the type bits;
        // types not named here become push buttons.
        switch (item.style & BS_TYPEMASK) {
        case BS_GROUPBOX: return nullptr;
        case BS_AUTOCHECKBOX: return std::make_unique<CControlModel>(Kind::CheckBox);
        default: return std::make_unique<CControlModel>(Kind::Button);
        }
    }
    if (IsClass(item, kEditClass))
        return std::make_unique<CControlModel>(Kind::Edit);
    if (IsClass(item, kProgressClass))
        return std::make_unique<CControlModel>(Kind::Progress);
    if (IsClass(item, kComboBoxClass)) {
        auto model = std::make_unique<CControlModel>(Kind::ComboBox);
        model->m_combo.emplace((item.style & CBS_SORT) != 0, (item.style & CBS_TYPEMASK) == CBS_DROPDOWN);
        return model;
    }
    if (IsClass(item, kListViewClass)) {
        auto model = std::make_unique<CControlModel>(Kind::List);
        model->m_list.emplace((item.style & LVS_OWNERDATA) != 0);
        return model;
    }
    return nullptr;
}

void CControlModel::SetCheck(int state)
{
    // Any other state, such as indeterminate, is stored as unchecked.
    if (m_kind == Kind::CheckBox)
        m_check = state == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
}
