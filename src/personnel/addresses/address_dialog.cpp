/*
 * Edits an address as nine separate fields and hands back the composed text. run splits the
 * incoming text into the fields, shows the dialog through a replaceable runner, and copies the
 * text back into the Pick only when the dialog is accepted. Each classifier button resolves codes
 * from the current field texts, opens the shared pick list for its level, and writes back the
 * chosen name and, when there is one, the postal index. okClicked composes the fields and refuses
 * any text that storeProblem objects to.
 */
#include "personnel/addresses/address_dialog.h"

#include "common/action.h"
#include "personnel/addresses/classifier_pick_list.h"
#include "platform/desktop.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddressDialog::AddressDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kladr(ctx.session)
{
    setObjectName(QStringLiteral("TForm10"));
    setWindowTitle(QStringLiteral("Ввод адреса КЛАДР"));
    // The dialog is shown only through m_runDialog. The default runner runs it modally, and
    // setDialogRunner can replace that.
    m_runDialog = [](AddressDialog &dialog) { dialog.exec(); };
    m_pickList = new ClassifierPickList(ctx.desktop, this);
    setupFields();
}

void AddressDialog::setupFields()
{
    static const char *const labels[address::PartCount] = {
        "Индекс", "Регион", "Район", "Город", "Нас. пункт", "Улица", "Дом", "Корпус", "№ кв/оф"};
    auto *grid = new QGridLayout;
    for (int p = 0; p < address::PartCount; ++p) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("JvEdit%1").arg(p + 1));
        // Never shorter than the stored text, so what comes in is shown whole.
        edit->setMaxLength(classifier::kAddressWidth);
        // The index, house, building and flat fields are narrow, while the classifier-backed parts
        // get wide fields.
        edit->setMinimumWidth(p >= address::House || p == address::Index ? 120 : 360);
        m_fields[p] = edit;
        grid->addWidget(new QLabel(QString::fromUtf8(labels[p]), this), p, 0);
        grid->addWidget(edit, p, 1, Qt::AlignLeft);
        // Only the parts from Region to Street get a button. Their level is found by offset, which
        // requires those address parts to be consecutive and in the same order as the classifier
        // levels.
        if (p >= address::Region && p <= address::Street) {
            auto *choose = new QPushButton(QStringLiteral("Выбор из КЛАДР"), this);
            // Ok is the only default button, so Enter in a field presses Ok rather than a picker
            // button.
            choose->setAutoDefault(false);
            const auto level = classifier::Level(classifier::Region + (p - address::Region));
            connect(choose, &QPushButton::clicked, this, [this, level] { pickFromClassifier(level); });
            grid->addWidget(choose, p, 2);
        }
    }
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &AddressDialog::okClicked);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

address::Parts AddressDialog::parts() const
{
    address::Parts parts;
    for (int p = 0; p < address::PartCount; ++p)
        parts.part[p] = m_fields[p]->text();
    return parts;
}

void AddressDialog::run(Pick &pick)
{
    const address::Parts parts = address::split(pick.name);
    for (int p = 0; p < address::PartCount; ++p)
        m_fields[p]->setText(parts.part[p]);
    m_text = pick.name;
    // The result is reset before showing, so a runner that never accepts, or a dialog that is
    // closed, reports nothing chosen and leaves pick.name as it was.
    setResult(Rejected);
    m_fields[address::Index]->setFocus();
    m_runDialog(*this);
    pick.chosen = result() == Accepted;
    if (pick.chosen)
        pick.name = m_text;
}

void AddressDialog::okClicked()
{
    const QString text = address::compose(parts());
    // A refused text is reported while the dialog stays open with the fields as typed, and nothing
    // is cut to fit.
    if (const QString problem = classifier::storeProblem(text); !problem.isEmpty()) {
        m_ctx.desktop.warn({problem});
        return;
    }
    m_text = text;
    accept();
}

// The codes are resolved from what is typed at the moment of each pick.
void AddressDialog::pickFromClassifier(classifier::Level level)
{
    // When opening the classifier connection fails, runAction returns false and the pick is
    // abandoned before anything is resolved.
    Db *kladr = nullptr;
    if (!runAction(m_ctx.db, m_ctx.desktop, [&] { kladr = &m_kladr.db(); }))
        return;
    classifier::Codes codes;
    // Every field feeds resolve. For example, a street pick is narrowed by the region, district,
    // city and settlement texts typed at that moment.
    if (!runAction(*kladr, m_ctx.desktop, [&] { codes = classifier::resolve(*kladr, parts()); }))
        return;
    QLineEdit *edit = m_fields[classifier::partOf(level)];
    if (!m_pickList->run(*kladr, level, edit->text(), codes))
        return;
    edit->setText(m_pickList->chosenName());
    // Region and district picks bring an empty index, and in that case the index field keeps its
    // text.
    if (!m_pickList->chosenIndex().isEmpty())
        m_fields[address::Index]->setText(m_pickList->chosenIndex());
}
