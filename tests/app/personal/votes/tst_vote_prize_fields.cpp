// The prize tiers editor: thresholds read in whole cents and their gift at
// 45 % rounded down, the rising rules, what is sent (two decimals, a stored
// picture kept only where no new one was chosen), and images judged by
// their bytes and their header's dimensions, scaled down when too large.

#include "personal/votes/vote_prize_fields_state.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace {

// Exercises VotePrizeFieldsState directly, with no service or session. Threshold rows go in as
// initial tiers, validate() is called, and the errors and gift are read back from the tier maps.
// Picture rows are built in memory, turned into file bytes by this helper and given to
// prepareImage(), which returns either a prepared picture or a refusal text. The remaining tests
// cover the amount helpers, the on/off switch with its tier limits, and the maps that are sent.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Fills the picture with pseudo-random pixels, which PNG can hardly compress, so the encoded file
// stays heavy. The fixed seed gives the same picture on every run, and the unsigned arithmetic
// wraps round without undefined behaviour.
QImage noise(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = seed;
        }
    }
    return image;
}

} // namespace

class VotePrizeFieldsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void thresholds_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("gift");
        QTest::newRow("first tier") << "" << "1000" << "" << "450,00 USD";
        // 12,5 is 1250 cents; 45 % of that is 562.5, cut to 562.
        QTest::newRow("comma") << "" << "12,5" << "" << "5,62 USD";
        QTest::newRow("rounded down") << "" << "0,07" << "" << "0,03 USD";
        // The gift is still worked out for a readable amount that breaks a rule; the dash is kept
        // for text that gives no amount.
        QTest::newRow("same threshold") << "5000" << "5000" << "Le seuil doit augmenter." << "2250,00 USD";
        // 0,03 is the lowest threshold with a gift: 45 % of 2 cents is 0.9, cut to 0, while 45 %
        // of 3 cents is 1.35, cut to 1.
        QTest::newRow("below minimum") << "" << "0,02" << "Le seuil minimum est de 0,03 USD." << "0,00 USD";
        QTest::newRow("zero") << "" << "0" << "Montant positif requis." << "0,00 USD";
        QTest::newRow("letters") << "" << "abc" << "Montant positif requis." << "—";
        // A third decimal makes the amount unreadable; it is not rounded.
        QTest::newRow("three decimals") << "" << "1.234" << "Montant positif requis." << "—";
        // The threshold rises but the gift does not: 3 and 4 cents give 1.35 and 1.8, both cut to
        // 1 cent.
        QTest::newRow("same gift") << "0.03" << "0.04" << "Le cadeau doit valoir plus que le précédent." << "0,01 USD";
        // A previous tier that cannot be read sets no floor for the next one.
        QTest::newRow("previous unreadable") << "abc" << "10" << "" << "4,50 USD";
        QTest::newRow("fifteen digits") << "" << "123456789012345" << "Montant positif requis." << "—";
    }
    void thresholds()
    {
        QFETCH(QString, previous);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(QString, gift);
        VotePrizeFieldsState fields;
        QVariantList initial;
        if (!previous.isEmpty())
            initial.append(QVariantMap{{"threshold_usd", previous}, {"title", "Avant"}});
        // The tier under test goes in last, with or without a previous one, which is why last()
        // finds it below.
        initial.append(QVariantMap{{"threshold_usd", typed}, {"title", "Cadeau"}});
        fields.setInitialTiers(initial);
        QVERIFY(!fields.validate());  // no image yet
        const QVariantMap tier = fields.tiers().last().toMap();
        QCOMPARE(tier.value("thresholdError").toString(), error);
        QCOMPARE(tier.value("gift").toString(), gift);
        // The picture error is expected on each row, so a threshold error does not hide it.
        QCOMPARE(tier.value("imageError").toString(), QStringLiteral("Image du cadeau requise."));
    }

    // The largest case is 9999999999999999 cents, above 2^53, where a double no longer holds every
    // whole number. Its 45 % is 4499999999999999.55, cut down to the whole cent, and the product
    // with 45 still fits in 64 bits.
    void amountsInCents()
    {
        QCOMPARE(VotePrizeFieldsState::cents(QStringLiteral(" 12,5 ")), std::optional<qint64>(1250));
        QCOMPARE(VotePrizeFieldsState::formatCents(100000, u'.'), QStringLiteral("1000.00"));
        QCOMPARE(VotePrizeFieldsState::formatCents(3, u'.'), QStringLiteral("0.03"));
        // Fourteen digits stay exact where a double would not.
        QCOMPARE(VotePrizeFieldsState::giftCents(*VotePrizeFieldsState::cents(QStringLiteral("99999999999999.99"))),
                 Q_INT64_C(4499999999999999));
        QCOMPARE(VotePrizeFieldsState::displayAmount(QStringLiteral("5.5000")), QStringLiteral("5.5"));
        // Trailing zeros go only after the decimal point, and the point goes with them: the zero
        // in 10 stays.
        QCOMPARE(VotePrizeFieldsState::displayAmount(QStringLiteral("10.0000")), QStringLiteral("10"));
        QCOMPARE(VotePrizeFieldsState::displayAmount(7), QStringLiteral("7"));
        QCOMPARE(VotePrizeFieldsState::displayAmount(QVariant()), QString());
    }

    void switchSeedsAndLimits()
    {
        VotePrizeFieldsState fields;
        QVERIFY(!fields.switchOn() && fields.tiers().isEmpty());
        fields.toggle(true);
        QCOMPARE(fields.tiers().size(), 7);
        QCOMPARE(fields.tiers().at(6).toMap().value("threshold").toString(), QStringLiteral("100000"));
        QCOMPARE(fields.tiers().at(6).toMap().value("title").toString(), QStringLiteral("Cadeau du palier 7"));
        // Five additions on top of seven tiers stop at ten; the last two do nothing.
        for (int i = 0; i < 5; ++i)
            fields.addTier();
        QCOMPARE(fields.tiers().size(), 10);
        QVERIFY(!fields.canAdd());
        fields.toggle(false);
        QVERIFY(!fields.isConfigured() && fields.tierMaps().isEmpty());
        fields.toggle(true);
        // Switching off empties what is sent but keeps the tiers, so switching on again brings
        // back the ten and does not seed seven anew.
        QCOMPARE(fields.tiers().size(), 10);
        while (fields.tiers().size() > 1)
            fields.removeTier(0);
        // The last tier cannot be removed.
        fields.removeTier(0);
        QCOMPARE(fields.tiers().size(), 1);
        fields.setEditable(false);
        // With one tier there is plenty of room, so only the editable flag can block this
        // addition.
        fields.addTier();
        QCOMPARE(fields.tiers().size(), 1);
    }

    void sentTiersKeepOnlyStoredPictures()
    {
        VotePrizeFieldsState fields;
        fields.setInitialTiers({QVariantMap{{"threshold_usd", "100.0000"}, {"title", " Smartphone "},
                                            {"image_url", "/uploads/vote_prizes/a.png"}},
                                QVariantMap{{"threshold_usd", "1000.0000"}, {"title", "Moto"},
                                            {"image_url", "/uploads/vote_prizes/b.png"}}});
        // A stored image_url satisfies the picture rule without a new file.
        QVERIFY(fields.validate());
        const QVariantList maps = fields.tierMaps();
        // The whole map is compared, so an extra key would fail too. The title is trimmed and the
        // four decimals become two.
        QCOMPARE(maps.at(0).toMap(), (QVariantMap{{"threshold_usd", "100.00"}, {"title", "Smartphone"},
                                                  {"image_url", "/uploads/vote_prizes/a.png"}}));
        QCOMPARE(maps.at(1).toMap().value("threshold_usd").toString(), QStringLiteral("1000.00"));
        QVERIFY(fields.tierImages().isEmpty());
    }

    void images_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("longest");
        QImage small(64, 48, QImage::Format_RGB32);
        small.fill(Qt::darkMagenta);
        // One bit per pixel keeps these big pictures cheap in memory, and a uniform fill
        // compresses to a small file, so it is not their weight that gets them refused.
        QImage wideBand(9000, 100, QImage::Format_Mono);
        wideBand.fill(0);
        QImage huge(6000, 5000, QImage::Format_Mono);
        huge.fill(0);
        QImage large(3000, 200, QImage::Format_RGB32);
        large.fill(Qt::darkCyan);
        QTest::newRow("small png") << encoded(small, "PNG") << "" << "cadeau.png" << 64;
        QTest::newRow("small jpeg") << encoded(small, "JPEG") << "" << "cadeau.jpeg" << 64;
        QTest::newRow("gif named png") << QByteArray("GIF89a\x40\x00\x30\x00\x80\x00\x00", 13).append(64, '\0') << "Choisissez une image JPEG, PNG ou WebP." << "" << 0;
        QTest::newRow("text") << QByteArray("hello world, not a picture") << "Choisissez une image JPEG, PNG ou WebP." << "" << 0;
        // At 900,000 pixels this is smaller in area than the accepted 1200 x 1200 noise, so one
        // long side is enough for a refusal.
        QTest::newRow("9000 x 100") << encoded(wideBand, "PNG") << "Choisissez une image aux dimensions plus petites." << "" << 0;
        QTest::newRow("6000 x 5000") << encoded(huge, "PNG") << "Choisissez une image aux dimensions plus petites." << "" << 0;
        QTest::newRow("3000 wide") << encoded(large, "PNG") << "" << "cadeau.png" << 2048;
        // Its sides are below the 2048 that the previous row is allowed to keep, so the reduction
        // to 400 comes from the weight limit checked in images().
        QTest::newRow("heavy noise") << encoded(noise(1200, 1200), "PNG") << "" << "cadeau.png" << 400;
        // These bytes are no picture either, yet the size message is expected: size is judged
        // before format.
        QTest::newRow("over 12 MiB") << QByteArray(VotePrizeFieldsState::maxSourceBytes + 1, 'x')
                                     << "L’image source doit faire 12 Mio maximum." << "" << 0;
    }
    void images()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        QFETCH(QString, name);
        QFETCH(int, longest);
        const std::variant<VotePrizeImage, QString> prepared = VotePrizeFieldsState::prepareImage(bytes);
        if (!refusal.isEmpty()) {
            QVERIFY(std::holds_alternative<QString>(prepared));
            QCOMPARE(std::get<QString>(prepared), refusal);
            return;
        }
        QVERIFY(std::holds_alternative<VotePrizeImage>(prepared));
        const VotePrizeImage &image = std::get<VotePrizeImage>(prepared);
        QCOMPARE(image.name, name);
        QCOMPARE(image.type, QStringLiteral("image/") + name.section(u'.', 1));
        QVERIFY(image.bytes.size() <= VotePrizeFieldsState::maxSentBytes);
        // Decodes the prepared bytes again, so the size checked is that of the file to be sent.
        const QImage read = QImage::fromData(image.bytes);
        QCOMPARE(std::max(read.width(), read.height()), longest);
    }
};

QTEST_GUILESS_MAIN(VotePrizeFieldsTest)
#include "tst_vote_prize_fields.moc"
