#pragma once

#include <QObject>

class QWidget;

// Gives a main window the keyboard back after the program's dialogs. When a
// dialog closes and leaves no window of the program active (a window
// manager may activate nothing when a box and the dialog under it close
// together, and offscreen nothing is activated at all), the modal dialog
// still up is activated, or else the main window, whose focus then goes
// back to the control that had it. A window the user turned to meanwhile
// keeps the activation.
class ActivationReturn : public QObject
{
    Q_OBJECT

public:
    // Watches every dialog of the program for as long as window lives.
    explicit ActivationReturn(QWidget *window);
    ~ActivationReturn() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void returnActivation();

    QWidget *m_window;
    bool m_pending = false;
};
