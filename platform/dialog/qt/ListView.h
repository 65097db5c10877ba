#pragma once

#include <QTableView>

#include "ListModel.h"
#include "platform/dialog/ControlChange.h"

class CListModel;
class WindowRecords;

// The window system's list view in report view, on a table view over a
// model of our own: whole rows selected one at a time (or several, with
// Ctrl and Shift, when the dialog builder made it so), no grid, no row
// headings, clickable column headings; a text wider than its column is cut
// in the middle. The keys move the selection as the
// window system's list does (Home and End to the first and last row, PageUp
// and PageDown first to the edge of the page, then a page further; Left and
// Right scroll sideways); Tab leaves it. Enter and a double click open the
// selected row. The rows, texts and selection are the dialog manager's
// list model, which the view shows; what the user does goes up as control
// input: a clicked heading, an opened row, a selection or focus that moved.
class ListView final : public QTableView {
public:
    ListView(WindowRecords& records, QWidget* parent);
    ~ListView() override;

    // Shows a change of the list's model.
    void Show(const CListModel& list, const ControlChange& change);

    // What the view draws, as the window system's list answers it: a row
    // brought into view (false for no row), the first row shown, a
    // column's width in pixels (0 for no column; a width below 0 is
    // refused).
    bool EnsureRowVisible(int row, bool partly);
    int TopRow() const;
    int ColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);

    // The selected row (the first of several), or -1.
    int SelectedRow() const;
    // Whether the view takes several rows at once.
    bool Several() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    // The rows the view shows, partly shown ones included: first and last,
    // or -1 and -2 when it shows none.
    std::pair<int, int> ShownRows() const;
    // Rows wholly shown at once, at least one.
    int RowsPerPage() const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void changeEvent(QEvent* event) override;

private:
    void Report(const ControlInput& input);
    void ReportState();
    void Activate(int row);
    void ShowSelection(const CListModel& list);
    void ShowSeveral(const CListModel& list);
    // Draws rows `first` to `last` (-1: the last) again.
    void UpdateRows(int first, int last);
    void SizeColumn(const CListModel& list, int column);
    void FitRowHeight();
    void Settle() const;

    WindowRecords& m_records;
    ListModel m_model;
    // Set while the view goes: nothing is told to the dialog any more.
    bool m_closing = false;
    // Set while the view shows a change of the model, which it does not
    // report back.
    bool m_showing = false;
};
