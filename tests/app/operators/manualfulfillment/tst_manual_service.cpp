// The customer's manual Mobile Money requests over the fake wallet service:
// what the form accepts (amounts, numbers, the operators and accounts it
// offers), what a request sends (the quote's body in its order, then only
// the quote's id, once, under a key) and what is never sent (an invalid or
// expired quote, a review whose account changed, a twin of a request whose
// outcome is open), and the history with its follow-up actions.

#include "../../personal/payments/payments_fixture.h"

#include "personal/deposit/manual_service_screen_state.h"
#include "foundation/shell/exact_money.h"
#include "widgets/operation_feedback_notice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

// Both ids are fixed so that a test can build the cancel route from requestId and compare the sent
// quote_id exactly. They differ, so sending one in place of the other would fail those
// comparisons.
const QString requestId = QStringLiteral("6d3a0000-0001-4a00-8000-000000000001");
const QString quoteId = QStringLiteral("7e4b0000-0002-4a00-8000-000000000002");

// The form opens only when enabled is true and mode is "manual" together, as the rows of
// availability() show one by one. The terms_version given here comes back in the body of the quote
// request.
QJsonObject instructions(const QJsonArray &providers)
{
    return {{"success", true},
            {"data", QJsonObject{{"availability", QJsonObject{{"enabled", true}, {"mode", "manual"}}},
                                 {"providers", providers},
                                 {"terms_version", "mobile-money-manual-v1"},
                                 {"terms_text", "Traitement par un opérateur."}}}};
}

// The order matters: the form falls back to the first eligible operator, which here is Orange
// Money for both operations. Vodacom takes withdrawals only and has no currencies key, which
// counts as both currencies and not as none.
QJsonArray bothOperators()
{
    return {QJsonObject{{"code", "orange_money"}, {"label", "Orange Money"}, {"currencies", QJsonArray{"USD", "CDF"}},
                        {"operation_types", QJsonArray{"deposit", "withdrawal"}},
                        {"collection_phone", "+243890000101"}, {"beneficiary_name", "ZORVANE SARL"}},
            QJsonObject{{"code", "vodacom_m_pesa"}, {"label", "Vodacom M-Pesa"},
                        {"operation_types", QJsonArray{"withdrawal"}}}};
}

// A negative expiresInSeconds gives a quote that is already expired when it arrives. The amounts
// agree with what fill() types: 12.5000 plus a fee of 0.5000 makes the 13.0000 debited.
QJsonObject quoteAnswer(int expiresInSeconds, bool withId = true)
{
    QJsonObject quote{{"expires_at", QDateTime::currentDateTimeUtc().addSecs(expiresInSeconds).toString(Qt::ISODate)},
                      {"operation_type", "withdrawal"}, {"provider", "orange_money"}, {"provider_label", "Orange Money"},
                      {"contact_phone", "+243812345678"}, {"amount", "12.5000"}, {"fee_amount", "0.5000"},
                      {"total_debited", "13.0000"}, {"currency", "USD"}, {"source_account_number", "ZV-0001"}};
    // The key is left out altogether when withId is false, so the answer is a success that still
    // cannot be used.
    if (withId)
        quote.insert("quote_id", quoteId);
    return {{"success", true}, {"data", quote}};
}

// Version 2 is the current workflow and version 1 a legacy row. Every row carries the same
// requestId, so tests tell rows apart by their index. There is no total here: the 10.5000 shown
// when cancelling is the sum of amount and fee.
QJsonObject requestRow(int version, const char *status, int revision, QJsonArray allowed)
{
    return {{"request_id", requestId}, {"workflow_version", version}, {"status", status}, {"revision", revision},
            {"provider_label", "Orange Money"}, {"contact_phone", "+243812345678"}, {"amount", "10.0000"},
            {"fee_amount", "0.5000"}, {"currency", "USD"}, {"external_reference", "OM-REF-20261217"},
            {"admin_transfer_code", "ADM-1"}, {"allowed_actions", allowed}};
}

// A local variable named page hides this function, so test bodies that declare one call it as
// ::page or through page_().
QJsonObject page(const QJsonArray &rows, bool more = false)
{
    return {{"success", true}, {"data", QJsonObject{{"requests", rows}, {"has_more", more}}}};
}

