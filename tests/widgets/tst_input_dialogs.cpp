/*
 * Drives the four input dialogs with Qt Test and checks what confirmed(), value, amount and date
 * hold after "Ok !", Enter, Escape or "Отмена". The number rows pin formatting to at most two
 * decimals, and they pin the refusal of a value over the maximum, a negative value or a third
 * decimal; each refusal keeps the dialog open with focus in the field. Factory rows run one test
 * body over all four dialog types. Each factory returns a heap dialog plus a closure that reads
 * the type's own field or flag, which QDialog lacks. Tests that check focus or keys show the
 * dialog through showActive first.
 */
#include "widgets/captioned_number_dialog.h"
#include "widgets/date_dialog.h"
#include "widgets/number_dialog.h"
#include "widgets/text_dialog.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

// Makes one dialog and tells how to read its confirmed flag.
using Factory = std::function<std::pair<QDialog *, std::function<bool()>>()>;
Q_DECLARE_METATYPE(Factory)

// The four input dialogs: what "Ok !", Enter and "Отмена" leave for the caller.
class TstInputDialogs : public QObject
{
    Q_OBJECT

private slots:
    void numberStartsAtOne();
    void numberText_data();
    void numberText();
    void maximumRefusal_data();
    void maximumRefusal();
    void maximumLabel_data();
    void maximumLabel();
    void secondNumberConfirmsOnEnter();
    void secondNumberRefusal_data();
    void secondNumberRefusal();
    void minusCannotBeTyped_data();
    void minusCannotBeTyped();
    void reopenedDialogFocusesField_data();
    void reopenedDialogFocusesField();
    void earliestDate_data();
    void earliestDate();
    void cancelClearsConfirmed_data();
    void cancelClearsConfirmed();
};

namespace {

// Returns the first child push button whose text equals the caption exactly, or nullptr when none
// does; the tests pass the result straight to mouseClick or setFocus, so captions here must match
// the dialogs' buttons character for character.
QPushButton *button(QWidget *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Shows the dialog for real, so that focus and the default button behave as for the user.
void showActive(QWidget *dialog)
{
    // activateWindow and the wait make sure the window is active before a test checks focus or
    // sends keys.
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
}

} // namespace

void TstInputDialogs::numberStartsAtOne()
{
    NumberDialog dialog;
    QCOMPARE(dialog.field()->text(), QStringLiteral("1"));
    QCOMPARE(dialog.value(), 1.0);
    QCOMPARE(dialog.maxLabel()->text(), QString());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ввод числа"));
}

void TstInputDialogs::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 12.0 << QStringLiteral("12");
    QTest::newRow("one decimal") << 2.5 << QStringLiteral("2.5");
    QTest::newRow("two decimals") << 0.05 << QStringLiteral("0.05");
    // Results show at most two decimals, rounded half up, with trailing zeros dropped: 2.345 gives
    // "2.35", 2.999 rounds to 3.00 and shows as "3", and -0.001 rounds to zero and loses its minus
    // sign.
    QTest::newRow("third decimal rounds half up") << 2.345 << QStringLiteral("2.35");
    QTest::newRow("rounds to whole") << 2.999 << QStringLiteral("3");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    QTest::newRow("negative") << -1.25 << QStringLiteral("-1.25");
    QTest::newRow("tiny negative is zero") << -0.001 << QStringLiteral("0");
}

void TstInputDialogs::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NumberDialog::numberText(value), text);
}

void TstInputDialogs::maximumRefusal_data()
{
    // A maximum of -1 stands for no maximum, as the "no maximum" rows use it; a comma is read as
    // the decimal point, so "5,5" is 5.5 and lies above 5.
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("below") << 5.0 << QStringLiteral("4") << true;
    QTest::newRow("equal") << 5.0 << QStringLiteral("5") << true;
    QTest::newRow("just above") << 5.0 << QStringLiteral("5.01") << false;
    QTest::newRow("comma decimal above") << 5.0 << QStringLiteral("5,5") << false;
    QTest::newRow("fractional balance") << 2.75 << QStringLiteral("2.75") << true;
    QTest::newRow("zero balance") << 0.0 << QStringLiteral("0.5") << false;
    QTest::newRow("no maximum") << -1.0 << QStringLiteral("1000000") << true;
    // In double arithmetic 0.7 - 0.4 is slightly below 0.3 and 0.1 + 0.2 slightly above it, so
    // these rows require a typed 0.3 to count as equal to both while 0.31 still counts as above.
    QTest::newRow("computed maximum equal") << 0.7 - 0.4 << QStringLiteral("0.3") << true;
    QTest::newRow("computed maximum above") << 0.7 - 0.4 << QStringLiteral("0.31") << false;
    QTest::newRow("sum of balances equal") << 0.1 + 0.2 << QStringLiteral("0,3") << true;
    // A third decimal is refused, never rounded away.
    QTest::newRow("third decimal under the maximum") << 2.75 << QStringLiteral("2.704") << false;
    QTest::newRow("third decimal without maximum") << -1.0 << QStringLiteral("1.555") << false;
    // Negative amounts, empty text and a lone point are refused whether or not a maximum is set,
    // while "0" passes.
    QTest::newRow("negative under a maximum") << 5.0 << QStringLiteral("-1") << false;
    QTest::newRow("negative without maximum") << -1.0 << QStringLiteral("-0.01") << false;
    QTest::newRow("zero") << -1.0 << QStringLiteral("0") << true;
    QTest::newRow("empty") << -1.0 << QString() << false;
    QTest::newRow("point alone") << -1.0 << QStringLiteral(".") << false;
}

