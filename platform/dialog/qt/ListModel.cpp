#include "ListModel.h"

#include <algorithm>

#include "platform/dialog/CommonControls.h"

ListModel::ListModel(bool ownerData, OwnerText ownerText)
    : m_ownerData(ownerData), m_ownerText(std::move(ownerText))
{
}

int ListModel::InsertColumn(int column, const QString& heading, int format)
{
    const int at = std::clamp(column, 0, columnCount());
    beginInsertColumns(QModelIndex(), at, at);
    m_columns.insert(m_columns.begin() + at, Column{heading, format});
    for (Row& row : m_rows) {
        if (static_cast<std::size_t>(at) < row.cells.size())
            row.cells.insert(row.cells.begin() + at, QString());
    }
    endInsertColumns();
    return at;
}

int ListModel::InsertRow(int row, const QString& text, LPARAM data)
{
    if (m_ownerData)
        return -1;
    const int at = std::clamp(row, 0, rowCount());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(m_rows.begin() + at, Row{{text}, data});
    endInsertRows();
    return at;
}

bool ListModel::SetText(int row, int column, const QString& text)
{
    if (m_ownerData || !HasRow(row) || column < 0 || column >= columnCount())
        return false;
    std::vector<QString>& cells = m_rows[static_cast<std::size_t>(row)].cells;
    if (static_cast<std::size_t>(column) >= cells.size())
        cells.resize(static_cast<std::size_t>(column) + 1);
    cells[static_cast<std::size_t>(column)] = text;
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
    return true;
}

bool ListModel::SetRowData(int row, LPARAM data)
{
    if (m_ownerData || !HasRow(row))
        return false;
    m_rows[static_cast<std::size_t>(row)].data = data;
    return true;
}

LPARAM ListModel::RowData(int row) const
{
    return !m_ownerData && HasRow(row) ? m_rows[static_cast<std::size_t>(row)].data : 0;
}

QString ListModel::Text(int row, int column) const
{
    if (!HasRow(row) || column < 0 || column >= columnCount())
        return {};
    if (m_ownerData)
        return m_ownerText ? m_ownerText(row, column) : QString();
    const std::vector<QString>& cells = m_rows[static_cast<std::size_t>(row)].cells;
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : QString();
}

void ListModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_ownerRows = 0;
    endResetModel();
}

bool ListModel::SetRowCount(int count)
{
    if (!m_ownerData)
        return false;
    const int wanted = std::max(count, 0);
    if (wanted < m_ownerRows) {
        beginRemoveRows(QModelIndex(), wanted, m_ownerRows - 1);
        m_ownerRows = wanted;
        endRemoveRows();
    } else if (wanted > m_ownerRows) {
        beginInsertRows(QModelIndex(), m_ownerRows, wanted - 1);
        m_ownerRows = wanted;
        endInsertRows();
    }
    // The rows that stay may hold other texts now.
    Refresh(0, m_ownerRows - 1);
    return true;
}

void ListModel::Refresh(int first, int last)
{
    const int from = std::max(first, 0);
    const int to = std::min(last, rowCount() - 1);
    if (from > to || columnCount() == 0)
        return;
    emit dataChanged(index(from, 0), index(to, columnCount() - 1), {Qt::DisplayRole});
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_ownerData ? m_ownerRows : static_cast<int>(m_rows.size());
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

Qt::Alignment ListModel::AlignmentOf(int column) const
{
    if (column < 0 || column >= columnCount())
        return Qt::AlignLeft | Qt::AlignVCenter;
    switch (m_columns[static_cast<std::size_t>(column)].format & LVCFMT_JUSTIFYMASK) {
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
    case Qt::DisplayRole: return Text(index.row(), index.column());
    case Qt::TextAlignmentRole: return static_cast<int>(AlignmentOf(index.column()));
    default: return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return m_columns[static_cast<std::size_t>(section)].heading;
    case Qt::TextAlignmentRole: return static_cast<int>(AlignmentOf(section));
    default: return {};
    }
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}
