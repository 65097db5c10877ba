/*
 * An empty message map chained to CDialog's leaves all message handling to the base class.
 */
#include "CAboutDlg.h"

#include "ResourceIds.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

CAboutDlg::~CAboutDlg() = default;

const CMessageMap* CAboutDlg::GetMessageMap() const
{
    using Map = CMessageMapOf<CAboutDlg>;
    static const Map map(CDialog::GetMessageMap(), {});
    return &map;
}
