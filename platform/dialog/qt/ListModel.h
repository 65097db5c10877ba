#pragma once

#include <QAbstractTableModel>

#include "platform/dialog/ControlChange.h"

class CListModel;

// The toolkit's face of a list's model, which the dialog manager keeps: the
// texts, headings and alignments are read from it as the view draws them
// (an owner-data list's texts thus only for the rows drawn or read). The
// numbers of rows and columns are the view's own, brought up to the
// model's by each change shown (Show), so that the view hears of rows that
// go while it can still reach them.
class ListModel final : public QAbstractTableModel {
public:
    ListModel() = default;

    // Shows a change of `source`, which stays the list's for its life; null
    // when the view goes.
    void Show(const CListModel* source, const ControlChange& change);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void Refresh(int first, int last, int column);
    Qt::Alignment AlignmentOf(int column) const;

    const CListModel* m_source = nullptr;
    int m_rows = 0;
    int m_columns = 0;
};
