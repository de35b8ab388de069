/*
 * A modal dialog reads a goods code from the keyboard or a scanner and, in Search mode, looks the
 * item up on every edit of the field. run resets the state through prepare, opens the dialog
 * through the replaceable m_runDialog runner, then copies the outcome into the Pick. Each search
 * first clears the found fields, then fills them from the first matching tovar row and shows the
 * outcome in the coloured label. In Search mode Ok accepts only once an item is found, and Cancel
 * drops any found item.
 */
#include "goods/barcode_search.h"

#include "common/action.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "common/win1251.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Поиск товара по штрих-коду");
const QString kSearching = QStringLiteral("поиск товара....");
const QString kNotFound = QStringLiteral("Товар не найден");
const QColor kFoundColour = QColor(0, 0, 128); // navy
const QColor kNotFoundColour = Qt::red;

} // namespace

BarcodeSearch::BarcodeSearch(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm709"));
    setWindowTitle(kCaption);
    // The runner is kept in a member so that setDialogRunner can replace modal execution with a
    // test driver.
    m_runDialog = [](BarcodeSearch &dialog) { dialog.exec(); };
    buildLayout();
    // This call must follow buildLayout, because connectActions casts layout() to the QVBoxLayout
    // built there and connects m_code.
    connectActions();
    resize(560, 220);
}

void BarcodeSearch::buildLayout()
{
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("JvEdit1"));
    m_code->setMaxLength(50); // tovar.kod
    QFont codeFont = m_code->font();
    codeFont.setPointSize(12);
    m_code->setFont(codeFont);
    m_code->setMinimumWidth(220);

    auto *instruction =
        new QLabel(QStringLiteral("Наведите сканер на штрих-код ") + QLatin1Char('\n') +
                       QStringLiteral("и нажмите кнопку для считывания кода") + QLatin1Char('\n') +
                       QStringLiteral("либо введите вручную код в поле слева"),
                   this);
    instruction->setObjectName(QStringLiteral("RxLabel1"));

    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("RxLabel2"));
    m_result->setWordWrap(true);
    m_result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_result->setMinimumHeight(90);
    QFont resultFont = m_result->font();
    resultFont.setBold(true);
    m_result->setFont(resultFont);

    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(m_code, 0, Qt::AlignTop);
    codeRow->addWidget(instruction, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(codeRow);
    layout->addWidget(m_result, 1);
}

void BarcodeSearch::connectActions()
{
    auto *buttons = new QHBoxLayout;
    const auto add = [this, buttons](const QString &text, const char *objectName, const QString &hint,
                                     void (BarcodeSearch::*action)()) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(objectName));
        button->setToolTip(hint);
        // Enter is taken by the code field alone, so a scanner's Enter acts once.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    buttons->addStretch();
    add(QStringLiteral("Ok !"), "BitBtn1", QStringLiteral("Выбор и выход"), &BarcodeSearch::okClicked);
    add(QStringLiteral("Отмена"), "BitBtn2", QStringLiteral("Выход без сохранения"),
        &BarcodeSearch::cancelClicked);
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);

    connect(m_code, &QLineEdit::textChanged, this, &BarcodeSearch::codeChanged);
    // Enter in the field, whether typed or sent by a scanner, takes the same path as the Ok
    // button.
    connect(m_code, &QLineEdit::returnPressed, this, &BarcodeSearch::okClicked);
}

void BarcodeSearch::run(Pick &pick)
{
    // An empty pick.name keeps the default caption; the caption is restored afterwards so the next
    // call starts from it.
    setWindowTitle(pick.name.isEmpty() ? kCaption : pick.name);
    prepare(pick.mode);
    m_runDialog(*this);
    setWindowTitle(kCaption);

    // The result comes from m_ok, not from result(), so closing the window in any other way counts
    // as not chosen.
    pick.chosen = m_ok;
    // The code is returned only on Ok; the id and goods fields are returned either way and hold -1
    // and empty values when nothing was found.
    pick.name = m_ok ? m_enteredCode : QString();
    pick.id = m_goodsId;
    pick.goods = {m_stnds, m_edizm, m_cenar, m_description};
}

