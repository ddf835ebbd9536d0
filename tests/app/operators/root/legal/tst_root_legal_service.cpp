// The legal service over loopback (what each call sends, which answers it
// refuses and with which text) and the treasury's rules as plain functions:
// due days on the Kinshasa calendar, the actions a card offers, the help's
// sources, the form fields, the approval content and the four-eyes rule,
// and the register's spreadsheet-safe copy.

#include "root_legal_fixture.h"

#include "client/core/identifiers.h"
#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/financial_intent_operations.h"
#include "operators/root/legal/root_legal_screen_state.h"
#include "operators/root/legal/root_legal_service.h"
#include "operators/root/legal/root_legal_treasury.h"
#include "foundation/shell/exact_money.h"
#include "support/task_runner.h"

#include <QJsonDocument>
#include <QTest>

using namespace RootLegalTreasury;

namespace {

// Turns a fixture literal into JSON. A malformed literal ends the whole run through qFatal, so a
// typo in a row cannot be mistaken for a refusal by the code under test.
OrderedJson parsed(const QByteArray &text)
{
    const std::optional<OrderedJson> value = OrderedJson::parse(text);
    if (!value)
        qFatal("bad fixture %s", text.constData());
    return *value;
}

// What a call threw, as its message; "<none>" when it completed.
template <typename T>
QString messageOf(QCoro::Task<T> task)
{
    // The task runs to its end here and its result is dropped: callers of this helper only care
    // about how the call failed. The two named exception types are tried first, and anything else
    // collapses into one marker.
    try {
        runTask(std::move(task));
    } catch (const WalletException &e) {
        return e.message();
    } catch (const JsonFormatError &e) {
        // The prefix marks a decoding failure. A test that expects a bare text, such as the
        // register's "indisponible" one, therefore also checks that the error did not arrive
        // through this handler.
        return QStringLiteral("format: ") + e.message();
    } catch (...) {
        return QStringLiteral("<other>");
    }
    return QStringLiteral("<none>");
}

// Builds an answer by plain concatenation, so each argument must already be valid JSON. The
// markdown needs its own quotes (passing 12 without them sends a number), and rest lands inside
// the data object right after accounts, so it must begin with a comma.
QByteArray dossierWith(const QByteArray &accounts, const QByteArray &markdown = R"("# Dossier")",
                       const QByteArray &rest = QByteArray())
{
    return R"({"success":true,"data":{"markdown":)" + markdown + R"(,"accounts":)" + accounts + rest + "}}";
}

// The smallest list that passes: four objects with distinct keys, the reserved ones with a
// reference and the unavailable ones without. Tests that break or vary another part of the dossier
// start from it, so the designations cannot be what fails.
const QByteArray four = R"([{"key":"a","label":"A","state":"reserved","reference":"R1"}, {"key":"b","label":"B","state":"unavailable"},{"key":"c","label":"C","state":"reserved","reference":"R3"}, {"key":"d","label":"D","state":"unavailable"}])";

// The literals must end in Z. Without a zone Qt would read them as local time, and the due-day
// results would then depend on the machine running the tests.
QDateTime utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

} // namespace

