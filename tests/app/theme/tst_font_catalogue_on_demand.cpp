// The program's font registration: nothing before it is asked for, the face
// asked for before it is returned and only it — and, once every face has
// been asked for, the same fonts as the eager registration.

#include "theme/app_font_catalogue.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

namespace {

bool resolves(const AppFontFace &face)
{
    QFont font(face.family);
    font.setPixelSize(16);
    return QFontInfo(font).family().compare(face.label, Qt::CaseInsensitive) == 0;
}

} // namespace

class TestFontCatalogueOnDemand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void facesComeWhenAskedThenTheRest()
    {
        const int before = QFontDatabase::families().size();
        AppFontCatalogue::configureOfflineFontsOnDemand(QStringLiteral(ZORVANE_SOURCE_ASSETS));
        QVERIFY(AppFontCatalogue::licensesRegistered());
        QCOMPARE(QFontDatabase::families().size(), before);

        // Asking for a face registers it, and only it.
        const AppFontFace &lora = AppFontCatalogue::face(QStringLiteral("lora"));
        QVERIFY2(resolves(lora), qPrintable(lora.family));
        QVERIFY(QFontDatabase::families().size() > before);
        QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Inter")));
        // An unknown id gets the fallback face, registered as well.
        QVERIFY(resolves(AppFontCatalogue::face(QStringLiteral("comic_sans"))));

        // What is asked for again is not registered again.
        const int withLoraAndInter = QFontDatabase::families().size();
        QCOMPARE(AppFontCatalogue::face(QStringLiteral("lora")).family, lora.family);
        QCOMPARE(QFontDatabase::families().size(), withLoraAndInter);

        // Each of the others as it is asked for.
        for (const AppFontFace &face : AppFontCatalogue::faces()) {
            QCOMPARE(AppFontCatalogue::face(face.id), face);
            QVERIFY2(resolves(face), qPrintable(face.family));
        }
        QFont heavy(QStringLiteral("ZorvaneInter"));
        heavy.setWeight(QFont::Black);
        QCOMPARE(QFontInfo(heavy).weight(), int(QFont::Black));

        // Configured once: the eager form does nothing now.
        QCOMPARE(AppFontCatalogue::configureOfflineFonts(QStringLiteral(ZORVANE_SOURCE_ASSETS)), 0);
        QCOMPARE(AppFontCatalogue::licenses().size(), 51); // the faces and the emoji face
    }
};

QTEST_MAIN(TestFontCatalogueOnDemand)
#include "tst_font_catalogue_on_demand.moc"
