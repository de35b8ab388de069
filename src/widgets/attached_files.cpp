/*
 * Lists, adds, opens, saves and deletes files stored in the filearchiv table for one owner, chosen
 * by setOwner as an idkart row (mode 1) or an idkand row (any other mode). Each showing reloads
 * the grid through load(), and the grid's current row drives currentId() and currentValue(), which
 * every file action reads. Adding reads the whole file and asks for a note through m_runNote. It
 * then inserts and commits the row, and writes the name, note, size text and bytes in a second
 * committed update. Opening and saving fetch the bytes only at that point, with currentBlob(), and
 * write them to disk with writeFile().
 */
#include "widgets/attached_files.h"

#include "common/action.h"
#include "common/numtools.h"
#include "common/rows_model.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "common/win1251.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "widgets/grid_delegate.h"
#include "widgets/text_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Grid model over filearchiv rows; the Column enum order must match the header and field lists
// given to RowsModel.
class AttachedFilesModel final : public RowsModel
{
    Q_OBJECT

public:
    enum Column { FileName, Note, Size, ColumnCount };

    explicit AttachedFilesModel(QObject *parent)
        : RowsModel({QStringLiteral("Имя файла"), QStringLiteral("Примечание"), QStringLiteral("Объем")},
                    {QStringLiteral("filename"), QStringLiteral("note"), QStringLiteral("fsize")}, parent)
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the size column is right-aligned; every other role and column comes from RowsModel.
        if (role == Qt::TextAlignmentRole && index.column() == Size)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return RowsModel::data(index, role);
    }
};

AttachedFiles::AttachedFiles(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm675"));
    setWindowTitle(QStringLiteral("Файлы"));
    // The note dialog is created once and reused for every add; m_runNote runs it modally by
    // default and setNoteRunner can replace that.
    m_note = new TextDialog(this);
    m_runNote = [](TextDialog &dialog) { dialog.exec(); };
    setupWidgets();
    // Must follow setupWidgets, which creates the buttons it touches.
    applyAccessLevel();
    resize(760, 420);
}

void AttachedFiles::setupWidgets()
{
    m_model = new AttachedFilesModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    ::setupGrid(m_grid);
    m_grid->setColumnWidth(AttachedFilesModel::FileName, 300);
    m_grid->setColumnWidth(AttachedFilesModel::Note, 300);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto *buttons = new QHBoxLayout;
    // Each button is made non-auto-default so Enter in the dialog does not press it; the add and
    // delete buttons are kept for applyAccessLevel and for the enabled checks in addFile and
    // deleteFile.
    const auto add = [this, buttons](const QString &text, void (AttachedFiles::*action)()) {
        auto *button = new QPushButton(text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    m_add = add(QStringLiteral("Добавить запись"), &AttachedFiles::addFile);
    add(QStringLiteral("Открыть"), &AttachedFiles::openFile);
    add(QStringLiteral("Сохранить"), &AttachedFiles::saveFile);
    m_delete = add(QStringLiteral("Удалить запись"), &AttachedFiles::deleteFile);
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Размер прикрепляемых к карточке файлов не должен превышать 15 Мб"), this));
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
}

void AttachedFiles::applyAccessLevel()
{
    // Access levels 4 and 5 get neither add nor delete; addFile and deleteFile also return early
    // on a disabled button, so calling them directly does nothing either.
    const bool readOnly = m_ctx.session.AccessLevel == 4 || m_ctx.session.AccessLevel == 5;
    for (QPushButton *button : {m_add, m_delete}) {
        button->setVisible(!readOnly);
        button->setEnabled(!readOnly);
    }
}

void AttachedFiles::setOwner(int mode, Id id)
{
    // Only stores the owner; the list is read on the next showEvent.
    m_mode = mode;
    m_ownerId = id;
}

void AttachedFiles::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The list is reloaded every time the dialog is shown, so setOwner must come before show or
    // exec.
    runAction(m_ctx.db, m_ctx.desktop, [this] { load(); });
}

void AttachedFiles::done(int result)
{
    // Leaves the process's current directory at WorkDir on closing; an empty WorkDir leaves it
    // unchanged.
    if (!m_ctx.session.WorkDir.isEmpty())
        QDir::setCurrent(m_ctx.session.WorkDir);
    QDialog::done(result);
}

void AttachedFiles::load()
{
    // The file bytes stay in the database until a file is opened or saved.
    m_model->setRows(
        m_ctx.db.query(QStringLiteral("select id,idkart,idkand,filename,note,fsize from filearchiv where\n") +
                       (m_mode == 1 ? QStringLiteral("idkart=") : QStringLiteral("idkand=")) +
                       sqlId(m_ownerId) + QStringLiteral("\norder by id")));
    // After a reload a row is made current only when none is, so the file actions act on the first
    // file by default.
    if (m_model->rowCount() > 0 && !m_grid->currentIndex().isValid())
        setCurrentRow(0);
}

int AttachedFiles::rowCount() const
{
    return m_model->rowCount();
}

Id AttachedFiles::currentId() const
{
    const QModelIndex index = m_grid->currentIndex();
    // 0 when no row is current, as with an empty list.
    return index.isValid() ? toId(m_model->row(index.row()).value(QStringLiteral("id"))) : 0;
}

void AttachedFiles::setCurrentRow(int row)
{
    m_grid->setCurrentIndex(m_model->index(row, 0));
}

void AttachedFiles::selectId(Id id)
{
    // Linear search by id; when no row matches, the current row stays as it was.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (toId(m_model->row(r).value(QStringLiteral("id"))) == id) {
            setCurrentRow(r);
            return;
        }
    }
}

