/*
 * Works out an edit's selection and marks as ranges cut to the length of the text passed in. No
 * text is kept here, so ForgetText has to be called when the text changes, or old ranges would be
 * left pointing into another text.
 */
#include "CEditModel.h"

#include <algorithm>

#include "platform/text/CodePage.h"

int CEditModel::ShownLength(const CString& text)
{
    // Code page 932 maps only into the basic plane: one unit, one character.
    const std::u16string wide = MultiByteToUnicode(text.View());
    int breaks = 0;
    // "a\r\nb" is four units with one break, so 3; a lone '\r' or '\n' still counts as one.
    for (std::size_t i = 0; i + 1 < wide.size(); ++i) {
        if (wide[i] == u'\r' && wide[i + 1] == u'\n') {
            ++breaks;
            ++i;
        }
    }
    return static_cast<int>(wide.size()) - breaks;
}

void CEditModel::SetSelection(const CString& text, int start, int end)
{
    const int length = ShownLength(text);
    m_start = std::clamp(start, 0, length);
    m_end = end < 0 || end > length ? length : end;
}

void CEditModel::SetMarks(const CString& text, std::span<const EditMark> marks)
{
    const int length = ShownLength(text);
    m_marks.clear();
    for (const EditMark& mark : marks) {
        const int start = std::clamp(mark.start, 0, length);
        const int end = std::clamp(mark.end, 0, length);
        if (start < end)
            m_marks.push_back({start, end});
    }
}

bool CEditModel::ForgetText()
{
    m_start = 0;
    m_end = 0;
    const bool marked = !m_marks.empty();
    m_marks.clear();
    return marked;
}
