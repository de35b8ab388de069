/*
 * Reads and writes the ten transfer codes kept in config's kod1..kod6 and vkod1..vkod4 columns.
 * The caption table gives each index its screen label, and the refusal messages use the same label
 * to name the bad field. saveTransferCodes checks all ten codes before it builds a single update,
 * so a bad code leaves the table as it was.
 */
#include "personnel/payroll/transfer_codes.h"

#include "common/money.h"
#include "common/record_fields.h"
#include "platform/db.h"

namespace payroll {

namespace {

// The column holds ten characters.
constexpr int kCodeWidth = 10;

// Index order matches the header: the six kod captions first, then the four vkod captions.
const char *const kCaptions[10] = {"По тарифу", "Выслуга", "Прочее", "Сдельные",        "Больничные",
                                   "Отпускные", "Аванс",   "ГСМ",    "Текущие выплаты", "Налог"};

} // namespace

QString transferCodeCaption(int index)
{
    // An index outside 0..9 gives an empty caption.
    return index >= 0 && index < 10 ? QString::fromUtf8(kCaptions[index]) : QString();
}

TransferCodes readTransferCodes(Db &db)
{
    TransferCodes codes;
    const DbRows rows = db.query(QStringLiteral("select * from config"));
    // With no config row, every code stays an empty string. Otherwise the first row is read.
    if (rows.isEmpty())
        return codes;
    for (int k = 0; k < 6; ++k)
        codes.kod[k] = rows.first().value(QStringLiteral("kod%1").arg(k + 1)).toString().trimmed();
    for (int k = 0; k < 4; ++k)
        codes.vkod[k] = rows.first().value(QStringLiteral("vkod%1").arg(k + 1)).toString().trimmed();
    return codes;
}

QString saveTransferCodes(Db &db, const TransferCodes &codes)
{
    QStringList columns;
    QStringList values;
    const auto take = [&](const QString &column, int index, const QString &text) -> QString {
        // A blank field becomes Money() and unparsable text becomes no value. The ten-character
        // limit is measured on Money's own text, not on what was typed.
        const std::optional<Money> value =
            text.trimmed().isEmpty() ? std::optional<Money>(Money()) : Money::parse(text);
        if (!value || value->toString().size() > kCodeWidth)
            return QStringLiteral("Код \"%1\" должен быть числом не длиннее %2 знаков: %3")
                .arg(transferCodeCaption(index))
                .arg(kCodeWidth)
                .arg(text.trimmed());
        columns << column;
        values << value->toString();
        return QString();
    };
    // The first refusal returns at once. Nothing has been written at that point, because the
    // update is prepared only after all ten codes pass.
    for (int k = 0; k < 6; ++k) {
        if (const QString why = take(QStringLiteral("kod%1").arg(k + 1), k, codes.kod[k]); !why.isEmpty())
            return why;
    }
    for (int k = 0; k < 4; ++k) {
        if (const QString why = take(QStringLiteral("vkod%1").arg(k + 1), 6 + k, codes.vkod[k]);
            !why.isEmpty())
            return why;
    }
    // columns and values grow in step, so bind index i matches column i. The statement has no
    // where clause, so it sets every config row.
    DbStatement update = db.prepare(QStringLiteral("update config set ") +
                                    columns.join(QStringLiteral("=?, ")) + QStringLiteral("=?"));
    for (int i = 0; i < values.size(); ++i)
        update.bind(i, values[i]);
    update.exec();
    db.commit();
    return QString();
}

} // namespace payroll
