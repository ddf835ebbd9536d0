// The rental client over the fake wallet service: strict records (words,
// integers, flags, one bad row fails the page), quotes checked in exact
// ten-thousandths, `matches` against what the page shows, the contact
// search's query, ids as one encoded segment, and the refusal texts.

#include "app/foundation/shell/session_holder_fixture.h"

#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "personal/rentals/booking_rules.h"
#include "personal/rentals/rental_service.h"

#include <QJsonArray>

namespace {

const QString servedQuoteId = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

QJsonObject agreementJson()
{
    // Amounts are spelled with different decimals here (250.00), in the installment (250) and in
    // the quote (250.0000), so a comparison by text would fail where one by value holds. The blank
    // end_month must read as absent.
    return QJsonObject{{"rental_id", "7c9e6679-7425-40de-944b-e07fc1f90ae7"},
                       {"my_role", "tenant"},
                       {"status", "active"},
                       {"version", 3},
                       {"unit_label", "Appartement 2B"},
                       {"amount", "250.00"},
                       {"currency", "USD"},
                       {"starts_month", "2026-11"},
                       {"due_day", 5},
                       {"end_month", "  "},
                       {"landlord_display_name", "Amani Mukendi"},
                       {"tenant_display_name", "Bintou Kalala"},
                       {"receiving_account_masked", "Money ••••0017"}};
}

QJsonObject installmentJson()
{
    return QJsonObject{{"period", "2026-12"}, {"due_on", "2026-12-05"}, {"amount", "250"},
                       {"currency", "USD"},  {"status", "unpaid"},     {"can_pay", true},
                       {"installment_id", "5b3f1e2a-9c1d-4e5f-8a7b-6c5d4e3f2a1b"}};
}

QJsonObject quoteJson()
{
    // In ten-thousandths the amounts are 2,500,000 plus 25,000, which makes 2,525,000. The uneven
    // decimals show that the sum is checked on parsed values.
    return QJsonObject{{"quote_id", servedQuoteId},
                       {"quote_type", "rent_pay"},
                       {"rental_id", "7c9e6679-7425-40de-944b-e07fc1f90ae7"},
                       {"installment_id", "5b3f1e2a-9c1d-4e5f-8a7b-6c5d4e3f2a1b"},
                       {"period", "2026-12"},
                       {"due_on", "2026-12-05"},
                       {"source_account_id", "acc-01"},
                       {"amount", "250.0000"},
                       {"fee_amount", "2.5"},
                       {"total_debited", "252.50"},
                       {"currency", "USD"},
                       {"landlord_display_name", "Amani Mukendi"},
                       {"receiving_account_masked", "Money ••••0017"},
                       {"expires_at", "2026-12-16T10:15:00Z"}};
}

OrderedJson ordered(const QJsonObject &o)
{
    return OrderedJson::fromQJson(o);
}

// A signed-in session with the rental client on top. The session is declared before the client
// because members are built in that order and the client's initializer uses session.client.
struct ServiceFixture {
    // The result is kept in a flag for the test to verify, since a QVERIFY failing in here would
    // leave the constructor alone and let the test run on.
    ServiceFixture() { started = session.startUnlocked(QStringLiteral("user-1")); }
    FakeWalletService &service() { return session.service; }
    SessionHolderFixture session;
    RentalService rentals{session.client};
    bool started = false;
};

// Runs the call, drops its result and returns the wallet error's message, or a fixed marker when
// nothing is thrown. One string comparison thus covers both outcomes. Exceptions of other types
// pass through and fail the test.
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

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table that its
// namesake reads row by row.
class TestRentalService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row replaces one field of a valid agreement, so a refusal can be traced to that field.
    void agreementReadsStrictly_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("reads");
        // Control row: it writes back the value already there and proves the base record reads.
        QTest::newRow("as served") << "unit_label" << QJsonValue("Appartement 2B") << true;
        QTest::newRow("status outside the words") << "status" << QJsonValue("cancelled") << false;
        QTest::newRow("role outside the words") << "my_role" << QJsonValue("owner") << false;
        QTest::newRow("version as a text") << "version" << QJsonValue("3") << false;
        QTest::newRow("version with decimals") << "version" << QJsonValue(3.5) << false;
        QTest::newRow("due day as a text") << "due_day" << QJsonValue("5") << false;
        QTest::newRow("blank label") << "unit_label" << QJsonValue("   ") << false;
        // A null value tells the test to remove the key, so this row covers a missing field and
        // not an explicit JSON null.
        QTest::newRow("missing masked account") << "receiving_account_masked" << QJsonValue() << false;
    }
    void agreementReadsStrictly()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, reads);
        QJsonObject row = agreementJson();
        if (value.isNull())
            row.remove(key);
        else
            row.insert(key, value);
        // The parse goes through decode because the text under test is the one a caller sees:
        // whatever field is bad, the message is the same incompleteText.
        const QString text = failureText([&] {
            RentalService::decode(ordered(row), [](const OrderedJson &v) { return RentalAgreement::fromJson(v); });
        });
        QCOMPARE(text, reads ? QStringLiteral("no failure") : RentalService::incompleteText);
        if (reads) {
            // Parsed again without decode to look at the fields; the base version and due day are
            // 3 and 5.
            const RentalAgreement a = RentalAgreement::fromJson(ordered(row));
            QCOMPARE(a.version, 3);
            QCOMPARE(a.dueDay, 5);
            QVERIFY(!a.endMonth); // a blank end month is none
            QCOMPARE(a.status, RentalStatus::active);
        }
    }

    // Unlike the strict fields, a flag that is missing or of another type does not fail the
    // record. It reads as false, so payment is not offered on a doubtful value.
    void installmentFlagIsTrueOnlyForTrue()
    {
        QJsonObject row = installmentJson();
        QVERIFY(RentInstallment::fromJson(ordered(row)).canPay);
        for (const QJsonValue &v : {QJsonValue("true"), QJsonValue(1), QJsonValue()}) {
            // The null entry comes last in the list and removes the key, which leaves the row
            // without any can_pay.
            if (v.isNull())
                row.remove(QStringLiteral("can_pay"));
            else
                row.insert(QStringLiteral("can_pay"), v);
            QVERIFY(!RentInstallment::fromJson(ordered(row)).canPay);
        }
    }

    void quoteChecks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("as served") << "quote_type" << QJsonValue("rent_pay") << true;
        // The total still includes the old fee: 250 plus 0 is not 252.50, so the sum check refuses
        // it.
        QTest::newRow("fee zero, total unchanged") << "fee_amount" << QJsonValue("0") << false;
        // The smallest difference the units can hold: 2,525,001 against 2,525,000. A comparison
        // with any tolerance would let it through.
        QTest::newRow("total off by a ten-thousandth") << "total_debited" << QJsonValue("252.5001") << false;
        QTest::newRow("no quote type") << "quote_type" << QJsonValue() << false;
        QTest::newRow("another quote type") << "quote_type" << QJsonValue("reservation_pay") << false;
        // Upper-casing changes the letters and keeps length and digits, so the row is about case
        // alone.
        QTest::newRow("upper-case id") << "quote_id" << QJsonValue(servedQuoteId.toUpper()) << false;
        QTest::newRow("expiry not a time") << "expires_at" << QJsonValue("demain") << false;
        // A fifth decimal has no place in ten-thousandths; the value is refused, not rounded to
        // 250.0000.
        QTest::newRow("five decimals") << "amount" << QJsonValue("250.00001") << false;
        QTest::newRow("amount zero") << "amount" << QJsonValue("0") << false;
    }
    void quoteChecks()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, valid);
        QJsonObject q = quoteJson();
        if (value.isNull())
            q.remove(key);
        else
            q.insert(key, value);
        const QString text = failureText(
            [&] { RentalService::decode(ordered(q), [](const OrderedJson &v) { return RentPaymentQuote::fromJson(v); }); });
        QCOMPARE(text, valid ? QStringLiteral("no failure") : RentalService::incompleteText);
    }

    void unitsAreExactAndWide()
    {
        // As whole ten-thousandths this is 1,005,000 plus 12,500, which equals 1,017,500 exactly,
        // with no floating point involved.
        QCOMPARE(BookingRules::units(QStringLiteral("100.5")) + BookingRules::units(QStringLiteral("1.25"), true),
                 BookingRules::units(QStringLiteral("101.75")));
        QVERIFY(BookingRules::units(QStringLiteral("101.7501")) != BookingRules::units(QStringLiteral("101.75")));
        // Sixteen integer digits and four decimals do not fit 64 bits.
        const BookingUnits big = BookingRules::units(QStringLiteral("9999999999999999.9999"));
        // The value is 99,999,999,999,999,999,999 units, about ten times the largest qint64
        // (9,223,372,036,854,775,807). Narrowing BookingUnits to 64 bits would break sums at this
        // size.
        QVERIFY(big > BookingUnits(std::numeric_limits<qint64>::max()));
        // The second argument admits zero, as a fee needs; the quote test above refuses a zero
        // amount.
        QVERIFY(BookingRules::units(QStringLiteral("0"), true) == 0);
    }

    // Each row alters one field of a quote that still parses, then asks whether it describes the
    // agreement, installment and account on the page.
    void quoteMatchesWhatIsShown_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("matches");
        // Equal by value though the three texts differ: 250.0000 in the quote, 250.00 in the
        // agreement and 250 in the installment.
        QTest::newRow("250 against 250") << "amount" << QJsonValue("250.0000") << true;
        QTest::newRow("another masked account") << "receiving_account_masked" << QJsonValue("Money ••••0099") << false;
        QTest::newRow("another due date") << "due_on" << QJsonValue("2026-12-06") << false;
        QTest::newRow("another currency") << "currency" << QJsonValue("CDF") << false;
        QTest::newRow("another installment") << "installment_id" << QJsonValue("5b3f1e2a-0000-4e5f-8a7b-6c5d4e3f2a1b")
                                             << false;
        // The name is display text and takes no part in the match, so a changed landlord name does
        // not void the quote.
        QTest::newRow("another landlord name") << "landlord_display_name" << QJsonValue("Autre") << true;
        QTest::newRow("another source") << "source_account_id" << QJsonValue("acc-02") << false;
    }
    void quoteMatchesWhatIsShown()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, matches);
        QJsonObject q = quoteJson();
        q.insert(key, value);
        // Reading a quote checks amount plus fee against the total, so the total is written along
        // with the amount: 250.0000 plus 2.5 gives 252.5. Without a fitting total the parse would
        // throw before matches is reached.
        if (key == u"amount")
            q.insert(QStringLiteral("total_debited"), "252.5");
        const RentPaymentQuote quote = RentPaymentQuote::fromJson(ordered(q));
        QCOMPARE(quote.matches(RentalAgreement::fromJson(ordered(agreementJson())),
                               RentInstallment::fromJson(ordered(installmentJson())), QStringLiteral("acc-01")),
                 matches);
    }

    void requestsAndPages()
    {
        ServiceFixture f;
        QVERIFY(f.started);
        // A single row comes with has_more true, so hasMore has to follow the service's flag and
        // not be worked out from a full page.
        f.service().on("GET", "/v1/rentals",
                       FakeResponse::json({{"success", true}, {"rentals", QJsonArray{agreementJson()}}, {"has_more", true}}));
        const RentalPage<RentalAgreement> page = runTask(f.rentals.list(QStringLiteral("user-1"), RentalRole::landlord, 30));
        QVERIFY(page.hasMore);
        QCOMPARE(page.rows.size(), 1);
        const RecordedRequest sent = f.service().requestsTo("GET", "/v1/rentals").last();
        // The third argument of list goes out as the offset, and the limit is 30 rows for
        // agreements.
        QCOMPARE(sent.query().queryItemValue(QStringLiteral("role")), QStringLiteral("landlord"));
        QCOMPARE(sent.query().queryItemValue(QStringLiteral("offset")), QStringLiteral("30"));
        QCOMPARE(sent.query().queryItemValue(QStringLiteral("limit")), QStringLiteral("30"));

        // One bad row fails the page; so does a missing or textual has_more.
        QJsonObject bad = agreementJson();
        // The first row stays valid, so a client that skipped bad rows would return one agreement
        // and fail this test. A short list would otherwise look complete to the user.
        bad.insert(QStringLiteral("status"), QStringLiteral("archived"));
        for (const QJsonObject &answer :
             {QJsonObject{{"success", true}, {"rentals", QJsonArray{agreementJson(), bad}}, {"has_more", false}},
              QJsonObject{{"success", true}, {"rentals", QJsonArray{agreementJson()}}},
              QJsonObject{{"success", true}, {"rentals", QJsonArray{agreementJson()}}, {"has_more", "false"}}}) {
            // Registers the same route again in each round; the test relies on the newest answer
            // taking over.
            f.service().on("GET", "/v1/rentals", FakeResponse::json(answer));
            QCOMPARE(failureText([&] { runTask(f.rentals.list(QStringLiteral("user-1"), RentalRole::tenant, 0)); }),
                     RentalService::incompleteText);
        }

        // An id with a slash stays one segment.
        f.service().onMatch("GET", QRegularExpression(QStringLiteral("^/v1/rentals/a%2Fb/installments$")),
                            [](const RecordedRequest &) {
                                return FakeResponse::json({{"success", true}, {"installments", QJsonArray{installmentJson()}},
                                                           {"has_more", false}});
                            });
        // The slash must travel as %2F. Sent raw, a/b would make two path segments and miss the
        // pattern above.
        const RentalPage<RentInstallment> rows =
            runTask(f.rentals.installments(QStringLiteral("user-1"), QStringLiteral("a/b"), 24));
        QCOMPARE(rows.rows.size(), 1);
        const RecordedRequest paged = f.service().requests().last();
        // Installments come in pages of 24, unlike the 30 of the agreements list, and the offset
        // is again the third argument.
        QCOMPARE(paged.query().queryItemValue(QStringLiteral("limit")), QStringLiteral("24"));
        QCOMPARE(paged.query().queryItemValue(QStringLiteral("offset")), QStringLiteral("24"));
    }

    // A decision names the version the user saw, so the service can tell when the agreement has
    // changed since, and carries the caller's key so a repeat can be recognised.
    void decisionsCarryVersionAndKey()
    {
        ServiceFixture f;
        QVERIFY(f.started);
        f.service().onMatch("POST", QRegularExpression(QStringLiteral("^/v1/rentals/[^/]+/end$")),
                            [](const RecordedRequest &) {
                                return FakeResponse::json({{"success", true}, {"rental", agreementJson()}});
                            });
        const RentalAgreement agreement = RentalAgreement::fromJson(ordered(agreementJson()));
        runTask(f.rentals.decide(QStringLiteral("user-1"), agreement, RentalAction::end, QStringLiteral("key-1")));
        const QJsonObject body = f.service().requests().last().json();
        // The number comes from the agreement passed in. toInt gives 0 for a missing or textual
        // value, so 3 also proves it was sent as a JSON number.
        QCOMPARE(body.value("expected_version").toInt(), 3);
        QCOMPARE(body.value("idempotency_key").toString(), QStringLiteral("key-1"));
    }

    // A refusal that brings its own error text keeps it, with status and code. An answer without
    // one, or no answer, gives unconfirmedText, since the client cannot tell what the service did.
    void refusalsKeepTheServiceText()
    {
        ServiceFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/rentals/r-1",
                       FakeResponse::json(409, {{"success", false}, {"error", "Dossier modifié."}, {"error_code", "conflict"}}));
        try {
            runTask(f.rentals.detail(QStringLiteral("user-1"), QStringLiteral("r-1")));
            // Needed because a call that wrongly succeeds would otherwise reach the end of the try
            // block unnoticed.
            QFAIL("no failure");
        } catch (const WalletException &e) {
            QCOMPARE(e.message(), QStringLiteral("Dossier modifié."));
            QCOMPARE(e.statusCode(), std::optional<int>(409));
            QVERIFY(e.hasErrorCode(QStringLiteral("conflict")));
        }
        // The 500 body has no error field, so there is no service text to show.
        f.service().on("GET", "/v1/rentals/r-2", FakeResponse::json(500, {{"success", false}}));
        QCOMPARE(failureText([&] { runTask(f.rentals.detail(QStringLiteral("user-1"), QStringLiteral("r-2"))); }),
                 RentalService::unconfirmedText);
        // The connection is lost without a response, so neither a status nor a body exists; the
        // text is the same as for the bare 500.
        f.service().on("GET", "/v1/rentals/r-3", FakeResponse::dropped());
        QCOMPARE(failureText([&] { runTask(f.rentals.detail(QStringLiteral("user-1"), QStringLiteral("r-3"))); }),
                 RentalService::unconfirmedText);
    }

    // Covers both the search text sent and the filtering of the reply.
    void contactSearchQuery()
    {
        ServiceFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/contacts",
                       FakeResponse::json({{"success", true},
                                           {"contacts", QJsonArray{QJsonObject{{"contact_id", "c-1"},
                                                                               {"contact_user_id", "user-2"},
                                                                               {"contact_account_number", "243000000000017"},
                                                                               {"display_name", "Amani Mukendi"}},
                                                                   QJsonObject{{"contact_id", "c-2"},
                                                                               {"contact_user_id", "user-1"},
                                                                               {"contact_account_number", "243000000000025"},
                                                                               {"display_name", "Moi"}}}}}));
        const QList<RentContact> blank = runTask(f.rentals.contacts(QStringLiteral("user-1"), QStringLiteral("   ")));
        // The service returned two contacts, and the one whose contact_user_id is user-1, the
        // signed-in user, is left out.
        QCOMPARE(blank.size(), 1);
        // A search of spaces sends no query string at all, not an empty search parameter.
        QVERIFY(f.service().requests().last().rawQuery.isEmpty());
        runTask(f.rentals.contacts(QStringLiteral("user-1"), QStringLiteral("  ab ")));
        // The text is trimmed before sending, so the two leading spaces and the trailing one are
        // gone.
        QCOMPARE(f.service().requests().last().query().queryItemValue(QStringLiteral("search")), QStringLiteral("ab"));
    }

    // Each text goes through both label functions. What a function does not recognise comes back
    // unchanged, so a month passes through dateLabel and a date through monthLabel.
    void labels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("date");
        QTest::newRow("month") << "2026-04" << "Avril 2026" << "2026-04";
        // Has the shape of a month but no thirteenth month exists, so it is shown as received.
        QTest::newRow("not a month") << "2026-13" << "2026-13" << "2026-13";
        // A plain date has no time zone and is only reordered; converting it as a moment could
        // move it to a neighbouring day.
        QTest::newRow("date without shift") << "2026-03-05" << "2026-03-05" << "05/03/2026";
        // 23:30 UTC is 00:30 the next day in Kinshasa, one hour ahead, so the label crosses into
        // April.
        QTest::newRow("time in Kinshasa") << "2026-03-31T23:30:00Z" << "2026-03-31T23:30:00Z" << "01/04/2026";
    }
    void labels()
    {
        QFETCH(QString, text);
        QFETCH(QString, month);
        QFETCH(QString, date);
        QCOMPARE(BookingRules::monthLabel(text), month);
        QCOMPARE(BookingRules::dateLabel(text), date);
    }

    // The account label puts its own wording before the mask, and the reference is shown only when
    // a person could use it.
    void shownAccountAndReference_data()
    {
        QTest::addColumn<QString>("masked");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("shown");
        // The word before the mask is replaced, and a reference in the form of an operation id is
        // hidden as an empty text.
        QTest::newRow("service kind word, operation id") << "Money ••••0017" << "Compte Zorvane ••••0017"
                                                         << QStringLiteral("3f2b8c1d-6e4a-4b7c-9d8e-1a2b3c4d5e6f") << QString();
        QTest::newRow("bare mask, readable reference") << "••••0017" << "Compte Zorvane ••••0017"
                                                       << "UNI-20261210-ABCDEF" << "UNI-20261210-ABCDEF";
        // Without a masked part the account text is left as it is; a reference of spaces counts as
        // none.
        QTest::newRow("no mask, blank reference") << "Compte de Amani" << "Compte de Amani" << "  " << QString();
    }
    void shownAccountAndReference()
    {
        QFETCH(QString, masked);
        QFETCH(QString, account);
        QFETCH(QString, reference);
        QFETCH(QString, shown);
        QCOMPARE(BookingRules::receivingAccountLabel(masked), account);
        QCOMPARE(BookingRules::shownReference(reference), shown);
        QVERIFY(BookingRules::shownReference(std::nullopt).isEmpty());
    }

    // Tells refusals that settle a request from those that leave its outcome open. 400 and 422
    // reject the request itself. 408, 425 and 429 concern timing or load, 409 a conflict with
    // current state, and 500 a server failure, so none of these is taken as final.
    void refusalsThatSettle_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("definitive");
        // Zero stands for an error without any HTTP status, such as a lost connection; the test
        // turns it into an empty optional.
        QTest::newRow("none") << 0 << false;
        QTest::newRow("400") << 400 << true;
        QTest::newRow("422") << 422 << true;
        QTest::newRow("408") << 408 << false;
        QTest::newRow("409") << 409 << false;
        QTest::newRow("425") << 425 << false;
        QTest::newRow("429") << 429 << false;
        QTest::newRow("500") << 500 << false;
    }
    void refusalsThatSettle()
    {
        QFETCH(int, status);
        QFETCH(bool, definitive);
        const std::optional<int> code = status ? std::optional<int>(status) : std::nullopt;
        // definitive takes an exception pointer, so the error is wrapped without being thrown.
        QCOMPARE(BookingRules::definitive(std::make_exception_ptr(WalletException(QStringLiteral("x"), code))), definitive);
    }
};

// Supplies main and the Qt application. The moc output is included below because the Q_OBJECT
// class is defined in this source and not in a header.
QTEST_MAIN(TestRentalService)
#include "tst_rental_service.moc"
