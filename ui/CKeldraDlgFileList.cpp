#include "CKeldraDlg.h"

void CKeldraDlg::OnFileList() {}

void CKeldraDlg::OnNextCluster() {}

void CKeldraDlg::OnPreviousCluster() {}