// One account out of four may be offered. Each of the others breaks a single rule while being
// active and spendable, so dropping one of those rules would make the list in choices() too long.
QVariantList personalAccounts()
{
    return {QVariantMap{{"account_id", "acc-1"}, {"holder_type", "user"}, {"holder_id", "user-1"}, {"product", "money"},
                        {"status", "active"}, {"label", "Money"}, {"zorvane_account_number", "ZV-0001"},
                        {"permissions", QVariantMap{{"spend", true}}}},
            // Not offered: a Zorvane-owned account, a savings product, another holder.
            QVariantMap{{"account_id", "acc-z"}, {"holder_type", "user"}, {"holder_id", "user-1"}, {"product", "money"},
                        {"status", "active"}, {"is_zorvane_owned", true}, {"permissions", QVariantMap{{"spend", true}}}},
            QVariantMap{{"account_id", "acc-s"}, {"holder_type", "user"}, {"holder_id", "user-1"}, {"product", "savings"},
                        {"status", "active"}, {"permissions", QVariantMap{{"spend", true}}}},
            QVariantMap{{"account_id", "acc-o"}, {"holder_type", "user"}, {"holder_id", "user-2"}, {"product", "money"},
                        {"status", "active"}, {"permissions", QVariantMap{{"spend", true}}}}};
}

struct Page;
RecordedRequest lastPost(const Page &page, const QByteArray &path);

// The screen state with everything it reads from. The state is declared after the fixture and
// accountsObject, so it is destroyed before the objects it was given pointers to; keep that order
// when adding members.
struct Page {
    PaymentsFixture fixture;
    QObject accountsObject;
    std::unique_ptr<ManualServiceScreenState> state;
    QStringList titles;
    // One entry for each review, in the order shown: its "label : value" lines, then the closing
    // sentence when there is one.
    QList<QStringList> lines;
    // Each dialog's answer in turn (true when none is left), and what happens when it opens.
    QList<bool> answers;
    // Runs during the first review only, after the review is recorded and before its answer is
    // given, so a test can change the world while the dialog is still open.
    std::function<void()> whileReviewing;

    // Both GET answers are registered before the state is built, because the state starts its
    // first load without being asked. A test that needs another history must pass it here or
    // register it and load again.
    explicit Page(const QJsonArray &providers = bothOperators(), const QJsonArray &history = {})
    {
        fixture.service().on("GET", "/v1/mobile-money/instructions", FakeResponse::json(instructions(providers)));
        fixture.service().on("GET", "/v1/mobile-money/requests", FakeResponse::json(page(history)));
        accountsObject.setProperty("accounts", personalAccounts());
        PaymentHolders holders = fixture.holders();
        // Only the accounts source is replaced; the other holders stay those of the fixture. The
        // list is a dynamic property of a plain QObject, set before the state exists so that its
        // first read finds it.
        holders.accountsObject = &accountsObject;
        // The clock is the real one, the same that quoteAnswer() counts its expiry from, so an
        // offset of 600 or -5 seconds is clearly ahead or past.
        state = std::make_unique<ManualServiceScreenState>(holders, fixture.pinAsk(),
                                                           [] { return QDateTime::currentDateTimeUtc(); });
        // The road's review, as the shared dialog would show it: recorded,
        // then answered in turn.
        state->setStepReview([this](QObject *, OperationReview review, QString) -> QCoro::Task<bool> {
            // The title is recorded before the hook is tested below, so a size of 1 means that the
            // first review is open now.
            titles.append(review.title);
            QStringList shown;
            for (const auto &[label, value] : review.lines)
                shown << label + QStringLiteral(" : ") + value;
            if (!review.closing.isEmpty())
                shown << review.closing;
            lines.append(shown);
            if (titles.size() == 1 && whileReviewing)
                whileReviewing();
            // takeFirst() must not be called on an empty list, hence the test. With no answers
            // queued, every review is accepted.
            const bool answer = answers.isEmpty() ? true : answers.takeFirst();
            ++answered;
            co_return answer;
        });
        // Runs the event loop until the first load is over and the form is open. Tests that count
        // the history GETs therefore start from one already made.
        QTRY_VERIFY(!state->loading() && state->available());
    }

    // The operation, currency, operator and account keep their defaults: a USD withdrawal with
    // Orange Money from acc-1. The spaces around the number and the comma in the amount are
    // deliberate, since the quote body must carry neither.
    void fill(const QString &amount = QStringLiteral("12,5"))
    {
        state->setPhone(QStringLiteral(" +243812345678 "));
        state->setAmount(amount);
        state->setTermsAccepted(true);
    }

    int posts(const QByteArray &path) const { return fixture.session.service.countOf("POST", path); }
    int answered = 0;
};

// Goes through every recorded request and keeps the last match, so after several sends it gives
// the newest. With no match the result is a default RecordedRequest, whose empty body fails the
// comparisons made on it.
RecordedRequest lastPost(const Page &page, const QByteArray &path)
{
    RecordedRequest found;
    for (const RecordedRequest &request : page.fixture.session.service.requests())
        if (request.method == "POST" && request.path == path)
            found = request;
    return found;
}

} // namespace

