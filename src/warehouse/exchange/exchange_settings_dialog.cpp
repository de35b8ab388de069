/*
 * Edits the exchange folder and the export file name that an export writes to. load fills both
 * fields from the stored settings. okClicked checks and stores them and accepts only after a
 * successful commit. path joins the two fields for the caller.
 */
#include "warehouse/exchange/exchange_settings_dialog.h"

#include "common/action.h"
#include "platform/desktop.h"
#include "warehouse/exchange/export_list.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

ExchangeSettingsDialog::ExchangeSettingsDialog(Db &db, Desktop &desktop, const QString &workDir,
                                               QWidget *parent)
    : QDialog(parent), m_db(db), m_desktop(desktop), m_workDir(workDir)
{
    setObjectName(QStringLiteral("TForm73"));
    setWindowTitle(QStringLiteral("Параметры обмена данными с кассами АТОЛ"));
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("JvDirectoryEdit1"));
    // The 200 and 20 character limits on the edits match what settingsProblem allows.
    m_folder->setMaxLength(200);
    m_folder->setMinimumWidth(420);
    m_browse = new QToolButton(this);
    m_browse->setText(QStringLiteral("..."));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("JvEdit1"));
    m_name->setMaxLength(20);
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Папка обмена"), this), 0, 0);
    fields->addWidget(m_folder, 0, 1);
    fields->addWidget(m_browse, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("Имя файла для выгрузки"), this), 1, 0);
    fields->addWidget(m_name, 1, 1);

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &ExchangeSettingsDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_browse, &QToolButton::clicked, this, &ExchangeSettingsDialog::browseClicked);
}

void ExchangeSettingsDialog::load()
{
    // Clears any accepted result left from an earlier run, so the caller sees acceptance only from
    // this one.
    setResult(Rejected);
    runAction(m_db, m_desktop, [this] {
        const exchange::ExchangeSettings settings = exchange::readExchangeSettings(m_db, m_workDir);
        m_folder->setText(settings.folder);
        m_name->setText(settings.fileName);
    });
}

void ExchangeSettingsDialog::okClicked()
{
    // Both values are trimmed before they are checked and stored.
    const exchange::ExchangeSettings settings{m_folder->text().trimmed(), m_name->text().trimmed()};
    // The first problem found is shown as a warning and the dialog stays open for correction.
    if (const QString why = exchange::settingsProblem(settings); !why.isEmpty()) {
        m_desktop.warn({why});
        return;
    }
    // accept runs only when runAction reports that saving and committing went through.
    if (runAction(m_db, m_desktop, [this, &settings] { exchange::saveExchangeSettings(m_db, settings); }))
        accept();
}

void ExchangeSettingsDialog::browseClicked()
{
    const QString folder = m_desktop.chooseFolder(QStringLiteral("Папка обмена"), m_folder->text().trimmed());
    // An empty answer, as on cancel, keeps the current folder.
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

QString ExchangeSettingsDialog::path() const
{
    // The field text is passed untrimmed because ExchangeSettings::path trims both parts itself.
    return exchange::ExchangeSettings{m_folder->text(), m_name->text()}.path();
}
