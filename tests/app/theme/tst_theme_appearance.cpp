// The appearance record and the theme catalogue: what the service and the
// preferences may send is parsed strictly, and what is drawn (colours, font,
// graphic) is resolved from the record and its preset.

#include "client/json/ordered_json.h"
#include "theme/app_appearance.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Feeds small JSON records to the appearance parsers and compares either the exact French error
// text or the resolved colours, font and graphic. Most parsing slots start from a valid record
// built by the helpers here and change one thing per row, so the message can be traced to that
// change. A thrown format error is turned into a text, with the empty text standing for success,
// and a colour set is flattened into one line so that six values compare at once. The later slots
// skip the JSON and build records with copyWith to test how the preset fills what the record
// leaves open.
QJsonValue json(const char *text)
{
    // QJsonDocument takes only an object or an array at the top level, so a bare null or 123456
    // has to be wrapped and taken out again.
    const QByteArray wrapped = QByteArray("{\"v\":") + text + "}";
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    // Malformed text here is a mistake in a test row, not a parser result, so the run aborts
    // instead of letting the row pass as a refusal.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", text);
    return doc.object().value(QLatin1String("v"));
}

// A valid header with exactly the six keys the parser counts. The value 128 lies inside both
// ranges, 48 to 144 for the image and 64 to 172 for the banner, so a row can change one size
// without touching the other.
QJsonObject header()
{
    return QJsonObject{{"layout", "banner"}, {"image_position", "left"}, {"text_position", "left"},
                       {"image_shape", "circle"}, {"image_size", 128}, {"banner_height", 128}};
}

// The smallest valid record: empty colour sets are allowed and leave the colours to the preset,
// and font_id is left out because it is optional.
QJsonObject appearanceJson()
{
    return QJsonObject{{"theme_id", "zorvane"}, {"dark", QJsonObject()}, {"light", QJsonObject()},
                       {"background", "theme"}, {"glass", false}, {"header", header()}};
}

// Returns the message of a refused input, or an empty text when the parse went through. Only
// AppearanceFormatError is caught; an exception of another type goes on and fails the slot. A
// caller that needs the parsed value has to store it from inside its lambda.
QString formatError(const std::function<void()> &parse)
{
    try {
        parse();
    } catch (const AppearanceFormatError &e) {
        return e.message();
    }
    return QString();
}

// The dash keeps an unset colour apart from black, which is written "#000000".
QString hex(std::optional<QRgb> c)
{
    return c ? AppAppearanceColors::toHex(*c) : QStringLiteral("-");
}

// The order is background, surface, primary, accent, text, muted, and the expected strings of
// several slots depend on it. A set with only primary 0xFF112233 gives "-,-,#112233,-,-,-".
QString hexSet(const AppAppearanceColors &c)
{
    return QStringList{hex(c.background()), hex(c.surface()), hex(c.primary()), hex(c.accent()), hex(c.text()),
                       hex(c.muted())}
        .join(QLatin1Char(','));
}

} // namespace

