/*
 * Service dialog for running SQL directly on the main database. A query's rows fill the grid
 * through QueryRowsModel, while single commands and script files are executed and committed.
 * Further buttons fill the country table from a DBF classifier, rewrite OPER.NOTE2 from NOTE, and
 * wipe the working data. Every database action runs inside runAction with the context's Db and
 * Desktop, and its bool result decides whether the "done" message is shown. The one text box
 * serves as input for queries and commands and as the display of the script statement being
 * collected.
 */
#include "shell/service_screen.h"

#include "common/action.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "common/win1251.h"
#include "platform/db.h"
#include "platform/dbf.h"
#include "platform/desktop.h"
#include "widgets/grid_delegate.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlField>
#include <QStringDecoder>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// Whatever columns a query returned, shown as text.
class QueryRowsModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit QueryRowsModel(QObject *parent) : QAbstractTableModel(parent) {}

    // Replaces the whole result in one reset, so the columns and headers are rebuilt from the new
    // rows.
    void setRows(const DbRows &rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_rows.size();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        // Columns and headers come from the first row's record; an empty result shows no columns
        // at all.
        return parent.isValid() || m_rows.isEmpty() ? 0 : m_rows.first().count();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && !m_rows.isEmpty())
            return m_rows.first().fieldName(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const QVariant value = m_rows.at(index.row()).value(index.column());
        // Only display text is offered; a NULL stays an invalid variant, so its cell is blank
        // rather than showing an empty string or zero.
        return value.isNull() ? QVariant() : QVariant(value.toString());
    }

private:
    // Rows of the last query; every row is read with the first row's column count.
    DbRows m_rows;
};

namespace {

// Scripts come from older tools in the Windows code page as often as in UTF-8.
QString scriptText(const QByteArray &bytes)
{
    // Strict UTF-8 is tried first. Any invalid sequence sends the whole file through
    // win1251::codePointOf byte by byte, so a file mixing both encodings is read as the code page.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QString decoded;
    decoded.reserve(bytes.size());
    for (const char ch : bytes)
        decoded.append(QChar(char16_t(win1251::codePointOf(static_cast<unsigned char>(ch)))));
    return decoded;
}

// Run in this order by resetDatabase. The rows with id 0 in the reference tables survive, and the
// numbering counters in config2 restart at 1.
const char *const kResetStatements[] = {
    "delete from oboplata",
    "delete from cenar",
    "delete from kart where id<>0",
    "delete from gruppat where id<>0",
    "delete from razdel where id<>0",
    "delete from sklad where id<>0",
    "delete from post where id<>0",
    "delete from tovar where id<>0",
    "delete from oper",
    "delete from obrt",
    "delete from obrt2",
    "delete from foi",
    "delete from invent",
    "delete from invobrt",
    "delete from history",
    "delete from obuser",
    "update config2 set numscet=1",
    "update config2 set numakt=1",
    "update config2 set atoldir=''",
    "update config2 set atolfname=''",
    "update config2 set numscf=1",
};

} // namespace

ServiceScreen::ServiceScreen(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm40"));
    setWindowTitle(QStringLiteral("Сервис"));
    setupWidgets();
    resize(900, 600);
}

