#pragma once

#include <QDialog>

class Db;
class Desktop;
class QLineEdit;
class QToolButton;

// ExchangeSettingsDialog, unit dir_atol, form TForm73.
// "Параметры обмена данными с кассами АТОЛ": the exchange folder and the
// file name of the export, kept in config2. "Ok !" stores them, commits and
// confirms; "Отмена" confirms nothing.
class ExchangeSettingsDialog final : public QDialog
{
    Q_OBJECT

public:
    ExchangeSettingsDialog(Db &db, Desktop &desktop, const QString &workDir, QWidget *parent = nullptr);

    // Reads the stored folder and name; an empty folder is the working
    // folder, an empty name "atol_out.spr".
    void load();
    void okClicked();
    void browseClicked();
    // The full path of the file to write.
    QString path() const;

    QLineEdit *folderEdit() const { return m_folder; }
    QLineEdit *nameEdit() const { return m_name; }

private:
    Db &m_db;
    Desktop &m_desktop;
    QString m_workDir;
    QLineEdit *m_folder = nullptr;
    QLineEdit *m_name = nullptr;
    QToolButton *m_browse = nullptr;
};
