#include "Accessibility.h"

#include <QAccessibleWidget>
#include <QMessageBox>

#include "DialogWindow.h"

namespace {

class DialogAccessible final : public QAccessibleWidget {
public:
    explicit DialogAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Dialog) {}

    QString text(QAccessible::Text kind) const override
    {
        const auto* box = qobject_cast<const QMessageBox*>(widget());
        switch (kind) {
        case QAccessible::Name:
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

QAccessibleInterface* DialogFactory(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    const bool dialog = (className == QLatin1String("QWidget") && dynamic_cast<DialogWindow*>(widget) != nullptr) ||
                        className == QLatin1String("QMessageBox");
    return dialog ? new DialogAccessible(widget) : nullptr;
}

}  // namespace

void InstallDialogAccessibility()
{
    QAccessible::installFactory(&DialogFactory);
}
