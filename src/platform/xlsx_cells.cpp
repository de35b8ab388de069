/*
 * Implements cell storage and the sheet's value accessors. Rows live in a map keyed by row number,
 * and each row keeps its cells sorted by column, so findCell and cellAt use ordered lookups.
 * cellAt creates missing rows and cells, and a new cell takes the style of its row or column. The
 * setters first clear a cell's value and formula and then store the new kind; the date setter and
 * the text setter for multi-line text also swap the cell's style for one derived through the
 * book's Styles. Dates are stored as day serials from the workbook's 1900 or 1904 base, and
 * value() turns a number back into a QDate only when its style is a date format.
 */
#include "platform/xlsx_internal.h"
#include "platform/xlsx_refs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace xlsx;

namespace xlsx {

void putAttr(std::vector<Attr> &attrs, const std::string &name, const std::string &value)
{
    // Replaces the value of the first attribute with that name or appends a new one, so existing
    // attributes keep their order.
    for (auto &a : attrs)
        if (a.first == name) {
            a.second = value;
            return;
        }
    attrs.emplace_back(name, value);
}

void dropAttr(std::vector<Attr> &attrs, const std::string &name)
{
    // Removes every attribute with that name, not just the first.
    attrs.erase(std::remove_if(attrs.begin(), attrs.end(), [&](const Attr &a) { return a.first == name; }),
                attrs.end());
}

const std::string *findAttr(const std::vector<Attr> &attrs, const char *name)
{
    // The pointer is into the vector and stays valid only until attrs changes.
    for (const auto &a : attrs)
        if (a.first == name)
            return &a.second;
    return nullptr;
}

namespace {

const ColRange *columnOf(const XlsxSheetData &d, int col)
{
    // The first column range covering col, or nullptr when none does.
    for (const ColRange &c : d.cols)
        if (c.min <= col && col <= c.max)
            return &c;
    return nullptr;
}

// A new cell takes the format of its row, else of its column, as it does
// when the user types into it.
int defaultStyle(const XlsxSheetData &d, const Row &row, int col)
{
    // A row's s counts only when customFormat is "1" or "true"; without it the column's style
    // applies, and with neither the format is 0. atoi also gives 0 for a value that is not a
    // number.
    const std::string *custom = row.attr("customFormat");
    if (custom && (*custom == "1" || *custom == "true"))
        if (const std::string *s = row.attr("s"))
            return std::atoi(s->c_str());
    if (const ColRange *c = columnOf(d, col))
        if (const std::string *s = findAttr(c->attrs, "style"))
            return std::atoi(s->c_str());
    return 0;
}

} // namespace

void checkCell(int row, int col)
{
    if (row < 1 || row > xlsx::kMaxRow || col < 1 || col > xlsx::kMaxCol)
        throw XlsxError(QStringLiteral("Нет ячейки в строке %1, столбце %2").arg(row).arg(col));
}

Cell &cellAt(XlsxSheetData &d, int row, int col)
{
    checkCell(row, col);
    // Filling a sheet top-down appends past the last row, so end() is the insertion hint there;
    // otherwise lower_bound points at the row or its successor. try_emplace leaves an existing row
    // untouched.
    Row &r =
        d.rows
            .try_emplace(
                d.rows.empty() || d.rows.rbegin()->first < row ? d.rows.end() : d.rows.lower_bound(row), row)
            ->second;
    auto &cells = r.cells;
    auto it = cells.end();
    // A column beyond the row's last cell goes at the end without a search; otherwise lower_bound
    // finds the column or its insertion point, which keeps the cells ordered.
    if (!cells.empty() && cells.back().col >= col)
        it = std::lower_bound(cells.begin(), cells.end(), col,
                              [](const Cell &c, int value) { return c.col < value; });
    if (it != cells.end() && it->col == col)
        return *it;
    Cell fresh;
    fresh.col = col;
    // The default style is applied only when a cell is created; an existing cell keeps its own.
    fresh.style = defaultStyle(d, r, col);
    return *cells.insert(it, std::move(fresh));
}

namespace {

void clearValue(Cell &c)
{
    // Value and formula are reset but the style is not, which is how an invalid QVariant clears a
    // cell and keeps its format.
    c.kind = Kind::Blank;
    c.text.clear();
    c.num = 0;
    c.formula.reset();
}

double serialOf(const QDate &date, bool date1904)
{
    // With the 1900 base of 30 Dec 1899, 1 Jan 1900 gives 2 and 1 Mar 1900 gives 61, the
    // spreadsheet serials from March 1900 on; with the 1904 base, 1 Jan 1904 gives 0.
    static const QDate base1900(1899, 12, 30);
    static const QDate base1904(1904, 1, 1);
    return double(date.toJulianDay() - (date1904 ? base1904 : base1900).toJulianDay());
}

QDate dateOf(double serial, bool date1904)
{
    static const QDate base1900(1899, 12, 30);
    static const QDate base1904(1904, 1, 1);
    // floor drops the time of day, so serial 45000.75 gives the same date as 45000, and a negative
    // fraction rounds to the earlier day.
    return (date1904 ? base1904 : base1900).addDays(qint64(std::floor(serial)));
}

} // namespace

Cell *findCell(XlsxSheetData &d, int row, int col)
{
    // Unlike cellAt, this creates nothing and does no range check: an absent row or column simply
    // gives nullptr.
    const auto r = d.rows.find(row);
    if (r == d.rows.end())
        return nullptr;
    auto &cells = r->second.cells;
    const auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                     [](const Cell &c, int value) { return c.col < value; });
    return it != cells.end() && it->col == col ? &*it : nullptr;
}

