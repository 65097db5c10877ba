#include "CComboBox.h"

#include <QComboBox>
#include <QVariant>

#include "QtText.h"
#include "WindowRegistry.h"

namespace {
QComboBox* Combo(HWND window)
{
    return qobject_cast<QComboBox*>(ToWidget(window));
}
}  // namespace

int CComboBox::AddString(const char* text)
{
    QComboBox* combo = Combo(m_hWnd);
    if (combo == nullptr)
        return CB_ERR;
    const QString item = ToQString(text);
    int index = combo->count();
    if (combo->property("morvaneSorted").toBool()) {
        for (index = 0; index < combo->count(); ++index) {
            if (QString::compare(combo->itemText(index), item, Qt::CaseInsensitive) > 0)
                break;
        }
    }
    combo->insertItem(index, item);
    // Adding to a list with nothing selected selects nothing; an editable
    // box keeps its text.
    if (combo->count() == 1 && !combo->isEditable())
        combo->setCurrentIndex(-1);
    return index;
}

int CComboBox::GetCount() const
{
    QComboBox* combo = Combo(m_hWnd);
    return combo != nullptr ? combo->count() : 0;
}

int CComboBox::GetCurSel() const
{
    QComboBox* combo = Combo(m_hWnd);
    if (combo == nullptr || combo->currentIndex() < 0)
        return CB_ERR;
    if (combo->isEditable() && combo->currentText() != combo->itemText(combo->currentIndex()))
        return CB_ERR;
    return combo->currentIndex();
}

int CComboBox::SetCurSel(int index)
{
    QComboBox* combo = Combo(m_hWnd);
    if (combo == nullptr)
        return CB_ERR;
    if (index < 0 || index >= combo->count()) {
        combo->setCurrentIndex(-1);
        return CB_ERR;
    }
    combo->setCurrentIndex(index);
    return index;
}

int CComboBox::SelectString(int startAfter, const char* text)
{
    QComboBox* combo = Combo(m_hWnd);
    if (combo == nullptr || combo->count() == 0)
        return CB_ERR;
    const QString prefix = ToQString(text);
    const int count = combo->count();
    const int first = startAfter < 0 || startAfter >= count ? 0 : startAfter + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        if (combo->itemText(index).startsWith(prefix, Qt::CaseInsensitive)) {
            combo->setCurrentIndex(index);
            return index;
        }
    }
    return CB_ERR;
}

int CComboBox::GetLBText(int index, CString& text) const
{
    QComboBox* combo = Combo(m_hWnd);
    if (combo == nullptr || index < 0 || index >= combo->count())
        return CB_ERR;
    text = ToCString(combo->itemText(index));
    return text.GetLength();
}
