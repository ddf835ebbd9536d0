// The presentation document and its schedule rules: every refusal with its
// reason in the order the checks run, what is written back, and the
// personal appearance record with the tier rules that resolve the
// account's appearance.

#include "theme/app_presentation.h"
#include "theme/personal_appearance.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// A valid document, so a refusal test changes just the member it is about. Its parts depend on one
// another: revision 3 goes with persisted true, and that in turn needs a readable updated_at.
const QByteArray baseDocument = R"({"schema_version":1,"catalogue_version":1,"revision":3,
"fonts":{"public":"inter","admin":"lato","root":"inter"},"persisted":true,
"updated_at":"2025-06-01T10:00:00Z","palettes":{"public":"violet","admin":"blue","root":"neon_green"},
"appearance":null,"appearance_schedule":[],"next_palette_change_at":"2025-06-02T00:00:00Z"})";

// A valid weekly rule for day 1 with empty colour sets. A test for a dated event has to remove
// weekdays first, as the two forms exclude each other.
const QByteArray baseRule = R"({"name":"Fête","weekdays":[1],"theme_id":"ocean","light":{},"dark":{}})";

// Unreadable JSON here is a mistake in the test's own data, so it aborts the run instead of
// passing for a refusal by the code under test.
OrderedJson parsed(const QByteArray &text)
{
    const std::optional<OrderedJson> value = OrderedJson::parse(text);
    if (!value)
        qFatal("bad test JSON: %s", text.constData());
    return *value;
}

// `base` with each change applied: "key=json" sets (a dotted key reaches
// one level down), "-key" removes.
OrderedJson changed(const QByteArray &base, const QStringList &changes)
{
    // Each call parses a fresh copy, so rows cannot affect one another. The changes are applied in
    // list order, and a later one sees the result of those before it.
    OrderedJson document = parsed(base);
    for (const QString &change : changes) {
        const bool removal = change.startsWith(QLatin1Char('-'));
        // The key is the text before the first "=". For fonts.admin="comic_sans" it is
        // fonts.admin, which splits into fonts and admin; the fonts object becomes the target, and
        // admin is set in it.
        const QString key = removal ? change.mid(1) : change.section(QLatin1Char('='), 0, 0);
        const QStringList path = key.split(QLatin1Char('.'));
        OrderedJson *target = &document;
        if (path.size() == 2) {
            // find() gives a const pointer, but the document is a local that is not const, so
            // writing through it is allowed. The pointer is looked up again for each change,
            // because a set or remove may move the members.
            target = const_cast<OrderedJson *>(document.find(path.at(0)));
            // A dotted key needs its parent to be there already; a missing one stops the run.
            if (!target)
                qFatal("no member for %s", qPrintable(change));
        }
        // The value is everything after the first "=", so a further "=" inside the JSON text is
        // kept. It is parsed as JSON, which means a string needs its own quotes: revision="3" sets
        // text, revision=3 a number.
        if (removal)
            target->remove(path.last());
        else
            target->set(path.last(), parsed(change.section(QLatin1Char('='), 1).toUtf8()));
    }
    return document;
}

// Runs the call and returns the refusal's message, or an empty string when nothing was thrown. The
// data tables use the empty string for "accepted". An exception of another type is not caught
// here.
template<typename F>
QString formatError(F parse)
{
    try {
        parse();
    } catch (const AppearanceFormatError &e) {
        return e.message();
    }
    return QString();
}

