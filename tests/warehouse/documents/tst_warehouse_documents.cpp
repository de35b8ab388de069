#include <QTest>
class TestWarehouseDocuments : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestWarehouseDocuments)
#include "tst_warehouse_documents.moc"
