#pragma once

#include <QDialog>

class ListGrid;
class QLineEdit;
struct AppContext;

// CountryList, unit strana, form TForm5.
// The countries by name, narrowed on every change of the filter and
// positioned on the code passed in; "Ok !" or a double-click answers the code.
class CountryList final : public QDialog
{
    Q_OBJECT

public:
    explicit CountryList(AppContext &ctx, QWidget *parent = nullptr);

    // Clears nothing: the filter stays as the user left it.
    void prepare(int code);
    void load();
    void okClicked();
    QString chosenCode() const { return m_chosen; }

    QLineEdit *filterEdit() const { return m_filter; }
    ListGrid *grid() const { return m_grid; }

private:
    AppContext &m_ctx;
    QString m_chosen;
    QString m_positionOn;
    QLineEdit *m_filter = nullptr;
    ListGrid *m_grid = nullptr;
};
