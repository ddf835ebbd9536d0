// The font catalogue: its 50 faces and their family names, the "inter"
// fallback, and the registration of the faces shipped in the assets.

#include "theme/app_font_catalogue.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <QTest>

// Checks the catalogue's tables against the asset directory, then registers the faces with Qt and
// sees through QFontInfo and laid-out glyph runs which fonts really answer. Qt Test runs the slots
// in declaration order within one process, and the registration state is shared between them. The
// registering slot has to find nothing registered and leaves the faces in place, which the emoji
// and licence slots after it depend on. Moving a slot across that point, or running one of the
// last two alone, changes what it sees.
class TestFontCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogueShape()
    {
        const QList<AppFontFace> &faces = AppFontCatalogue::faces();
        QCOMPARE(faces.size(), 50);
        QCOMPARE(faces.first().id, QStringLiteral("inter"));
        QCOMPARE(faces.last().id, QStringLiteral("urbanist"));
        QStringList ids;
        for (const AppFontFace &face : faces) {
            // Lookups go by id, so two faces with one id would leave one of them out of reach.
            QVERIFY2(!ids.contains(face.id), qPrintable(face.id));
            ids << face.id;
            // For "lato" the font must lie under "assets/fonts/lato/" and the licence at
            // "assets/fonts/lato/OFL.txt". The cut of seven characters in shippedAssetsAreComplete
            // counts on this prefix.
            QVERIFY(face.asset.startsWith(QStringLiteral("assets/fonts/") + face.id + QLatin1Char('/')));
            QCOMPARE(face.licenseAsset, QStringLiteral("assets/fonts/") + face.id + QStringLiteral("/OFL.txt"));
        }
        // Every font a theme preset names is embedded.
        for (const char *id : {"inter", "manrope", "lato", "dm_sans", "nunito", "lora", "work_sans", "barlow",
                               "mulish", "pt_serif", "montserrat", "raleway", "poppins", "quicksand",
                               "ibm_plex_sans", "public_sans", "libre_baskerville", "cabin", "source_sans_3"})
            QVERIFY2(AppFontCatalogue::isSupported(QString::fromLatin1(id)), id);
        QCOMPARE(AppFontCatalogue::face("lato").asset, QStringLiteral("assets/fonts/lato/Lato-Regular.ttf"));
    }

    // Family and label are capitalised differently, so neither can be had from the other by
    // dropping spaces: "dm_sans" has the family "ZorvaneDmSans" but the label "DM Sans".
    void familyNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("label");
        QTest::newRow("inter") << "inter" << "ZorvaneInter" << "Inter";
        QTest::newRow("open_sans") << "open_sans" << "ZorvaneOpenSans" << "Open Sans";
        QTest::newRow("dm_sans") << "dm_sans" << "ZorvaneDmSans" << "DM Sans";
        QTest::newRow("ibm_plex_mono") << "ibm_plex_mono" << "ZorvaneIbmPlexMono" << "IBM Plex Mono";
        QTest::newRow("jetbrains_mono") << "jetbrains_mono" << "ZorvaneJetbrainsMono" << "JetBrains Mono";
        QTest::newRow("source_sans_3") << "source_sans_3" << "ZorvaneSourceSans3" << "Source Sans 3";
        QTest::newRow("pt_serif") << "pt_serif" << "ZorvanePtSerif" << "PT Serif";
    }

    void familyNames()
    {
        QFETCH(QString, id);
        QFETCH(QString, family);
        QFETCH(QString, label);
        QCOMPARE(AppFontCatalogue::face(id).family, family);
        QCOMPARE(AppFontCatalogue::face(id).label, label);
    }

    void fallback_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QString>("faceId");
        QTest::newRow("known") << "roboto" << true << "roboto";
        // The fallback is "inter" too, so the face alone could not tell a refused "Inter" from one
        // matched without regard to case; the supported column does.
        QTest::newRow("capital initial") << "Inter" << false << "inter";
        QTest::newRow("surrounding space") << " lato" << false << "inter";
        QTest::newRow("unknown") << "comic_sans" << false << "inter";
        QTest::newRow("empty") << "" << false << "inter";
    }

    void fallback()
    {
        QFETCH(QString, id);
        QFETCH(bool, supported);
        QFETCH(QString, faceId);
        QCOMPARE(AppFontCatalogue::isSupported(id), supported);
        QCOMPARE(AppFontCatalogue::face(id).id, faceId);
        // An absent id is a separate case from the empty text of the last row, and gets the same
        // fallback.
        QCOMPARE(AppFontCatalogue::face(std::optional<QString>()).id, QStringLiteral("inter"));
    }

    void shippedAssetsAreComplete()
    {
        const QDir assets(QStringLiteral(ZORVANE_SOURCE_ASSETS));
        for (const AppFontFace &face : AppFontCatalogue::faces()) {
            // The directory already stands for "assets/", whose seven characters are cut:
            // "assets/fonts/lato/Lato-Regular.ttf" is looked up as "fonts/lato/Lato-Regular.ttf".
            const QString font = assets.filePath(face.asset.mid(7));
            // QFileInfo gives size 0 for a file that does not exist, so this one test catches a
            // missing font as well as a stub.
            QVERIFY2(QFileInfo(font).size() > 10000, qPrintable(face.asset));
            QFile licence(assets.filePath(face.licenseAsset.mid(7)));
            QVERIFY2(licence.open(QIODevice::ReadOnly), qPrintable(face.licenseAsset));
            QVERIFY2(licence.readAll().contains("SIL Open Font License"), qPrintable(face.licenseAsset));
        }
    }

    void registersFacesUnderTheirFamilies()
    {
        // Holds only while no earlier slot has configured the fonts.
        QVERIFY(!AppFontCatalogue::licensesRegistered());
        QVERIFY(AppFontCatalogue::licenses().isEmpty());
        QCOMPARE(AppFontCatalogue::configureOfflineFonts(QStringLiteral(ZORVANE_SOURCE_ASSETS)), 50);
        QVERIFY(AppFontCatalogue::licensesRegistered());
        // A second call does nothing.
        QCOMPARE(AppFontCatalogue::configureOfflineFonts(QStringLiteral(ZORVANE_SOURCE_ASSETS)), 0);

        for (const char *id : {"inter", "lato", "pt_serif", "source_sans_3", "jetbrains_mono"}) {
            const AppFontFace &face = AppFontCatalogue::face(QString::fromLatin1(id));
            QFont font(face.family);
            font.setPixelSize(16);
            const QFontInfo info(font);
            // QFontInfo names the font Qt matched, not the one requested. Asking for
            // "ZorvaneInter" must end at "Inter", the label; a face that failed to register would
            // give some other family here.
            QVERIFY2(info.family().compare(face.label, Qt::CaseInsensitive) == 0,
                     qPrintable(face.family + QStringLiteral(" -> ") + info.family()));
        }
        // Heavier weights come from the face's own files.
        QFont heavy(QStringLiteral("ZorvaneInter"));
        heavy.setWeight(QFont::Black);
        QCOMPARE(QFontInfo(heavy).weight(), int(QFont::Black));
    }

    // Emoji are drawn from the shipped colour face, whatever the machine
    // has installed: a face's text falls back on it for what it lacks.
    void emojiFallBackOnTheShippedFace()
    {
        // Stops here when the registering slot has not run, rather than judging whatever fonts the
        // machine offers.
        QVERIFY(AppFontCatalogue::licensesRegistered());
        for (const char *id : {"inter", "lora"}) {
            QFont font(AppFontCatalogue::face(QString::fromLatin1(id)).family);
            font.setPixelSize(16);
            // Latin letters and two characters beyond the 16-bit range in one text, so that the
            // layout needs both the requested face and its fallback.
            QTextLayout layout(QStringLiteral("Merci ") + QString::fromUcs4(U"\U0001F600\U0001F44D"), font);
            // QTextLayout accepts new lines only between these two calls, and without a line there
            // would be no glyph runs to read.
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QStringList families;
            // Each run has a single font, so a text drawn from two faces gives at least two runs.
            for (const QGlyphRun &run : layout.glyphRuns())
                families << run.rawFont().familyName();
            QVERIFY2(families.contains(QStringLiteral("Noto Color Emoji")), qPrintable(families.join(u',')));
        }
    }

    void licencesInCatalogueOrder()
    {
        QString error;
        const QList<AppFontLicense> licences = AppFontCatalogue::licenses(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The 50 faces, then the emoji face they fall back on.
        QCOMPARE(licences.size(), 51);
        QCOMPARE(licences.last().package, QStringLiteral("Noto Color Emoji"));
        QVERIFY(licences.last().text.contains(QStringLiteral("SIL OPEN FONT LICENSE Version 1.1")));
        QCOMPARE(licences.first().package, QStringLiteral("Inter"));
        // First, third and last places together pin the order; the package is the face's label,
        // not its id.
        QCOMPARE(licences.at(2).package, QStringLiteral("Open Sans"));
        QVERIFY(licences.first().text.contains(QStringLiteral("SIL OPEN FONT LICENSE")));
        // Carriage returns from a licence file with CRLF line ends must not reach the text.
        QVERIFY(!licences.first().text.contains(QLatin1Char('\r')));
    }
};

// Matching fonts needs a GUI application object, which this macro creates before the slots run.
QTEST_MAIN(TestFontCatalogue)
#include "tst_font_catalogue.moc"
