#pragma once

#include <cstdint>
#include <vector>

#include "disk/CFatDisk.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"

// The partition window: the drive's scheme, what is wrong with its table
// (every fault, in a list under their count), and one row per partition
// with the file system found there and a mark on the volume shown. Enter, a
// double click or 表示 chooses a row; Esc or キャンセル changes nothing. The
// table is read before the window opens, so that the window itself never
// touches the drive.
class CPartitionDlg : public CDialog {
public:
    CPartitionDlg(const DrivePartitions& partitions, CWnd* parent);
    ~CPartitionDlg() override;

    BOOL OnInitDialog() override;
    // The byte start of the partition chosen; valid after DoModal gave IDOK.
    std::int64_t GetChosenStart() const { return m_chosenStart; }

    // The texts of a row's cells, in column order; for the list and tests.
    static CString CellText(const DrivePartitions& partitions, int row, int column);
    static constexpr int kColumnCount = 8;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const CMessageMap* GetMessageMap() const override;

private:
    void OnBnClickedOk();
    void OnItemActivate(NMHDR* header, LRESULT* result);
    void Choose(int row);
    void ShowFaults(const std::vector<PartitionFault>& faults);

    const DrivePartitions& m_partitions;
    CListCtrl m_faults;
    CListCtrl m_list;
    std::int64_t m_chosenStart = -1;
};