double AttachedFiles::sizeMb(qint64 bytes)
{
    // Bytes divided by 1048576 per megabyte and rounded by DRound to 2 decimals: 20971520 bytes
    // give 20.00, and 15728640 bytes give exactly 15.00.
    return DRound(2, double(bytes) / 1048576.0);
}

QString AttachedFiles::sizeText(double sizeMb)
{
    return QString::number(sizeMb, 'f', 2);
}

QString AttachedFiles::sizeRefusal(double sizeMb, const QString &file)
{
    // The limit is inclusive and applies to the rounded size: 15.00 passes, while 20.00 gets the
    // refusal text.
    if (sizeMb <= kMaxSizeMb)
        return {};
    return QStringLiteral("Размер загружаемого файла ") + sizeText(sizeMb) +
           QStringLiteral(" Мб превышает максимально допустимый размер (15 Мб)") + QLatin1Char('\n') + file;
}

void AttachedFiles::addFile()
{
    // Disabled for read-only access levels, see applyAccessLevel.
    if (!m_add->isEnabled())
        return;
    const QString path = m_ctx.desktop.openFile(QStringLiteral("Добавить запись"), m_ctx.session.WorkDir,
                                                QStringLiteral("Все файлы (*)"));
    // WorkDir is made current again after the file dialog, even when the user cancelled.
    if (!m_ctx.session.WorkDir.isEmpty())
        QDir::setCurrent(m_ctx.session.WorkDir);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_ctx.desktop.error({file.errorString()});
        return;
    }
    // The size is checked from file.size() before anything is read, so a file above the limit is
    // never loaded into memory.
    const double size = sizeMb(file.size());
    const QString refusal = sizeRefusal(size, path);
    if (!refusal.isEmpty()) {
        m_ctx.desktop.error({refusal});
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_ctx.desktop.error({file.errorString()});
        return;
    }
    const QString fileName = QFileInfo(path).fileName();
    // Cleared so a note from an earlier add is not offered again.
    m_note->field()->clear();
    m_runNote(*m_note);
    if (!m_note->confirmed())
        return;
    // A non-empty message from win1251::unfitMessage for the file name or the note stops the add
    // before anything is written to the database.
    for (const QString &text : {fileName, m_note->text()}) {
        const QString message = win1251::unfitMessage(text);
        if (!message.isEmpty()) {
            m_ctx.desktop.warn({message});
            return;
        }
    }
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        // The new id comes from newId with the name deti; the row is first inserted with only its
        // owner column set and the other owner column 0.
        const Id id = m_ctx.db.newId(QStringLiteral("deti"));
        m_ctx.db.exec(
            QStringLiteral("insert into filearchiv (id,idkart,idkand) values (%1,%2,%3)")
                .arg(sqlId(id), sqlId(m_mode == 1 ? m_ownerId : 0), sqlId(m_mode == 2 ? m_ownerId : 0)));
        m_ctx.db.commit();
        // The bytes go in as the bound :poletext parameter and the size as text such as "3.25 Мб";
        // the second commit stores them.
        m_ctx.db.execWithBlob(QStringLiteral("update filearchiv set filename=") + sqlText(fileName) +
                                  QStringLiteral(",note=") + sqlText(m_note->text()) +
                                  QStringLiteral(",fsize=") +
                                  sqlText(sizeText(size) + QStringLiteral(" Мб")) +
                                  QStringLiteral(",POLETEXT=:poletext where id=") + sqlId(id),
                              QStringLiteral(":poletext"), bytes);
        m_ctx.db.commit();
        // Reloads, then makes the new file current.
        load();
        selectId(id);
    });
}

