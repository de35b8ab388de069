#pragma once

#include "../sales/sales_fixture.h"
#include "platform/xlsx.h"
#include "sheet_reader.h"
#include "warehouse/documents/operation_documents.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

// The small shop of the sales tests with the organisation's settings and a
// buyer with full details; documents are filled into copies of the real
// templates and read back by an independent reader.
struct DocumentsFixture : SalesFixture
{
    DocumentsFixture()
    {
        setOrganisation(QStringLiteral("770101001"));
        t.db().exec(QStringLiteral("update post set inn='7709876543', kpp='770901001', adres=") +
                    sqlText(QStringLiteral("г. Тверь, ул. Мира, д. 5")) +
                    QStringLiteral(", adres2='г. Тверь, склад 2', phone='+7 4822 11-22-33', bank=") +
                    sqlText(QStringLiteral("АО \"Банк\" Тверь")) +
                    QStringLiteral(", bik='042809679', rsc='40702810900000000002' where id=501"));
        t.db().exec(QStringLiteral("update obrt set strana='Китай', stranakod='156', "
                                   "ntd='10702010/010126/0001234' where id=") +
                    sqlId(nails1));
        t.db().exec(QStringLiteral("update oper set psc=1, nsc='17', dsc='03.03.2026', pscf=1, nscf='9', "
                                   "dscf='05.03.2026' where id=") +
                    sqlId(sale1));
        t.db().commit();
        // TEVO_KEEP_DOCUMENTS=1 keeps the filled documents for a look.
        out.setAutoRemove(qEnvironmentVariableIsEmpty("TEVO_KEEP_DOCUMENTS"));
    }

    void setOrganisation(const QString &kpp)
    {
        t.db().exec(QStringLiteral("update config2 set name=") + sqlText(QStringLiteral("ООО \"Вектор\"")) +
                    QStringLiteral(", inn='7701234567', kpp=") + sqlText(kpp) +
                    QStringLiteral(", ogrn='1027700000001', adres='г. Москва, ул. Ленина, д. 1', "
                                   "phone='+7 495 123-45-67', bank='ПАО Сбербанк', bik='044525225', "
                                   "ksc='30101810400000000225', rsc='40702810000000000001', "
                                   "rukovod='Петров П.П.', glbuh='Сидорова С.С.'"));
        t.db().exec(QStringLiteral("update config set org=") + sqlText(QStringLiteral("ООО \"Вектор\"")));
        t.db().commit();
    }

    // The document filled into a copy of its template; the copy's path.
    QString make(const documents::Request &request)
    {
        const QString target = QDir(out.path()).filePath(QStringLiteral("doc%1.xlsx").arg(++made));
        QFile::copy(QStringLiteral(TEVO_FORMS_DIR "/") + documents::templateName(request.kind), target);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        XlsxBook book(target);
        documents::fill(t.db(), request, book.sheet(1));
        book.save();
        return target;
    }

    QString make(documents::Kind kind, Id operId, Id person = 0)
    {
        documents::Request request;
        request.kind = kind;
        request.operId = Id(operId);
        request.person = Id(person);
        return make(request);
    }

    // The cells as openpyxl reads them, and "print_area" and "merged" (the
    // merged blocks starting at each asked cell).
    static QJsonObject read(const QString &path, const QStringList &addresses)
    {
        return sheet_reader::run(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
merged = {str(r).split(":")[0]: str(r) for r in ws.merged_cells.ranges}
area = ws.print_area
seen = {"print_area": ",".join(area) if isinstance(area, list) else str(area)}
for a in sys.argv[2:]:
    seen[a] = ws[a].value
    seen[a + " merged"] = merged.get(a, "")
out(seen)
)"),
                                 QStringList{path} + addresses)
            .toObject();
    }

    QTemporaryDir out;
    int made = 0;
};