void BarcodeSearch::prepare(int mode)
{
    m_mode = mode;
    m_ok = false;
    // Each run starts as Rejected, so only accept() in okClicked changes the dialog result.
    setResult(QDialog::Rejected);
    // Cleared before the results: clearing the field must not search.
    m_code->blockSignals(true);
    m_code->clear();
    m_code->blockSignals(false);
    resetFound();
    // Only Search mode shows the prompt; ReadOnly mode starts with an empty label.
    showResult(m_mode == Search ? kSearching : QString(), kFoundColour);
    m_code->setFocus();
}

void BarcodeSearch::resetFound()
{
    // -1 is the not-found marker that found() tests.
    m_goodsId = -1;
    m_stnds = Money();
    m_cenar = Money();
    m_edizm.clear();
    m_description.clear();
}

void BarcodeSearch::codeChanged(const QString &text)
{
    // ReadOnly mode only reads the code, so edits never reach the database.
    if (m_mode != Search)
        return;
    const QString code = text.trimmed();
    // An emptied field no longer names the item found before.
    if (code.isEmpty()) {
        resetFound();
        showResult(kSearching, kFoundColour);
        return;
    }
    // A failed query is shown the same way as a miss and leaves nothing found.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, &code] { search(code); })) {
        resetFound();
        showResult(kNotFound, kNotFoundColour);
    }
}

void BarcodeSearch::search(const QString &code)
{
    // The found fields are cleared first, so a miss or a refused code never keeps the previous
    // hit.
    resetFound();
    // No goods code can hold a character the database cannot store.
    if (!win1251::fits(code)) {
        showResult(kNotFound, kNotFoundColour);
        return;
    }
    // kod2 is compared with the upperSearch form of the code, which sqlText then quotes and trims.
    const DbRows rows = m_ctx.db.query(
        QStringLiteral("select t.name, t.id, t.stnds, t.edizm, t.cenar, g.name as nameg from tovar t, "
                       "gruppat g where g.id=t.idgruppa and ") +
        QStringLiteral("t.kod2 = ") + sqlText(upperSearch(code)));
    if (rows.isEmpty()) {
        showResult(kNotFound, kNotFoundColour);
        return;
    }
    // When several goods share the code, only the first row is used.
    const QSqlRecord &row = rows.first();
    const QString name = row.value(QStringLiteral("name")).toString().trimmed();
    const QString group = row.value(QStringLiteral("nameg")).toString().trimmed();
    m_goodsId = toId(row.value(QStringLiteral("id")));
    m_stnds = Money::fromVariant(row.value(QStringLiteral("stnds")));
    m_cenar = Money::fromVariant(row.value(QStringLiteral("cenar")));
    m_edizm = row.value(QStringLiteral("edizm")).toString().trimmed();
    // The stored description leaves out the unit and the Enter prompt that the label shows.
    m_description = name + QLatin1Char('\n') + QStringLiteral("Группа: ") + group;
    showResult(name + QLatin1Char('\n') + QStringLiteral("ед. изм. ") + m_edizm + QLatin1Char('\n') +
                   QStringLiteral("Группа: ") + group + QStringLiteral("\n\n") +
                   QStringLiteral("Нажмите кнопку Enter либо нажмите на кнопку Ok для выбора"),
               kFoundColour);
}

void BarcodeSearch::showResult(const QString &text, const QColor &colour)
{
    QPalette palette = m_result->palette();
    // QLabel draws its text in the WindowText role, so this sets the text colour.
    palette.setColor(QPalette::WindowText, colour);
    m_result->setPalette(palette);
    m_result->setText(text);
}

void BarcodeSearch::okClicked()
{
    // ReadOnly mode accepts any code, even an empty one; Search mode needs a found item.
    if (m_mode == Search && !found()) {
        m_ctx.desktop.warn({kNotFound});
        return;
    }
    m_ok = true;
    m_enteredCode = m_code->text().trimmed();
    accept();
}

void BarcodeSearch::cancelClicked()
{
    m_ok = false;
    // The found fields are cleared so that a cancelled run reports nothing found even after a
    // successful search.
    resetFound();
    reject();
}
