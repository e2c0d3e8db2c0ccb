#pragma once
// The application's default error handler: every command handler runs inside
// Guarded(), which catches the program's errors, shows their text in an error
// box and leaves the window as the handler left it. An error raised at a cell
// (CellError, grid/cellerror.h) of a grid of the window first makes that cell
// the grid's current cell, scrolled into view.
#include <functional>

class QWidget;

// Runs handler with cleared floating-point fault flags; returns false when it
// ended with an error (already shown).
bool Guarded(QWidget* parent, const std::function<void()>& handler);

// Connects a Qt signal to a guarded member handler:
//   GuardedConnect(button, &QToolButton::clicked, this, &TFormGSZS::ToolButton6Click);
template <typename Sender, typename Signal, typename Receiver, typename Slot>
void GuardedConnect(Sender* sender, Signal signal, Receiver* receiver, Slot slot);

#include <QObject>
#include <QWidget>

template <typename Sender, typename Signal, typename Receiver, typename Slot>
void GuardedConnect(Sender* sender, Signal signal, Receiver* receiver, Slot slot) {
    QObject::connect(sender, signal, receiver,
                     [receiver, slot]() { Guarded(receiver, [&]() { (receiver->*slot)(); }); });
}