void ServiceScreen::setupWidgets()
{
    m_sql = new QPlainTextEdit(this);
    m_sql->setObjectName(QStringLiteral("Memo1"));
    m_sql->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_model = new QueryRowsModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    ::setupGrid(m_grid);

    auto *buttons = new QHBoxLayout;
    // autoDefault is off, so a button does not become the dialog's default button when it takes
    // focus.
    const auto add = [this, buttons](const QString &text, void (ServiceScreen::*action)()) {
        auto *button = new QPushButton(text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    add(QStringLiteral("Выполнить скрипт "), &ServiceScreen::runScript);
    add(QStringLiteral("Выполнить запрос DB1"), &ServiceScreen::runQuery);
    add(QStringLiteral("Выполнить команду в DB1"), &ServiceScreen::runCommand);
    add(QStringLiteral("Заполнить таблицу Страна"), &ServiceScreen::fillCountries);
    add(QStringLiteral("Oper Note2=Upper(Note)"), &ServiceScreen::upperOperNotes);
    // The stretch sets the reset button apart at the right end of the row.
    buttons->addStretch();
    add(QStringLiteral("ОБНУЛИТЬ БАЗУ"), &ServiceScreen::resetDatabase);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    // The text box and the grid share the extra height in the ratio 1:2.
    layout->addWidget(m_sql, 1);
    layout->addWidget(m_grid, 2);
}

bool ServiceScreen::executeCommand(const QStringList &lines)
{
    // Only the first line is checked, so a text starting with an empty line is not run and false
    // is returned; in a script this happens when a blank line follows a ";" line.
    if (lines.isEmpty() || lines.first().isEmpty())
        return false;
    // Lines are rejoined with newlines so a multi-line statement reaches the server as written;
    // each run is committed at once.
    m_ctx.db.exec(lines.join(QLatin1Char('\n')));
    m_ctx.db.commit();
    return true;
}

void ServiceScreen::runScript()
{
    const QString path = m_ctx.desktop.openFile(QStringLiteral("Выполнить скрипт"),
                                                m_ctx.session.path(QStringLiteral("СКРИПТ")),
                                                QStringLiteral("SQL script (*.sql)"));
    // An empty path means the dialog was cancelled, and nothing runs.
    if (!path.isEmpty())
        runScriptFile(path);
}

bool ServiceScreen::runScriptFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_ctx.desktop.error({file.errorString()});
        return false;
    }
    QStringList lines = scriptText(file.readAll()).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        // Strips the \r that CRLF files leave after splitting on \n, so it does not reach the
        // statements.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // The box shows the statement being collected and is cleared after each one runs, so when a
    // statement fails the box still holds its text.
    m_sql->clear();
    const bool done = runAction(m_ctx.db, m_ctx.desktop, [this, &lines] {
        QStringList collected;
        for (const QString &line : std::as_const(lines)) {
            // The ";" must stand alone on its line, spaces allowed; a ";" ending a SQL line stays
            // part of the statement. Text after the last ";" line is only shown, never run.
            if (line.trimmed() == QLatin1String(";")) {
                executeCommand(collected);
                collected.clear();
                m_sql->clear();
            } else if (!line.startsWith(QLatin1String("//"))) {
                collected << line;
                m_sql->appendPlainText(line);
            }
        }
    });
    if (done)
        m_ctx.desktop.info({QStringLiteral("Выполнено")});
    return done;
}

void ServiceScreen::runQuery()
{
    // setRows is reached only after the query returns, so the grid is replaced only by a complete
    // result.
    runAction(m_ctx.db, m_ctx.desktop, [this] { m_model->setRows(m_ctx.db.query(m_sql->toPlainText())); });
}

void ServiceScreen::runCommand()
{
    // ran stays false when the text's first line is empty, so no message is shown even though
    // runAction succeeded.
    bool ran = false;
    if (runAction(m_ctx.db, m_ctx.desktop,
                  [this, &ran] { ran = executeCommand(m_sql->toPlainText().split(QLatin1Char('\n'))); }) &&
        ran)
        m_ctx.desktop.info({QStringLiteral("Выполнено")});
}

