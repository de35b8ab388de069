/*
 * Shows a modal card for creating or editing a candidate inside a CardScope, which is kept only
 * when the card is saved. openNew adds a row, runs the card and, when the card is not saved,
 * cancels the scope and removes the row if it already exists. open runs the card for an existing
 * id. run loads the record into m_card, fills the widgets and shows the dialog. confirm builds a
 * card from the widgets on top of m_card, checks it, saves and commits it, and accepts. Vacancy
 * and source are chosen through another screen and kept in m_card as an id and a name.
 */
#include "personnel/candidates/candidate_card.h"

#include "common/action.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "personnel/candidates/date_field.h"
#include "platform/desktop.h"
#include "widgets/attached_files.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kLeave =
    QStringLiteral("Выйти без сохранения. Все изменения в карточке сотрудника будут утеряны.");

QLineEdit *lineEdit(QWidget *parent, const QString &name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

QPlainTextEdit *textEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setFixedHeight(54);
    return edit;
}

} // namespace

CandidateCard::CandidateCard(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm46"));
    setWindowTitle(QStringLiteral("Кандидат"));
    // The card and its files dialog are shown only through these runners, which run them modally
    // by default.
    m_runDialog = [](CandidateCard &card) { card.exec(); };
    m_runFiles = [](AttachedFiles &files) { files.exec(); };
    setupFields();
}

void CandidateCard::setupFields()
{
    m_dat = date_field::make(this, QStringLiteral("JvDateEdit1"));
    m_fam = lineEdit(this, QStringLiteral("JvEdit1"), 30);
    m_im = lineEdit(this, QStringLiteral("JvEdit2"), 30);
    m_ot = lineEdit(this, QStringLiteral("JvEdit3"), 30);
    // Names are capitalised when editing finishes, and confirm repeats this so that a field still
    // being edited when Ok is pressed is also capitalised.
    for (QLineEdit *name : {m_fam, m_im, m_ot}) {
        connect(name, &QLineEdit::editingFinished, this,
                [name] { name->setText(candidates::capitalised(name->text())); });
    }
    m_birthday = date_field::make(this, QStringLiteral("JvDateEdit2"));
    m_phone = lineEdit(this, QStringLiteral("JvEdit4"), 50);
    // Builds a read-only field with a "..." button bound to the given chooser. The field pointer
    // is written through the reference, so these calls set m_vacancy and m_source.
    const auto picker = [this](QLineEdit *&name, const QString &objectName, void (CandidateCard::*choose)()) {
        name = new QLineEdit(this);
        name->setObjectName(objectName);
        name->setReadOnly(true);
        auto *button = new QPushButton(QStringLiteral("..."), this);
        button->setAutoDefault(false);
        button->setMaximumWidth(28);
        connect(button, &QPushButton::clicked, this, choose);
        auto *row = new QHBoxLayout;
        row->addWidget(name, 1);
        row->addWidget(button);
        return row;
    };
    QHBoxLayout *vacancy = picker(m_vacancy, QStringLiteral("JvEdit5"), &CandidateCard::pickVacancy);
    QHBoxLayout *source = picker(m_source, QStringLiteral("JvEdit6"), &CandidateCard::pickSource);
    m_result = new QComboBox(this);
    m_result->setObjectName(QStringLiteral("ComboBox1"));
    m_status = new QComboBox(this);
    m_status->setObjectName(QStringLiteral("ComboBox2"));
    // Each combo gets exactly three items, indexes 0 to 2, and fill clamps the stored values to
    // that range.
    for (int i = 0; i < 3; ++i) {
        m_result->addItem(candidates::resultText(i));
        m_status->addItem(candidates::statusText(i));
    }
    m_resume1 = textEdit(this, QStringLiteral("Memo1"));
    m_resume2 = textEdit(this, QStringLiteral("Memo2"));
    m_datstaj = date_field::make(this, QStringLiteral("JvDateEdit3"));
    m_datstaj2 = date_field::make(this, QStringLiteral("JvDateEdit4"));
    m_pricina = lineEdit(this, QStringLiteral("JvEdit7"), 200);
    m_stavka = lineEdit(this, QStringLiteral("JvCalcEdit1"), 15);
    m_rpo = lineEdit(this, QStringLiteral("JvEdit8"), 500);
    m_note = textEdit(this, QStringLiteral("Memo3"));

    auto *left = new QFormLayout;
    left->addRow(QStringLiteral("Дата собеседования"), m_dat);
    left->addRow(QStringLiteral("Фамилия"), m_fam);
    left->addRow(QStringLiteral("Имя"), m_im);
    left->addRow(QStringLiteral("Отчество"), m_ot);
    left->addRow(QStringLiteral("Дата рождения"), m_birthday);
    left->addRow(QStringLiteral("Телефон"), m_phone);
    left->addRow(QStringLiteral("Вакансия"), vacancy);
    left->addRow(QStringLiteral("Источник"), source);
    left->addRow(QStringLiteral("Результат собеседования"), m_result);
    left->addRow(QStringLiteral("Начальная ставка"), m_stavka);
    auto *right = new QFormLayout;
    right->addRow(QStringLiteral("Резюме кандидата"), m_resume1);
    right->addRow(QStringLiteral("Резюме ОК"), m_resume2);
    right->addRow(QStringLiteral("Дата стажировки (ПЛАН)"), m_datstaj);
    right->addRow(QStringLiteral("Дата стажировки (ФАКТ)"), m_datstaj2);
    right->addRow(QStringLiteral("Стал сотрудником"), m_status);
    right->addRow(QStringLiteral("Причина ухода / не выхода"), m_pricina);
    right->addRow(QStringLiteral("Заключение РПО"), m_rpo);
    right->addRow(QStringLiteral("Примечание"), m_note);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(16);
    columns->addLayout(right, 1);

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_files = new QPushButton(QStringLiteral("Файлы"), this);
    for (QPushButton *b : {ok, cancel, m_files})
        b->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CandidateCard::confirm);
    connect(cancel, &QPushButton::clicked, this, &CandidateCard::reject);
    connect(m_files, &QPushButton::clicked, this, &CandidateCard::openFiles);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_files);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    resize(860, 420);
}