void TstInputDialogs::maximumRefusal()
{
    QFETCH(double, maximum);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    NumberDialog dialog;
    dialog.setMaximum(maximum);
    showActive(&dialog);
    dialog.field()->setFocus();
    // The text is set directly rather than typed, so these rows reach the dialog even with a minus
    // sign, which typing would drop.
    dialog.field()->setText(typed);
    QTest::keyClick(dialog.field(), Qt::Key_Return);
    QCOMPARE(dialog.confirmed(), accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    // A refusal leaves the dialog visible, focus in the field and a refusal label shown with
    // non-empty text.
    if (!accepted) {
        QVERIFY(dialog.field()->hasFocus());
        QVERIFY(!dialog.refusalLabel()->isHidden());
        QVERIFY(!dialog.refusalLabel()->text().isEmpty());
        // The button refuses the same way as Enter.
        QTest::mouseClick(button(&dialog, QStringLiteral("Ok !")), Qt::LeftButton);
        QVERIFY(!dialog.confirmed());
        QVERIFY(dialog.isVisible());
        // A mouse click moves focus to the clicked button, so this check shows that refusing
        // through "Ok !" puts focus back into the field.
        QVERIFY(dialog.field()->hasFocus());
    }
}

void TstInputDialogs::maximumLabel_data()
{
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("label");
    QTest::newRow("whole") << 5.0 << QStringLiteral("max=5");
    QTest::newRow("fraction") << 12.5 << QStringLiteral("max=12.5");
    QTest::newRow("none") << -1.0 << QString();
}

void TstInputDialogs::maximumLabel()
{
    QFETCH(double, maximum);
    QFETCH(QString, label);
    NumberDialog dialog;
    // Setting a maximum of 3 first makes the "none" row prove that -1 clears an earlier label
    // rather than just leaving the initial empty one.
    dialog.setMaximum(3);
    dialog.setMaximum(maximum);
    QCOMPARE(dialog.maxLabel()->text(), label);
}

void TstInputDialogs::secondNumberConfirmsOnEnter()
{
    CaptionedNumberDialog dialog;
    dialog.setValue(0);
    showActive(&dialog);
    QVERIFY(dialog.field()->hasFocus());
    // The text is typed key by key and the comma is taken as the decimal point, giving 7.5 once
    // Return confirms and hides the dialog.
    QTest::keyClicks(dialog.field(), QStringLiteral("7,5"));
    QTest::keyClick(dialog.field(), Qt::Key_Return);
    QVERIFY(dialog.confirmed());
    QCOMPARE(dialog.value(), 7.5);
    QVERIFY(!dialog.isVisible());
}

void TstInputDialogs::secondNumberRefusal_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("whole") << QStringLiteral("12") << true;
    QTest::newRow("comma decimal") << QStringLiteral("0,25") << true;
    QTest::newRow("zero") << QStringLiteral("0") << true;
    QTest::newRow("negative") << QStringLiteral("-3") << false;
    QTest::newRow("empty") << QString() << false;
}

void TstInputDialogs::secondNumberRefusal()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    CaptionedNumberDialog dialog;
    showActive(&dialog);
    dialog.field()->setText(typed);
    QTest::keyClick(dialog.field(), Qt::Key_Return);
    QCOMPARE(dialog.confirmed(), accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    // Accepted text must yield the same amount that Money::parse gives for it, so "0,25" and "0"
    // are read the way Money reads them.
    if (accepted)
        QCOMPARE(dialog.amount(), Money::parse(typed));
    else
        QVERIFY(dialog.field()->hasFocus());
}

void TstInputDialogs::minusCannotBeTyped_data()
{
    QTest::addColumn<bool>("second");
    QTest::newRow("vvod_cislo") << false;
    QTest::newRow("CaptionedNumberDialog") << true;
}

void TstInputDialogs::minusCannotBeTyped()
{
    QFETCH(bool, second);
    NumberDialog first;
    CaptionedNumberDialog other;
    QLineEdit *field = second ? other.field() : first.field();
    field->clear();
    QTest::keyClicks(field, QStringLiteral("-2,5"));
    QCOMPARE(field->text(), QStringLiteral("2,5"));
}