ColRange &singleColumn(XlsxSheetData &d, int col)
{
    auto &cols = d.cols;
    // Ranges are kept sorted and disjoint, so the scan can stop at the first range that starts
    // after col.
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (cols[i].min > col)
            break;
        if (cols[i].max < col)
            continue;
        // A range 3..7 asked for column 5 becomes 3..4, 5..5 and 6..7, each copy keeping the
        // original attributes; the middle entry is returned.
        if (cols[i].min < col) {
            ColRange left = cols[i];
            left.max = col - 1;
            cols[i].min = col;
            cols.insert(cols.begin() + std::ptrdiff_t(i), left);
            ++i;
        }
        if (cols[i].max > col) {
            ColRange right = cols[i];
            right.min = col + 1;
            cols[i].max = col;
            cols.insert(cols.begin() + std::ptrdiff_t(i) + 1, right);
        }
        return cols[i];
    }
    // No range covers col, so an entry without attributes goes before the first range ending at or
    // after col, which keeps the order.
    const auto it = std::lower_bound(cols.begin(), cols.end(), col,
                                     [](const ColRange &c, int value) { return c.max < value; });
    ColRange fresh;
    fresh.min = fresh.max = col;
    return *cols.insert(it, fresh);
}

int shownLength(const Cell &c, const XlsxBookData &book)
{
    std::string shown;
    switch (c.kind) {
    case Kind::Text:
    case Kind::Error:
        shown = c.text;
        break;
    case Kind::Shared:
        // A shared-string index outside the table counts as empty.
        if (c.num >= 0 && c.num < double(book.sharedStrings.size()))
            shown = book.sharedStrings[std::size_t(c.num)];
        break;
    case Kind::Number:
        // A date-formatted number counts as 10 characters and a boolean as 5, whatever the value.
        if (book.styles.isDate(c.style))
            return 10;
        // to_chars writes the shortest form that reads back exactly, so 1234.5 counts as 6
        // characters.
        appendDouble(shown, c.num);
        break;
    case Kind::Bool:
        return 5;
    case Kind::Blank:
        return 0;
    }
    int longest = 0;
    // Multi-line text counts its longest line, measured in QString (UTF-16) units.
    for (const QString &line : fromStd(shown).split(QLatin1Char('\n')))
        longest = std::max(longest, int(line.size()));
    return longest;
}

} // namespace xlsx

XlsxSheet::XlsxSheet(XlsxBook &book, std::unique_ptr<XlsxSheetData> data)
    : m_book(book), m_data(std::move(data))
{
}

XlsxSheet::~XlsxSheet() = default;

QString XlsxSheet::name() const
{
    return fromStd(m_data->name);
}

void XlsxSheet::setValue(int row, int col, const QVariant &value)
{
    // Types with their own handling are checked first; a QDateTime keeps only its date.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        clearValue(cellAt(*m_data, row, col));
        return;
    case QMetaType::QString:
        setText(row, col, value.toString());
        return;
    case QMetaType::QDate:
        setDate(row, col, value.toDate());
        return;
    case QMetaType::QDateTime:
        setDate(row, col, value.toDateTime().date());
        return;
    default:
        break;
    }
    // Other null variants also clear the cell rather than storing 0 or empty text.
    if (value.isNull()) {
        clearValue(cellAt(*m_data, row, col));
        return;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Anything convertible to double becomes a number, so int 5 gives 5.0 and bool gives 1 or 0. A
    // QByteArray stays text even when it holds digits, and a failed conversion stores the text
    // form.
    if (ok && value.typeId() != QMetaType::QByteArray)
        setNumber(row, col, number);
    else
        setText(row, col, value.toString());
}

void XlsxSheet::setValue(const QString &address, const QVariant &value)
{
    const XlsxRange r = XlsxRange::parse(address);
    setValue(r.firstRow, r.firstCol, value);
}

