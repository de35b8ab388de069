/*
 * Provides a modal dialog for editing the words placed before item names in the simple list,
 * stored in config2.svyvod. run reads the stored text into the field and shows the dialog through
 * m_runDialog, which calls exec unless replaced. It reports the text only if confirm managed to
 * write and commit it. Any database failure reported by runAction makes run return none, or keeps
 * the dialog open.
 */
#include "reports/sales_report_wording.h"

#include "common/action.h"
#include "common/screen_registry.h"
#include "common/sql_literals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SalesReportWording::SalesReportWording(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm70"));
    setWindowTitle(QStringLiteral("Формулировка перед наименование товара"));
    // The default runner shows the dialog modally. setDialogRunner can replace it so that run
    // works without a window.
    m_runDialog = [](SalesReportWording &dialog) { dialog.exec(); };
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("Edit1"));
    m_field->setMaxLength(100); // config2.svyvod holds 100 characters

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setToolTip(QStringLiteral("Выход с сохранением"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &SalesReportWording::confirm);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setToolTip(QStringLiteral("Выход без сохранения"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &SalesReportWording::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Формулировка перед наименованием товара"), this));
    layout->addWidget(m_field);
    layout->addLayout(buttons);
    setMinimumWidth(520);
}

std::optional<QString> SalesReportWording::run()
{
    QString stored;
    // If runAction reports failure, the dialog is not shown at all.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, &stored] {
            stored = m_ctx.db.scalar(QStringLiteral("select svyvod from config2")).toString().trimmed();
        }))
        return std::nullopt;
    m_field->setText(stored);
    m_field->selectAll();
    // Reset on every run, so an earlier confirmation is never carried into a cancelled one.
    m_confirmed = false;
    m_runDialog(*this);
    if (!m_confirmed)
        return std::nullopt;
    // After a successful confirm this is the same trimmed text that was just written.
    return m_field->text().trimmed();
}

void SalesReportWording::confirm()
{
    const QString wording = m_field->text().trimmed();
    // If the write or commit fails, m_confirmed stays false and the dialog stays open, so the user
    // can retry or cancel.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, &wording] {
            m_ctx.db.exec(QStringLiteral("update config2 set svyvod=") + sqlText(wording));
            m_ctx.db.commit();
        }))
        return;
    m_confirmed = true;
    accept();
}
