// The reservation client over the fake wallet service: strict records
// (words, integers, flags, paid payments with their reference, one bad row
// fails the page), quotes in exact ten-thousandths, `matches` with the
// remaining amount, the withdraw or decline path and ids as one segment.

#include "reservations_fixture.h"

#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "personal/reservations/reservation_service.h"

using namespace ReservationsFixture;

namespace {

OrderedJson ordered(const QJsonObject &o)
{
    return OrderedJson::fromQJson(o);
}

// Turns a call's result into one text, so a single comparison covers rows that should pass and
// rows that should fail. Only WalletException is caught; any other exception escapes and fails the
// test.
template <typename Call>
QString failureText(Call call)
{
    try {
        call();
    } catch (const WalletException &e) {
        return e.message();
    }
    return QStringLiteral("no failure");
}

// `session` is declared before `reservations`, which is built on its client: swapping them would
// hand the service a client that does not exist yet. `started` is kept for the test to check
// before it sends anything.
struct ServiceFixture {
    ServiceFixture() { started = session.startUnlocked(QStringLiteral("user-1")); }
    FakeWalletService &service() { return session.service; }
    SessionHolderFixture session;
    ReservationService reservations{session.client};
    bool started = false;
};

} // namespace

class TestReservationService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row overwrites one key of an otherwise valid record, so a failure can be put down to
    // that key alone.
    void reservationReadsStrictly_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("reads");
        QTest::newRow("as served") << "service_label" << QJsonValue("Salle") << true;
        // A word the reader does not know fails the record instead of falling back to a default
        // status.
        QTest::newRow("status cancelled") << "status" << QJsonValue("cancelled") << false;
        QTest::newRow("category outside") << "category" << QJsonValue("dj") << false;
        QTest::newRow("role outside") << "my_role" << QJsonValue("guest") << false;
        // A text is not converted, even when it holds a whole number.
        QTest::newRow("version as a text") << "version" << QJsonValue("3") << false;
        QTest::newRow("payments not a list") << "payments" << QJsonValue("none") << false;
        // A single space counts as missing terms, so being present and a string is not enough.
        QTest::newRow("blank terms") << "cancellation_terms" << QJsonValue(" ") << false;
    }
    void reservationReadsStrictly()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, reads);
        QJsonObject row = reservation();
        row.insert(key, value);
        // Whatever the bad key, the caller gets the same text, so the rows need only say whether
        // the record reads.
        QCOMPARE(failureText([&] { ReservationService::parse(ordered(row)); }),
                 reads ? QStringLiteral("no failure") : ReservationService::incompleteText);
    }

    // No row gives `can_pay`, and two of them still read, so that flag may be left out. An amount
    // without decimals, "40", reads as well.
    void paymentsAndFlags_data()
    {
        QTest::addColumn<QJsonObject>("payment");
        QTest::addColumn<bool>("reads");
        QTest::newRow("due without reference") << QJsonObject{{"payment_id", "p"}, {"payment_stage", "deposit"},
                                                              {"amount", "40"}, {"status", "due"}} << true;
        QTest::newRow("paid without reference") << QJsonObject{{"payment_id", "p"}, {"payment_stage", "deposit"},
                                                               {"amount", "40"}, {"status", "paid"}} << false;
        // Being a non-empty text is not enough for a paid payment: its reference must have the
        // form of a UUID, as `operationId` has.
        QTest::newRow("paid, reference not a uuid")
            << QJsonObject{{"payment_id", "p"}, {"payment_stage", "deposit"}, {"amount", "40"}, {"status", "paid"},
                           {"reference", "UNI-20261210-ABCDEF"}} << false;
        QTest::newRow("paid with its reference")
            << QJsonObject{{"payment_id", "p"}, {"payment_stage", "balance"}, {"amount", "40"}, {"status", "paid"},
                           {"reference", operationId}} << true;
        QTest::newRow("status late") << QJsonObject{{"payment_id", "p"}, {"payment_stage", "deposit"},
                                                    {"amount", "40"}, {"status", "late"}} << false;
        // A due payment may lack a reference, but one that is given must be a text, so the number
        // 12 fails the record.
        QTest::newRow("reference a number") << QJsonObject{{"payment_id", "p"}, {"payment_stage", "deposit"},
                                                           {"amount", "40"}, {"status", "due"}, {"reference", 12}} << false;
    }
    void paymentsAndFlags()
    {
        QFETCH(QJsonObject, payment);
        QFETCH(bool, reads);
        QJsonObject row = reservation();
        // Replaces both served payments with the row's single one. A list holding just a deposit
        // or just a balance is accepted.
        row.insert("payments", QJsonArray{payment});
        QCOMPARE(failureText([&] { ReservationService::parse(ordered(row)); }),
                 reads ? QStringLiteral("no failure") : ReservationService::incompleteText);
        // Flags given as texts read as false.
        row = reservation();
        // The fixture serves true for `date_available`, so reading false here shows that the text
        // is not taken for the flag. Unlike the version above, a wrongly typed flag does not fail
        // the record.
        row.insert("date_available", "true");
        row.insert("booking_date_passed", "true");
        const Reservation r = ReservationService::parse(ordered(row));
        QVERIFY(!r.dateAvailable && !r.bookingDatePassed);
    }

    // These rows concern the quote on its own, before it is compared with any reservation.
    void quoteChecks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("as served") << "quote_type" << QJsonValue("reservation_pay") << true;
        QTest::newRow("rent quote type") << "quote_type" << QJsonValue("rent_pay") << false;
        QTest::newRow("upper-case id") << "quote_id" << QJsonValue(quoteId.toUpper()) << false;
        // One ten-thousandth too much: 400000 + 4000 = 404000, against 404001. Checking in whole
        // cents would let this total through.
        QTest::newRow("total off") << "total_debited" << QJsonValue("40.4001") << false;
        // A date without a time is refused, since it does not say at what moment the quote ends.
        QTest::newRow("expiry not a time") << "expires_at" << QJsonValue("2026-12-16") << false;
        QTest::newRow("stage outside") << "payment_stage" << QJsonValue("final") << false;
    }
    void quoteChecks()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, valid);
        QJsonObject q = quote(QDateTime::currentDateTimeUtc().addSecs(600));
        q.insert(key, value);
        bool read = true;
        // The quote's reader reports a bad field as JsonFormatError, so `failureText`, which waits
        // for WalletException, does not serve here. An exception of another type still fails the
        // test.
        try {
            ReservationQuote::fromJson(ordered(q));
        } catch (const JsonFormatError &) {
            read = false;
        }
        QCOMPARE(read, valid);
    }

    // All these quotes read without error; what varies is whether they agree with the reservation,
    // the payment and the account chosen.
    void quoteMatches_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("matches");
        // The provider's display name is not part of the comparison, so a changed name does not
        // block a payment.
        QTest::newRow("as quoted") << "provider_display_name" << QJsonValue("Autre nom") << true;
        // The quote must announce what remains after the payment: 100.0000 - 40.0000 = 60.0000.
        // Repeating the reservation's present 100.0000 is a mismatch.
        QTest::newRow("remaining not 100 - 40") << "remaining_amount" << QJsonValue("100.0000") << false;
        QTest::newRow("masked account differs") << "receiving_account_masked" << QJsonValue("Money ••••0001") << false;
        QTest::newRow("terms differ") << "cancellation_terms" << QJsonValue("Aucun remboursement.") << false;
        // "balance" is a valid stage, so the quote reads, but the payment compared with it is the
        // deposit.
        QTest::newRow("another stage") << "payment_stage" << QJsonValue("balance") << false;
    }
    void quoteMatches()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, matches);
        QJsonObject q = quote(QDateTime::currentDateTimeUtc().addSecs(600));
        q.insert(key, value);
        const ReservationQuote read = ReservationQuote::fromJson(ordered(q));
        const Reservation r = ReservationService::parse(ordered(reservation()));
        // The first payment is the deposit, and "acc-01" is the quote's source account, so the
        // row's key is the sole difference.
        QCOMPARE(read.matches(r, r.payments.first(), QStringLiteral("acc-01")), matches);
        const OrderedJson body = read.intentBody();
        // The body is checked on mismatched quotes too, since `intentBody` does not depend on
        // `matches`. Its ten members keep their order with `quote_id` in front, and
        // `terms_accepted` is true without being set here: callers must have obtained the
        // acceptance first.
        QCOMPARE(body.members().size(), std::size_t(10));
        QCOMPARE(body.members().front().first, QStringLiteral("quote_id"));
        QVERIFY(body.value(u"terms_accepted").toBool());
    }

    // Covers the close request, the list's paging and a server error in turn, on one session.
    void closePathsAndPages()
    {
        ServiceFixture f;
        QVERIFY(f.started);
        // The slash in the id "a/b" has to travel as %2F. Sent as it is, it would split the id
        // into two path segments and this pattern would not match.
        f.service().onMatch("POST", QRegularExpression(QStringLiteral("^/v1/reservations/a%2Fb/(withdraw|decline)$")),
                            [](const RecordedRequest &) {
                                return FakeResponse::json({{"success", true}, {"reservation", reservation()}});
                            });
        // The path follows the role held in the record: the provider withdraws a proposal, the
        // customer declines it.
        Reservation r = ReservationService::parse(ordered(reservation(QStringLiteral("provider"))));
        r.reservationId = QStringLiteral("a/b");
        runTask(f.reservations.close(QStringLiteral("user-1"), r, QStringLiteral("k-1")));
        QVERIFY(f.service().requests().last().path.endsWith("/withdraw"));
        // The version is taken from the record passed in, here the fixture's default of 2.
        QCOMPARE(f.service().requests().last().json().value("expected_version").toInt(), 2);
        // Same record and id with only the role changed, which is enough to switch the path.
        r.myRole = ReservationRole::customer;
        runTask(f.reservations.close(QStringLiteral("user-1"), r, QStringLiteral("k-2")));
        QVERIFY(f.service().requests().last().path.endsWith("/decline"));

        // The page's `has_more` is read strictly: the text "no" fails the whole page, although its
        // row is valid. This differs from the record's own flags, where a text reads as false.
        f.service().on("GET", "/v1/reservations",
                       FakeResponse::json({{"success", true}, {"reservations", QJsonArray{reservation()}}, {"has_more", "no"}}));
        QCOMPARE(failureText([&] { runTask(f.reservations.list(QStringLiteral("user-1"), ReservationRole::customer, 0)); }),
                 ReservationService::incompleteText);
        f.service().on("GET", "/v1/reservations",
                       FakeResponse::json({{"success", true}, {"reservations", QJsonArray{reservation()}}, {"has_more", false}}));
        // The last argument is an offset in rows, not a page number. With a limit of 24, offset 24
        // is the start of the second page.
        const ReservationPage page = runTask(f.reservations.list(QStringLiteral("user-1"), ReservationRole::provider, 24));
        QCOMPARE(page.rows.size(), 1);
        const QUrlQuery sent = f.service().requests().last().query();
        QCOMPARE(sent.queryItemValue("role"), QStringLiteral("provider"));
        QCOMPARE(sent.queryItemValue("limit"), QStringLiteral("24"));
        QCOMPARE(sent.queryItemValue("offset"), QStringLiteral("24"));
        // The error answer carries no text of its own, so the client's `unconfirmedText` is what
        // the caller sees.
        f.service().on("GET", "/v1/reservations/x", FakeResponse::json(500, {{"success", false}}));
        QCOMPARE(failureText([&] { runTask(f.reservations.detail(QStringLiteral("user-1"), QStringLiteral("x"))); }),
                 ReservationService::unconfirmedText);
    }

    void dateLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::newRow("date") << "2026-03-05" << "05/03/2026";
        // 23:30 UTC on the 5th is shown as the 6th, so the label uses a zone at least half an hour
        // ahead of UTC. The plain date in the row before is not shifted.
        QTest::newRow("UTC time") << "2026-03-05T23:30:00Z" << "06/03/2026";
        // A text that cannot be read as a date comes back unchanged, so the page still shows what
        // the service sent.
        QTest::newRow("not a date") << "bientôt" << "bientôt";
    }
    void dateLabels()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QCOMPARE(reservationDateLabel(text), label);
    }
};

QTEST_MAIN(TestReservationService)
#include "tst_reservation_service.moc"