// No slot leaves a record behind for another, so they can run alone or in a different order. A
// slot with a _data twin runs once for each row of it.
class TestThemeAppearance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The input column is JSON source, quotes included, so that numbers, null and objects reach
    // the parser by the same path as texts.
    void parseHex_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected"); // empty: no colour
        QTest::newRow("upper") << "\"#8B5CF6\"" << "#8B5CF6";
        QTest::newRow("lower is read, written upper") << "\"#abcdef\"" << "#ABCDEF";
        QTest::newRow("black") << "\"#000000\"" << "#000000";
        QTest::newRow("three digits") << "\"#abc\"" << "";
        QTest::newRow("no hash") << "\"abcdef\"" << "";
        QTest::newRow("eight digits") << "\"#FFabcdef\"" << "";
        QTest::newRow("not hex") << "\"#GGGGGG\"" << "";
        // The doubled backslash leaves an escape for the JSON parser, which turns it into a real
        // line feed. A pattern ending in "$" could let that through, since "$" may also match
        // before a final newline.
        QTest::newRow("trailing newline") << "\"#abcdef\\n\"" << "";
        QTest::newRow("leading space") << "\" #abcdef\"" << "";
        // Six characters follow the hash, so a length check does not refuse this one, and number
        // conversions commonly accept a leading sign. Each character has to be a hex digit.
        QTest::newRow("sign inside") << "\"#+bcdef\"" << "";
        QTest::newRow("number") << "123456" << "";
        QTest::newRow("null") << "null" << "";
        QTest::newRow("object") << "{}" << "";
    }

    void parseHex()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const std::optional<QRgb> color = AppAppearanceColors::parseHex(json(input.toUtf8().constData()));
        // Presence is compared first: an empty expectation demands no colour at all, and the
        // checks below then have nothing to read.
        QCOMPARE(color.has_value(), !expected.isEmpty());
        if (color) {
            // toHex drops the alpha, so opacity needs its own check: "#abcdef" must be read as
            // 0xFFABCDEF.
            QCOMPARE(qAlpha(*color), 255);
            QCOMPARE(AppAppearanceColors::toHex(*color), expected);
        }
    }

    void toHexDropsAlphaAndPads()
    {
        // Alpha 0x80 disappears, and the bytes 00, 0A and 0B keep two digits each; without padding
        // the result would be too short for parseHex to read back.
        QCOMPARE(AppAppearanceColors::toHex(0x80000A0B), QStringLiteral("#000A0B"));
    }

    // An absent key leaves its colour unset, but a key that is present must hold a valid colour,
    // so null is refused. One bad entry refuses the whole set: the valid "#123456" in the mixed
    // row does not survive.
    void colorSetParsing_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected"); // the six colours, or the error text
        QTest::newRow("empty object") << "{}" << "-,-,-,-,-,-";
        QTest::newRow("two colours") << "{\"primary\":\"#112233\",\"muted\":\"#aabbcc\"}" << "-,-,#112233,-,-,#AABBCC";
        QTest::newRow("unknown key") << "{\"border\":\"#112233\"}" << "Couleurs d’apparence invalides.";
        QTest::newRow("null colour") << "{\"text\":null}" << "Couleurs d’apparence invalides.";
        QTest::newRow("short colour") << "{\"text\":\"#123\"}" << "Couleurs d’apparence invalides.";
        QTest::newRow("one bad among good") << "{\"text\":\"#123456\",\"surface\":\"123456\"}"
                                            << "Couleurs d’apparence invalides.";
        QTest::newRow("array") << "[]" << "Couleurs d’apparence invalides.";
        QTest::newRow("null set") << "null" << "Couleurs d’apparence invalides.";
    }

    void colorSetParsing()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QString result;
        // When fromJson throws, the assignment never happens and result stays empty, so the error
        // text is what gets compared.
        const QString error = formatError([&] { result = hexSet(AppAppearanceColors::fromJson(json(input.toUtf8()))); });
        QCOMPARE(error.isEmpty() ? result : error, expected);
    }

    void colorSetRoundTrip()
    {
        const AppAppearanceColors colors = AppAppearanceColors::fromJson(json("{\"accent\":\"#abcdef\"}"));
        // Only colours that are set are written, in capitals, so an unset one does not come back
        // as null, which the parser would refuse.
        QCOMPARE(colors.toJson(), (QJsonObject{{"accent", "#ABCDEF"}}));
        QCOMPARE(AppAppearanceColors::fromJson(colors.toJson()), colors);
        // copyWith: an explicit empty value clears, an absent one keeps.
        const AppAppearanceColors more = colors.copyWith({.primary = QRgb(0xFF010203)});
        QCOMPARE(hexSet(more), QStringLiteral("-,-,#010203,#ABCDEF,-,-"));
        QCOMPARE(hexSet(more.copyWith({.accent = std::optional<QRgb>()})), QStringLiteral("-,-,#010203,-,-,-"));
        QCOMPARE(more.copyWith({}), more);
    }

    // Both ranges are tried at their ends and one step outside: 48 and 144 pass for the image
    // while 47 and 145 fail, 64 and 172 pass for the banner while 63 and 173 fail. The three
    // messages separate a wrong set of keys, a bad size and an unknown option word.
    void headerParsing_data()
    {
        QTest::addColumn<QJsonObject>("changes");   // merged into a valid header
        QTest::addColumn<QStringList>("removed");   // keys taken out
        QTest::addColumn<QString>("expected");      // "ok", or the error text
        const QString dims = QStringLiteral("Dimensions du profil invalides.");
        const QString option = QStringLiteral("Option d’apparence invalide.");
        const QString layout = QStringLiteral("Mise en page du profil invalide.");
        QTest::newRow("default") << QJsonObject() << QStringList() << "ok";
        QTest::newRow("smallest image, tallest banner")
            << QJsonObject{{"image_size", 48}, {"banner_height", 172}} << QStringList() << "ok";
        QTest::newRow("largest image, lowest banner")
            << QJsonObject{{"image_size", 144}, {"banner_height", 64}} << QStringList() << "ok";
        QTest::newRow("image 47") << QJsonObject{{"image_size", 47}} << QStringList() << dims;
        QTest::newRow("image 145") << QJsonObject{{"image_size", 145}} << QStringList() << dims;
        QTest::newRow("banner 63") << QJsonObject{{"banner_height", 63}} << QStringList() << dims;
        QTest::newRow("banner 173") << QJsonObject{{"banner_height", 173}} << QStringList() << dims;
        // Fractions are refused rather than rounded to a size within the range.
        QTest::newRow("fractional size") << QJsonObject{{"image_size", 128.5}} << QStringList() << dims;
        QTest::newRow("size as text") << QJsonObject{{"image_size", "128"}} << QStringList() << dims;
        QTest::newRow("seventh key") << QJsonObject{{"extra", 1}} << QStringList() << layout;
        QTest::newRow("five keys") << QJsonObject() << QStringList{"layout"} << layout;
        // One key in and one out keeps the count at six, so this gets past the count and fails on
        // the missing image_shape, with the option message instead of the layout one.
        QTest::newRow("renamed key") << QJsonObject{{"shape", "circle"}} << QStringList{"image_shape"} << option;
        QTest::newRow("unknown layout") << QJsonObject{{"layout", "grid"}} << QStringList() << option;
        QTest::newRow("layout in capitals") << QJsonObject{{"layout", "Banner"}} << QStringList() << option;
        QTest::newRow("null position") << QJsonObject{{"text_position", QJsonValue()}} << QStringList() << option;
        QTest::newRow("unknown shape") << QJsonObject{{"image_shape", "star"}} << QStringList() << option;
        // Still read for records that carry this word; pentagonIsWrittenAsHexagon shows what
        // becomes of it.
        QTest::newRow("older pentagon word") << QJsonObject{{"image_shape", "pentagon"}} << QStringList() << "ok";
    }

    void headerParsing()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QStringList, removed);
        QFETCH(QString, expected);
        QJsonObject object = header();
        // insert replaces the value of an existing key and adds a new one, so the same column
        // serves for bad values and for extra keys. Removals come after, and would win if a row
        // named a key in both columns.
        for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
            object.insert(it.key(), it.value());
        for (const QString &key : removed)
            object.remove(key);
        const QString error = formatError([&] { ProfileHeaderAppearance::fromJson(object); });
        QCOMPARE(error.isEmpty() ? QStringLiteral("ok") : error, expected);
    }

    // Read from the service's text, where 128.0 is still told from 128.
    void headerDimensionsAsWritten_data()
    {
        // The sizes stay raw bytes because a QJsonObject does not keep how a number was spelled,
        // and the spelling is what these rows test.
        QTest::addColumn<QByteArray>("imageSize");
        QTest::addColumn<QByteArray>("bannerHeight");
        QTest::addColumn<QString>("expected");
        const QString dims = QStringLiteral("Dimensions du profil invalides.");
        QTest::newRow("integers") << QByteArray("128") << QByteArray("128") << "ok";
        QTest::newRow("bounds") << QByteArray("48") << QByteArray("172") << "ok";
        QTest::newRow("image 128.0") << QByteArray("128.0") << QByteArray("128") << dims;
        QTest::newRow("banner 128.0") << QByteArray("128") << QByteArray("128.0") << dims;
        QTest::newRow("exponent") << QByteArray("1.28e2") << QByteArray("128") << dims;
        // 1E2 is 100, well inside the banner's 64 to 172, so the row can only fail on the way it
        // is written.
        QTest::newRow("integer exponent") << QByteArray("128") << QByteArray("1E2") << dims;
        QTest::newRow("out of range") << QByteArray("145") << QByteArray("128") << dims;
    }

    void headerDimensionsAsWritten()
    {
        QFETCH(QByteArray, imageSize);
        QFETCH(QByteArray, bannerHeight);
        QFETCH(QString, expected);
        // The sizes are pasted in without quotes, so the bytes 128.0 stand in the text as a number
        // and not as a string.
        const QByteArray headerText = R"({"layout":"banner","image_position":"left","text_position":"left",)"
                                      R"("image_shape":"circle","image_size":)"
            + imageSize + R"(,"banner_height":)" + bannerHeight + "}";
        const std::optional<OrderedJson> header = OrderedJson::parse(headerText);
        // QVERIFY leaves the slot on failure, which keeps the dereference below from touching an
        // empty optional.
        QVERIFY(header);
        const QString error = formatError([&] { ProfileHeaderAppearance::fromJson(*header); });
        QCOMPARE(error.isEmpty() ? QStringLiteral("ok") : error, expected);

        // The same header inside a whole appearance.
        const QByteArray appearanceText = R"({"theme_id":"zorvane","dark":{},"light":{},"background":"theme",)"
                                          R"("glass":false,"header":)"
            + headerText + "}";
        const std::optional<OrderedJson> appearance = OrderedJson::parse(appearanceText);
        QVERIFY(appearance);
        // The header's message must come through the outer parser unchanged, so the same expected
        // text serves for both levels.
        const QString whole = formatError([&] { AppAppearance::fromJson(*appearance); });
        QCOMPARE(whole.isEmpty() ? QStringLiteral("ok") : whole, expected);
        // Limited to the accepted rows, because this parse runs outside formatError and a refused
        // one would throw out of the slot.
        if (expected == u"ok")
            QCOMPARE(AppAppearance::fromJson(*appearance).header().imageSize(), imageSize.toInt());
    }

    void headerNotAnObject()
    {
        // A null header is an error, whereas a null in place of the whole appearance gives the
        // default one, as appearanceNullAndEmpty shows.
        QCOMPARE(formatError([] { ProfileHeaderAppearance::fromJson(QJsonValue()); }),
                 QStringLiteral("Mise en page du profil invalide."));
    }

    // The old word is mapped on reading and is not kept, so a record read with "pentagon" is saved
    // as "hexagon". The output keeps six keys, the number the parser demands, and reads back as an
    // equal record.
    void pentagonIsWrittenAsHexagon()
    {
        QJsonObject object = header();
        object.insert("image_shape", "pentagon");
        const ProfileHeaderAppearance parsed = ProfileHeaderAppearance::fromJson(object);
        QCOMPARE(parsed.imageShape(), ProfilePhotoShape::Hexagon);
        QCOMPARE(parsed.toJson().value("image_shape").toString(), QStringLiteral("hexagon"));
        QCOMPARE(parsed.toJson().size(), 6);
        QCOMPARE(ProfileHeaderAppearance::fromJson(parsed.toJson()), parsed);
    }

    // One message covers the theme, the font and the glass flag, so a missing or textual "glass"
    // is reported as an unavailable theme or font. Colours, graphic and header each keep their own
    // message.
    void appearanceParsing_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QString>("expected");
        const QString unavailable = QStringLiteral("Thème ou police non disponible.");
        const QString colors = QStringLiteral("Couleurs d’apparence invalides.");
        const QString option = QStringLiteral("Option d’apparence invalide.");
        QTest::newRow("minimal") << QJsonObject() << QStringList() << "ok";
        QTest::newRow("with font") << QJsonObject{{"font_id", "lora"}} << QStringList() << "ok";
        // Null and absent both mean that no font was chosen; a number is refused.
        QTest::newRow("null font") << QJsonObject{{"font_id", QJsonValue()}} << QStringList() << "ok";
        QTest::newRow("every preset id works") << QJsonObject{{"theme_id", "arctic"}} << QStringList() << "ok";
        QTest::newRow("unknown key") << QJsonObject{{"color", "#000000"}} << QStringList()
                                     << "Apparence invalide.";
        QTest::newRow("unknown theme") << QJsonObject{{"theme_id", "neon"}} << QStringList() << unavailable;
        QTest::newRow("theme not a text") << QJsonObject{{"theme_id", 3}} << QStringList() << unavailable;
        QTest::newRow("no theme") << QJsonObject() << QStringList{"theme_id"} << unavailable;
        QTest::newRow("font not embedded") << QJsonObject{{"font_id", "comic_sans"}} << QStringList() << unavailable;
        // AppFontCatalogue::face would answer this id with its fallback, but the parser wants an
        // id that is supported exactly as written.
        QTest::newRow("font in other letters") << QJsonObject{{"font_id", "Inter"}} << QStringList() << unavailable;
        QTest::newRow("font not a text") << QJsonObject{{"font_id", 1}} << QStringList() << unavailable;
        QTest::newRow("glass as text") << QJsonObject{{"glass", "true"}} << QStringList() << unavailable;
        QTest::newRow("no glass") << QJsonObject() << QStringList{"glass"} << unavailable;
        QTest::newRow("no dark colours") << QJsonObject() << QStringList{"dark"} << colors;
        QTest::newRow("bad light colour") << QJsonObject{{"light", QJsonObject{{"text", "#12345"}}}} << QStringList()
                                          << colors;
        QTest::newRow("unknown graphic") << QJsonObject{{"background", "stars"}} << QStringList() << option;
        QTest::newRow("no graphic") << QJsonObject() << QStringList{"background"} << option;
        QTest::newRow("no header") << QJsonObject() << QStringList{"header"}
                                   << "Mise en page du profil invalide.";
    }

    void appearanceParsing()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QStringList, removed);
        QFETCH(QString, expected);
        QJsonObject object = appearanceJson();
        for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
            object.insert(it.key(), it.value());
        for (const QString &key : removed)
            object.remove(key);
        // Changes are made to a record that is valid otherwise, so the message belongs to the
        // row's own change.
        const QString error = formatError([&] { AppAppearance::fromJson(object); });
        QCOMPARE(error.isEmpty() ? QStringLiteral("ok") : error, expected);
    }

    void appearanceNullAndEmpty()
    {
        // Null stands for no stored appearance and gives the default. An empty object counts as a
        // record, and fails because it lacks a theme; a plain text is not a record at all and gets
        // the general message.
        QCOMPARE(AppAppearance::fromJson(QJsonValue()), AppAppearance::defaultAppearance());
        QCOMPARE(formatError([] { AppAppearance::fromJson(QJsonObject()); }),
                 QStringLiteral("Thème ou police non disponible."));
        QCOMPARE(formatError([] { AppAppearance::fromJson(QJsonValue(QStringLiteral("zorvane"))); }),
                 QStringLiteral("Apparence invalide."));
    }

    void appearanceRoundTripAndEquality()
    {
        // Theme, font, glass, graphic and one dark colour all move away from the starting record,
        // so a field lost in toJson would make the second parse differ. Light colours and header
        // keep their starting values.
        QJsonObject object = appearanceJson();
        object.insert("theme_id", "ruby");
        object.insert("font_id", "lora");
        object.insert("glass", true);
        object.insert("background", "dots");
        object.insert("dark", QJsonObject{{"primary", "#ff0000"}});
        const AppAppearance parsed = AppAppearance::fromJson(object);
        const AppAppearance again = AppAppearance::fromJson(parsed.toJson());
        QCOMPARE(again, parsed);
        // Equal records have to hash alike, or a QHash or QSet keyed by them would miss entries.
        QCOMPARE(qHash(again), qHash(parsed));
        QCOMPARE(parsed.toJson().value("dark").toObject().value("primary").toString(), QStringLiteral("#FF0000"));
        // font_id is written only when set.
        QVERIFY(!AppAppearance::defaultAppearance().toJson().contains("font_id"));
        QVERIFY(parsed != AppAppearance::defaultAppearance());
    }

    // The font has three cases in copyWith: a value sets it, an explicit empty optional clears it,
    // and leaving the field out keeps it. The last line guards the third case, where changing the
    // glass must not lose the font.
    void copyWithFont()
    {
        const AppAppearance withFont = AppAppearance().copyWith({.fontId = QString("lora")});
        QCOMPARE(withFont.fontId(), std::optional<QString>("lora"));
        QCOMPARE(withFont.copyWith({}).fontId(), std::optional<QString>("lora"));
        QCOMPARE(withFont.copyWith({.fontId = std::optional<QString>()}).fontId(), std::nullopt);
        QCOMPARE(withFont.copyWith({.glass = true}).fontId(), std::optional<QString>("lora"));
    }

    // The record's own font comes first, then an audience font other than "inter", then the
    // preset's. An audience font of "inter" counts as the default and gives way: on ocean it
    // yields "lato", while "roboto" stays.
    void effectiveFont_data()
    {
        QTest::addColumn<QString>("themeId");
        QTest::addColumn<QString>("fontId"); // empty: none
        QTest::addColumn<QString>("audienceFont");
        QTest::addColumn<QString>("expected");
        QTest::newRow("preset font replaces the default") << "ocean" << "" << "inter" << "lato";
        QTest::newRow("audience font wins over preset") << "ocean" << "" << "roboto" << "roboto";
        QTest::newRow("own font wins") << "ocean" << "lora" << "inter" << "lora";
        QTest::newRow("own font wins over audience") << "ocean" << "lora" << "roboto" << "lora";
        QTest::newRow("default theme") << "zorvane" << "" << "inter" << "inter";
    }

    void effectiveFont()
    {
        QFETCH(QString, themeId);
        QFETCH(QString, fontId);
        QFETCH(QString, audienceFont);
        QFETCH(QString, expected);
        AppAppearance appearance = AppAppearance().copyWith({.themeId = themeId});
        // An empty text handed to copyWith would be a font id that is set but empty, not the
        // absence of one.
        if (!fontId.isEmpty())
            appearance = appearance.copyWith({.fontId = fontId});
        QCOMPARE(appearance.effectiveFontFor(audienceFont), expected);
    }

    // Theme hands the choice to the preset, which gives Orbits on ruby and None on zorvane. None
    // is a choice of its own, so it stays None on muse and does not fall through to the preset.
    void effectiveBackground_data()
    {
        QTest::addColumn<QString>("themeId");
        QTest::addColumn<int>("background");
        QTest::addColumn<int>("expected");
        QTest::newRow("theme on ruby") << "ruby" << int(AppearanceGraphic::Theme) << int(AppearanceGraphic::Orbits);
        QTest::newRow("theme on zorvane") << "zorvane" << int(AppearanceGraphic::Theme) << int(AppearanceGraphic::None);
        QTest::newRow("none on muse") << "muse" << int(AppearanceGraphic::None) << int(AppearanceGraphic::None);
        QTest::newRow("grid on ocean") << "ocean" << int(AppearanceGraphic::Grid) << int(AppearanceGraphic::Grid);
    }

    void effectiveBackground()
    {
        QFETCH(QString, themeId);
        QFETCH(int, background);
        QFETCH(int, expected);
        const AppAppearance appearance =
            AppAppearance().copyWith({.themeId = themeId, .background = AppearanceGraphic(background)});
        QCOMPARE(int(appearance.effectiveBackground()), expected);
    }

    // The answer is given per brightness: a dark primary ends the default palette for dark and
    // leaves light untouched. Another theme ends it even with no colour overridden.
    void defaultPalette()
    {
        const AppAppearance standard;
        QVERIFY(standard.usesDefaultPalette(ThemeBrightness::Dark));
        QVERIFY(standard.usesDefaultPalette(ThemeBrightness::Light));
        const AppAppearance darkOnly = standard.copyWith(
            {.dark = AppAppearanceColors().copyWith({.primary = QRgb(0xFF00FF00)})});
        QVERIFY(!darkOnly.usesDefaultPalette(ThemeBrightness::Dark));
        QVERIFY(darkOnly.usesDefaultPalette(ThemeBrightness::Light));
        QVERIFY(!standard.copyWith({.themeId = QString("muse")}).usesDefaultPalette(ThemeBrightness::Dark));
    }

    void effectiveColorsFillFromPreset()
    {
        const AppAppearance appearance = AppAppearance().copyWith(
            {.themeId = QString("muse"), .light = AppAppearanceColors().copyWith({.text = QRgb(0xFF000000)})});
        // Only the fifth place differs from muse's light preset, where the text is #241811; the
        // override puts #000000 there. The dark line is the preset unchanged, as no dark colour
        // was set.
        QCOMPARE(hexSet(appearance.effectiveColorsFor(ThemeBrightness::Light)),
                 QStringLiteral("#FFF5EF,#FFFCFA,#AB3606,#A33B10,#000000,#745344"));
        QCOMPARE(hexSet(appearance.effectiveColorsFor(ThemeBrightness::Dark)),
                 QStringLiteral("#101010,#1A1A1A,#FF6B24,#FF7929,#FAFAFA,#939393"));
    }

    void contrastIssues_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("weakText");
        QTest::addColumn<bool>("weakMuted");
        QTest::addColumn<QStringList>("expected");
        const QString first = QStringLiteral("Le texte principal manque de contraste sur le fond ou les cartes.");
        const QString second = QStringLiteral("Le texte secondaire manque de contraste sur le fond ou les cartes.");
        // Two modes with four combinations each give eight rows. Since addRow formats the name,
        // the mode appears in it and the rows stay distinct.
        for (bool dark : {true, false}) {
            const char *mode = dark ? "dark" : "light";
            QTest::addRow("%s: none", mode) << dark << false << false << QStringList();
            QTest::addRow("%s: text", mode) << dark << true << false << QStringList{first};
            QTest::addRow("%s: muted", mode) << dark << false << true << QStringList{second};
            QTest::addRow("%s: both", mode) << dark << true << true << QStringList{first, second};
        }
    }

    void contrastIssues()
    {
        QFETCH(bool, dark);
        QFETCH(bool, weakText);
        QFETCH(bool, weakMuted);
        QFETCH(QStringList, expected);
        const ThemeBrightness mode = dark ? ThemeBrightness::Dark : ThemeBrightness::Light;
        const AppThemePreset &preset = AppThemeCatalogue::find("zorvane");
        // The dereference needs a preset with its background set; the catalogue slot checks that
        // the presets are complete.
        const QRgb background = *(dark ? preset.dark : preset.light).background();
        AppAppearanceColors overrides;
        // Text in the colour of its background has a contrast ratio of 1:1, the lowest there is,
        // so the warning is certain whatever the exact threshold. The second copyWith keeps the
        // first override, which is how both can be weak at once.
        if (weakText)
            overrides = overrides.copyWith({.text = background});
        if (weakMuted)
            overrides = overrides.copyWith({.muted = background});
        const AppAppearance appearance =
            dark ? AppAppearance().copyWith({.dark = overrides}) : AppAppearance().copyWith({.light = overrides});
        // Lists compare in order, so the warning for the main text has to come before the one for
        // the muted text.
        QCOMPARE(appearance.contrastIssuesFor(mode), expected);
    }

    void catalogue()
    {
        const QList<AppThemePreset> &themes = AppThemeCatalogue::themes();
        QCOMPARE(themes.size(), 20);
        QCOMPARE(themes.first().id, QStringLiteral("zorvane"));
        QCOMPARE(themes.at(1).id, QStringLiteral("muse"));
        QCOMPARE(themes.last().id, QStringLiteral("arctic"));
        for (const AppThemePreset &preset : themes) {
            // Effective colours are filled from the preset, so a gap in either set would leave a
            // colour that nothing supplies.
            QVERIFY2(preset.dark.isComplete() && preset.light.isComplete(), qPrintable(preset.id));
            // Theme means "use the preset's graphic"; a preset holding it would point back at
            // itself and resolve to nothing that can be drawn.
            QVERIFY(preset.graphic != AppearanceGraphic::Theme);
            QVERIFY(AppThemeCatalogue::isSupported(preset.id));
        }
        QCOMPARE(AppThemeCatalogue::find("solar").label, QStringLiteral("Doré"));
        // find answers an unknown id with zorvane, so its result does not show whether the id
        // exists. isSupported does, and it minds capitals.
        QCOMPARE(AppThemeCatalogue::find("unknown").id, QStringLiteral("zorvane"));
        QVERIFY(!AppThemeCatalogue::isSupported("unknown"));
        QVERIFY(!AppThemeCatalogue::isSupported("Zorvane"));
    }

    // Exact colours in the order of hexSet. The muse values also appear in
    // effectiveColorsFillFromPreset, so a change to that preset has to be made in both places.
    void harmonizedPresets_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("dark");
        QTest::addColumn<QString>("light");
        QTest::newRow("indigo") << "indigo" << "#090E25,#161B3A,#8F9BFF,#ACB5FF,#F2F3FF,#B3B4BB"
                                << "#F2F4FF,#FBFCFF,#4249AC,#575EB6,#20233E,#343975";
        QTest::newRow("muse stays fixed") << "muse" << "#101010,#1A1A1A,#FF6B24,#FF7929,#FAFAFA,#939393"
                                          << "#FFF5EF,#FFFCFA,#AB3606,#A33B10,#241811,#745344";
    }

    void harmonizedPresets()
    {
        QFETCH(QString, id);
        QFETCH(QString, dark);
        QFETCH(QString, light);
        const AppThemePreset &preset = AppThemeCatalogue::find(id);
        QCOMPARE(hexSet(preset.dark), dark);
        QCOMPARE(hexSet(preset.light), light);
    }

    // A record changes over as a whole: below 0.5 the result is the start, from 0.5 on it is the
    // target, with no mixture of the two. Without a target the start is kept, even at 0.9.
    void lerpDoesNotBlend()
    {
        const AppAppearance a;
        const AppAppearance b = a.copyWith({.glass = true});
        QCOMPARE(a.lerp(&b, 0.49), a);
        QCOMPARE(a.lerp(&b, 0.5), b);
        QCOMPARE(a.lerp(nullptr, 0.9), a);
    }
};

// The slots compare values and texts without drawing or loading a font, so an application object
// without a GUI is enough and no display is needed.
QTEST_GUILESS_MAIN(TestThemeAppearance)
#include "tst_theme_appearance.moc"