// Each test builds its own fixture and state, so none depends on what another left behind. Qt Test
// calls a slot once for each row of its _data slot, which means a fresh Page for every row too.
class TestManualService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots, so that anything written under the standard paths goes to
    // Qt's test locations and not to the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void amounts_data()
    {
        // An empty "sent" means the amount is refused. Dollars go out with exactly two decimals
        // and a dot, francs as whole numbers without grouping.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("sent");
        QTest::newRow("zero") << "0" << "USD" << "";
        QTest::newRow("zero with decimals") << "0,00" << "USD" << "";
        QTest::newRow("three decimals") << "12,345" << "USD" << "";
        // The comma becomes a dot and the missing decimal is filled in, so 12,5 is sent as 12.50.
        // A third decimal is refused, not rounded.
        QTest::newRow("one decimal, two sent") << "12,5" << "USD" << "12.50";
        QTest::newRow("half a franc") << "1500,5" << "CDF" << "";
        QTest::newRow("grouped francs") << "1 500" << "CDF" << "1500";
        // This row and the next mark the limit: 14 integer digits pass and 15 do not.
        QTest::newRow("14 integer digits") << "12345678901234" << "CDF" << "12345678901234";
        QTest::newRow("15 integer digits") << "123456789012345" << "CDF" << "";
        QTest::newRow("text") << "dix" << "USD" << "";
    }
    void amounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, currency);
        QFETCH(QString, sent);
        // value_or() turns a refusal into an empty string, which lets one column describe both
        // accepted and refused amounts.
        QCOMPARE(ManualServiceScreenState::quoteAmount(typed, currency).value_or(QString()), sent);
    }

    void phones_data()
    {
        // The number needs 9 to 15 digits with an optional plus sign. Outer spaces are trimmed but
        // inner ones are not removed: "812 345 678" has nine digits and is still refused. The rows
        // with 8 and 16 digits sit just outside the range.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::newRow("international") << "+243812345678" << true;
        QTest::newRow("trimmed") << " 0812345678 " << true;
        QTest::newRow("spaces inside") << "812 345 678" << false;
        QTest::newRow("eight digits") << "81234567" << false;
        QTest::newRow("sixteen digits") << "1234567890123456" << false;
        QTest::newRow("letters") << "+24381234567a" << false;
    }
    void phones()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QCOMPARE(ManualServiceScreenState::phoneIsValid(typed), valid);
    }

    // Whether the form shows, and what the banner says otherwise.
    void availability_data()
    {
        // The answers are raw bytes because their shapes differ, and "text" is only the start of
        // the banner, which may say more.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("text");
        QTest::newRow("manual") << QByteArray(R"({"success":true,"data":{"availability":{"enabled":true,"mode":"manual"}}})")
                                << true << "Un opérateur Zorvane traite chaque demande.";
        QTest::newRow("another mode") << QByteArray(R"({"success":true,"data":{"availability":{"enabled":true,"mode":"api"}}})")
                                      << false << "Le service attend l’activation de son traitement manuel.";
        QTest::newRow("manual, closed") << QByteArray(R"({"success":true,"data":{"availability":{"enabled":false,"mode":"manual"}}})")
                                        << false << "Aucun canal Mobile Money réel n’est actif.";
        // Here enabled sits directly under data, without an availability object, and the service's
        // own message takes the place of the stock sentence.
        QTest::newRow("message") << QByteArray(R"({"success":true,"data":{"enabled":false,"message":"Fermé ce soir."}})")
                                 << false << "Fermé ce soir.";
        // The HTTP status is still 200; it is success being false that makes the capabilities
        // unverifiable, and the form then stays closed.
        QTest::newRow("refused") << QByteArray(R"({"success":false})") << false
                                 << "L’activation du traitement manuel ne peut pas être vérifiée.";
    }
    void availability()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, available);
        QFETCH(QString, text);
        PaymentsFixture fixture;
        fixture.service().on("GET", "/v1/mobile-money/instructions", FakeResponse::raw(200, answer));
        fixture.service().on("GET", "/v1/mobile-money/requests", FakeResponse::json(page({})));
        ManualServiceScreenState state(fixture.holders(), fixture.pinAsk(), [] { return QDateTime::currentDateTimeUtc(); });
        // Waiting for the history GET as well as the end of loading keeps the checks below from
        // running too early. It also proves that the history is asked for when the form is closed.
        QTRY_VERIFY(fixture.service().countOf("GET", "/v1/mobile-money/requests") == 1 && !state.loading());
        QCOMPARE(state.available(), available);
        QCOMPARE(state.bannerTitle(), available ? QStringLiteral("Traitement manuel") : QStringLiteral("En attente"));
        QVERIFY2(state.bannerText().startsWith(text), qPrintable(state.bannerText()));
        // The history is read however the capabilities answered.
        QVERIFY(state.historyEmpty());
    }

    // Operators and accounts offered exactly; changing the operation
    // unticks the terms and goes back to the first eligible operator.
    void choices()
    {
        QJsonArray providers = bothOperators();
        providers.append(QJsonObject{{"code", "airtel"}, {"label", "Airtel"}}); // no operation types: never offered
        // Africell is left out twice for different reasons: in a withdrawal because it lists
        // deposits only, and in a deposit because its collection number is blank.
        providers.append(QJsonObject{{"code", "africell"}, {"operation_types", QJsonArray{"deposit"}}, {"collection_phone", ""}});
        Page page(providers);
        ManualServiceScreenState &s = *page.state;
        QCOMPARE(s.accounts().size(), 1);
        QCOMPARE(s.accounts().first().toMap().value("text").toString(), QStringLiteral("Money · ZV-0001"));
        QCOMPARE(s.accountId(), QStringLiteral("acc-1"));
        // Reads the offered operators again at each call, so the same lambda shows the effect of
        // every change made below.
        const auto codes = [&s] {
            QStringList list;
            for (const QVariant &p : s.providers())
                list << p.toMap().value("value").toString();
            return list;
        };
        // Vodacom lists no currencies: offered in both.
        QCOMPARE(codes(), (QStringList{"orange_money", "vodacom_m_pesa"}));
        s.setCurrency(QStringLiteral("CDF"));
        QCOMPARE(codes(), (QStringList{"orange_money", "vodacom_m_pesa"}));
        // Vodacom is chosen first so that the change to a deposit, which it does not take, has to
        // move the choice back to Orange Money.
        s.chooseProvider(QStringLiteral("vodacom_m_pesa"));
        s.setOperationType(QStringLiteral("deposit"));
        // Africell has no collection number: a deposit is never offered there.
        QCOMPARE(codes(), QStringList{"orange_money"});
        QCOMPARE(s.provider(), QStringLiteral("orange_money"));
        QCOMPARE(s.collectionLines().first(), QStringLiteral("Numéro de collecte configuré : +243890000101"));
        s.setTermsAccepted(true);
        s.chooseProvider(QStringLiteral("orange_money"));
        s.setOperationType(QStringLiteral("withdrawal"));
        QVERIFY(!s.termsAccepted());
        QCOMPARE(s.provider(), QStringLiteral("orange_money"));
        // The collection number is where a deposit is paid in, so a withdrawal shows no such
        // lines.
        QVERIFY(s.collectionLines().isEmpty());
    }

    // Bad input: the field messages, nothing sent.
    void refusedInput_data()
    {
        // Each row has one bad field and the rest valid, so the expected message has a single
        // possible cause.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("message");
        QTest::newRow("phone with spaces") << "withdrawal" << "USD" << "812 345 678" << "10" << ""
                                           << "Numéro valide requis (9 à 15 chiffres).";
        QTest::newRow("zero") << "withdrawal" << "USD" << "+243812345678" << "0,00" << ""
                              << "Saisissez un montant positif avec au plus deux décimales.";
        QTest::newRow("three decimals") << "withdrawal" << "USD" << "+243812345678" << "12,345" << ""
                                        << "Saisissez un montant positif avec au plus deux décimales.";
        QTest::newRow("half a franc") << "withdrawal" << "CDF" << "+243812345678" << "1500,5" << ""
                                      << "Saisissez un nombre entier positif de francs.";
        // Without its outer spaces the reference is only three characters long. A deposit declares
        // a transfer already made, which is why it needs a reference.
        QTest::newRow("short deposit reference") << "deposit" << "USD" << "+243812345678" << "10" << " OM1 "
                                                 << "Indiquez la référence réelle du transfert déjà effectué.";
    }
    void refusedInput()
    {
        QFETCH(QString, type);
        QFETCH(QString, currency);
        QFETCH(QString, phone);
        QFETCH(QString, amount);
        QFETCH(QString, reference);
        QFETCH(QString, message);
        Page page;
        ManualServiceScreenState &s = *page.state;
        // The operation is set first and the terms last, because changing the operation unticks
        // the terms. In the other order the form would also be stopped for its terms.
        s.setOperationType(type);
        s.setCurrency(currency);
        s.setPhone(phone);
        s.setAmount(amount);
        s.setReference(reference);
        s.setTermsAccepted(true);
        runTask(s.submitTask());
        // The message is looked for among the three field errors, and all three are printed on
        // failure, so a message placed under another field is easy to spot.
        const QStringList shown{s.phoneError(), s.amountError(), s.referenceError()};
        QVERIFY2(shown.contains(message), qPrintable(shown.join(u'|')));
        QCOMPARE(page.posts("/v1/mobile-money/quote"), 0);
        QVERIFY(!s.busy());
        // Without the terms ticked a valid form is stopped before the quote too.
        s.setPhone(QStringLiteral("+243812345678"));
        // 10 is valid in dollars and in francs, and the reference below suits the deposit row. The
        // same repair therefore works for every row and leaves the terms as the only obstacle.
        s.setAmount(QStringLiteral("10"));
        s.setReference(QStringLiteral("OM-12345"));
        s.setTermsAccepted(false);
        runTask(s.submitTask());
        QVERIFY(s.outcome()->refused());
        QCOMPARE(s.outcome()->actionText(), ManualServiceScreenState::chooseText);
        QCOMPARE(page.posts("/v1/mobile-money/quote"), 0);
    }

    // The quote's body in its order, the review, the PIN, then only the
    // quote's id under a key; the registered request is acknowledged and
    // the history read again.
    void submission()
    {
        Page page;
        page.fixture.service().on("POST", "/v1/mobile-money/quote", FakeResponse::json(quoteAnswer(600)));
        // The status is "pending": the service has recorded the request but no operator has
        // handled it yet, hence the Pending tone expected at the end and not a success.
        page.fixture.service().on(
            "POST", "/v1/mobile-money/requests",
            FakeResponse::json({{"success", true},
                                {"data", QJsonObject{{"request_id", requestId}, {"status", "pending"}, {"revision", 1},
                                                     {"amount", "12.5000"}, {"currency", "USD"}}}}));
        page.fill();
        runTask(page.state->submitTask());
        const RecordedRequest quote = lastPost(page, "/v1/mobile-money/quote");
        // Compared byte for byte, so the order of the keys counts as well as the values. The typed
        // " +243812345678 " arrives trimmed, 12,5 arrives as 12.50, and the terms version is the
        // one the instructions gave.
        QCOMPARE(quote.body, QByteArray(R"({"operation_type":"withdrawal","provider":"orange_money","contact_phone":"+243812345678",)"
                                        R"("amount":"12.50","currency":"USD","source_account_id":"acc-1","accept_terms":true,)"
                                        R"("terms_version":"mobile-money-manual-v1"})"));
        // The review only: the recorded request is told on the page.
        QCOMPARE(page.titles, (QStringList{"Vérifier le traitement manuel"}));
        // The total comes from the quote with four decimals, 13.0000, and is shown with two and a
        // comma, 13,00.
        QVERIFY2(page.lines.first().contains(QStringLiteral("Total débité : 13,00 USD")), qPrintable(page.lines.first().join(u'|')));
        QVERIFY(page.lines.first().contains(QStringLiteral("Compte débité : Money · ZV-0001")));
        QVERIFY(page.lines.first().contains(QStringLiteral("Numéro Mobile Money : Orange Money · +243812345678")));
        QCOMPARE(page.fixture.pin.title, QStringLiteral("Confirmer la demande manuelle"));
        QCOMPARE(page.posts("/v1/mobile-money/requests"), 1);
        const RecordedRequest sent = lastPost(page, "/v1/mobile-money/requests");
        const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
        QCOMPARE(body.value("quote_id").toString(), quoteId);
        QVERIFY(!sentKeyOf(sent).isEmpty());
        QCOMPARE(body.value("transaction_pin").toString(), QStringLiteral("9173"));
        // Amount, number and operator must not be sent again: the quote id alone stands for them.
        // Any new key in this body fails here.
        for (const QString &key : body.keys())
            QVERIFY2(key == u"quote_id" || key == u"transaction_pin" || key == u"idempotency_key", qPrintable(key));
        QTRY_VERIFY(!page.state->busy() && !page.state->loading());
        // One read when the page opened and one after the request was recorded.
        QCOMPARE(page.fixture.service().countOf("GET", "/v1/mobile-money/requests"), 2);
        // The recorded answer settles the intent kept for this request. unsettledTwin() covers the
        // case where no answer comes to settle it.
        QVERIFY(page.fixture.intents->intents().front().acknowledged());
        // The balance the request reserved is read again at once, not at the next sync.
        QTRY_VERIFY(page.fixture.service().countOf("GET", "/wallet/balance") >= 1);
        // Recorded, not in red, with the receipt of what it reserved; the
        // next request starts from an empty form.
        QCOMPARE(page.state->outcome()->tone(), OperationFeedbackTone::Pending);
        QVERIFY(page.state->outcome()->hasReceipt());
        // The fields are emptied only because the request was recorded; a refusal such as the one
        // in shortBalanceRefusedBeforeThePin() keeps what was typed.
        QVERIFY(page.state->amount().isEmpty());
        QVERIFY(page.state->phone().isEmpty());
    }

    // A withdrawal whose total is above the balance is refused at the amount
    // once its quote is read: no review, no PIN, nothing sent, the form kept.
    void shortBalanceRefusedBeforeThePin()
    {
        Page page;
        page.fixture.service().on("POST", "/v1/mobile-money/quote", FakeResponse::json(quoteAnswer(600)));
        // 12.90 lies between the amount and the total: it covers the 12.50 asked for but not the
        // 13.00 debited with the fee. A check on the amount alone would let this request through.
        page.fixture.service().on("GET", "/wallet/balance",
                                  FakeResponse::raw(200, QByteArray("{\"usd_balance\":\"12.90\",\"cdf_balance\":0}")));
        // The balance is loaded before the submission, so the wallet already holds the 12.90 when
        // the quote's total is compared with it.
        runTask(page.fixture.wallet->loadBalance(true));
        page.fill();
        runTask(page.state->submitTask());
        QVERIFY(page.state->outcome()->refused());
        QVERIFY2(page.state->amountError().startsWith(QStringLiteral("Solde insuffisant")), qPrintable(page.state->amountError()));
        // The refusal is told under the amount, so the text by the button stays empty and the
        // message is not given twice.
        QCOMPARE(page.state->outcome()->actionText(), QString());
        QVERIFY(page.titles.isEmpty());
        QCOMPARE(page.fixture.pin.asked, 0);
        QCOMPARE(page.posts("/v1/mobile-money/requests"), 0);
        // The field keeps the text as typed, not the 12.50 that was sent for the quote.
        QCOMPARE(page.state->amount(), QStringLiteral("12,5"));
        // The person changes the amount: what was told goes.
        page.state->setAmount(QStringLiteral("12"));
        QVERIFY(!page.state->outcome()->shown());
        QVERIFY(page.state->amountError().isEmpty());
    }

    // Quotes that never open the review, and a review that stops being
    // current: nothing is sent.
    void nothingSent_data()
    {
        QTest::addColumn<int>("expiresIn");
        QTest::addColumn<bool>("withId");
        QTest::addColumn<bool>("switchAccount");
        QTest::addColumn<QString>("notice");
        // This quote is valid for ten more minutes, so the missing id is the only thing wrong with
        // it.
        QTest::newRow("no quote id") << 600 << false << false << ManualServiceScreenState::invalidQuoteText;
        QTest::newRow("expired") << -5 << true << false << ManualServiceScreenState::invalidQuoteText;
        // The quote itself is good here. The empty notice means that nothing is told once the
        // account has changed, neither an error nor a success.
        QTest::newRow("account switched in review") << 600 << true << true << QString();
    }
    void nothingSent()
    {
        QFETCH(int, expiresIn);
        QFETCH(bool, withId);
        QFETCH(bool, switchAccount);
        QFETCH(QString, notice);
        Page page;
        page.fixture.service().on("POST", "/v1/mobile-money/quote", FakeResponse::json(quoteAnswer(expiresIn, withId)));
        // The account switched while the review is read: the review is
        // answered, the step no longer holds and goes no further.
        if (switchAccount)
            page.whileReviewing = [&page] { page.fixture.accounts.activate(QStringLiteral("acc-2")); };
        page.fill();
        runTask(page.state->submitTask());
        // The quote was asked for in all three rows, so the stop comes after its answer and not
        // from the form's own checks.
        QCOMPARE(page.posts("/v1/mobile-money/quote"), 1);
        QCOMPARE(page.posts("/v1/mobile-money/requests"), 0);
        QCOMPARE(page.fixture.pin.asked, 0);
        // Only the switched account gets as far as a review. An unusable quote is turned away
        // before one opens.
        QCOMPARE(page.titles.size(), switchAccount ? 1 : 0);
        QCOMPARE(page.state->outcome()->text(), notice);
        QVERIFY(!page.state->busy());
    }

    // A request whose answer was lost stays open: the same request again is
    // refused before any quote, another amount is not.
    void unsettledTwin()
    {
        Page page;
        page.fixture.service().on("POST", "/v1/mobile-money/quote", FakeResponse::json(quoteAnswer(600)));
        // The request reaches the service and is counted, but no answer returns, so the page
        // cannot know whether it was recorded.
        page.fixture.service().on("POST", "/v1/mobile-money/requests", FakeResponse::dropped());
        page.fill();
        runTask(page.state->submitTask());
        QCOMPARE(page.posts("/v1/mobile-money/requests"), 1);
        // Not confirmed: "à vérifier", never a refusal.
        QCOMPARE(page.state->outcome()->tone(), OperationFeedbackTone::Warning);
        // Written differently but worth the same: "12,5" and "12.50" both become 12.50, so this is
        // still the same request. Comparing the typed text would miss the twin and could reserve
        // the money twice.
        page.state->setAmount(QStringLiteral("12.50"));
        QVERIFY(!page.state->outcome()->shown());
        runTask(page.state->submitTask());
        QCOMPARE(page.state->outcome()->actionText(), ManualServiceScreenState::unsettledText);
        // Both counts are unchanged, so the twin is stopped before the service is called at all.
        QCOMPARE(page.posts("/v1/mobile-money/quote"), 1);
        QCOMPARE(page.posts("/v1/mobile-money/requests"), 1);
        // A different amount makes a different request, which the open one does not block: a
        // second quote goes out.
        page.state->setAmount(QStringLiteral("20"));
        runTask(page.state->submitTask());
        QCOMPARE(page.posts("/v1/mobile-money/quote"), 2);
    }

    // The history's lines, the actions of the current workflow only, in
    // their order, and rows that cannot be acted on.
    void history()
    {
        // Listed in the opposite order to the one shown: the page puts the cancellation first,
        // whatever order the service sends.
        const QJsonArray both{"reauthorize", "cancel"};
        // By index: 0 can be acted on, 1 and 2 are legacy rows, and 3 is current but has revision
        // 0. Rows 1 and 3 allow both actions in the answer, so only the version and the revision
        // can hold them back.
        Page page(bothOperators(), QJsonArray{requestRow(2, "pending", 3, both), requestRow(1, "approved", 2, both),
                                              requestRow(1, "rejected", 2, {}), requestRow(2, "pending", 0, both)});
        const QVariantList rows = page.state->requests();
        QCOMPARE(rows.size(), 4);
        const QVariantMap first = rows.at(0).toMap();
        QCOMPARE(first.value("status").toString(), QStringLiteral("En attente de traitement manuel"));
        QCOMPARE(first.value("operatorLine").toString(), QStringLiteral("Orange Money - +243812345678"));
        QCOMPARE(first.value("feeText").toString(), QStringLiteral("Frais : 0,50 USD"));
        QCOMPARE(first.value("referenceLine").toString(), QStringLiteral("Référence externe déclarée : OM-REF-20261217"));
        QCOMPARE(first.value("trackLine").toString(), QStringLiteral("Suivi : ") + requestId);
        QStringList words;
        for (const QVariant &a : first.value("actions").toList())
            words << a.toMap().value("label").toString();
        QCOMPARE(words, (QStringList{"Annuler avant prise en charge", "Reconfirmer sans nouvelle demande"}));
        // A legacy row gets its own prefix and a wording of its own: "approved" reads as a
        // recorded validation, "rejected" as a recorded result.
        QCOMPARE(rows.at(1).toMap().value("status").toString(), QStringLiteral("Historique antérieur · Validation enregistrée"));
        QCOMPARE(rows.at(2).toMap().value("status").toString(), QStringLiteral("Historique antérieur · Résultat enregistré"));
        QVERIFY(rows.at(1).toMap().value("actions").toList().isEmpty());
        // A revision of 0, or a legacy row, does nothing when pressed.
        runTask(page.state->actionTask(3, QStringLiteral("cancel")));
        runTask(page.state->actionTask(1, QStringLiteral("cancel")));
        // Neither press opened a review or asked for the PIN, so the stop does not rely on the
        // buttons being hidden.
        QVERIFY(page.titles.isEmpty());
        QCOMPARE(page.fixture.pin.asked, 0);
    }

    // A cancellation: confirmed, the PIN, sent once with its body to the
    // request's route, then the first page again.
    void cancellation()
    {
        // The row allows only the cancellation and is at revision 3, the number that must come
        // back as expected_revision.
        Page page(bothOperators(), QJsonArray{requestRow(2, "pending", 3, {"cancel"})});
        // The request id is part of the route, and the body repeats it, as checked below.
        const QByteArray path = "/v1/mobile-money/requests/" + requestId.toUtf8() + "/cancel";
        page.fixture.service().on("POST", path, FakeResponse::json({{"success", true},
                                                                     {"data", QJsonObject{{"status", "cancelled"},
                                                                                          {"message", "Annulée avant traitement."}}}}));
        runTask(page.state->actionTask(0, QStringLiteral("cancel")));
        QCOMPARE(page.titles, QStringList{"Annuler avant traitement ?"});
        QCOMPARE(page.posts(path), 1);
        const QJsonObject body = QJsonDocument::fromJson(lastPost(page, path).body).object();
        QCOMPARE(body.value("request_id").toString(), requestId);
        QCOMPARE(body.value("action").toString(), QStringLiteral("cancel"));
        // Taken from the row being cancelled. It tells the service which state of the request the
        // person was looking at.
        QCOMPARE(body.value("expected_revision").toInt(), 3);
        QCOMPARE(body.value("reason").toString(), QStringLiteral("Annulation demandée avant traitement manuel."));
        // Told once, above the list, as the cancellation's; the review
        // said what comes back and where.
        QCOMPARE(page.state->outcome()->stepName(), MoneyStepNames::mobileMoneyCancel);
        QVERIFY(page.state->actionTold());
        QCOMPARE(page.state->outcome()->text(), QStringLiteral("Annulée avant traitement."));
        QCOMPARE(page.state->outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(page.state->outcome()->hasReceipt());
        // value(0) gives an empty list when no review was shown, so the checks below fail with a
        // message where at(0) would stop the run.
        const QString reviewed = page.lines.value(0).join(u'\n');
        // The row has no total, so 10.5000 is 10.0000 plus the 0.5000 fee. The expected amounts go
        // through the shared formatter and follow its spacing. For the credited account only the
        // label is checked.
        for (const QString &part : {QStringLiteral("Montant réservé : ") + financialMoneyText(QStringLiteral("10.0000"), u"USD"),
                                    QStringLiteral("Frais : ") + financialMoneyText(QStringLiteral("0.5000"), u"USD"),
                                    QStringLiteral("Total débité : ") + financialMoneyText(QStringLiteral("10.5000"), u"USD"),
                                    QStringLiteral("Compte débité : Réservation · Orange Money · +243812345678"),
                                    QStringLiteral("Compte crédité : ")})
            QVERIFY2(reviewed.contains(part), qPrintable(part + QStringLiteral(" not in ") + reviewed));
        // The request read before the review, then the list once it went.
        QTRY_COMPARE(page.fixture.service().countOf("GET", "/v1/mobile-money/requests"), 3);
        QTRY_VERIFY(page.fixture.service().countOf("GET", "/wallet/balance") >= 1);
        // Going back from the review sends nothing.
        page.answers = {false};
        // The fake still lists the request as pending with the cancellation allowed, so the action
        // is open again and only the refused review stops it.
        runTask(page.state->actionTask(0, QStringLiteral("cancel")));
        QCOMPARE(page.posts(path), 1);

        // Taken in charge since the list was read: refused before any
        // review or PIN, with one text, and the list read again.
        const int asked = page.fixture.pin.asked;
        // The counters run on from the two attempts above, so their values are kept and compared
        // rather than tested against zero.
        const qsizetype reviews = page.titles.size();
        // The service now has the request at revision 4, in processing, while the page still shows
        // it as it was. Pressing cancel has to notice this from the fresh read, not from the row
        // on screen.
        page.fixture.service().on("GET", "/v1/mobile-money/requests",
                                  FakeResponse::json(::page(QJsonArray{requestRow(2, "processing", 4, {})})));
        runTask(page.state->actionTask(0, QStringLiteral("cancel")));
        QCOMPARE(page.titles.size(), reviews);
        QCOMPARE(page.fixture.pin.asked, asked);
        QCOMPARE(page.posts(path), 1);
        QVERIFY(page.state->outcome()->refused());
        QCOMPARE(page.state->outcome()->text(), ManualServiceScreenState::notCancellableText);
        // The list is read again after the refusal, so the cancel action that no longer applies
        // disappears from the row.
        QTRY_VERIFY(page.state->requests().value(0).toMap().value("actions").toList().isEmpty());
    }

    // Paging replaces the page; a failed next page keeps what was shown
    // under the error.
    void paging()
    {
        Page page(bothOperators(), QJsonArray{requestRow(2, "pending", 3, {})});
        QVERIFY(!page.state->hasMore());
        page.fixture.service().on("GET", "/v1/mobile-money/requests", FakeResponse::json(page_(true)));
        // loadTask(false) reads the first page and loadTask(true) the one after what is shown.
        runTask(page.state->loadTask(false));
        QVERIFY(page.state->hasMore());
        QVERIFY(!page.state->paged());
        page.fixture.service().on("GET", "/v1/mobile-money/requests", FakeResponse::json(500, {{"error", "Erreur interne"}}));
        runTask(page.state->loadTask(true));
        // The offset is the number of rows already shown, here one, and not a page number.
        QCOMPARE(page.fixture.session.service.last()->rawQuery, QByteArray("limit=50&offset=1"));
        // The service's own error text is shown when it gives one. The stock sentence at the end
        // of this test is for an answer that has none.
        QCOMPARE(page.state->historyError(), QStringLiteral("Erreur interne"));
        QCOMPARE(page.state->requests().size(), 1);
        page.fixture.service().on("GET", "/v1/mobile-money/requests", FakeResponse::json(page_(false)));
        // The same next page is asked for again, and this time it replaces the row and clears the
        // way to paged().
        runTask(page.state->loadTask(true));
        QVERIFY(page.state->paged());
        QVERIFY(!page.state->hasMore());
        // The answer says success, but requests is an object where a list is expected. It must be
        // told as a failed load and not shown as an empty history.
        page.fixture.service().on("GET", "/v1/mobile-money/requests",
                                  FakeResponse::raw(200, R"({"success":true,"data":{"requests":{}}})"));
        runTask(page.state->loadTask(false));
        QCOMPARE(page.state->historyError(), QStringLiteral("Impossible de charger vos demandes. Actualisez avant de réessayer."));
    }

private:
    // The key may travel as a header or in the body. The header is preferred when present, and the
    // result is empty when neither carries one, which the submission test treats as a failure.
    static QByteArray sentKeyOf(const RecordedRequest &request)
    {
        if (request.hasHeader("idempotency-key"))
            return request.header("idempotency-key");
        return QJsonDocument::fromJson(request.body).object().value("idempotency_key").toString().toUtf8();
    }
    // A page holding one current row without actions; only has_more varies.
    static QJsonObject page_(bool more) { return page(QJsonArray{requestRow(2, "pending", 3, {})}, more); }
};

// The class is declared in a .cpp file, so the moc output has to be included after it for Q_OBJECT
// to link.
QTEST_MAIN(TestManualService)
#include "tst_manual_service.moc"
