#pragma once

#include <QEvent>
#include <QKeyEvent>

// Enter on either key (the main one or the keypad's), as the lists take it.
inline bool isEnterPress(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
