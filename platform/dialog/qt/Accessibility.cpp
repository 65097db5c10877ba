#include "Accessibility.h"

#include <QAccessibleWidget>
#include <QMessageBox>
#include <QProgressBar>

#include "DialogWindow.h"
#include "PictureView.h"

namespace {

class DialogAccessible final : public QAccessibleWidget {
public:
    explicit DialogAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Dialog) {}

    QString text(QAccessible::Text kind) const override
    {
        const auto* box = qobject_cast<const QMessageBox*>(widget());
        switch (kind) {
        case QAccessible::Name:
            // A name set explicitly for accessibility wins over the window title.
            return widget()->accessibleName().isEmpty() ? widget()->windowTitle() : widget()->accessibleName();
        case QAccessible::Value:
        case QAccessible::Description:
            // A message box tells its message, as the toolkit's own does.
            if (box != nullptr)
                return box->text();
            break;
        case QAccessible::Help:
            if (box != nullptr)
                return box->informativeText();
            break;
        default:
            break;
        }
        return QAccessibleWidget::text(kind);
    }
};

// The window system's progress bar tells its position as a percentage of
// its range, though it shows no figure; the toolkit's tells the bare number
// when its figure is hidden.
class ProgressAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ProgressAccessible(QWidget* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType kind) override
    {
        // The value interface is a second base class, so the cast must adjust the pointer before
        // it becomes void*; returning plain this would point at the wrong base.
        if (kind == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(kind);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Value)
            return QAccessibleWidget::text(kind);
        // Taken in 64 bits, since the span of two ints can exceed an int. A range of 10 to 50 at
        // 20 gives 10 * 100 / 40 = 25%; an empty range reports 0% instead of dividing by zero.
        const qint64 span = qint64(Bar()->maximum()) - Bar()->minimum();
        const qint64 done = qint64(Bar()->value()) - Bar()->minimum();
        return QStringLiteral("%1%").arg(span > 0 ? done * 100 / span : 0);
    }

    QVariant currentValue() const override { return Bar()->value(); }
    void setCurrentValue(const QVariant& /*value*/) override {}  // the program alone moves it
    QVariant maximumValue() const override { return Bar()->maximum(); }
    QVariant minimumValue() const override { return Bar()->minimum(); }
    QVariant minimumStepSize() const override { return 0; }

private:
    // The unchecked cast holds because DialogFactory makes this interface just for the class name
    // QProgressBar.
    const QProgressBar* Bar() const { return static_cast<const QProgressBar*>(object()); }
};

QAccessibleInterface* DialogFactory(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (className == QLatin1String("QProgressBar"))
        return new ProgressAccessible(widget);
    // A picture is read by its name and the description of the cell under
    // its cursor.
    if (dynamic_cast<PictureView*>(widget) != nullptr)
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    const bool dialog = (className == QLatin1String("QWidget") && dynamic_cast<DialogWindow*>(widget) != nullptr) ||
                        className == QLatin1String("QMessageBox");
    return dialog ? new DialogAccessible(widget) : nullptr;
}

}  // namespace

void InstallDialogAccessibility()
{
    QAccessible::installFactory(&DialogFactory);
}
