#include "CButton.h"

#include <QAbstractButton>

#include "WindowRegistry.h"

int CButton::GetCheck() const
{
    auto* button = qobject_cast<QAbstractButton*>(ToWidget(m_hWnd));
    return button != nullptr && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int state)
{
    if (auto* button = qobject_cast<QAbstractButton*>(ToWidget(m_hWnd)))
        button->setChecked(state == BST_CHECKED);
}
