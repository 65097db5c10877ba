/*
 * Draws a cell model as a grid of coloured squares and turns mouse, key and size events into
 * control input. The view holds a const pointer to the model, set by Show, so it moves no cursor
 * itself: it reports the wish through the records, and a later Show repaints. CellRect and CellAt
 * are two directions of one grid calculation and must change together. Before the first Show there
 * is no model: only the background is drawn and no cell is hit.
 */
#include "PictureView.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "KeyInput.h"
#include "QtText.h"
#include "WindowRecord.h"
#include "platform/dialog/CPictureModel.h"

namespace {

QColor ColourOf(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

}  // namespace

PictureView::PictureView(WindowRecords& records, QWidget* parent) : QWidget(parent), m_records(records)
{
    // Without tracking, moves arrive only while a button is held, and hovering could not move the
    // cursor.
    setMouseTracking(true);
    // The toolkit no longer clears the widget first, so paintEvent has to cover all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::Report(const ControlInput& input)
{
    m_records.Report(this, input);
}

// The model is kept by address and read at each later event, so it must outlive its use here. A
// Value change renews the description alone and repaints nothing.
void PictureView::Show(const CPictureModel& model, const ControlChange& change)
{
    m_model = &model;
    if (change.what == ControlChange::What::Value || change.what == ControlChange::What::All)
        setAccessibleDescription(ToQString(model.Description()));
    if (change.what != ControlChange::What::Value)
        update();
}

// Whole cells only, but at least one each way: 100 pixels of width give 12 columns, 5 pixels still
// give 1.
void PictureView::Capacity(int& columns, int& rows) const
{
    columns = std::max(width() / kCellPixels, 1);
    rows = std::max(height() / kCellPixels, 1);
}

QRect PictureView::CellRect(int cell) const
{
    if (m_model == nullptr || !m_model->HasCell(cell))
        return {};
    const int columns = m_model->Columns();
    // The square is one pixel short of the cell's pitch, which leaves the gap. With 10 columns,
    // cell 25 is column 5 of row 2, so its 7 by 7 square starts at (40, 16).
    return QRect((cell % columns) * kCellPixels, (cell / columns) * kCellPixels, kCellPixels - 1, kCellPixels - 1);
}

int PictureView::CellAt(QPoint point) const
{
    // Division rounds towards zero, so x = -3 would otherwise count as column 0.
    if (m_model == nullptr || point.x() < 0 || point.y() < 0)
        return -1;
    const int column = point.x() / kCellPixels;
    const int row = point.y() / kCellPixels;
    // Without this test a point right of the grid would land in the next row: with 10 columns, x =
    // 85 is column 10, and cell 10 is the first of row 1.
    if (column >= m_model->Columns())
        return -1;
    const int cell = row * m_model->Columns() + column;
    return m_model->HasCell(cell) ? cell : -1;
}

void PictureView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (m_model == nullptr)
        return;
    const QColor markColour = palette().color(QPalette::Text);
    for (int cell = 0; cell < m_model->CellCount(); ++cell) {
        const QRect square = CellRect(cell);
        painter.fillRect(square, ColourOf(m_model->StyleOf(m_model->Value(cell)).colour));
        const std::uint8_t marks = m_model->Marks(cell);
        if ((marks & kPictureMarkChain) != 0)
            painter.fillRect(square.adjusted(2, 2, -2, -2), markColour);
        if ((marks & kPictureMarkFinding) != 0) {
            painter.setPen(markColour);
            painter.drawLine(square.topLeft(), square.bottomRight());
            painter.drawLine(square.topRight(), square.bottomLeft());
        }
        if ((marks & kPictureMarkPage) != 0) {
            painter.setPen(markColour);
            // A one-pixel outline covers one pixel more than its rectangle each way, so the
            // rectangle shrinks by one to stay inside the square.
            painter.drawRect(square.adjusted(0, 0, -1, -1));
        }
    }
    // Drawn after all cells, since the frame reaches outside its square and a neighbour painted
    // later would cover part of it.
    if (hasFocus() && m_model->HasCell(m_model->Cursor())) {
        QPen pen(palette().color(QPalette::Highlight));
        pen.setWidth(2);
        painter.setPen(pen);
        painter.drawRect(CellRect(m_model->Cursor()).adjusted(-1, -1, 1, 1));
    }
}

void PictureView::mouseMoveEvent(QMouseEvent* event)
{
    const int cell = CellAt(event->position().toPoint());
    if (cell >= 0 && m_model != nullptr && cell != m_model->Cursor())
        Report({ControlInput::What::PictureCursor, cell});
}

void PictureView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const int cell = CellAt(event->position().toPoint());
    if (cell >= 0)
        Report({ControlInput::What::PictureActivated, cell});
}

void PictureView::keyPressEvent(QKeyEvent* event)
{
    if (m_model == nullptr)
        return QWidget::keyPressEvent(event);
    // Enter is used up even when the cursor is on no cell; it does not go on to the parent.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_model->HasCell(m_model->Cursor()))
            Report({ControlInput::What::PictureActivated, m_model->Cursor()});
        return;
    }
    const int cell = m_model->CellAfterKey(VirtualKeyOf(event->key()));
    if (cell < 0)
        return QWidget::keyPressEvent(event);
    if (cell != m_model->Cursor())
        Report({ControlInput::What::PictureCursor, cell});
}

void PictureView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    int columns = 0;
    int rows = 0;
    Capacity(columns, rows);
    if (columns == m_shownColumns && rows == m_shownRows)
        return;
    // Capacity gives at least 1, so 0 columns can only mean that no size was seen yet.
    const bool told = m_shownColumns != 0;
    m_shownColumns = columns;
    m_shownRows = rows;
    // The first size is the template's, which the owner asks for itself.
    if (told)
        Report({ControlInput::What::PictureResized});
}

void PictureView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The cursor's frame is drawn only with the focus, so gaining or losing it needs a repaint.
    update();
}

void PictureView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
