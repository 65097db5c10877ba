#include "ListView.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <array>
#include <cstring>

#include "QtText.h"
#include "WindowRecord.h"

namespace {

// Room for a cell's text from the owner: a file name of 255 characters in
// code page 932 and its terminator, with some to spare.
constexpr int kCellTextBytes = 1024;

int IntOf(WPARAM value)
{
    return static_cast<int>(static_cast<std::intptr_t>(value));
}

QString TextOf(const char* text)
{
    return text != nullptr ? ToQString(text) : QString();
}

}  // namespace

ListView::ListView(WindowRecords& records, bool ownerData, QWidget* parent)
    : QTableView(parent), m_records(records),
      m_model(ownerData, [this](int row, int column) { return AskOwner(row, column); })
{
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Every row has the font's height, so the view never measures rows it
    // does not draw (an owner-data list would be asked for all of them).
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FitRowHeight();
    QHeaderView* headings = horizontalHeader();
    headings->setSectionsClickable(true);
    headings->setHighlightSections(false);
    headings->setSortIndicatorShown(false);
    headings->setStretchLastSection(false);
    headings->setSectionResizeMode(QHeaderView::Interactive);
    headings->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(headings, &QHeaderView::sectionClicked, this, [this](int column) {
        NMLISTVIEW info;
        info.hdr.code = LVN_COLUMNCLICK;
        info.iItem = -1;
        info.iSubItem = column;
        if (!m_closing)
            m_records.NotifyParent(this, info.hdr);
    });
    // Only a double click opens a row, whatever the desktop's single-click
    // setting: a single click selects, as in the window system's list.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Activate(index.row());
    });
}

ListView::~ListView()
{
    m_closing = true;
    // The model is a member and goes before the view: the view lets go of
    // it first.
    setModel(nullptr);
}

QString ListView::AskOwner(int row, int column) const
{
    if (m_closing)
        return {};
    std::array<char, kCellTextBytes> buffer{};
    NMLVDISPINFO info;
    info.hdr.code = LVN_GETDISPINFO;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = column;
    info.item.pszText = buffer.data();
    info.item.cchTextMax = kCellTextBytes;
    m_records.NotifyParent(const_cast<ListView*>(this), info.hdr);
    // The owner copied the text into the buffer, or pointed at its own.
    const char* text = info.item.pszText;
    if (text == nullptr)
        return {};
    if (text == buffer.data())
        return ToQString(CString(text, strnlen(text, buffer.size())));
    return ToQString(text);
}

void ListView::Activate(int row)
{
    if (m_closing || row < 0 || row >= m_model.rowCount())
        return;
    NMITEMACTIVATE info;
    info.hdr.code = LVN_ITEMACTIVATE;
    info.iItem = row;
    info.uNewState = LVIS_SELECTED | LVIS_FOCUSED;
    m_records.NotifyParent(this, info.hdr);
}

void ListView::NotifyStateChange(int row, UINT newState, UINT oldState)
{
    NMLISTVIEW info;
    info.hdr.code = LVN_ITEMCHANGED;
    info.iItem = row;
    info.uNewState = newState;
    info.uOldState = oldState;
    info.uChanged = LVIF_STATE;
    info.lParam = m_model.RowData(row);
    m_records.NotifyParent(this, info.hdr);
}

void ListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (m_closing)
        return;
    // One notification per row: first the row that lost the selection,
    // then the one that has it.
    for (const QItemSelectionRange& range : deselected) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            NotifyStateChange(row, 0, LVIS_SELECTED);
    }
    for (const QItemSelectionRange& range : selected) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            NotifyStateChange(row, LVIS_SELECTED, 0);
    }
}

void ListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // The toolkit's view would move the selection to a neighbour of a
    // selected row that goes; the window system's list selects nothing.
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() >= start && current.row() <= end)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

int ListView::SelectedRow() const
{
    const QModelIndexList rows = selectionModel() != nullptr ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListView::Settle() const
{
    // The view lays its rows out later, and shows or hides its scroll bars
    // later still; the window system's list answers at once, and a program
    // asks right after filling it.
    auto* self = const_cast<ListView*>(this);
    self->executeDelayedItemsLayout();
    QCoreApplication::sendPostedEvents(self, QEvent::MetaCall);
}

int ListView::TopRow() const
{
    Settle();
    const int row = rowAt(0);
    return row >= 0 ? row : 0;
}

int ListView::RowsPerPage() const
{
    Settle();
    const int height = verticalHeader()->defaultSectionSize();
    return height > 0 ? std::max(1, viewport()->height() / height) : 1;
}

std::pair<int, int> ListView::ShownRows() const
{
    Settle();
    const int first = rowAt(0);
    if (first < 0)
        return {-1, -2};
    const int last = rowAt(viewport()->height() - 1);
    return {first, last >= 0 ? last : m_model.rowCount() - 1};
}

void ListView::FitRowHeight()
{
    const int height = fontMetrics().height() + 5;
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
}

void ListView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitRowHeight();
}

void ListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // Only up and down: a row brought into view keeps the columns the user
    // scrolled to.
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(sideways);
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !event->modifiers().testFlag(Qt::AltModifier)) {
        Activate(SelectedRow());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex ListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const int rows = m_model.rowCount();
    const QModelIndex current = currentIndex();
    if (rows == 0 || m_model.columnCount() == 0)
        return QTableView::moveCursor(action, modifiers);
    const int row = current.isValid() ? current.row() : -1;
    const int column = current.isValid() ? current.column() : 0;
    const int page = RowsPerPage();
    const int top = TopRow();
    switch (action) {
    case MoveHome: return m_model.index(0, column);
    case MoveEnd: return m_model.index(rows - 1, column);
    case MovePageDown: {
        // First to the last row wholly shown, then a page further.
        const int bottom = std::min(top + page - 1, rows - 1);
        const int target = row < bottom ? bottom : std::min(row + page - 1, rows - 1);
        return m_model.index(std::max(target, 0), column);
    }
    case MovePageUp: {
        const int target = row > top ? top : std::max(row - (page - 1), 0);
        return m_model.index(target, column);
    }
    case MoveLeft:
    case MoveRight: {
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() + (action == MoveLeft ? -bar->singleStep() : bar->singleStep()));
        return current;
    }
    default: return QTableView::moveCursor(action, modifiers);
    }
}

LRESULT ListView::InsertColumn(int column, const LVCOLUMN& description)
{
    const QString heading = (description.mask & LVCF_TEXT) != 0 ? TextOf(description.pszText) : QString();
    const int format = (description.mask & LVCF_FMT) != 0 ? description.fmt : LVCFMT_LEFT;
    const int at = m_model.InsertColumn(column, heading, format);
    int width = description.cx;
    if ((description.mask & LVCF_WIDTH) == 0 || width < 0) {
        constexpr int kHeadingPadding = 16;
        width = horizontalHeader()->fontMetrics().horizontalAdvance(heading) + kHeadingPadding;
    }
    horizontalHeader()->resizeSection(at, width);
    return at;
}

LRESULT ListView::NextItem(int start, int flags) const
{
    const int rows = m_model.rowCount();
    const int selected = SelectedRow();
    const int focused = currentIndex().isValid() ? currentIndex().row() : -1;
    const int first = std::max(start + 1, 0);
    if ((flags & (LVNI_SELECTED | LVNI_FOCUSED)) == 0)
        return first < rows ? first : -1;
    // With one row selected at most, the candidates are that row and the
    // focused one.
    for (const int row : {std::min(selected, focused), std::max(selected, focused)}) {
        if (row < first)
            continue;
        const bool matches = ((flags & LVNI_SELECTED) == 0 || row == selected) &&
                             ((flags & LVNI_FOCUSED) == 0 || row == focused);
        if (matches)
            return row;
    }
    return -1;
}