QString ServiceScreen::oksmPath() const
{
    const QDir folder(m_ctx.session.WorkDir);
    // The folder is scanned for oksm.dbf in any letter case. Without a match the lower-case path
    // is returned, so the open error names the expected file.
    for (const QString &name : folder.entryList(QDir::Files)) {
        if (name.compare(QLatin1String("oksm.dbf"), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return folder.filePath(QStringLiteral("oksm.dbf"));
}

void ServiceScreen::fillCountries()
{
    DbfTable oksm;
    if (!oksm.open(oksmPath())) {
        m_ctx.desktop.error({oksm.errorString()});
        return;
    }
    // A negative index means the file has no such field.
    const int kod = oksm.fieldIndex(QStringLiteral("KOD"));
    const int naim = oksm.fieldIndex(QStringLiteral("NAIM"));
    if (kod < 0 || naim < 0) {
        m_ctx.desktop.error({QStringLiteral("В файле нет полей KOD и NAIM"), oksmPath()});
        return;
    }
    const bool done = runAction(m_ctx.db, m_ctx.desktop, [this, &oksm, kod, naim] {
        // Codes already in the table are kept as they are, so the fill can be run again.
        QSet<QString> present;
        m_ctx.db.forEach(QStringLiteral("select kod from strana"), [&present](const QSqlRecord &row) {
            // Stored codes are trimmed so padded char values compare equal to the three-digit
            // codes built below.
            present.insert(row.value(0).toString().trimmed());
        });
        for (int record = 0; record < oksm.recordCount(); ++record) {
            // Codes are zero-padded to three digits: 12 becomes "012".
            const QString code = QStringLiteral("%1").arg(oksm.readInt(record, kod), 3, 10, QLatin1Char('0'));
            if (present.contains(code))
                continue;
            m_ctx.db.exec(QStringLiteral("insert into strana (kod,name) values (") + sqlText(code) +
                          QLatin1Char(',') + sqlText(oksm.readString(record, naim)) + QStringLiteral(") "));
            // Each insert is committed alone, so an interrupted fill keeps what it wrote and the
            // next run skips past it.
            m_ctx.db.commit();
            // Also keeps a code that appears twice in the file from being inserted twice.
            present.insert(code);
        }
    });
    if (done)
        m_ctx.desktop.info({QStringLiteral("Выполнено")});
}

void ServiceScreen::upperOperNotes()
{
    const bool done = runAction(m_ctx.db, m_ctx.desktop, [this] {
        // All notes are read before any update, so the updates never run while the select is still
        // being fetched.
        QVector<std::pair<Id, QString>> notes;
        m_ctx.db.forEach(QStringLiteral("select id, note from oper"), [&notes](const QSqlRecord &row) {
            notes.append({toId(row.value(0)), row.value(1).toString()});
        });
        // One update per operation id, writing upperSearch of its NOTE into NOTE2.
        for (const auto &[id, note] : std::as_const(notes))
            m_ctx.db.exec(QStringLiteral("update oper set  note2=") + sqlText(upperSearch(note)) +
                          QStringLiteral("where id=") + sqlId(id));
        // Every operation row is written: committed at once, not held against other desks.
        m_ctx.db.commit();
    });
    if (done)
        m_ctx.desktop.info({QStringLiteral("выполнено")});
}

void ServiceScreen::resetGenerator(const QString &generator, Id floor, const QStringList &tables)
{
    // The kept rows (users, payment kinds, candidates, ...) must never be handed their ids again.
    Id value = floor;
    // The generator is set to the largest of floor and each table's max(id): floor 2 with max ids
    // 15 and 40 gives 40.
    for (const QString &table : tables)
        value = std::max(value, toId(m_ctx.db.scalar(QStringLiteral("select max(id) from ") + table)));
    m_ctx.db.exec(QStringLiteral("set generator %1 to %2").arg(generator, sqlId(value)));
}

void ServiceScreen::resetDatabase()
{
    // Nothing is deleted unless the destructive confirmation is accepted.
    if (!m_ctx.desktop.askDestructive({QStringLiteral("УДАЛИТЬ ТОЧНО ВСЕ ?")}))
        return;
    // The deletes and generator settings are committed together once at the end; unlike the other
    // actions, no message follows.
    runAction(m_ctx.db, m_ctx.desktop, [this] {
        for (const char *statement : kResetStatements)
            m_ctx.db.exec(QString::fromLatin1(statement));
        resetGenerator(QStringLiteral("deti"), 2,
                       {QStringLiteral("userp"), QStringLiteral("oplata"), QStringLiteral("sobstv"),
                        QStringLiteral("sprkand"), QStringLiteral("filearchiv"), QStringLiteral("doljnost"),
                        QStringLiteral("otpusk"), QStringLiteral("deti"), QStringLiteral("daysdeln")});
        resetGenerator(QStringLiteral("patent"), 0, {QStringLiteral("patent"), QStringLiteral("cenar")});
        resetGenerator(QStringLiteral("kart"), 2, {QStringLiteral("kart"), QStringLiteral("kandidat")});
        resetGenerator(QStringLiteral("obuser"), 2, {QStringLiteral("obuser")});
        // atol restarts at 0, the same value the schema upgrade gives it when creating it.
        m_ctx.db.exec(QStringLiteral("set generator atol to 0"));
        m_ctx.db.commit();
    });
}

#include "service_screen.moc"
