#include "core/ui/ActivationReturn.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

ActivationReturn::ActivationReturn(QWidget *window) : QObject(window), m_window(window)
{
    qApp->installEventFilter(this);
}

ActivationReturn::~ActivationReturn() = default;

bool ActivationReturn::eventFilter(QObject *watched, QEvent *event)
{
    // Looked at once the closing is over: a box and the dialog it answered
    // often close in one go, and the window system reports its own choice
    // of window meanwhile.
    if (event->type() == QEvent::Hide && !m_pending) {
        const auto *dialog = qobject_cast<const QDialog *>(watched);
        if (dialog && dialog->isWindow()) {
            m_pending = true;
            QTimer::singleShot(0, this, &ActivationReturn::returnActivation);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ActivationReturn::returnActivation()
{
    m_pending = false;
    if (!m_window->isVisible())
        return;
    const QWidget *active = QApplication::activeWindow();
    if (active && active->isVisible())
        return;
    QWidget *target = QApplication::activeModalWidget();
    if (!target || !target->isVisible())
        target = m_window;
    // Activation gives the focus to the control of the window that had it.
    target->activateWindow();
}
