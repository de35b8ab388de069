/*
 * Creates caption-named buttons and remembers each one so find can return it later.
 */
#include "widgets/named_buttons.h"

QPushButton *NamedButtons::make(QWidget *parent, const QString &text, const QString &hint)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(text);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    m_buttons << b;
    return b;
}

QPushButton *NamedButtons::find(const QString &text) const
{
    // A linear scan: the first button added with that caption wins.
    for (QPushButton *b : m_buttons) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}
