#pragma once

#include <QList>
#include <QPushButton>
#include <QString>

// The buttons of a screen that are named by their captions: each with its
// hint, never the default button, found again by its caption (tests and the
// screen itself look them up so).
class NamedButtons final
{
public:
    template <typename Owner, typename Slot>
    QPushButton *add(Owner *owner, const QString &text, const QString &hint, Slot action)
    {
        QPushButton *b = make(owner, text, hint);
        QObject::connect(b, &QPushButton::clicked, owner, action);
        return b;
    }
    // The button with this caption, or none.
    QPushButton *find(const QString &text) const;

private:
    QPushButton *make(QWidget *parent, const QString &text, const QString &hint);

    QList<QPushButton *> m_buttons;
};
