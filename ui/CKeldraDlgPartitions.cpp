#include "CKeldraDlg.h"

void CKeldraDlg::OnPartitions() {}