void XlsxSheet::setRowValues(int row, int col, const QVariantList &values)
{
    // Values go to col, col + 1 and onward; an invalid entry clears its cell instead of being
    // skipped.
    for (qsizetype i = 0; i < values.size(); ++i)
        setValue(row, col + int(i), values[i]);
}

void XlsxSheet::setRowValues(const QString &address, const QVariantList &values)
{
    const XlsxRange r = XlsxRange::parse(address);
    setRowValues(r.firstRow, r.firstCol, values);
}

void XlsxSheet::setNumber(int row, int col, double value)
{
    Cell &c = cellAt(*m_data, row, col);
    clearValue(c);
    // The cell is already cleared and, if new, created when a NaN or infinity throws, so it is
    // left blank.
    if (!std::isfinite(value))
        throw XlsxError(QStringLiteral("Число в ячейке %1 не конечно").arg(xlsx::cellAddress(row, col)));
    c.kind = Kind::Number;
    c.num = value;
}

void XlsxSheet::setText(int row, int col, const QString &text)
{
    Cell &c = cellAt(*m_data, row, col);
    clearValue(c);
    c.kind = Kind::Text;
    c.text = toStd(text);
    // Text with a line break gets a format derived with wrapping so its lines show apart; other
    // text keeps the current style.
    if (text.contains(QLatin1Char('\n')))
        c.style = m_book.m_data->styles.derive(c.style, Change::Wrap, 1);
}

void XlsxSheet::setDate(int row, int col, const QDate &date)
{
    // An invalid date clears the cell, as an invalid QVariant does.
    if (!date.isValid()) {
        clearValue(cellAt(*m_data, row, col));
        return;
    }
    Cell &c = cellAt(*m_data, row, col);
    clearValue(c);
    c.kind = Kind::Number;
    Styles &styles = m_book.m_data->styles;
    c.num = serialOf(date, m_book.m_data->date1904);
    // The format changes only when the current one is not a date format, so an existing date
    // display is kept and a plain cell gets the workbook's date format.
    if (!styles.isDate(c.style))
        c.style = styles.derive(c.style, Change::NumFmt, styles.dateFormat());
}

void XlsxSheet::setFormula(int row, int col, const QString &formula)
{
    Cell &c = cellAt(*m_data, row, col);
    clearValue(c);
    c.formula = std::make_unique<Formula>();
    // Only the text is kept and the value stays blank; the cell shows a result once the opening
    // program recalculates.
    c.formula->text = toStd(formula.startsWith(QLatin1Char('=')) ? formula.mid(1) : formula);
}

QVariant XlsxSheet::value(int row, int col) const
{
    const Cell *c = findCell(*m_data, row, col);
    if (!c)
        return {};
    const XlsxBookData &book = *m_book.m_data;
    switch (c->kind) {
    case Kind::Blank:
        return {};
    case Kind::Number:
        // A number counts as a date only through its style; the same serial comes back as a double
        // under any other format.
        if (book.styles.isDate(c->style))
            return dateOf(c->num, book.date1904);
        return c->num;
    case Kind::Text:
    case Kind::Error:
        return fromStd(c->text);
    case Kind::Shared:
        // Shared text is looked up by index; an index outside the table gives an empty QString,
        // not an invalid QVariant.
        if (c->num >= 0 && c->num < double(book.sharedStrings.size()))
            return fromStd(book.sharedStrings[std::size_t(c->num)]);
        return QString();
    case Kind::Bool:
        // A Bool cell gives true for any nonzero num.
        return c->num != 0;
    }
    return {};
}

QVariant XlsxSheet::value(const QString &address) const
{
    const XlsxRange r = XlsxRange::parse(address);
    return value(r.firstRow, r.firstCol);
}

QString XlsxSheet::formula(int row, int col) const
{
    const Cell *c = findCell(*m_data, row, col);
    return c && c->formula ? fromStd(c->formula->text) : QString();
}

int XlsxSheet::lastRow() const
{
    // Rows are scanned from the bottom. A row whose cells are all blank and have no formula, such
    // as style-only cells, does not count, and 0 means no cell qualifies.
    for (auto it = m_data->rows.rbegin(); it != m_data->rows.rend(); ++it)
        for (const Cell &c : it->second.cells)
            if (c.kind != Kind::Blank || c.formula)
                return it->first;
    return 0;
}

int XlsxSheet::lastColumn() const
{
    int last = 0;
    // Each row is scanned from its right end to its first non-blank or formula cell, and the
    // largest such column over all rows is kept.
    for (const auto &[r, row] : m_data->rows)
        for (auto it = row.cells.rbegin(); it != row.cells.rend(); ++it)
            if (it->kind != Kind::Blank || it->formula) {
                last = std::max(last, it->col);
                break;
            }
    return last;
}
