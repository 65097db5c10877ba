#include "CFont.h"

BOOL CFont::CreateFontIndirect(const LOGFONT* description)
{
    if (description == nullptr)
        return FALSE;
    m_description = *description;
    m_description.lfFaceName[LF_FACESIZE - 1] = '\0';
    m_created = true;
    return TRUE;
}

int CFont::GetLogFont(LOGFONT* description) const
{
    if (!m_created || description == nullptr)
        return 0;
    *description = m_description;
    return static_cast<int>(sizeof(LOGFONT));
}
