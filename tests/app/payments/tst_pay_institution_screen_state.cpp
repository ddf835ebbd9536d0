// Paying a public institution over the fake wallet service: the exact
// amount on the wire, the balance check before any PIN, and an answer lost
// after sending that leaves the payment uncertain and never sent again.

#include "payments_fixture.h"

#include "payments/pay_institution_screen_state.h"

#include <QJsonArray>
#include <QStandardPaths>
#include <QTest>

namespace {

// Shared by the fake service's answers and the request counts, so both refer to the same path.
const QByteArray payPath = "/v1/public/organizations/org-1/payments";

// The second definition has no title and no fixed amount on purpose: it shows up as "Sans titre"
// and takes a typed amount.
QJsonObject definitions()
{
    return {{"success", true},
            {"definitions", QJsonArray{QJsonObject{{"definition_id", "def-1"},
                                                   {"title", "Frais de laboratoire"},
                                                   {"fixed_amount", "500"},
                                                   {"currency", "CDF"}},
                                       QJsonObject{{"definition_id", "def-2"}, {"currency", "USD"}}}}};
}

// A page of org-1 with 2000 USD and 150000 CDF on the active account.
struct Page {
    // The definitions and balances are in place before the state is created, so its loading finds
    // them. The result of the wait is not checked here; a load that takes over five seconds shows
    // up in the assertions of the test instead.
    explicit Page(PaymentsFixture &f)
    {
        f.service().on("GET", "/v1/public/organizations/org-1/payment-definitions", FakeResponse::json(definitions()));
        f.wallet->seedAccountBalance(QStringLiteral("acc-1"), 1,
                                     {OrderedJson::fromQJson(QJsonObject{{"account_role", "wallet"}, {"currency", "USD"}, {"balance", "2000"},
                                                                         {"status", "active"}}),
                                      OrderedJson::fromQJson(QJsonObject{{"account_role", "wallet"}, {"currency", "CDF"}, {"balance", "150000"},
                                                                         {"status", "active"}})});
        state = std::make_unique<PayInstitutionScreenState>(f.holders(), f.pinAsk());
        state->setOrgId(QStringLiteral("org-1"));
        QTest::qWaitFor([this] { return !state->loading(); }, 5000);
    }
    // Tests declare the Page after the fixture, so this state is destroyed first, while the
    // holders it was given still exist.
    std::unique_ptr<PayInstitutionScreenState> state;
};

// Returns at once when a submit was refused on the spot, and false if the payment is still running
// after eight seconds.
bool settle(PayInstitutionScreenState &state)
{
    return QTest::qWaitFor([&] { return !state.submitting(); }, 8000);
}

} // namespace

class TestPayInstitutionScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // An empty sent column means the text is refused, since exactAmounts() maps a missing value to
    // an empty string. Accepted amounts come out with a point and exactly four decimals: "1 500,5"
    // loses its space, the comma becomes a point, and the result is "1500.5000".
    void exactAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("comma") << "1500,5" << "1500.5000";
        QTest::newRow("grouped") << "1 500,5" << "1500.5000";
        // U+202F is the narrow no-break space that French formatting puts between thousands, so a
        // pasted amount is accepted.
        QTest::newRow("narrow space") << QStringLiteral("1\u202F500") << "1500.0000";
        QTest::newRow("point") << "12.25" << "12.2500";
        // A fifth decimal is refused, not rounded, so the amount sent is the amount typed.
        QTest::newRow("five decimals") << "1,00001" << "";
        QTest::newRow("zero") << "0,00" << "";
        QTest::newRow("letters") << "12abc" << "";
        QTest::newRow("negative") << "-3" << "";
        QTest::newRow("blank") << "   " << "";
    }
    void exactAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QCOMPARE(PayInstitutionScreenState::exactAmount(typed).value_or(QString()), sent);
    }

    void balanceCheck_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("balance");
        QTest::addColumn<bool>("refused");
        // Spending the whole balance is allowed; the amount has to be strictly greater to be
        // refused.
        QTest::newRow("equal") << "12.5000" << 12.5 << false;
        QTest::newRow("one cent more") << "12.5100" << 12.5 << true;
        QTest::newRow("below") << "0.0100" << 0.02 << false;
        // In binary, 0.1 + 0.2 is slightly off 0.3, and that difference must not refuse an amount
        // equal to the balance.
        QTest::newRow("binary noise") << "0.3000" << 0.1 + 0.2 << false;
        // Written with four decimals this amount has eighteen digits, more than a double holds
        // exactly, and it must still compare as larger than the balance.
        QTest::newRow("large") << "99999999999999.0000" << 1e13 << true;
    }
    void balanceCheck()
    {
        QFETCH(QString, amount);
        QFETCH(double, balance);
        QFETCH(bool, refused);
        QCOMPARE(PayInstitutionScreenState::exceeds(amount, balance), refused);
    }

    void fixedAmountDefinition()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        Page page(f);
        PayInstitutionScreenState &state = *page.state;
        QCOMPARE(state.definitionTitles(),
                 QStringList({"Montant libre", "Frais de laboratoire", "Sans titre"}));
        // Index 0 is the free amount, which the state puts before the service's list, so index 1
        // is def-1.
        state.select(1);
        QCOMPARE(state.amountText(), QStringLiteral("500"));
        QCOMPARE(state.currency(), QStringLiteral("CDF"));
        QVERIFY(!state.amountEditable());
        // Going back to the free amount clears the fixed 500 and unlocks the field, but keeps the
        // currency of the definition just left.
        state.select(0);
        QVERIFY(state.amountText().isEmpty());
        QVERIFY(state.amountEditable());
        QCOMPARE(state.currency(), QStringLiteral("CDF"));
    }

    void exactAmountOnTheWire()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on(
            "POST", payPath,
            FakeResponse::json({{"success", true}, {"reference", "PAY-001"}, {"transaction_id", "t-1"}}));
        Page page(f);
        PayInstitutionScreenState &state = *page.state;
        state.setCurrency(QStringLiteral("CDF"));
        state.setAmountText(QStringLiteral("1 500,5"));
        state.submit();
        QVERIFY(settle(state));
        QCOMPARE(f.pin.asked, 1);
        // Checks the end of the amount alone, so the test does not depend on which space separates
        // the thousands.
        QVERIFY(f.pin.subtitle.contains(QStringLiteral("500,50")));
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", payPath);
        QCOMPARE(sent.size(), 1);
        // Looks at the raw bytes, because a parsed number would turn 1500.5000 into 1500.5 and
        // hide the lost decimals.
        QVERIFY2(sent.first().body.contains("\"amount\":1500.5000"), sent.first().body.constData());
        QCOMPARE(sent.first().json().value(QStringLiteral("currency")).toString(), QStringLiteral("CDF"));
        QCOMPARE(sent.first().json().value(QStringLiteral("transaction_pin")).toString(), QStringLiteral("9173"));
        // With the free amount the key is left out altogether, not sent empty.
        QVERIFY(!sent.first().json().contains(QStringLiteral("definition_id")));
        QCOMPARE(state.successText(), QStringLiteral("Paiement effectué. Réf: PAY-001"));
    }

    void refusedBeforeAnyPin_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("message");
        // The seeded USD balance is 2000, so 2000.01 is the first whole cent above it.
        QTest::newRow("balance plus one cent") << "2000,01" << "USD" << "Solde insuffisant";
        // Ten dollars is well within the balance, so the five decimals alone cause this refusal.
        QTest::newRow("too many decimals") << "10,12345" << "USD" << "Saisissez un montant valide.";
        QTest::newRow("letters") << "dix" << "USD" << "Saisissez un montant valide.";
        // Four decimals are a valid format, so this amount gets as far as the balance check and
        // fails there by the smallest possible step.
        QTest::newRow("cdf above") << "150000,0001" << "CDF" << "Solde insuffisant";
    }
    void refusedBeforeAnyPin()
    {
        QFETCH(QString, typed);
        QFETCH(QString, currency);
        QFETCH(QString, message);
        PaymentsFixture f;
        QVERIFY(f.started);
        Page page(f);
        PayInstitutionScreenState &state = *page.state;
        state.setCurrency(currency);
        state.setAmountText(typed);
        state.submit();
        QVERIFY(settle(state));
        QCOMPARE(state.errorText(), message);
        QCOMPARE(f.pin.asked, 0);
        QCOMPARE(f.service().countOf("POST", payPath), 0);
    }

    // In each row the request has reached the service but no readable confirmation came back, so
    // the money may have moved. That holds even for a 200 whose body is not JSON and for a 500
    // that says success is false.
    void lostAnswerIsUncertainAndNeverResent_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("connection dropped") << 0;
        QTest::newRow("unreadable success") << 1;
        QTest::newRow("server error") << 2;
        QTest::newRow("gateway time-out") << 3;
    }
    void lostAnswerIsUncertainAndNeverResent()
    {
        QFETCH(int, how);
        PaymentsFixture f;
        QVERIFY(f.started);
        if (how == 0)
            f.service().on("POST", payPath, FakeResponse::dropped());
        else if (how == 1)
            f.service().on("POST", payPath, FakeResponse::raw(200, "<html>"));
        else if (how == 2)
            f.service().on("POST", payPath, FakeResponse::json(500, {{"success", false}, {"error", "Erreur interne"}}));
        else
            f.service().on("POST", payPath, FakeResponse::raw(504, "Gateway Timeout", "text/plain"));
        Page page(f);
        PayInstitutionScreenState &state = *page.state;
        // Index 2 is def-2, which has no fixed amount, so the amount is typed and the definition's
        // id must appear in the request.
        state.select(2);
        state.setAmountText(QStringLiteral("25"));
        state.submit();
        QVERIFY(settle(state));
        QVERIFY(state.uncertain());
        QCOMPARE(state.errorText(), PayInstitutionScreenState::interruptedText);
        // The text must not announce a failure, since a user who believes the payment failed could
        // pay twice.
        QVERIFY(!state.errorText().contains(QStringLiteral("Echec")));
        QVERIFY(!state.canSubmit());
        QCOMPARE(f.service().requestsTo("POST", payPath).first().json().value(QStringLiteral("definition_id")).toString(),
                 QStringLiteral("def-2"));
        // Calls submit() directly, as a stray second tap would. The state itself has to ignore it:
        // the PIN count and the request count both stay at 1.
        state.submit();
        QVERIFY(settle(state));
        QCOMPARE(f.pin.asked, 1);
        QCOMPARE(f.service().countOf("POST", payPath), 1);
    }

    // The payment was prepared for acc-1, and the active account becomes acc-2 while the PIN
    // prompt is open. The PIN has been asked for, yet nothing may be sent, and the payment is
    // dropped without an error text.
    void accountSwitchDuringPinSendsNothing()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        Page page(f);
        PayInstitutionScreenState &state = *page.state;
        state.setAmountText(QStringLiteral("25"));
        // The hook must be set before submit(), which is what opens the prompt.
        f.pin.whileOpen = [&f] { f.accounts.activate(QStringLiteral("acc-2")); };
        state.submit();
        QVERIFY(settle(state));
        QCOMPARE(f.pin.asked, 1);
        QCOMPARE(f.service().countOf("POST", payPath), 0);
        QVERIFY(state.errorText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPayInstitutionScreenState)
#include "tst_pay_institution_screen_state.moc"