Id CandidateCard::openNew()
{
    // The row is added inside the scope. Every path that returns 0 cancels the scope, and only a
    // saved card keeps it.
    CardScope scope(m_ctx.db);
    Id id = 0;
    // If the add fails, 0 is returned without the card being shown.
    if (!runAction(m_ctx.db, m_ctx.desktop, [&] { id = candidates::add(m_ctx.db); })) {
        scope.cancel();
        return 0;
    }
    if (run(id)) {
        scope.keep();
        return id;
    }
    scope.cancel();
    // A file attached meanwhile committed the row: it goes with its files.
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        // After the scope is cancelled, the row is removed only if it still exists, and the
        // removal is committed immediately.
        if (m_ctx.db.exists(QStringLiteral("select first 1 id from kandidat where id=") + sqlId(id))) {
            candidates::remove(m_ctx.db, id);
            m_ctx.db.commit();
        }
    });
    return 0;
}

bool CandidateCard::open(Id id)
{
    CardScope scope(m_ctx.db);
    if (run(id)) {
        scope.keep();
        return true;
    }
    scope.cancel();
    return false;
}

bool CandidateCard::run(Id id)
{
    // Only confirm sets m_saved, so closing the card any other way makes run return false.
    m_saved = false;
    bool found = false;
    // A load error and an id with no record both end the run without showing the card.
    if (!runAction(m_ctx.db, m_ctx.desktop, [&] { found = candidates::load(m_ctx.db, id, m_card); }) ||
        !found)
        return false;
    // An invalid dat is shown and saved as today's date unless it is edited.
    if (!m_card.dat.isValid())
        m_card.dat = QDate::currentDate();
    fill();
    m_runDialog(*this);
    return m_saved;
}

void CandidateCard::fill()
{
    date_field::set(m_dat, m_card.dat);
    m_fam->setText(m_card.fam);
    m_im->setText(m_card.im);
    m_ot->setText(m_card.ot);
    date_field::set(m_birthday, m_card.birthday);
    m_phone->setText(m_card.phone);
    m_vacancy->setText(m_card.vacancyName);
    m_source->setText(m_card.sourceName);
    // Stored values outside 0 to 2 select the nearest end; for example, 5 selects item 2, and
    // saving then writes 2 back.
    m_result->setCurrentIndex(qBound(0, m_card.result, 2));
    m_resume1->setPlainText(m_card.resume1);
    m_resume2->setPlainText(m_card.resume2);
    date_field::set(m_datstaj, m_card.datstaj);
    date_field::set(m_datstaj2, m_card.datstaj2);
    m_status->setCurrentIndex(qBound(0, m_card.status, 2));
    m_pricina->setText(m_card.pricina);
    m_stavka->setText(m_card.stavka0.toString());
    m_rpo->setText(m_card.rpo);
    m_note->setPlainText(m_card.note);
    m_fam->setFocus();
    showFileCount();
}