void TstInputDialogs::reopenedDialogFocusesField_data()
{
    // Each Factory builds its dialog on the heap and captures the raw pointer in the closure; the
    // test body then owns the dialog for as long as the closure is called.
    QTest::addColumn<Factory>("make");
    QTest::newRow("vvod_cislo") << Factory([] {
        auto *d = new NumberDialog;
        return std::make_pair<QDialog *, std::function<bool()>>(d, [d] { return d->field()->hasFocus(); });
    });
    QTest::newRow("CaptionedNumberDialog") << Factory([] {
        auto *d = new CaptionedNumberDialog;
        return std::make_pair<QDialog *, std::function<bool()>>(d, [d] { return d->field()->hasFocus(); });
    });
    QTest::newRow("TextDialog") << Factory([] {
        auto *d = new TextDialog;
        return std::make_pair<QDialog *, std::function<bool()>>(d, [d] { return d->field()->hasFocus(); });
    });
    QTest::newRow("DateDialog") << Factory([] {
        auto *d = new DateDialog;
        return std::make_pair<QDialog *, std::function<bool()>>(d, [d] { return d->field()->hasFocus(); });
    });
}

void TstInputDialogs::reopenedDialogFocusesField()
{
    QFETCH(Factory, make);
    auto [raw, fieldHasFocus] = make();
    // The unique_ptr owns the dialog, so it is deleted at the end of the row even when a failed
    // check returns early.
    const std::unique_ptr<QDialog> dialog(raw);
    showActive(dialog.get());
    QVERIFY(fieldHasFocus());
    // The user leaves the field for a button, then gives up.
    button(dialog.get(), QStringLiteral("Отмена"))->setFocus();
    QVERIFY(!fieldHasFocus());
    dialog->reject();
    // Focus was on "Отмена" when the dialog closed, so this check shows that showing again moves
    // focus to the field instead of keeping it on the button.
    showActive(dialog.get());
    QVERIFY(fieldHasFocus());
}

void TstInputDialogs::earliestDate_data()
{
    // 1910-01-01 is the earliest date "Ok !" accepts: the day before and anything earlier are
    // refused, and the current date passes.
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("day before") << QDate(1909, 12, 31) << false;
    QTest::newRow("first day") << QDate(1910, 1, 1) << true;
    QTest::newRow("long before") << QDate(1900, 1, 1) << false;
    QTest::newRow("today") << QDate::currentDate() << true;
}

void TstInputDialogs::earliestDate()
{
    QFETCH(QDate, date);
    QFETCH(bool, accepted);
    DateDialog dialog;
    showActive(&dialog);
    dialog.setDate(date);
    // setDate keeps even a date that will be refused; the check happens only when "Ok !" is
    // pressed.
    QCOMPARE(dialog.date(), date);
    QTest::mouseClick(button(&dialog, QStringLiteral("Ok !")), Qt::LeftButton);
    QCOMPARE(dialog.confirmed(), accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    if (!accepted)
        QVERIFY(dialog.field()->hasFocus());
}

void TstInputDialogs::cancelClearsConfirmed_data()
{
    QTest::addColumn<Factory>("make");
    QTest::newRow("vvod_cislo") << Factory([] {
        auto *d = new NumberDialog;
        return std::make_pair<QDialog *, std::function<bool()>>(d, [d] { return d->confirmed(); });
    });
    QTest::newRow("CaptionedNumberDialog") << Factory([] {
        auto *d = new CaptionedNumberDialog;
        return std::make_pair<QDialog *, std::function<bool()>>(d, [d] { return d->confirmed(); });
    });
    QTest::newRow("TextDialog") << Factory([] {
        auto *d = new TextDialog;
        return std::make_pair<QDialog *, std::function<bool()>>(d, [d] { return d->confirmed(); });
    });
    QTest::newRow("DateDialog") << Factory([] {
        auto *d = new DateDialog;
        return std::make_pair<QDialog *, std::function<bool()>>(d, [d] { return d->confirmed(); });
    });
}

void TstInputDialogs::cancelClearsConfirmed()
{
    QFETCH(Factory, make);
    auto [raw, confirmed] = make();
    const std::unique_ptr<QDialog> dialog(raw);
    showActive(dialog.get());
    // The first "Ok !" runs on each dialog's starting contents, so those defaults must pass the
    // dialog's own checks.
    QTest::mouseClick(button(dialog.get(), QStringLiteral("Ok !")), Qt::LeftButton);
    QVERIFY(confirmed());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));

    // The dialog is kept and shown again; this time the user gives up.
    showActive(dialog.get());
    // Cancelling after an earlier confirmation must clear confirmed() and set result() to
    // Rejected, so a caller that keeps the dialog cannot read the earlier confirmation.
    QTest::mouseClick(button(dialog.get(), QStringLiteral("Отмена")), Qt::LeftButton);
    QVERIFY(!confirmed());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));

    showActive(dialog.get());
    QTest::mouseClick(button(dialog.get(), QStringLiteral("Ok !")), Qt::LeftButton);
    QVERIFY(confirmed());
    showActive(dialog.get());
    // Escape on a QDialog goes through reject(), so confirmed() must clear there too without any
    // button click.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QVERIFY(!confirmed());
}

// QTEST_MAIN creates the application and runs the private slots; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstInputDialogs)
#include "tst_input_dialogs.moc"
