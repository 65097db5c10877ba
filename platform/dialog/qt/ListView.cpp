#include "ListView.h"

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include "QtText.h"
#include "WindowRecord.h"
#include "platform/dialog/CListModel.h"
#include "platform/dialog/CommonControls.h"

ListView::ListView(WindowRecords& records, QWidget* parent) : QTableView(parent), m_records(records)
{
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    // A text wider than its column keeps both ends, so that the name at the
    // end of a deep path stays in view.
    setTextElideMode(Qt::ElideMiddle);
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

    connect(headings, &QHeaderView::sectionClicked, this,
            [this](int column) { Report({ControlInput::What::ColumnClicked, column}); });
    // Only a double click opens a row, whatever the desktop's single-click
    // setting: a single click selects, as in the window system's list.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Activate(index.row());
    });
}

ListView::~ListView()
{
    // Set first, because letting go of the model below can change the selection, and that must not
    // be reported as the user's doing.
    m_closing = true;
    // Nothing is read from the list's model any more, which goes with the
    // dialog's records. The toolkit's model is a member and goes before the
    // view: the view lets go of it first.
    m_model.Show(nullptr, {});
    setModel(nullptr);
}

// Changes the program makes reach the toolkit's selection too; dropping reports during Show keeps
// them from coming back as user input.
void ListView::Report(const ControlInput& input)
{
    if (!m_closing && !m_showing)
        m_records.Report(this, input);
}

// Sends the selected and the focused row together, with -1 for none. It is a full snapshot, so
// when one click changes both and causes two reports, the later one holds the final state.
void ListView::ReportState()
{
    Report({ControlInput::What::ListState, SelectedRow(), currentIndex().isValid() ? currentIndex().row() : -1});
}

// Rows out of range are dropped, among them the -1 that SelectedRow gives when Enter is pressed
// with nothing selected.
void ListView::Activate(int row)
{
    if (row >= 0 && row < m_model.rowCount())
        Report({ControlInput::What::ListActivated, row});
}

void ListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (!Several()) {
        ReportState();
        return;
    }
    // Only the rows that changed: a Shift+click over thousands of rows of
    // an owner-data list is told as the ranges it made.
    for (const QItemSelectionRange& range : deselected)
        Report({ControlInput::What::ListRowsUnselected, range.top(), -1, range.bottom()});
    for (const QItemSelectionRange& range : selected)
        Report({ControlInput::What::ListRowsSelected, range.top(), -1, range.bottom()});
}

void ListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (Several())
        Report({ControlInput::What::ListFocus, current.isValid() ? current.row() : -1});
    else
        ReportState();
}

void ListView::Show(const CListModel& list, const ControlChange& change)
{
    m_showing = true;
    m_model.Show(&list, change);
    if (change.what == ControlChange::What::ColumnInserted)
        SizeColumn(list, change.first);
    if (change.what == ControlChange::What::Cells)
        UpdateRows(change.first, change.last);
    // The view's own selection follows the rows it keeps; the model's is
    // the one that counts.
    if (change.what != ControlChange::What::ColumnInserted && change.what != ControlChange::What::Cells)
        ShowSelection(list);
    m_showing = false;
}

void ListView::UpdateRows(int first, int last)
{
    // Only the band the rows cover: a list whose rows mostly stay as they
    // were (the structure window from one page to the next) is not drawn
    // whole again for the one that changed.
    const int from = std::max(first, 0);
    const int to = last < 0 ? m_model.rowCount() - 1 : std::min(last, m_model.rowCount() - 1);
    if (from > to)
        return;
    const QRect top = visualRect(m_model.index(from, 0));
    const QRect bottom = visualRect(m_model.index(to, 0));
    viewport()->update(QRect(0, top.top(), viewport()->width(), bottom.bottom() - top.top() + 1));
}