LRESULT ListView::SetItemState(int row, UINT state, UINT mask)
{
    const int rows = m_model.rowCount();
    if (row < -1 || row >= rows)
        return FALSE;
    QItemSelectionModel* selection = selectionModel();
    if ((mask & LVIS_FOCUSED) != 0 && row >= 0) {
        if ((state & LVIS_FOCUSED) != 0)
            selection->setCurrentIndex(m_model.index(row, 0), QItemSelectionModel::NoUpdate);
        else if (currentIndex().row() == row)
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    if ((mask & LVIS_SELECTED) != 0) {
        if (row < 0) {
            // One row at a time: only clearing applies to every row.
            if ((state & LVIS_SELECTED) == 0)
                selection->clearSelection();
        } else {
            const auto command = (state & LVIS_SELECTED) != 0 ? QItemSelectionModel::ClearAndSelect
                                                              : QItemSelectionModel::Deselect;
            selection->select(m_model.index(row, 0), command | QItemSelectionModel::Rows);
        }
    }
    return TRUE;
}

LRESULT ListView::EnsureRowVisible(int row, bool partialOK)
{
    if (row < 0 || row >= m_model.rowCount() || m_model.columnCount() == 0)
        return FALSE;
    Settle();
    const QRect shown = visualRect(m_model.index(row, 0));
    const QRect view = viewport()->rect();
    const bool wholly = shown.top() >= 0 && shown.bottom() <= view.bottom();
    const bool partly = shown.bottom() >= 0 && shown.top() <= view.bottom();
    if (!(wholly || (partialOK && partly)))
        scrollTo(m_model.index(row, 0), EnsureVisible);
    return TRUE;
}

LRESULT ListView::CopyCellText(int row, LVITEM& cell) const
{
    if (cell.pszText == nullptr || cell.cchTextMax <= 0)
        return 0;
    const CString text = ToCString(m_model.Text(row, cell.iSubItem));
    const auto length = std::min(static_cast<std::size_t>(text.GetLength()), static_cast<std::size_t>(cell.cchTextMax) - 1);
    std::memcpy(cell.pszText, text.GetString(), length);
    cell.pszText[length] = '\0';
    return static_cast<LRESULT>(length);
}

LRESULT ListView::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* item = reinterpret_cast<LVITEM*>(lParam);
    switch (message) {
    case LVM_GETITEMCOUNT: return m_model.rowCount();
    case LVM_GETITEM:
        if (item == nullptr || !(item->iItem >= 0 && item->iItem < m_model.rowCount()))
            return FALSE;
        if ((item->mask & LVIF_PARAM) != 0)
            item->lParam = m_model.RowData(item->iItem);
        return TRUE;
    case LVM_SETITEM: {
        if (item == nullptr)
            return FALSE;
        bool done = true;
        if ((item->mask & LVIF_TEXT) != 0)
            done = m_model.SetText(item->iItem, item->iSubItem, TextOf(item->pszText));
        if ((item->mask & LVIF_PARAM) != 0)
            done = done && m_model.SetRowData(item->iItem, item->lParam);
        return done ? TRUE : FALSE;
    }
    case LVM_INSERTITEM:
        if (item == nullptr)
            return -1;
        return m_model.InsertRow(item->iItem, (item->mask & LVIF_TEXT) != 0 ? TextOf(item->pszText) : QString(),
                                 (item->mask & LVIF_PARAM) != 0 ? item->lParam : 0);
    case LVM_DELETEALLITEMS: m_model.Clear(); return TRUE;
    case LVM_GETNEXTITEM: return NextItem(IntOf(wParam), static_cast<int>(lParam));
    case LVM_ENSUREVISIBLE: return EnsureRowVisible(IntOf(wParam), lParam != 0);
    case LVM_REDRAWITEMS:
        m_model.Refresh(IntOf(wParam), static_cast<int>(lParam));
        viewport()->update();
        return TRUE;
    case LVM_INSERTCOLUMN: {
        const auto* column = reinterpret_cast<const LVCOLUMN*>(lParam);
        return column != nullptr ? InsertColumn(IntOf(wParam), *column) : -1;
    }
    case LVM_GETCOLUMNWIDTH: {
        const int column = IntOf(wParam);
        return column >= 0 && column < m_model.columnCount() ? horizontalHeader()->sectionSize(column) : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
        const int column = IntOf(wParam);
        if (column < 0 || column >= m_model.columnCount() || lParam < 0)
            return FALSE;
        horizontalHeader()->resizeSection(column, static_cast<int>(lParam));
        return TRUE;
    }
    case LVM_GETTOPINDEX: return TopRow();
    case LVM_GETCOUNTPERPAGE: return RowsPerPage();
    case LVM_SETITEMSTATE:
        return item != nullptr ? SetItemState(IntOf(wParam), item->state, item->stateMask) : FALSE;
    case LVM_GETITEMSTATE: {
        const int row = IntOf(wParam);
        UINT state = 0;
        if (row >= 0 && row == SelectedRow())
            state |= LVIS_SELECTED;
        if (row >= 0 && currentIndex().isValid() && currentIndex().row() == row)
            state |= LVIS_FOCUSED;
        return static_cast<LRESULT>(state & static_cast<UINT>(lParam));
    }
    case LVM_GETITEMTEXT: return item != nullptr ? CopyCellText(IntOf(wParam), *item) : 0;
    case LVM_SETITEMTEXT:
        return item != nullptr && m_model.SetText(IntOf(wParam), item->iSubItem, TextOf(item->pszText)) ? TRUE : FALSE;
    case LVM_SETITEMCOUNT: return m_model.SetRowCount(IntOf(wParam)) ? TRUE : FALSE;
    default: return 0;
    }
}
