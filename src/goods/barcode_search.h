#pragma once

#include "common/id.h"
#include "common/screen_registry.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

// BarcodeSearch, unit Findtovar_Barcode, form TForm709.
// Takes a code typed by hand or by a barcode scanner. In mode 1 it finds the
// goods item whose upper-case code copy equals the code, on every change of
// the field; in mode 2 it only reads the code. The results stay readable
// after it closes. It writes nothing to the database.
class BarcodeSearch final : public QDialog
{
    Q_OBJECT

public:
    enum Mode { Search = 1, ReadOnly = 2 };

    explicit BarcodeSearch(AppContext &ctx, QWidget *parent = nullptr);

    // Takes the mode and, when not empty, this call's caption (pick.name);
    // answers chosen, the entered code as name, the goods id and in extra
    // "stnds", "cenar", "edizm" and "description".
    void run(Pick &pick);

    void okClicked();
    void cancelClicked();

    bool okFlag() const { return m_ok; }
    QString enteredCode() const { return m_enteredCode; }
    Id goodsId() const { return m_goodsId; }
    Money stnds() const { return m_stnds; }
    Money cenar() const { return m_cenar; }
    QString edizm() const { return m_edizm; }
    QString description() const { return m_description; }
    bool found() const { return m_goodsId != -1; }

    QLineEdit *codeEdit() const { return m_code; }
    QLabel *resultLabel() const { return m_result; }

    // Opens modally unless a test drives the dialog without a window.
    void setDialogRunner(std::function<void(BarcodeSearch &)> runner) { m_runDialog = std::move(runner); }

private:
    void buildLayout();
    void connectActions();
    void prepare(int mode);
    void resetFound();
    void codeChanged(const QString &text);
    void search(const QString &code);
    void showResult(const QString &text, const QColor &colour);

    AppContext &m_ctx;
    int m_mode = Search;
    bool m_ok = false;
    QString m_enteredCode;
    Id m_goodsId = -1;
    Money m_stnds;
    Money m_cenar;
    QString m_edizm;
    QString m_description;
    QLineEdit *m_code = nullptr;
    QLabel *m_result = nullptr;
    std::function<void(BarcodeSearch &)> m_runDialog;
};
