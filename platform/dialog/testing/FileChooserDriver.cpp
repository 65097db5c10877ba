/*
 * Answers Qt file choosers while the program runs, so that a test can get through code that waits
 * in a modal one. A timer looks for an active modal chooser, notes its settings and then accepts
 * or cancels it, taking the answers in the order given. Timer, answers and notes share one state,
 * which goes with the object, so the object must live as long as choosers are to be answered.
 */
#include "FileChooserDriver.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace windowdriver {

struct FileChooserAnswers::State {
    QTimer timer;
    std::vector<std::string> answers;
    std::size_t next = 0;
    // The chooser answered last, which may still show while it closes.
    QPointer<QFileDialog> answered;
    std::vector<FileChooserSeen> seen;
};

namespace {

FileChooserSeen Read(QFileDialog& chooser)
{
    FileChooserSeen seen;
    seen.title = chooser.windowTitle().toStdString();
    seen.toolkitsOwn = chooser.testOption(QFileDialog::DontUseNativeDialog);
    seen.asksBeforeOverwriting = !chooser.testOption(QFileDialog::DontConfirmOverwrite);
    seen.savesAFile = chooser.acceptMode() == QFileDialog::AcceptSave;
    seen.foldersOnly = chooser.fileMode() == QFileDialog::Directory;
    seen.folder = QFile::encodeName(chooser.directory().absolutePath()).toStdString();
    // Found by its object name inside the dialog; without such a field offeredName is left unset.
    if (auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        seen.offeredName = QFile::encodeName(name->text()).toStdString();
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&chooser))
        seen.accessibleRole = face->role() == QAccessible::Dialog ? "dialog" : "other";
    return seen;
}

void Answer(QFileDialog& chooser, const std::string& answer)
{
    if (answer.empty()) {
        QTest::keyClick(&chooser, Qt::Key_Escape);
        return;
    }
    auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (name == nullptr || buttons == nullptr) {
        QTest::keyClick(&chooser, Qt::Key_Escape);
        return;
    }
    // Set whole rather than typed: typing opens the field's completion
    // list, which would take the click meant for the button.
    name->setFocus();
    // Answers are paths in the file system's encoding, as Read reports them.
    name->setText(QFile::decodeName(QByteArray::fromStdString(answer)));
    QPushButton* accept = nullptr;
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            accept = qobject_cast<QPushButton*>(button);
    // A click on a disabled button does nothing and would leave the modal chooser waiting.
    if (accept == nullptr || !accept->isEnabled()) {
        QTest::keyClick(&chooser, Qt::Key_Escape);
        return;
    }
    QTest::mouseClick(accept, Qt::LeftButton);
}

}  // namespace

FileChooserAnswers::FileChooserAnswers(std::vector<std::string> answers) : m_state(std::make_shared<State>())
{
    m_state->answers = std::move(answers);
    // The state owns the timer, whose connection owns the lambda; a shared pointer captured there
    // would keep the state alive for good.
    std::weak_ptr<State> weak = m_state;
    m_state->timer.setInterval(10);
    QObject::connect(&m_state->timer, &QTimer::timeout, [weak] {
        auto state = weak.lock();
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!state || chooser == nullptr || !chooser->isVisible() || chooser == state->answered)
            return;
        // Set before answering, so that a tick while the chooser closes does not use up the next
        // answer on it.
        state->answered = chooser;
        state->seen.push_back(Read(*chooser));
        // Choosers beyond the list are cancelled: with one answer, the second finds next at 1, not
        // below the size 1, and gets an empty string.
        const std::string answer = state->next < state->answers.size() ? state->answers[state->next] : std::string();
        ++state->next;
        Answer(*chooser, answer);
    });
    m_state->timer.start();
}

FileChooserAnswers::~FileChooserAnswers() = default;

const std::vector<FileChooserSeen>& FileChooserAnswers::Seen() const
{
    return m_state->seen;
}

}  // namespace windowdriver
