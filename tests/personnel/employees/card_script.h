#pragma once

#include <QDialog>
#include <QList>
#include <QTest>

#include <functional>

// The dialogs a test expects a screen to show, in order: each showing runs
// the next step, which works the dialog and closes it; the dialog's result is
// what the screen sees.
struct DialogScript
{
    using Step = std::function<void(QDialog &)>;

    QList<Step> steps;
    QStringList shown; // objectNames, in the order shown

    void then(Step step) { steps << std::move(step); }

    std::function<int(QDialog &)> runner()
    {
        return [this](QDialog &dialog) {
            shown << dialog.objectName();
            if (steps.isEmpty()) {
                QTest::qFail(qPrintable(QStringLiteral("unexpected dialog ") + dialog.objectName()), __FILE__,
                             __LINE__);
                return int(QDialog::Rejected);
            }
            const Step step = steps.takeFirst();
            step(dialog);
            return dialog.result();
        };
    }
};

template <class T> T &as(QDialog &dialog)
{
    T *typed = qobject_cast<T *>(&dialog);
    if (!typed)
        qFatal("unexpected dialog %s", qPrintable(dialog.objectName()));
    return *typed;
}
