#pragma once

#include "../timesheet/staff_fixture.h"
#include "sheet_reader.h"

#include <QJsonObject>

// Places, two employees and a way to enter orders straight into daysdeln,
// as the screen leaves them committed; sheets read back by the independent reader.
struct OrdersFixture : StaffFixture
{
    OrdersFixture()
    {
        addStandardPlaces();
        addKart(101, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Петрович"),
                QStringLiteral("курьер"));
        addKart(102, QStringLiteral("Петрова"), QStringLiteral("Анна"), QStringLiteral("Сергеевна"),
                QStringLiteral("продавец"));
        t.db().commit();
    }

    Id addOrder(Id idkart, Id idpod, const QDate &dat, const QString &kolvo)
    {
        const Id id = t.db().newId(QStringLiteral("deti"));
        t.db().exec(QStringLiteral("insert into daysdeln (id,idkart,idpod,dat,kolvo) values (%1,%2,%3,%4,%5)")
                        .arg(sqlId(id), sqlId(idkart), sqlId(idpod), sqlDate(dat), kolvo));
        return id;
    }

    // The template in the session's folder, as the screen finds it.
    void copyOrdersForm()
    {
        const QString forms = QDir(session.WorkDir).filePath(QStringLiteral("FORM_EXCEL"));
        QDir().mkpath(forms);
        QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/датасдельно.xlsx"),
                    QDir(forms).filePath(QStringLiteral("датасдельно.xlsx")));
    }

    // Every filled cell of the first sheet (numbers as numbers), the thin-boxed
    // cells and the last column, as openpyxl reads them.
    static QJsonObject readSheet(const QString &path)
    {
        return sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
cells = {}
boxed = []
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            cells[c.coordinate] = c.value
        if c.row >= 5 and c.border.top.style == "thin" and c.border.right.style == "thin":
            boxed.append(c.coordinate)
out({"cells": cells, "boxed": sorted(boxed), "maxColumn": ws.max_column})
)"),
                                 {path})
            .toObject();
    }
};
