#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "platform/dialog/WinTypes.h"

// The rows and columns of a list view. A stored list keeps each row's cell
// texts and the program's value; an owner-data list keeps only the number of
// rows and asks `ownerText` for a cell's text each time the view wants it,
// which is only for the rows it draws or a screen reader reads.
class ListModel final : public QAbstractTableModel {
public:
    using OwnerText = std::function<QString(int row, int column)>;

    ListModel(bool ownerData, OwnerText ownerText);

    bool OwnerData() const { return m_ownerData; }

    // The column's index; cells of stored rows move along with the columns.
    int InsertColumn(int column, const QString& heading, int format);

    // Stored rows; each false or -1 for an owner-data list or a row that is
    // not there.
    int InsertRow(int row, const QString& text, LPARAM data);
    bool SetText(int row, int column, const QString& text);
    bool SetRowData(int row, LPARAM data);
    LPARAM RowData(int row) const;

    // The text of a cell: the stored one, or the owner's.
    QString Text(int row, int column) const;
    // Forgets every row (an owner-data list has none afterwards either).
    void Clear();
    // The number of rows of an owner-data list: rows past the new end go,
    // new ones are added at the end, so the others keep their selection.
    bool SetRowCount(int count);
    // The rows from `first` to `last` are drawn afresh.
    void Refresh(int first, int last);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Column {
        QString heading;
        int format = 0;
    };
    struct Row {
        std::vector<QString> cells;
        LPARAM data = 0;
    };

    bool HasRow(int row) const { return row >= 0 && row < rowCount(); }
    Qt::Alignment AlignmentOf(int column) const;

    bool m_ownerData;
    OwnerText m_ownerText;
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    int m_ownerRows = 0;
};