candidates::Card CandidateCard::card() const
{
    // Starting from m_card carries over the fields that no widget edits, such as the id and the
    // vacancy and source ids.
    candidates::Card c = m_card;
    c.dat = date_field::value(m_dat);
    c.fam = m_fam->text().trimmed();
    c.im = m_im->text().trimmed();
    c.ot = m_ot->text().trimmed();
    c.birthday = date_field::value(m_birthday);
    c.phone = m_phone->text().trimmed();
    c.result = m_result->currentIndex();
    c.resume1 = m_resume1->toPlainText().trimmed();
    c.resume2 = m_resume2->toPlainText().trimmed();
    c.datstaj = date_field::value(m_datstaj);
    c.datstaj2 = date_field::value(m_datstaj2);
    c.status = m_status->currentIndex();
    c.pricina = m_pricina->text().trimmed();
    // A comma is read as a decimal point, so "1500,50" is parsed as 1500.50. Text that does not
    // parse becomes the default Money here, and confirm rejects it separately.
    c.stavka0 = Money::parse(m_stavka->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')))
                    .value_or(Money());
    c.rpo = m_rpo->text().trimmed();
    c.note = m_note->toPlainText().trimmed();
    return c;
}

bool CandidateCard::confirm()
{
    // Sessions with access level 4 or 5 close the card as not saved, skipping the leave question
    // in reject and the save.
    if (m_ctx.session.AccessLevel == 4 || m_ctx.session.AccessLevel == 5) {
        QDialog::reject();
        return false;
    }
    for (QLineEdit *name : {m_fam, m_im, m_ot})
        name->setText(candidates::capitalised(name->text()));
    const candidates::Card c = card();
    // An empty refusal means the card can be saved; otherwise it names the problem.
    if (const QString why = candidates::refusal(c); !why.isEmpty()) {
        // The dates only take the focus; text the database cannot hold is told.
        if (why == QStringLiteral("Дата собеседования"))
            m_dat->setFocus();
        else if (why == QStringLiteral("Дата рождения"))
            m_birthday->setFocus();
        else
            m_ctx.desktop.warn({why});
        return false;
    }
    // card() has already replaced unparsable text with the default Money, so the text is parsed
    // again here. Empty text is allowed and saves as the default.
    if (!Money::parse(m_stavka->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.'))) &&
        !m_stavka->text().trimmed().isEmpty()) {
        m_ctx.desktop.warn({QStringLiteral("Начальная ставка: введите число")});
        m_stavka->setFocus();
        return false;
    }
    // Save and commit run as one action. If either fails, the card stays open and m_saved stays
    // false.
    if (!runAction(m_ctx.db, m_ctx.desktop, [&] {
            candidates::save(m_ctx.db, c);
            m_ctx.db.commit();
        }))
        return false;
    // m_card takes the new values only after the commit has succeeded.
    m_card = c;
    m_saved = true;
    accept();
    return true;
}

void CandidateCard::reject()
{
    // Cancel and Esc both come through here, and answering no keeps the card open with its edits.
    if (!m_ctx.desktop.ask({kLeave}, true))
        return;
    QDialog::reject();
}

void CandidateCard::pickVacancy()
{
    Pick pick;
    // The chosen screen answers through the Pick; when nothing is chosen, the current vacancy and
    // its name stay unchanged.
    pick.screen = QStringLiteral("spr_edit2");
    pick.kind = 1;
    pick.currentId = m_card.vacancy;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    m_card.vacancy = pick.id;
    m_card.vacancyName = pick.name.trimmed();
    m_vacancy->setText(m_card.vacancyName);
}

void CandidateCard::pickSource()
{
    Pick pick;
    pick.screen = QStringLiteral("spr_edit2");
    pick.kind = 2;
    pick.currentId = m_card.source;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    m_card.source = pick.id;
    m_card.sourceName = pick.name.trimmed();
    m_source->setText(m_card.sourceName);
}

void CandidateCard::openFiles()
{
    // The files dialog is created on first use and reused afterwards, and it is pointed at the
    // current candidate id each time it opens.
    if (!m_attached)
        m_attached = new AttachedFiles(m_ctx, this);
    m_attached->setOwner(2, m_card.id);
    m_runFiles(*m_attached);
    // The count is read again after the files dialog closes, because the files may have changed
    // there.
    showFileCount();
}

void CandidateCard::showFileCount()
{
    int count = 0;
    // If the count query fails, the count stays 0 and the button still shows it.
    runAction(m_ctx.db, m_ctx.desktop, [&] { count = candidates::fileCount(m_ctx.db, m_card.id); });
    m_files->setText(QStringLiteral("Файлы: [") + QString::number(count) + QLatin1Char(']'));
}