void ListView::ShowSelection(const CListModel& list)
{
    QItemSelectionModel* selection = selectionModel();
    const int focused = list.FocusedRow();
    if (focused >= 0 && focused < m_model.rowCount()) {
        if (currentIndex().row() != focused)
            selection->setCurrentIndex(m_model.index(focused, 0), QItemSelectionModel::NoUpdate);
    } else if (currentIndex().isValid()) {
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    if (Several()) {
        ShowSeveral(list);
        return;
    }
    const int selected = list.SelectedRow();
    if (selected >= 0 && selected < m_model.rowCount()) {
        if (SelectedRow() != selected)
            selection->select(m_model.index(selected, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else if (SelectedRow() >= 0) {
        selection->clearSelection();
    }
}

void ListView::ShowSeveral(const CListModel& list)
{
    QItemSelectionModel* selection = selectionModel();
    std::vector<int> shown;
    for (const QModelIndex& index : selection->selectedRows())
        shown.push_back(index.row());
    std::sort(shown.begin(), shown.end());
    std::vector<int> wanted;
    for (int row = list.NextItem(-1, LVNI_SELECTED); row >= 0 && row < m_model.rowCount();
         row = list.NextItem(row, LVNI_SELECTED))
        wanted.push_back(row);
    if (shown == wanted)
        return;
    // Runs of neighbouring rows as one range each, so that a whole list
    // selected is one range, not one per row.
    QItemSelection rows;
    const int lastColumn = std::max(m_model.columnCount() - 1, 0);
    for (std::size_t i = 0; i < wanted.size();) {
        std::size_t j = i;
        while (j + 1 < wanted.size() && wanted[j + 1] == wanted[j] + 1)
            ++j;
        rows.select(m_model.index(wanted[i], 0), m_model.index(wanted[j], lastColumn));
        i = j + 1;
    }
    selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListView::SizeColumn(const CListModel& list, int column)
{
    if (column < 0 || column >= list.ColumnCount())
        return;
    const CListModel::Column& description = list.ColumnAt(column);
    int width = description.width;
    // A negative width asks for a fit to the heading: one that is 60 pixels wide gives 60 + 16 =
    // 76.
    if (width < 0) {
        constexpr int kHeadingPadding = 16;
        width = horizontalHeader()->fontMetrics().horizontalAdvance(ToQString(description.heading)) + kHeadingPadding;
    }
    horizontalHeader()->resizeSection(column, width);
}

void ListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // The toolkit's view would move the selection to a neighbour of a
    // selected row that goes; the window system's list selects nothing.
    const QModelIndex current = currentIndex();
    // Done before the base class runs, which moves the current row only if it is among those
    // going. Removing rows 2 to 4 with the focus on 3 thus leaves no focus.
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
    // The first call does the pending row layout; the second delivers the queued calls waiting for
    // this view, and for no other object.
    self->executeDelayedItemsLayout();
    QCoreApplication::sendPostedEvents(self, QEvent::MetaCall);
}

int ListView::TopRow() const
{
    Settle();
    const int row = rowAt(0);
    // An empty list has no row at the top and answers 0.
    return row >= 0 ? row : 0;
}

int ListView::RowsPerPage() const
{
    Settle();
    const int height = verticalHeader()->defaultSectionSize();
    // Counts whole rows: a viewport of 205 pixels with rows of 20 gives 10. The minimum of 1 keeps
    // a page move from standing still in a very low view.
    return height > 0 ? std::max(1, viewport()->height() / height) : 1;
}

std::pair<int, int> ListView::ShownRows() const
{
    Settle();
    const int first = rowAt(0);
    if (first < 0)
        return {-1, -2};
    const int last = rowAt(viewport()->height() - 1);
    // Rows cut off at either edge count as shown. When the rows end above the bottom edge, rowAt
    // finds none there and the last row of the list is used.
    return {first, last >= 0 ? last : m_model.rowCount() - 1};
}

void ListView::FitRowHeight()
{
    const int height = fontMetrics().height() + 5;
    // The header holds the default size to its minimum, so the minimum is lowered first; otherwise
    // a small font could get taller rows than asked. A font height of 15 gives rows of 20.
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
    // Enter is accepted even when no row is selected, so it does not travel on to the parent.
    // Alt+Enter is left to the base class.
    if (enter && !event->modifiers().testFlag(Qt::AltModifier)) {
        Activate(SelectedRow());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Works out where a navigation key takes the focus. Home, End and the page keys follow
// CListModel::RowAfterKey, given the focused row (-1 for none), the row count, the top row and the
// page size; the column is kept.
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
    const auto moveTo = [&](CListModel::PageKey key) {
        return m_model.index(CListModel::RowAfterKey(key, row, rows, top, page), column);
    };
    switch (action) {
    case MoveHome: return moveTo(CListModel::PageKey::Home);
    case MoveEnd: return moveTo(CListModel::PageKey::End);
    case MovePageDown: return moveTo(CListModel::PageKey::PageDown);
    case MovePageUp: return moveTo(CListModel::PageKey::PageUp);
    case MoveLeft:
    case MoveRight: {
        QScrollBar* bar = horizontalScrollBar();
        // Left and Right scroll sideways by one step. Returning the current index leaves focus and
        // selection where they are.
        bar->setValue(bar->value() + (action == MoveLeft ? -bar->singleStep() : bar->singleStep()));
        return current;
    }
    default: return QTableView::moveCursor(action, modifiers);
    }
}

bool ListView::EnsureRowVisible(int row, bool partly)
{
    if (row < 0 || row >= m_model.rowCount() || m_model.columnCount() == 0)
        return false;
    Settle();
    const QRect shown = visualRect(m_model.index(row, 0));
    const QRect view = viewport()->rect();
    const bool wholly = shown.top() >= 0 && shown.bottom() <= view.bottom();
    const bool inPart = shown.bottom() >= 0 && shown.top() <= view.bottom();
    if (!(wholly || (partly && inPart)))
        scrollTo(m_model.index(row, 0), EnsureVisible);
    return true;
}

int ListView::ColumnWidth(int column) const
{
    return column >= 0 && column < m_model.columnCount() ? horizontalHeader()->sectionSize(column) : 0;
}

bool ListView::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_model.columnCount() || width < 0)
        return false;
    horizontalHeader()->resizeSection(column, width);
    return true;
}
