#include "CKeldraDlg.h"

void CKeldraDlg::OnFind() {}

void CKeldraDlg::OnFindNext() {}

void CKeldraDlg::OnFindPrevious() {}