// Builds one change that fills the schedule with copies of the base rule: rules(2) gives
// appearance_schedule=[rule,rule]. The copies are identical, so the size tests also rely on
// repeated rules being accepted.
QString rules(int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QString::fromUtf8(baseRule);
    return QStringLiteral("appearance_schedule=[") + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The change that gives the document an appearance whose profile header has
// these number texts.
QString appearanceWithHeader(const char *imageSize, const char *bannerHeight)
{
    // The sizes are put in as raw text and not as numbers, so 128.0 or 1.28e2 reaches the parser
    // exactly as written. Passing both to one arg() call replaces %1 and %2 in a single pass.
    return QStringLiteral(R"(appearance={"theme_id":"zorvane","dark":{},"light":{},"background":"theme",)"
                          R"("glass":false,"header":{"layout":"banner","image_position":"left",)"
                          R"("text_position":"left","image_shape":"circle","image_size":%1,"banner_height":%2}})")
        .arg(QLatin1String(imageSize), QLatin1String(bannerHeight));
}

} // namespace

class TestAppPresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultWrittenAndReadBack()
    {
        const AppPresentation &standard = AppPresentation::defaultPresentation();
        const OrderedJson written = standard.toJson();
        QCOMPARE(written.value(u"updated_at").isNull(), true);
        // The fallback is true, so a missing member would fail this check as surely as a wrong
        // one.
        QCOMPARE(written.value(u"persisted").toBool(true), false);
        QVERIFY(!written.contains(u"next_palette_change_at"));
        QVERIFY(!written.contains(u"appearance_schedule"));
        QStringList keys;
        for (const auto &member : written.members())
            keys << member.first;
        // Compares the order as well as the names. It also shows that updated_at is written as an
        // explicit null and not left out.
        QCOMPARE(keys, QStringList({"schema_version", "catalogue_version", "revision", "fonts", "persisted",
                                    "updated_at", "palettes", "appearance"}));
        const AppPresentation back = AppPresentation::fromJson(written);
        QVERIFY(back == standard);
        QCOMPARE(back.fontFor(AppAudience::Root), QStringLiteral("inter"));
    }

    void documentReadAndWritten()
    {
        // Two rules are put in so that the loss of the schedule on writing can be seen further
        // down.
        const OrderedJson document = changed(baseDocument, {rules(2)});
        const AppPresentation read = AppPresentation::fromJson(document);
        QCOMPARE(read.revision(), 3);
        QVERIFY(read.persisted());
        QCOMPARE(read.fontFor(AppAudience::Admin), QStringLiteral("lato"));
        QCOMPARE(read.appearanceSchedule().size(), 2);
        QCOMPARE(read.updatedAt()->toUTC(), QDateTime(QDate(2025, 6, 1), QTime(10, 0), Qt::UTC));
        QCOMPARE(read.nextPaletteChangeAt()->toUTC(), QDateTime(QDate(2025, 6, 2), QTime(0, 0), Qt::UTC));
        // The fonts are written in audience order; the schedule is not written.
        const OrderedJson written = read.toJson();
        QCOMPARE(written.value(u"fonts").serialize(), QByteArray(R"({"public":"inter","admin":"lato","root":"inter"})"));
        const AppPresentation back = AppPresentation::fromJson(written);
        QVERIFY(back.appearanceSchedule().isEmpty());
        // Reading back what was written must equal the original with its schedule emptied; any
        // other difference would be data lost on the way.
        QVERIFY(back == read.withSchedule({}));
    }

    // Each row gives the changes to the base document and the message expected, empty when the
    // document must be accepted. Rows with two errors fix the order of the checks: the message has
    // to be that of the earlier one.
    void documentRefusals_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("message");
        const QString presentation = QStringLiteral("Présentation invalide.");
        const QString font = QStringLiteral("Police non embarquée.");
        const QString palettes = QStringLiteral("Espaces de présentation invalides.");
        const QString revision = QStringLiteral("Révision invalide.");
        const QString date = QStringLiteral("Date invalide.");
        const QString schedule = QStringLiteral("Calendrier de palettes invalide.");

        QTest::newRow("valid") << QStringList() << QString();
        QTest::newRow("schema 2") << QStringList{"schema_version=2"} << presentation;
        QTest::newRow("no catalogue version") << QStringList{"-catalogue_version"} << presentation;
        QTest::newRow("revision text") << QStringList{"revision=\"3\""} << presentation;
        QTest::newRow("revision fraction") << QStringList{"revision=3.5"} << presentation;
        // 3.0 equals 3 in value but is refused, because the revision must be written as an
        // integer. Reading it as a double first would lose that difference.
        QTest::newRow("revision 3.0") << QStringList{"revision=3.0"} << presentation;
        QTest::newRow("revision negative") << QStringList{"revision=-1"} << presentation;
        QTest::newRow("persisted text") << QStringList{"persisted=\"true\""} << presentation;
        QTest::newRow("fonts list") << QStringList{"fonts=[]"} << presentation;
        // Earlier checks win over later ones.
        QTest::newRow("bad version and bad font")
            << QStringList{"schema_version=0", "fonts.public=\"comic\""} << presentation;
        QTest::newRow("font not embedded") << QStringList{"fonts.admin=\"comic_sans\""} << font;
        // The fonts must be exactly the three known audiences, so an extra one is refused. The
        // palettes are looser: the row with an extra palette key further down is accepted.
        QTest::newRow("fourth font") << QStringList{"fonts.extra=\"inter\""} << font;
        QTest::newRow("font missing") << QStringList{"-fonts.root"} << font;
        QTest::newRow("font number") << QStringList{"fonts.root=1"} << font;
        QTest::newRow("bad font and bad palettes") << QStringList{"fonts.root=\"x\"", "-palettes"} << font;
        QTest::newRow("palettes missing") << QStringList{"-palettes"} << palettes;
        QTest::newRow("palette differs") << QStringList{"palettes.root=\"green\""} << palettes;
        QTest::newRow("other palette keys ignored") << QStringList{"palettes.extra=\"x\""} << QString();
        // persisted=false beside revision 3 would be a revision error of its own, as the row after
        // this one shows, but the palettes are judged first.
        QTest::newRow("bad palettes and bad revision") << QStringList{"palettes.admin=\"x\"", "persisted=false"}
                                                       << palettes;
        // The revision and the flag must agree: 3 with false is refused here, 0 with true in the
        // next row, while 0 with false passes further down once the time is gone.
        QTest::newRow("revision 3 not persisted") << QStringList{"persisted=false"} << revision;
        QTest::newRow("revision 0 persisted") << QStringList{"revision=0"} << revision;
        QTest::newRow("persisted without time") << QStringList{"updated_at=null"} << date;
        // Nineteen characters up to the seconds, a point, twenty digits and the Z make 41. The
        // text is refused for its length, although it has the shape of a date.
        QTest::newRow("persisted, time of 41 characters")
            << QStringList{"updated_at=\"2025-06-01T10:00:00.00000000000000000000Z\""} << date;
        QTest::newRow("persisted, unreadable time") << QStringList{"updated_at=\"hier\""} << date;
        // The base document's updated_at is still there, and a document that was not persisted may
        // not carry a time. The next two rows accept it as null or left out.
        QTest::newRow("not persisted with time") << QStringList{"revision=0", "persisted=false"} << date;
        QTest::newRow("not persisted with null time")
            << QStringList{"revision=0", "persisted=false", "updated_at=null"} << QString();
        QTest::newRow("not persisted without time")
            << QStringList{"revision=0", "persisted=false", "-updated_at"} << QString();
        QTest::newRow("appearance refused") << QStringList{"appearance=[]"} << QStringLiteral("Apparence invalide.");
        // The header's sizes are judged on the service's own text.
        const QString dimensions = QStringLiteral("Dimensions du profil invalides.");
        QTest::newRow("header sizes as integers") << QStringList{appearanceWithHeader("128", "128")} << QString();
        // 128.0 and 1.28e2 are both worth 128, which passes as a plain integer, yet they are
        // refused for how they are written. The check therefore needs the original number text,
        // which a conversion to double would drop.
        QTest::newRow("header image 128.0") << QStringList{appearanceWithHeader("128.0", "128")} << dimensions;
        QTest::newRow("header image 1.28e2") << QStringList{appearanceWithHeader("1.28e2", "128")} << dimensions;
        QTest::newRow("header banner 128.0") << QStringList{appearanceWithHeader("128", "128.0")} << dimensions;
        QTest::newRow("header banner 1E2") << QStringList{appearanceWithHeader("128", "1E2")} << dimensions;
        QTest::newRow("appearance null") << QStringList{"appearance=null"} << QString();
        // An object is refused where a list is due, but null is accepted, as the row "schedule
        // null" shows.
        QTest::newRow("schedule not a list") << QStringList{"appearance_schedule={}"} << schedule;
        QTest::newRow("schedule of 24") << QStringList{rules(24)} << QString();
        // 24 rules are the most a schedule may hold; the 25th refuses the whole document, even
        // though each rule is valid.
        QTest::newRow("schedule of 25") << QStringList{rules(25)} << schedule;
        QTest::newRow("schedule null") << QStringList{"appearance_schedule=null"} << QString();
        // The rule's own message comes through, not the schedule's, so the reader can tell a bad
        // entry from a bad list.
        QTest::newRow("bad rule fails the document")
            << QStringList{"appearance_schedule=[1]"} << QStringLiteral("Règle de palette invalide.");
        // This member is read leniently: unreadable text, or the number in the next row, does not
        // refuse the document, unlike a bad updated_at.
        QTest::newRow("next change unreadable") << QStringList{"next_palette_change_at=\"bientôt\""} << QString();
        QTest::newRow("next change a number") << QStringList{"next_palette_change_at=12"} << QString();
    }

    void documentRefusals()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, message);
        const OrderedJson document = changed(baseDocument, changes);
        // The document is built before this call, so the lambda holds nothing but the read under
        // test.
        QCOMPARE(formatError([&] { AppPresentation::fromJson(document); }), message);
    }

    void notAnObject()
    {
        QCOMPARE(formatError([] { AppPresentation::fromJson(parsed("[1]")); }), QStringLiteral("Présentation invalide."));
        // A default QJsonValue is null, so this covers a missing document, while the line above
        // covers a list.
        QCOMPARE(formatError([] { AppPresentation::fromJson(QJsonValue()); }), QStringLiteral("Présentation invalide."));
    }

    // Same layout as the document's table, applied to one rule. The order here is name and theme
    // first, which share one message, then the days or dates.
    void ruleRefusals_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("message");
        const QString theme = QStringLiteral("Thème de calendrier invalide.");
        const QString days = QStringLiteral("Jours de répétition invalides.");
        const QString dates = QStringLiteral("Dates d’événement invalides.");
        // Replaces each of 64 placeholder characters with one emoji. An emoji takes two UTF-16
        // units, so size() is 128 although there are 64 characters. The limit of 64 must count
        // code points: this name passes and one more emoji is refused.
        const QString emoji64 = QString(64, QChar(0)).replace(QChar(0), QStringLiteral("😀"));

        QTest::newRow("valid") << QStringList() << QString();
        QTest::newRow("name of 64 emoji") << QStringList{QStringLiteral("name=\"%1\"").arg(emoji64)} << QString();
        QTest::newRow("name of 65 emoji")
            << QStringList{QStringLiteral("name=\"%1😀\"").arg(emoji64)} << theme;
        QTest::newRow("name a number") << QStringList{"name=3"} << theme;
        // Null counts as no name, while a number is refused.
        QTest::newRow("name null") << QStringList{"name=null"} << QString();
        QTest::newRow("bad name and bad days") << QStringList{"name=3", "weekdays=[9]"} << theme;
        QTest::newRow("unknown theme") << QStringList{"theme_id=\"plaid\""} << theme;
        // solar is refused in a schedule just like an unknown theme, even though
        // resolveAccountAppearance gives it to gold accounts below.
        QTest::newRow("solar theme") << QStringList{"theme_id=\"solar\""} << theme;
        QTest::newRow("no theme") << QStringList{"-theme_id"} << theme;
        QTest::newRow("bad theme and bad days") << QStringList{"theme_id=\"solar\"", "weekdays=[]"} << theme;
        QTest::newRow("days empty") << QStringList{"weekdays=[]"} << days;
        // A repeated day is refused, not merged.
        QTest::newRow("day twice") << QStringList{"weekdays=[3,1,3]"} << days;
        QTest::newRow("day 0") << QStringList{"weekdays=[0]"} << days;
        // Days run from 1 to 7, so 0 and 8 are the nearest values outside. Day 7 itself is
        // accepted in rulesReadAndWritten().
        QTest::newRow("day 8") << QStringList{"weekdays=[8]"} << days;
        QTest::newRow("day 1.5") << QStringList{"weekdays=[1.5]"} << days;
        QTest::newRow("day text") << QStringList{"weekdays=[\"1\"]"} << days;
        QTest::newRow("days with start key") << QStringList{"start_date=\"2025-06-01\""} << days;
        // The key alone is enough: a date member that is null still clashes with weekdays.
        QTest::newRow("days with null end key") << QStringList{"end_date=null"} << days;
        // The dates are a valid one-day event, so the refusal comes from the weekdays key, which
        // an event may not carry even as null. The message is the one for dates, not days.
        QTest::newRow("weekdays null") << QStringList{"weekdays=null", "start_date=\"2025-06-01\"",
                                                     "end_date=\"2025-06-01\""} << dates;
        // The end date is inclusive, so the same day twice is a one-day event; only an end before
        // the start is refused, as in the next row.
        QTest::newRow("one-day event")
            << QStringList{"-weekdays", "start_date=\"2025-06-01\"", "end_date=\"2025-06-01\""} << QString();
        QTest::newRow("reversed event")
            << QStringList{"-weekdays", "start_date=\"2025-06-02\"", "end_date=\"2025-06-01\""} << dates;
        // 2025 is not a leap year, so the date has the right shape but does not exist. The end is
        // valid, which leaves the start as the sole reason.
        QTest::newRow("29 February 2025")
            << QStringList{"-weekdays", "start_date=\"2025-02-29\"", "end_date=\"2025-03-01\""} << dates;
        QTest::newRow("month 13")
            << QStringList{"-weekdays", "start_date=\"2025-13-01\"", "end_date=\"2025-13-02\""} << dates;
        // Month and day need two digits, so 2025-6-1 is refused although its meaning is clear.
        QTest::newRow("short date")
            << QStringList{"-weekdays", "start_date=\"2025-6-1\"", "end_date=\"2025-06-02\""} << dates;
        QTest::newRow("date with time")
            << QStringList{"-weekdays", "start_date=\"2025-06-01T00:00\"", "end_date=\"2025-06-02\""} << dates;
        QTest::newRow("no end") << QStringList{"-weekdays", "start_date=\"2025-06-01\""} << dates;
        // Even an empty colour set has to be present: the base rule passes with light as {}, and
        // fails without it.
        QTest::newRow("no light colours") << QStringList{"-light"}
                                          << QStringLiteral("Couleurs d’apparence invalides.");
    }

    void ruleRefusals()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, message);
        const OrderedJson rule = changed(baseRule, changes);
        QCOMPARE(formatError([&] { AppearanceScheduleRule::fromJson(rule.toQJson()); }), message);
    }

    void rulesReadAndWritten()
    {
        // The days come in as 7, 1 and must be kept as 1, 7, so two rules with the same days
        // compare equal whatever order they were sent in.
        const AppearanceScheduleRule recurring =
            AppearanceScheduleRule::fromJson(changed(baseRule, {"weekdays=[7,1]", "name=\"\""}).toQJson());
        QCOMPARE(recurring.weekdays(), QList<int>({1, 7}));
        QCOMPARE(recurring.name(), QString());
        const OrderedJson written = OrderedJson::fromQJson(recurring.toJson());
        // An empty name is left out when written, and reading the rule back gives an empty name
        // again, so the round trip still holds.
        QVERIFY(!written.contains(u"name"));
        // The member order is checked on the ordered form, because a QJsonObject sorts its keys
        // and could not show it.
        QCOMPARE(OrderedJson(recurring.toOrderedJson()).serialize(),
                 QByteArray(R"({"weekdays":[1,7],"theme_id":"ocean","light":{},"dark":{}})"));
        QVERIFY(AppearanceScheduleRule::fromJson(recurring.toJson()) == recurring);

        // The year 0999 tests the padding: the date must come back with four year digits, not as
        // 999-01-05.
        const AppearanceScheduleRule event = AppearanceScheduleRule::fromJson(
            changed(baseRule, {"-weekdays", "start_date=\"0999-01-05\"", "end_date=\"2025-06-01\"",
                               "light={\"primary\":\"#112233\"}"})
                .toQJson());
        QVERIFY(event.isEvent());
        QCOMPARE(AppearanceScheduleRule::dateString(*event.startDate()), QStringLiteral("0999-01-05"));
        QCOMPARE(event.toOrderedJson().serialize(),
                 QByteArray(R"({"name":"Fête","start_date":"0999-01-05","end_date":"2025-06-01","theme_id":"ocean","light":{"primary":"#112233"},"dark":{}})"));
        QVERIFY(AppearanceScheduleRule::fromJson(event.toJson()) == event);
        QVERIFY(!(event == recurring));
        // Rules that are equal must hash alike, or a QHash or QSet would miss them.
        QCOMPARE(qHash(AppearanceScheduleRule::fromJson(event.toJson())), qHash(event));

        // A rule applied to an appearance brings its theme and colours only.
        AppAppearance::Change change;
        // Glass and dots are set on the main appearance and are not part of the rule, so finding
        // them afterwards shows that applyTo() kept them.
        change.glass = true;
        change.background = AppearanceGraphic::Dots;
        const AppAppearance main = AppAppearance::defaultAppearance().copyWith(change);
        const AppAppearance applied = event.applyTo(main);
        QCOMPARE(applied.themeId(), QStringLiteral("ocean"));
        QCOMPARE(applied.light(), event.light());
        QVERIFY(applied.glass());
        QCOMPARE(applied.background(), AppearanceGraphic::Dots);
    }

    void personalRecords_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("empty");
        // Three bad simple fields are each dropped and the record still reads, as an empty one. A
        // bad header is stricter: in the next row it fails the whole record, valid font included.
        QTest::newRow("every field bad reads as empty")
            << QByteArray(R"({"font_id":"comic_sans","graphic":"stars","glass":"yes"})") << true << true;
        QTest::newRow("header image_size 200 fails the record")
            << QByteArray(R"({"font_id":"lato","header":{"layout":"banner","image_position":"left","text_position":"left","image_shape":"circle","image_size":200,"banner_height":128}})")
            << false << true;
        QTest::newRow("not an object") << QByteArray(R"([1])") << false << true;
        // A null header counts as none and does not fail the record; glass alone makes it
        // non-empty.
        QTest::newRow("null header") << QByteArray(R"({"header":null,"glass":true})") << true << false;
        QTest::newRow("good fields") << QByteArray(R"({"font_id":"lato","graphic":"dots"})") << true << false;
        // A font_id that is present but null is a choice of its own, the theme's font, and differs
        // from a missing one. The record is therefore not empty, and writing it must keep the
        // null.
        QTest::newRow("the theme's own font") << QByteArray(R"({"font_id":null})") << true << false;
    }

    void personalRecords()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, readable);
        QFETCH(bool, empty);
        const QJsonDocument document = QJsonDocument::fromJson(stored);
        const QJsonValue value = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        const QString error = formatError([&] { PersonalAppearance::fromJson(value); });
        QCOMPARE(error.isEmpty(), readable);
        // A refused record has nothing further to compare, so the "empty" column has no effect for
        // those rows.
        if (!readable)
            return;
        const PersonalAppearance read = PersonalAppearance::fromJson(value);
        QCOMPARE(read.isEmpty(), empty);
        QVERIFY(PersonalAppearance::fromJson(read.toJson()) == read);
    }

    void personalDifferences()
    {
        const AppAppearance base = AppAppearance::defaultAppearance();
        // Two equal appearances must give an empty record, so nothing is stored for a user who
        // changed nothing.
        QVERIFY(PersonalAppearance::between(base, base).isEmpty());
        const ProfileHeaderAppearance header(ProfileHeaderLayout::Split, AppearancePosition::Center,
                                             AppearancePosition::Right, ProfilePhotoShape::Square, 96, 140);
        AppAppearance::Change change;
        change.header = header;
        const PersonalAppearance onlyHeader = PersonalAppearance::between(base, base.copyWith(change));
        // Only the header differs, so font, graphic and glass must stay unset. Storing them as
        // well would pin the user to today's values when the base changes later.
        QVERIFY(onlyHeader == PersonalAppearance(std::nullopt, std::nullopt, std::nullopt, header));
        // between() and applyTo() undo each other: the difference laid over the same base gives
        // back the changed appearance.
        QVERIFY(onlyHeader.applyTo(base) == base.copyWith(change));
    }

    void accountAppearance_data()
    {
        QTest::addColumn<QString>("tier");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("glass");
        QTest::addColumn<bool>("colours");
        // Gold replaces the published theme with solar, drops the published colours and leaves
        // glass off, although the personal record asks for it.
        QTest::newRow("gold") << QStringLiteral("gold") << QStringLiteral("solar") << false << false;
        // Of the four rows, this is the one where the personal wish for glass takes effect; silver
        // and no tier keep the theme and colours but stay without it.
        QTest::newRow("diamond") << QStringLiteral("diamond") << QStringLiteral("ocean") << true << true;
        QTest::newRow("silver") << QStringLiteral("silver") << QStringLiteral("ocean") << false << true;
        QTest::newRow("no tier") << QString() << QStringLiteral("ocean") << false << true;
    }

    void accountAppearance()
    {
        QFETCH(QString, tier);
        QFETCH(QString, theme);
        QFETCH(bool, glass);
        QFETCH(bool, colours);
        AppAppearance::Change change;
        change.themeId = QStringLiteral("ocean");
        // One dark colour is enough to tell whether the published colours survive, which the
        // "colours" column checks through isEmpty().
        change.dark = AppAppearanceColors(0xFF101010, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        const AppAppearance published = AppAppearance::defaultAppearance().copyWith(change);
        const PersonalAppearance personal(QStringLiteral("lato"), AppearanceGraphic::Dots, true, std::nullopt);
        // The table's empty text is turned into a missing tier, since a row cannot hold "none" in
        // a string column.
        const std::optional<QString> tierCode = tier.isEmpty() ? std::nullopt : std::optional<QString>(tier);
        const AppAppearance resolved = resolveAccountAppearance(published, personal, tierCode);
        QCOMPARE(resolved.themeId(), theme);
        QCOMPARE(resolved.glass(), glass);
        QCOMPARE(!resolved.dark().isEmpty(), colours);
        // The graphic and the font come from the personal record in all four rows, whatever the
        // tier.
        QCOMPARE(resolved.background(), AppearanceGraphic::Dots);
        QCOMPARE(resolved.fontId(), std::optional<QString>(QStringLiteral("lato")));
    }
};

// Runs with a QCoreApplication and no GUI, as these tests deal in values and open no window.
QTEST_GUILESS_MAIN(TestAppPresentation)
#include "tst_app_presentation.moc"
