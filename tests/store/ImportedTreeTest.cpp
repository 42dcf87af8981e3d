#include "store/ImportedTree.h"

#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QtTest>

class ImportedTreeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linkRefusal_data()
    {
        QTest::addColumn<QString>("leadsTo");  // what the link "tree/link" names, below the test folder
        QTest::addColumn<QString>("rootAs");   // how the tree is named to the import
        QTest::addColumn<QString>("refusal");  // a part of the reason, "" for taken
        QTest::newRow("inside the tree") << "tree/sub/page.jpg" << "tree" << "";
        QTest::newRow("the tree itself") << "tree" << "tree" << "";
        QTest::newRow("a tree named through a link") << "tree/sub/page.jpg" << "tree link" << "";
        QTest::newRow("beside the tree, its name longer") << "tree2/page.jpg" << "tree" << "leads out of the folder";
        QTest::newRow("nowhere") << "tree/gone.jpg" << "tree" << "leads nowhere";
    }
    // What an import may follow: only what lies inside the tree once every
    // link is resolved, compared by whole names.
    void linkRefusal()
    {
        QFETCH(QString, leadsTo);
        QFETCH(QString, rootAs);
        QFETCH(QString, refusal);
        const QString base = TestFiles::tempPath(QString::fromLatin1(QTest::currentDataTag()));
        TestFiles::writeFile(base + "/tree/sub/page.jpg");
        TestFiles::writeFile(base + "/tree2/page.jpg");
        QVERIFY(QFile::link(base + "/tree", base + "/tree link"));
        QVERIFY(QFile::link(base + "/" + leadsTo, base + "/tree/link"));
        const std::optional<QString> reason =
            ImportedTree::linkRefusal(QFile::encodeName(base + "/tree/link"), base + "/" + rootAs);
        QCOMPARE(reason.has_value(), !refusal.isEmpty());
        if (reason)
            QVERIFY2(reason->contains(refusal), qPrintable(*reason));
    }
};

VLM_TEST_GUILESS_MAIN(ImportedTreeTest)
#include "ImportedTreeTest.moc"
