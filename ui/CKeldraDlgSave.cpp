// Saving files, chains, ranges and images, never onto the medium read.
#include "CKeldraDlg.h"
#include "CSaveDlg.h"

void CKeldraDlg::OnSave()
{
    // The files of the volume are saved from the files window; here the
    // chain from the cluster shown, a range of the drive or an image.
    CSaveDlg window(*this, this);
    window.DoModal();
}