// Qt Test calls each private slot in turn. A slot ending in _data fills the table of its namesake,
// which then runs once per row. The class has no fields, so nothing carries over between tests,
// and those that need a session build their own fixture.
class TestRootLegalService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to Qt's test locations, so a run leaves the user's own files alone.
    // initTestCase runs before the first test, hence before any session is created.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each refused row starts from a valid answer and breaks one rule, so the expected text tells
    // which step refused it: the envelope, the content, a single designation, or the keys taken
    // together. An empty expected text means the dossier is accepted.
    void dossierChecks_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected");
        const QString unavailable = QStringLiteral("Dossier juridique indisponible.");
        const QString incomplete = QStringLiteral("Le dossier juridique est incomplet.");
        const QString designation = QStringLiteral("Désignation de réserve incomplète.");
        const QString keys = QStringLiteral("Les désignations de réserve sont incomplètes.");
        QTest::newRow("accepted") << dossierWith(four) << QString();
        QTest::newRow("not an object") << QByteArray("[1]") << unavailable;
        QTest::newRow("success false") << QByteArray(R"({"success":false,"data":{}})") << unavailable;
        // Only a JSON true counts as success; the string "true" is refused like false, with no
        // conversion.
        QTest::newRow("success as text") << QByteArray(R"({"success":"true","data":{}})") << unavailable;
        QTest::newRow("data a list") << QByteArray(R"({"success":true,"data":[]})") << unavailable;
        // Markdown made only of spaces and line breaks counts as missing, even though the reader
        // keeps such characters when there is real text between them.
        QTest::newRow("blank markdown") << dossierWith(four, R"("  \n ")") << incomplete;
        QTest::newRow("markdown a number") << dossierWith(four, "12") << incomplete;
        QTest::newRow("three designations")
            << dossierWith(R"([{"key":"a","label":"A","state":"unavailable"},{"key":"b","label":"B","state":"unavailable"}, {"key":"c","label":"C","state":"unavailable"}])") << incomplete;
        // The list has four entries, but one is a string. That gives the same text as a list of
        // three, not the text for a faulty designation, so only objects count toward the four.
        QTest::newRow("one designation a text")
            << dossierWith(R"([{"key":"a","label":"A","state":"unavailable"},"b",{"key":"c","label":"C","state":"unavailable"}, {"key":"d","label":"D","state":"unavailable"}])") << incomplete;
        // States are compared with their exact case: "Reserved" is refused even though it comes
        // with a reference.
        QTest::newRow("state Reserved")
            << dossierWith(R"([{"key":"a","label":"A","state":"Reserved","reference":"R"},{"key":"b","label":"B","state":"unavailable"}, {"key":"c","label":"C","state":"unavailable"},{"key":"d","label":"D","state":"unavailable"}])") << designation;
        // A reference of two spaces counts as none, and a reserved designation must have one. The
        // unavailable designations beside it pass without any.
        QTest::newRow("reserved without reference")
            << dossierWith(R"([{"key":"a","label":"A","state":"reserved","reference":"  "},{"key":"b","label":"B","state":"unavailable"}, {"key":"c","label":"C","state":"unavailable"},{"key":"d","label":"D","state":"unavailable"}])") << designation;
        QTest::newRow("numeric key")
            << dossierWith(R"([{"key":1,"label":"A","state":"unavailable"},{"key":"b","label":"B","state":"unavailable"}, {"key":"c","label":"C","state":"unavailable"},{"key":"d","label":"D","state":"unavailable"}])") << designation;
        // Each designation is valid by itself, so only the check across the list can fail. Keys
        // are compared after trimming: "a" and " a " are the same key, which leaves three distinct
        // keys out of four.
        QTest::newRow("keys a and ' a '")
            << dossierWith(R"([{"key":"a","label":"A","state":"unavailable"},{"key":" a ","label":"B","state":"unavailable"}, {"key":"c","label":"C","state":"unavailable"},{"key":"d","label":"D","state":"unavailable"}])") << keys;
    }

    // The dossier is refused as a whole, with the text of the first failed step.
    void dossierChecks()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        QString failure;
        std::optional<RootLegalDossier> dossier;
        try {
            dossier = RootLegalService::readDossier(parsed(answer));
        } catch (const JsonFormatError &e) {
            // Only a format error is turned into text. Any other exception leaves the test and
            // fails it, so the rows also fix the type that readDossier throws.
            failure = e.message();
        }
        QCOMPARE(failure, expected);
        // QCOMPARE leaves the function on a mismatch. Reaching this point with an empty expected
        // text means that nothing was thrown and the optional holds a dossier, so it can be
        // dereferenced.
        if (expected.isEmpty()) {
            QCOMPARE(dossier->accounts.size(), 4);
            QVERIFY(dossier->accounts.at(0).reserved);
            QCOMPARE(dossier->accounts.at(0).reference, std::optional<QString>(QStringLiteral("R1")));
            QVERIFY(!dossier->accounts.at(1).reserved);
            // An unavailable designation has no reference at all, rather than an empty one, so
            // callers can test for its presence.
            QVERIFY(!dossier->accounts.at(1).reference);
            // The accepted answer sends neither a catalogue nor a treasury. Both still come back
            // usable, as an empty list and an object without members.
            QVERIFY(dossier->obligations.isEmpty());
            QVERIFY(dossier->treasury.members().empty());
        }
    }

    // The catalogue and treasury are read leniently; the Markdown is kept as sent.
    void dossierLenientParts()
    {
        // The doubled backslashes put JSON escapes into the answer, which parse to real line
        // breaks. The catalogue is a list instead of an object and the treasury is a string, and
        // neither makes the reader refuse the dossier.
        const RootLegalDossier listCatalogue =
            RootLegalService::readDossier(parsed(dossierWith(four, "\"\\n\\n# Titre\\n\\n\"", ",\"catalogue\":[1],\"treasury\":\"x\"")));
        QCOMPARE(listCatalogue.markdown, QStringLiteral("\n\n# Titre\n\n"));
        QVERIFY(listCatalogue.obligations.isEmpty());
        // A treasury of the wrong type is replaced by an empty object, so code that reads its
        // members needs no type check of its own.
        QVERIFY(listCatalogue.treasury.isObject() && listCatalogue.treasury.members().empty());
        const RootLegalDossier mixed = RootLegalService::readDossier(
            parsed(dossierWith(four, "\"x\"", ",\"catalogue\":{\"obligations\":[{\"key\":\"k\"},\"text\",3,{\"key\":\"l\"}]}")));
        // Entries that are not objects are dropped and the others keep their order: of four
        // entries the first and last remain, so key "l" moves from index 3 to index 1.
        QCOMPARE(mixed.obligations.size(), 2);
        QCOMPARE(mixed.obligations.at(1).value(u"key").toString(), QStringLiteral("l"));
    }

    // Every call carries the actor and no-store; an empty actor sends nothing.
    void requestsAndRefusals()
    {
        SessionHolderFixture session;
        QVERIFY(session.startUnlocked(QStringLiteral("root-1")) && session.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        FakeWalletService &service = session.service;
        service.on("GET", "/v1/root/legal", FakeResponse::json(RootLegalFixture::dossier()));
        // This answer reports success but its data is an empty object, which makes occurrences()
        // throw further down. The request is still recorded, so its query and headers can be
        // checked after the failure.
        service.on("GET", "/v1/root/legal/occurrences", FakeResponse::json({{"success", true}, {"data", QJsonObject{}}}));
        service.on("POST", "/v1/root/legal/occurrences",
                   FakeResponse::json({{"success", false}, {"error", "Le texte du service."}}));
        // Clears whatever starting and signing in may have sent. Without this, the count of zero
        // below would not speak for the service's own calls alone.
        service.clearRequests();
        RootLegalService legal(session.client);

        QCOMPARE(messageOf(legal.load(QString())), QStringLiteral("Une session Root active est requise."));
        QCOMPARE(messageOf(legal.occurrences(QString(), OrderedJson::object())), QStringLiteral("Une session Root active est requise."));
        // submit() reports a missing actor through its WriteOutcome, whereas load() and
        // occurrences() throw. The text is the same in all three, but a caller of submit() has to
        // look at the outcome instead of catching.
        QCOMPARE(runTask(legal.submit(QString(), QStringLiteral("occurrences"), OrderedJson::object())).text(),
                 QStringLiteral("Une session Root active est requise."));
        // Three calls were made and none reached the service, so the actor is checked before a
        // request is built or sent.
        QCOMPARE(service.requests().size(), 0);

        const RootLegalDossier dossier = runTask(legal.load(QStringLiteral("root-1")));
        QCOMPARE(dossier.obligations.size(), 3);
        QCOMPARE(service.last()->header("cache-control"), QByteArray("no-store"));

        // The members of this object become URL parameters, and the integer 50 travels as the text
        // "50".
        OrderedJson query = OrderedJson::object();
        query.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("CDF")));
        query.set(QStringLiteral("offset"), OrderedJson::integer(50));
        QCOMPARE(messageOf(legal.occurrences(QStringLiteral("root-1"), query)), QStringLiteral("Registre des dépenses indisponible."));
        QCOMPARE(service.last()->query().queryItemValue(QStringLiteral("offset")), QStringLiteral("50"));
        QCOMPARE(service.last()->query().queryItemValue(QStringLiteral("currency")), QStringLiteral("CDF"));
        QCOMPARE(service.last()->header("cache-control"), QByteArray("no-store"));

        // An answer that did not record the request is told in the page's
        // own words (its error is not passed on); the request went once
        // with its key.
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("obligation_key"), OrderedJson(QStringLiteral("bcc_fee")));
        // The second argument is a path relative to the legal root: "occurrences" is posted to
        // /v1/root/legal/occurrences. The service answers 200 with success false, which must come
        // back as a refusal and not as an applied write.
        const WriteOutcome refused = runTask(legal.submit(QStringLiteral("root-1"), QStringLiteral("occurrences"), body));
        QVERIFY(refused.isRefused());
        QCOMPARE(RootLegalScreenState::refusalText(refused), QStringLiteral("La demande n’a pas été enregistrée."));
        QCOMPARE(service.countOf("POST", "/v1/root/legal/occurrences"), 1);
        QVERIFY(!service.last()->header("idempotency-key").isEmpty());
        QCOMPARE(service.last()->header("cache-control"), QByteArray("no-store"));
        QCOMPARE(service.last()->json().value(QLatin1String("obligation_key")).toString(), QStringLiteral("bcc_fee"));

        // Another actor than the signed-in one: refused before sending.
        service.clearRequests();
        QCOMPARE(messageOf(legal.load(QStringLiteral("root-2"))).isEmpty(), false);
        // The session belongs to root-1 and the call names root-2. As with the empty actor, the
        // proof is that no request was made.
        QCOMPARE(service.requests().size(), 0);
    }

    // The outcome is unknown when the answer does not tell whether the service acted: a lost
    // connection, a gateway error, a timeout, or a 200 whose body is not a JSON object. It is
    // known when the service itself says no, by a 409 or by success false.
    void lostAnswers_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("unknown");
        QTest::newRow("dropped") << FakeResponse::dropped() << true;
        QTest::newRow("502") << FakeResponse::json(502, {{"error", "Passerelle"}}) << true;
        // This is a 4xx status like the 409 below, yet it counts as unknown: a request that timed
        // out may still have been carried out. The status class alone therefore does not settle
        // the matter.
        QTest::newRow("408") << FakeResponse::json(408, {{"error", "Délai de la requête dépassé."}}) << true;
        QTest::newRow("a list") << FakeResponse::raw(200, "[]") << true;
        QTest::newRow("not JSON") << FakeResponse::raw(200, "<html>") << true;
        QTest::newRow("409 refusal") << FakeResponse::json(409, {{"success", false}, {"error", "Déjà décidée."}}) << false;
        // The same 200 status as the two unreadable bodies above, but here the body is an object
        // that states a refusal, so nothing is left open.
        QTest::newRow("success false") << FakeResponse::json({{"success", false}}) << false;
    }

    // Which failures of a sent request leave its outcome unknown.
    void lostAnswers()
    {
        QFETCH(FakeResponse, response);
        QFETCH(bool, unknown);
        SessionHolderFixture session;
        QVERIFY(session.startUnlocked(QStringLiteral("root-1")) && session.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        session.service.on("POST", "/v1/root/legal/approvals/ap-1/decision", response);
        RootLegalService legal(session.client);
        const WriteOutcome outcome =
            runTask(legal.submit(QStringLiteral("root-1"), QStringLiteral("approvals/ap-1/decision"), OrderedJson::object()));
        // Holds for each row: whatever the failure, the decision may be presented neither as done
        // nor as held.
        QVERIFY(!outcome.isApplied() && !outcome.isHeld());
        QCOMPARE(outcome.isNotConfirmed(), unknown);
        // An open outcome holds the approval until the dossier is read again.
        QCOMPARE(UnsettledItems::of(session.client).holds(QStringLiteral("legal:approvals/ap-1/decision")), unknown);
        // One request in each row, even when the connection drops: submit() does not retry by
        // itself, since a repeat could reach a service that has already acted.
        QCOMPARE(session.service.countOf("POST", "/v1/root/legal/approvals/ap-1/decision"), 1);
    }

    // Kinshasa is one hour ahead of UTC all year, so noon UTC is 13:00 there on the same date. The
    // noon rows therefore count plain calendar days from 17 December.
    void dueDays_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        const QDateTime noon = utc("2026-12-17T12:00:00Z");
        QTest::newRow("two days ahead") << QStringLiteral("2026-12-19") << noon << QStringLiteral("Échéance dans 2 jour(s)");
        QTest::newRow("seven days") << QStringLiteral("2026-12-24") << noon << QStringLiteral("Échéance dans 7 jour(s)");
        // The reminder covers day 7 but not day 8. Beyond that the line is empty, so a card shows
        // nothing about a distant due day.
        QTest::newRow("eight days") << QStringLiteral("2026-12-25") << noon << QString();
        QTest::newRow("one day late") << QStringLiteral("2026-12-16") << noon << QStringLiteral("Échéance dépassée");
        QTest::newRow("today") << QStringLiteral("2026-12-17") << noon << QStringLiteral("Échéance aujourd’hui");
        // 23:30 UTC on the 17th is 00:30 on the 18th in Kinshasa, so a due day of the 18th is
        // today. Counting from the UTC date would give one day ahead instead.
        QTest::newRow("23:30 UTC is the next day in Kinshasa")
            << QStringLiteral("2026-12-18") << utc("2026-12-17T23:30:00Z") << QStringLiteral("Échéance aujourd’hui");
        // 30 February has the right shape but is no real date. It gives an empty line, exactly
        // like a missing due day, rather than an error or a shifted date.
        QTest::newRow("not a date") << QStringLiteral("2026-02-30") << noon << QString();
        QTest::newRow("empty") << QString() << noon << QString();
    }

    void dueDays()
    {
        QFETCH(QString, due);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        QCOMPARE(dueDayLine(due, now), expected);
    }

    // The actions column spells the expected buttons in the fixed order s, p, e, c, because the
    // test builds its own text in that order. An expectation of "ces" could never match.
    void cards_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("statusLine");
        QTest::addColumn<QString>("actions"); // s(ubmit) p(rove) e(dit) c(ancel)
        QTest::addColumn<bool>("dueLine");
        // Due on 18 December while the test's clock stands at the 17th, hence one day ahead. The
        // amount is formatted with the application's own function, so this row checks that the
        // amount is on the line without fixing its exact layout.
        QTest::newRow("draft") << QByteArray(R"({"occurrence_id":"o","status":"draft","obligation_key":"bcc_fee","legal_due_date":"2026-12-18","amount":"1250.00","currency":"CDF"})")
                               << QStringLiteral("Redevance BCC") << QStringLiteral("Brouillon · ") + financialMoneyText(QStringView(u"1250.00"), QStringView(u"CDF")) << QStringLiteral("sec") << true;
        // A block for lack of own funds still offers settlement, while the next row, blocked for
        // another reason, offers only editing and cancelling. With no amount in the row, the
        // status line ends right after its separator.
        QTest::newRow("blocked for funds")
            << QByteArray(R"({"status":"blocked","block_reason":"insufficient_verified_own_funds","obligation_key":"bcc_fee"})")
            << QStringLiteral("Redevance BCC") << QStringLiteral("Bloquée · ") << QStringLiteral("pec") << false;
        QTest::newRow("blocked for another reason") << QByteArray(R"({"status":"blocked","block_reason":"other","obligation_key":"bcc_fee"})")
                                                    << QStringLiteral("Redevance BCC") << QStringLiteral("Bloquée · ") << QStringLiteral("ec") << false;
        // The catalogue has no entry for this key, so the key itself becomes the title instead of
        // leaving the card unnamed.
        QTest::newRow("unknown obligation") << QByteArray(R"({"status":"approved","obligation_key":"zz"})")
                                            << QStringLiteral("zz") << QStringLiteral("Validée · ") << QStringLiteral("pc") << false;
        // When status is absent, state is read in its place, for the label as well as for the
        // actions. A funded occurrence can only be settled, no longer edited or cancelled.
        QTest::newRow("state without status") << QByteArray(R"({"state":"funded","label":"Propre"})")
                                              << QStringLiteral("Propre") << QStringLiteral("Alimentée, à régler · ") << QStringLiteral("p") << false;
        // An unlisted status is shown as it was sent and offers no action, so a state added by the
        // service stays visible without opening any button.
        QTest::newRow("status outside the table") << QByteArray(R"({"status":"archived","obligation_label":"Nom"})")
                                                  << QStringLiteral("Nom") << QStringLiteral("archived · ") << QString() << false;
        QTest::newRow("reconciled long overdue")
            << QByteArray(R"({"status":"reconciled","legal_due_date":"2020-01-01","obligation_key":"bcc_fee"})")
            << QStringLiteral("Redevance BCC") << QStringLiteral("Payée et rapprochée · ") << QString() << false;
    }

    // Titles, status labels, due-day lines and the actions each state offers.
    void cards()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, title);
        QFETCH(QString, statusLine);
        QFETCH(QString, actions);
        QFETCH(bool, dueLine);
        const QList<OrderedJson> catalogue = legalRows(OrderedJson::fromQJson(RootLegalFixture::obligations()));
        // The third argument is the read-only flag, and the clock is passed in, so the due-day
        // lines do not depend on when the tests run.
        const QVariantMap card = occurrenceCard(parsed(row), catalogue, false, utc("2026-12-17T10:00:00Z"));
        QCOMPARE(card.value(QStringLiteral("title")).toString(), title);
        const QStringList lines = card.value(QStringLiteral("lines")).toStringList();
        // The position matters: the first line holds the period and due day, the second the status
        // and amount. A line inserted before them would break this lookup.
        QCOMPARE(lines.at(1), statusLine);
        QCOMPARE(lines.contains(QStringLiteral("Échéance dans 1 jour(s)")), dueLine);
        QString offered;
        // Only the first entry names std::pair. The list takes its type from it and the bare
        // braces follow, so that entry cannot be shortened like the others.
        for (const auto &[flag, letter] : {std::pair{"canSubmit", 's'}, {"canSettle", 'p'}, {"canEdit", 'e'}, {"canCancel", 'c'}})
            if (card.value(QString::fromLatin1(flag)).toBool())
                offered += QLatin1Char(letter);
        QCOMPARE(offered, actions);
        // The same row in read-only mode loses all four actions and also the reminder: the draft
        // due tomorrow shows "Échéance dans 1 jour(s)" above but not here.
        const QVariantMap readOnly = occurrenceCard(parsed(row), catalogue, true, utc("2026-12-17T10:00:00Z"));
        for (const char *flag : {"canSubmit", "canSettle", "canEdit", "canCancel"})
            QVERIFY(!readOnly.value(QString::fromLatin1(flag)).toBool());
        QVERIFY(!readOnly.value(QStringLiteral("lines")).toStringList().contains(QStringLiteral("Échéance dans 1 jour(s)")));
    }

    // A period and its due day as a person reads them.
    void periodInWords_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("line");
        QTest::newRow("a month") << QByteArray(R"({"status":"draft","period_key":"2026-11","legal_due_date":"2026-12-15"})")
                                 << QStringLiteral("novembre 2026 · 15/12/2026");
        QTest::newRow("a year") << QByteArray(R"({"status":"draft","period_key":"2026","legal_due_date":"2027-03-31"})")
                                << QStringLiteral("2026 · 31/03/2027");
        // A period key that is neither a month nor a year is kept as it is, while the due date
        // beside it is still turned into day/month/year.
        QTest::newRow("a dossier") << QByteArray(R"({"status":"draft","period_key":"AV-2026-17","legal_due_date":"2026-12-15"})")
                                   << QStringLiteral("AV-2026-17 · 15/12/2026");
    }
    void periodInWords()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, line);
        // No catalogue is needed, since this line comes from the row alone. value(0) gives an
        // empty text if the card has no lines, so that case fails the comparison instead of
        // stopping the run.
        const QVariantMap card = occurrenceCard(parsed(row), {}, true, utc("2026-12-17T10:00:00Z"));
        QCOMPARE(card.value(QStringLiteral("lines")).toStringList().value(0), line);
    }

    // The settlement lines show the recorded proof.
    void settlementLines()
    {
        const QVariantMap card = occurrenceCard(
            parsed(R"({"status":"reconciled","assessment_reference":"AV-1","settlement":{"bank_reference":"VIR-1"}})"), {}, false,
            QDateTime::currentDateTimeUtc());
        const QStringList lines = card.value(QStringLiteral("lines")).toStringList();
        QVERIFY(lines.contains(QStringLiteral("Pièce · AV-1")));
        // The row carries no value for the official payment, yet its label stays with nothing
        // after it, so the gap can be seen.
        QVERIFY(lines.contains(QStringLiteral("Versement officiel · ")));
        QVERIFY(lines.contains(QStringLiteral("Référence bancaire · VIR-1")));
        // The lines are joined first because contains() on a list only matches whole entries,
        // while this check must find the word anywhere, whatever follows it.
        QVERIFY(!lines.join(u'|').contains(QStringLiteral("Justificatif")));
    }

    // An occurrence pays nothing when its amount is zero, as the text "0.00" or as the number 0,
    // or when it has no currency, even with an amount of 99. An absent amount with a currency
    // still counts as a payment: not known is not the same as zero.
    void payments_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<bool>("none");
        QTest::newRow("CDF 0.00") << QByteArray(R"({"currency":"CDF","amount":"0.00"})") << true;
        QTest::newRow("USD 12.50") << QByteArray(R"({"currency":"USD","amount":"12.50"})") << false;
        QTest::newRow("no currency") << QByteArray(R"({"amount":"99"})") << true;
        QTest::newRow("amount absent") << QByteArray(R"({"currency":"USD"})") << false;
        QTest::newRow("amount a number 0") << QByteArray(R"({"currency":"USD","amount":0})") << true;
    }

    // The settlement form follows whether the occurrence pays.
    void payments()
    {
        QFETCH(QByteArray, row);
        QFETCH(bool, none);
        QCOMPARE(noPayment(parsed(row)), none);
        QStringList keys;
        bool officialRequired = false;
        // The form is built from the same row as noPayment(), so the two must agree. The bank
        // reference and group amount appear only when money moves.
        for (const Field &f : settlementFields(parsed(row))) {
            keys << f.key;
            if (f.key == u"official_reference")
                officialRequired = f.required;
        }
        QCOMPARE(keys.contains(QStringLiteral("bank_reference")), !none);
        QCOMPARE(keys.contains(QStringLiteral("group_amount")), !none);
        // Without a payment there is no bank reference to serve as proof, so the official
        // reference becomes mandatory. With a payment it is not.
        QCOMPARE(officialRequired, none);
    }

    // The draft's fields for each kind of obligation, new and edited.
    void draftForms()
    {
        const auto keysOf = [](const QList<Field> &fields) {
            QStringList keys;
            for (const Field &f : fields)
                keys << f.key;
            return keys;
        };
        // A documentary obligation pays nothing, so its draft has neither an amount nor an
        // execution time. Its annual frequency sets the label of the first field, which asks for a
        // year.
        const QList<Field> documentary = draftFields(parsed(R"({"key":"d","type":"documentary","frequency":"annual"})"),
                                                     OrderedJson::object());
        QCOMPARE(documentary.first().label, QStringLiteral("Exercice · AAAA"));
        QVERIFY(!keysOf(documentary).contains(QStringLiteral("amount")));
        QVERIFY(!keysOf(documentary).contains(QStringLiteral("execute_at")));
        const QList<Field> tax = draftFields(
            parsed(R"({"key":"dgi_corporate_tax_balance","type":"payable","frequency":"once","verification_status":"needs_qualification"})"),
            OrderedJson::object());
        // The order is checked as well as the presence: for this balance the line is asked for
        // right after the period. The pending qualification in the same row adds its own reference
        // field.
        QCOMPARE(keysOf(tax).mid(0, 2), (QStringList{QStringLiteral("period_key"), QStringLiteral("line_key")}));
        QVERIFY(keysOf(tax).contains(QStringLiteral("qualification_reference")));
        for (const Field &f : tax)
            if (f.key == u"allowed_credit_amount")
                QCOMPARE(f.initialValue, QStringLiteral("0"));
        const OrderedJson existing = parsed(R"({"period_key":"2025-04","execute_at":"2025-05-01T23:30:00","expires_at":"bientôt", "evidence_sha256":"abc","evidence_kind":"reference","details":{"recipient_name":"Trésor"}})");
        const QList<Field> edited = draftFields(parsed(R"({"key":"k","type":"payable","frequency":"monthly"})"), existing);
        // An existing draft no longer offers its period, so an edit cannot move it to another one.
        QVERIFY(!keysOf(edited).contains(QStringLiteral("period_key")));
        QHash<QString, QString> initial;
        for (const Field &f : edited)
            initial.insert(f.key, f.initialValue);
        // A stored time without a zone is read as UTC and shown in Kinshasa time: 23:30 on 1 May
        // becomes 00:30 on 2 May, cut to minutes. Filling in the stored text unchanged would show
        // a time one hour early.
        QCOMPARE(initial.value(QStringLiteral("execute_at")), QStringLiteral("2025-05-02T00:30"));
        // Text that is not a date is kept as typed, so opening the form does not lose it.
        QCOMPARE(initial.value(QStringLiteral("expires_at")), QStringLiteral("bientôt"));
        // The stored fingerprint is not offered for editing here, where the evidence is a
        // reference. The lookup gives an empty text both for a missing field and for an empty one.
        QCOMPARE(initial.value(QStringLiteral("evidence_sha256")), QString());
        // The name sits inside details rather than at the top of the record, so initial values are
        // looked up there too.
        QCOMPARE(initial.value(QStringLiteral("recipient_name")), QStringLiteral("Trésor"));
    }

    // Only https sources, and the heading even when none remains.
    void helpSources()
    {
        // The escaped slashes decode to plain ones before the addresses are judged. Of four
        // sources one remains: the others use http, have no address, or use a script scheme.
        const QString help = helpMarkdown(parsed(R"({"explanation":"Texte","formula":"F","sources":[ {"label":"Loi","url":"https:\/\/lex.cd/a"},{"label":"Copie","url":"http:\/\/lex.cd/a"},{"label":"Sans"}, {"label":"Script","url":"javascript:void"}]})"));
        const QString expected = QString::fromUtf8("Texte\n\n### Règle de calcul\n\nF\n\n### Sources\n- [Loi](https://lex.cd/a)");
        QCOMPARE(help, expected);
        const QString onlyPlain = helpMarkdown(parsed(R"({"sources":[{"label":"Copie","url":"http:\/\/lex.cd/a"}]})"));
        // With no explanation the text starts with the blank line that would have followed it. The
        // formula heading disappears along with its formula, unlike the sources heading.
        QCOMPARE(onlyPlain, QStringLiteral("\n\n### Sources"));
    }

    // The bodies: six fixed ones, then the catalogue's new ones once.
    void bodiesAndChoices()
    {
        // Six fixed bodies plus one new one make seven. The catalogue cannot rename a fixed body
        // ("Autre" is ignored for dgi), the first name given for arsn wins over the second, and
        // the row without a key adds nothing.
        const Choices bodies = beneficiaries(legalRows(parsed(R"([{"beneficiary_key":"dgi","authority":"Autre"}, {"beneficiary_key":"arsn","authority":"Régulateur"},{"beneficiary_key":"arsn","authority":"Second"},{}])")));
        QCOMPARE(bodies.size(), 7);
        QCOMPARE(bodies.first().second, QStringLiteral("DGI · Fiscalité nationale"));
        QCOMPARE(bodies.last(), (QPair<QString, QString>{QStringLiteral("arsn"), QStringLiteral("Régulateur")}));
        // Accounts follow the opposite rule to bodies: a later entry with the same id replaces the
        // earlier one in its place. The replacement is complete, so reference R1 is gone from the
        // text. An account with neither reference nor label stays in the list with an empty text.
        const Choices accounts = accountChoices(parsed(R"([{"account_id":"1","account_reference":"R1","label":"L1"}, {"account_id":"2"},{"account_id":"1","label":"Nouveau"}])"));
        QCOMPARE(accounts.size(), 2);
        QCOMPARE(accounts.at(0).second, QStringLiteral("Nouveau"));
        QCOMPARE(accounts.at(1).second, QString());
    }

    // The reader is root-1 throughout. A decision needs a pending approval, a payload hash and a
    // different requester, and each refused row fails exactly one of these.
    void fourEyes_data()
    {
        QTest::addColumn<QByteArray>("approval");
        QTest::addColumn<bool>("decides");
        QTest::newRow("another root's pending") << QByteArray(R"({"status":"pending","payload_hash":"h","requested_by":"root-2"})") << true;
        QTest::newRow("own proposal") << QByteArray(R"({"status":"pending","payload_hash":"h","requested_by":"root-1"})") << false;
        QTest::newRow("no hash") << QByteArray(R"({"status":"pending","requested_by":"root-2"})") << false;
        QTest::newRow("approved") << QByteArray(R"({"status":"approved","payload_hash":"h","requested_by":"root-2"})") << false;
    }

    void fourEyes()
    {
        QFETCH(QByteArray, approval);
        QFETCH(bool, decides);
        QCOMPARE(canDecide(parsed(approval), QStringLiteral("root-1")), decides);
    }

    // The merged content: later records win, empty and unknown keys give no line.
    void approvalContent()
    {
        // The amount appears twice: 10.00 under after.details and 12.50 under occurrence, and the
        // occurrence wins. The lines follow a fixed order and not that of the payload, so the
        // reason comes last although it was sent first.
        const QStringList lines = approvalLines(parsed(R"({"payload":{"reason":"Motif A","unknown":"x","currency":"", "after":{"details":{"amount":"10.00"}},"occurrence":{"amount":"12.50"},"is_paused":true,"execute_at":"2025-05-01T23:30:00"}})"));
        QCOMPARE(lines, (QStringList{QStringLiteral("Alimentation · 02/05/2025 à 00:30 (Kinshasa)"),
                                     QStringLiteral("Montant · ") + financialMoneyText(QStringView(u"12.50"), QStringView()).trimmed(),
                                     QStringLiteral("Suspension du traitement · Oui"), QStringLiteral("Motif · Motif A")}));
    }

    // A body reads by its name, an account by its label, a flag in words;
    // what neither table knows stays readable.
    void approvalContentNames_data()
    {
        QTest::addColumn<QByteArray>("approval");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("known body and account")
            << QByteArray(R"({"payload":{"beneficiary_key":"onem","account_id":"legal-res-onem","is_paused":false}})")
            << QStringList{QStringLiteral("Organisme · ONEM · Contribution patronale"), QStringLiteral("Suspension du traitement · Non"),
                           QStringLiteral("Compte · ZRV-OBL-ONEM · Réserve ONEM")};
        // The key leads to the same name as the one already given, so no second line repeats it
        // under "Organisme".
        QTest::newRow("body already named")
            << QByteArray(R"({"payload":{"beneficiary_name":"ONEM · Contribution patronale","beneficiary_key":"onem"}})")
            << QStringList{QStringLiteral("Bénéficiaire · ONEM · Contribution patronale")};
        // An unlisted key is made readable by turning its underscore into a space and raising its
        // first letter. An unlisted account keeps its raw id, which can still be looked up.
        QTest::newRow("unknown body and account")
            << QByteArray(R"({"payload":{"beneficiary_key":"caisse_locale","account_id":"acc-9"}})")
            << QStringList{QStringLiteral("Organisme · Caisse locale"), QStringLiteral("Compte · acc-9")};
    }

    void approvalContentNames()
    {
        QFETCH(QByteArray, approval);
        QFETCH(QStringList, lines);
        const Choices accounts = accountChoices(
            parsed(R"([{"account_id":"legal-res-onem","account_reference":"ZRV-OBL-ONEM","label":"Réserve ONEM"}])"));
        // An empty catalogue still yields the fixed bodies, which is how "onem" finds its name
        // here.
        QCOMPARE(approvalLines(parsed(approval), beneficiaries({}), accounts), lines);
    }

    // Spreadsheet programs take a cell that starts with =, +, - or @ as a formula, so such values
    // get a leading apostrophe that makes them text. Each cell is also wrapped in quotes, even an
    // empty one.
    void cells_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("cell");
        QTest::newRow("formula") << QStringLiteral("=SUM(A1)") << QStringLiteral("\"'=SUM(A1)\"");
        QTest::newRow("negative amount") << QStringLiteral("-12.50") << QStringLiteral("\"'-12.50\"");
        // Leading blanks are passed over when looking for the first telling character but are kept
        // in the cell: the apostrophe goes before the space, not before the plus.
        QTest::newRow("blank then plus") << QStringLiteral(" +5") << QStringLiteral("\"' +5\"");
        QTest::newRow("at sign") << QStringLiteral("@x") << QStringLiteral("\"'@x\"");
        // The carriage return and the line feed each become a space, hence two of them. This keeps
        // one register row on one line.
        QTest::newRow("line breaks") << QStringLiteral("a\r\nb") << QStringLiteral("\"a  b\"");
        // Quotes inside a value are doubled, as CSV requires; a single one would end the cell
        // early.
        QTest::newRow("quote") << QStringLiteral("dit \"oui\"") << QStringLiteral("\"dit \"\"oui\"\"\"");
        QTest::newRow("empty") << QString() << QStringLiteral("\"\"");
        QTest::newRow("plain") << QStringLiteral("1250.00") << QStringLiteral("\"1250.00\"");
    }

    void cells()
    {
        QFETCH(QString, value);
        QFETCH(QString, cell);
        QCOMPARE(registerCell(value), cell);
    }

    // The page: titles, one line per row, no final line break.
    void registerPage()
    {
        const QString text = registerCopy(legalRows(parsed(R"([{"authority":"BCC","obligation_label":"Redevance","period_key":"2026-11", "amount":"-5","currency":"CDF","status":"archived","funding_reference":"F1","settlement":"x"}, {"status":"reconciled","settlement":{"bank_reference":"B","official_reference":"Q"}}])")));
        const QStringList lines = text.split(u'\n');
        // One title line and two rows. Splitting on line feeds is reliable only because the cells
        // themselves cannot contain any.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QStringLiteral("\"Bénéficiaire\";\"Obligation\";\"Période\";\"Échéance\";\"Montant\";\"Devise\";\"État\";"
                                             "\"Alimentation\";\"Référence bancaire\";\"Quittance\""));
        // A status outside the table gives an empty cell here, whereas a card shows it as sent.
        // The settlement is a string rather than an object, so both of its references are empty,
        // and the negative amount receives its apostrophe.
        QCOMPARE(lines.at(1), QStringLiteral("\"BCC\";\"Redevance\";\"2026-11\";\"\";\"'-5\";\"CDF\";\"\";\"F1\";\"\";\"\""));
        QCOMPARE(lines.at(2), QStringLiteral("\"\";\"\";\"\";\"\";\"\";\"\";\"Payée et rapprochée\";\"\";\"B\";\"Q\""));
        QVERIFY(!text.endsWith(u'\n'));
    }
};

// Supplies main() with an application object and runs the slots. The moc file is included after
// the class because Q_OBJECT is used in a .cpp, so the generated code needs the full definition
// above it.
QTEST_MAIN(TestRootLegalService)
#include "tst_root_legal_service.moc"
