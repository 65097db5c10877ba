#pragma once

#include <QWidget>

#include "platform/dialog/ControlChange.h"

class CPictureModel;
class WindowRecords;

// The framework's cell picture on the toolkit: squares of the cells'
// colours, row after row, a mark drawn over a marked cell (a frame for the
// page, a dot for a chain, a cross for a finding) and a focus frame round
// the cursor's cell. Hovering the mouse over a cell puts the cursor on it; a
// click or Enter opens it; the arrows, Home and End move the cursor as the
// model says. A resize that changes how many cells fit is told up, for the
// owner to lay its grid out again. The cursor's description is the widget's
// accessible description.
class PictureView final : public QWidget {
public:
    // Pixels a cell takes, its gap included.
    static constexpr int kCellPixels = 8;

    PictureView(WindowRecords& records, QWidget* parent);

    void Show(const CPictureModel& model, const ControlChange& change);
    void Capacity(int& columns, int& rows) const;
    // A cell's square in the widget, and the cell under a point (-1: none).
    QRect CellRect(int cell) const;
    int CellAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Report(const ControlInput& input);

    WindowRecords& m_records;
    const CPictureModel* m_model = nullptr;
    int m_shownColumns = 0;
    int m_shownRows = 0;
};