QByteArray AttachedFiles::currentBlob()
{
    return m_ctx.db.scalar(QStringLiteral("select POLETEXT from filearchiv where id=") + sqlId(currentId()))
        .toByteArray();
}

bool AttachedFiles::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        m_ctx.desktop.error({file.errorString()});
        return false;
    }
    return true;
}

QString AttachedFiles::currentValue(const QString &column) const
{
    const QModelIndex index = m_grid->currentIndex();
    return index.isValid() ? m_model->row(index.row()).value(column).toString().trimmed() : QString();
}

void AttachedFiles::openFile()
{
    // Nothing to do on an empty list.
    if (rowCount() == 0)
        return;
    QByteArray bytes;
    // A false result from runAction or an empty blob ends here without writing anything.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, &bytes] { bytes = currentBlob(); }) || bytes.isEmpty())
        return;
    // Files opened for viewing go into the session's TMP_XLS folder, created when missing, under
    // their stored name; writeFile truncates any existing file of that name.
    const QString folder = m_ctx.session.path(QStringLiteral("TMP_XLS"));
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + currentValue(QStringLiteral("filename"));
    if (writeFile(path, bytes))
        m_ctx.desktop.openDocument(path);
}

void AttachedFiles::saveFile()
{
    if (rowCount() == 0)
        return;
    // The save dialog starts at the stored file name resolved through session.path.
    const QString path = m_ctx.desktop.saveFile(QStringLiteral("Сохранить"),
                                                m_ctx.session.path(currentValue(QStringLiteral("filename"))),
                                                QStringLiteral("Все файлы (*)"));
    if (path.isEmpty())
        return;
    QByteArray bytes;
    // The bytes are fetched only after a target is chosen, so cancelling costs no database read.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, &bytes] { bytes = currentBlob(); }) || bytes.isEmpty())
        return;
    if (writeFile(path, bytes))
        m_ctx.desktop.info({QStringLiteral("Файл сохранен"), path});
}

void AttachedFiles::deleteFile()
{
    if (!m_delete->isEnabled() || rowCount() == 0)
        return;
    // The confirmation shows the row's note; no commit follows the delete here.
    if (!m_ctx.desktop.askDestructive(
            {QStringLiteral("Удалить запись"), currentValue(QStringLiteral("note"))}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this] {
        m_ctx.db.exec(QStringLiteral("delete from filearchiv where id=") + sqlId(currentId()));
        load();
    });
}

#include "attached_files.moc"
