/*
 * Presents a CListModel to a toolkit view as a table. Show receives a change and announces it
 * through the matching begin and end calls, updating the stored row and column counts between
 * them; text, headings and alignment are fetched from the source when the view asks. Changes must
 * be shown in the order they happened, since the counts are adjusted by differences until the next
 * reset reads them afresh.
 */
#include "ListModel.h"

#include <algorithm>

#include "QtText.h"
#include "platform/dialog/CListModel.h"
#include "platform/dialog/CommonControls.h"

void ListModel::Show(const CListModel* source, const ControlChange& change)
{
    using What = ControlChange::What;
    if (source == nullptr) {
        // The counts stay and no signal is sent; from here on texts and headings come back empty.
        m_source = nullptr;
        return;
    }
    switch (change.what) {
    case What::RowsInserted:
        beginInsertRows(QModelIndex(), change.first, change.last);
        // Both ends are inclusive: inserting rows 3 to 5 adds 3.
        m_rows += change.last - change.first + 1;
        endInsertRows();
        break;
    case What::RowsRemoved:
        beginRemoveRows(QModelIndex(), change.first, change.last);
        m_rows -= change.last - change.first + 1;
        endRemoveRows();
        break;
    case What::ColumnInserted:
        beginInsertColumns(QModelIndex(), change.first, change.first);
        ++m_columns;
        endInsertColumns();
        break;
    case What::Cells: Refresh(change.first, change.last, change.column); break;
    case What::RowsReset:
    case What::All:
        beginResetModel();
        // The source is taken only in a reset; the other changes leave it alone.
        m_source = source;
        m_rows = source->RowCount();
        m_columns = source->ColumnCount();
        endResetModel();
        break;
    default: break;
    }
}

void ListModel::Refresh(int first, int last, int column)
{
    // With 10 rows, a refresh of 8 to 20 covers 8 to 9, and a range wholly outside is ignored.
    const int from = std::max(first, 0);
    const int to = std::min(last, m_rows - 1);
    if (from > to || m_columns == 0)
        return;
    // A negative column means the full width; one past the end becomes the last column.
    const int left = column >= 0 ? std::min(column, m_columns - 1) : 0;
    const int right = column >= 0 ? left : m_columns - 1;
    emit dataChanged(index(from, left), index(to, right), {Qt::DisplayRole});
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, which has no rows below it.
    return parent.isValid() ? 0 : m_rows;
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

Qt::Alignment ListModel::AlignmentOf(int column) const
{
    // Checked against the source's own column count, which may differ from m_columns until a
    // change has been shown.
    if (m_source == nullptr || column < 0 || column >= m_source->ColumnCount())
        return Qt::AlignLeft | Qt::AlignVCenter;
    switch (m_source->ColumnAt(column).format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    // Only the text goes to the owner; the view asks for a cell's other
    // roles (font, colours, alignment) many times as it paints.
    switch (role) {
    case Qt::DisplayRole:
        return m_source != nullptr ? ToQString(m_source->Text(index.row(), index.column())) : QString();
    case Qt::TextAlignmentRole: return static_cast<int>(AlignmentOf(index.column()));
    default: return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || m_source == nullptr || section < 0 || section >= m_source->ColumnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return ToQString(m_source->ColumnAt(section).heading);
    case Qt::TextAlignmentRole: return static_cast<int>(AlignmentOf(section));
    default: return {};
    }
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}
