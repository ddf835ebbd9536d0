// The loans page over the fake wallet service: its words (statuses,
// parties, Kinshasa dates, the terms), the capabilities that close it, the
// key a signed request keeps until the service accepts it, the buttons of
// each stage, the decisions and the two payments, and the page offscreen
// in light and dark.

#include "app/personal/trust/debt_proposal_fixture.h"
#include "app/personal/trust/trust_app_fixture.h"

#include "foundation/auth/auth_provider.h"
#include "client/json/ordered_json.h"
#include "personal/contacts/contact_intents.h"
#include "support/fake_wallet_service.h"
#include "support/qml_harness.h"
#include "support/task_runner.h"
#include "foundation/shell/holder_interfaces.h"
#include "theme/theme_provider.h"
#include "personal/trust/debt_proposal_form.h"
#include "personal/trust/debt_screen_state.h"
#include "foundation/wallet/financial_intent_provider.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QTest>

namespace {

// A loan whose figures agree with each other: 5 % of 150.0000 is 7.5000 of interest, hence
// 157.5000 due, and 10 % of that interest is the 0.7500 commission cap. There is no proposer and
// no remaining amount here, so a test that depends on them inserts them into its own copy.
// Changing one amount means changing the ones derived from it, and the texts expected below.
QJsonObject agreement(const QString &id, const QString &status, const QString &role)
{
    // Amounts travel as strings with four decimals, while the page writes two with a comma:
    // "150.0000" is expected back as "150,00 USD".
    return QJsonObject{{"debt_id", id},
                       {"status", status},
                       {"my_role", role},
                       {"lender", QJsonObject{{"display_name", "Amani M."}, {"account_number", "243000000000001"}}},
                       {"borrower", QJsonObject{{"display_name", "Bintou K."}, {"account_number", "243000000000002"}}},
                       {"currency", "USD"},
                       {"principal", "150.0000"},
                       {"interest_percent", "5"},
                       {"interest_amount", "7.5000"},
                       {"total_due", "157.5000"},
                       {"commission_percent", "10"},
                       {"max_commission_amount", "0.7500"},
                       {"due_date", "2027-01-15"},
                       {"automatic_collection", false},
                       {"terms_hash", "h-1"}};
}

// Interest stays enabled in both cases, so a page that closes does so because of the one flag the
// caller gives.
FakeResponse capabilities(bool enabled)
{
    return FakeResponse::json({{"success", true}, {"data", QJsonObject{{"enabled", enabled}, {"interest_enabled", true}}}});
}

// A macro and not a constant, because adjacent string literals are joined at compile time:
// "/v1/debts/" DEBT_UUID "/fund/quote" is one route. The payment tests use it as the loan's id;
// the others do with short ids such as "d1".
#define DEBT_UUID "5b0c2f4e-1d2a-4c3b-9e8f-0a1b2c3d4e5f"

// The receipt of a payment of the loan as the service proves it.
QJsonObject debtReceipt(const char *quote)
{
    // The quote id comes from the caller so that the receipt answers the very quote that was
    // confirmed. The amounts repeat those of the funding quote: 150.0000 plus a fee of 1.5000
    // gives 151.5000 debited.
    return QJsonObject{{"operation_id", "0c1d2e3f-4a5b-4c6d-8e9f-a0b1c2d3e4f5"},
                       {"reference", "DBT-0001"},
                       {"quote_id", quote},
                       {"source_account_id", "acc-1"},
                       {"recipient_account_id", "acc-2"},
                       {"currency", "USD"},
                       {"amount", "150.0000"},
                       {"fee", "1.5000"},
                       {"total_debited", "151.5000"}};
}

// A money-accounts holder whose active account the test switches.
class DebtAccounts : public QObject, public MoneyAccountsHolder
{
public:
    QString source = QStringLiteral("acc-1");
    // One place for one listener: a second call to listen() replaces the first. Whatever the
    // callback captures must still be alive when switchTo() runs.
    std::function<void()> listener;
    // The connection handed back is an empty one, so disconnecting it does not remove the
    // listener; the callback stays stored until it is replaced or this object goes.
    QMetaObject::Connection listen(QObject *, std::function<void()> l) override
    {
        listener = std::move(l);
        return {};
    }
    // Stands for the user choosing another account. The listener runs inside this call, so a test
    // can check its effect on the next line without waiting.
    void switchTo(const QString &account)
    {
        // The new account is stored before the listener is told, since a listener that asks
        // sourceAccountId() in its callback must read the new value and not the old one.
        source = account;
        if (listener)
            listener();
    }
    std::optional<QString> sourceAccountId() const override { return source; }
    // The version stays 1 across a switch, so a change of account shows through the account id and
    // the listener call, not through this number.
    qint64 contextVersion() const override { return 1; }
    bool isLoading() const override { return false; }
    std::optional<QString> activeAppearanceTier() const override { return std::nullopt; }
    std::optional<QJsonObject> activeAccount() const override { return std::nullopt; }
    void bindActor(const std::optional<QString> &, bool, bool, qint64) override {}
    // Completes at once and changes nothing; the co_return is what makes this body a coroutine, as
    // the return type requires.
    QCoro::Task<void> refresh() override { co_return; }
};

} // namespace

// Each test that needs the service builds its own fixture, so no test relies on what another left
// behind. Within a test the fixture is declared before the screen state, which keeps pointers to
// its client, auth and PIN script: locals are destroyed in reverse order, so the state goes first.
class DebtScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row starts from a copy of the same proposed loan and changes the keys it is about. The
    // last two columns are a piece the terms must contain and a piece they must not; an empty last
    // column means there is nothing to exclude.
    void words_data()
    {
        QTest::addColumn<QVariantMap>("agreement");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("borrower");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("termsHold");
        QTest::addColumn<QString>("termsLack");
        const QVariantMap base = agreement("d1", "proposed", "lender").toVariantMap();
        QTest::newRow("proposed") << base << QStringLiteral("En attente d’accord")
                                  << QStringLiteral("Bintou K. · 243000000000002") << QStringLiteral("15/01/2027")
                                  << QStringLiteral("Commission Zorvane · 10 % des intérêts remboursés, jusqu’à ")
                                  << QStringLiteral("aucune pour un prêt sans intérêt");
        // The status remains "active" and a separate flag marks the delay, yet the word expected
        // is "En retard": the flag must win over the status.
        QVariantMap overdue = base;
        overdue.insert("status", "active");
        overdue.insert("is_overdue", true);
        // Replaces the whole party, not one key of it. No display name is left and the number sits
        // under another key, so the text must fall back to the generic contact name and still find
        // the number.
        overdue.insert("borrower", QVariantMap{{"zorvane_account_number", "243000000000009"}});
        // Kinshasa is one hour ahead of UTC, so 23:30 on 5 March is 00:30 on 6 March there, and
        // the expected date is 06/03/2027. A due date without a time, as in the first row, keeps
        // its day.
        overdue.insert("due_date", "2027-03-05T23:30:00Z");
        overdue.insert("automatic_collection", true);
        QTest::newRow("overdue, UTC evening, nameless") << overdue << QStringLiteral("En retard")
                                                        << QStringLiteral("Contact Zorvane · 243000000000009")
                                                        << QStringLiteral("06/03/2027")
                                                        << QStringLiteral("peut rembourser la dette") << QString();
        QVariantMap free = base;
        // A status the page does not know must read as one to be checked, and the raw word must
        // not reach the user.
        free.insert("status", "frozen");
        // Zero written with decimals must count as no interest, with the cap missing as well: the
        // terms then carry the "aucune" line and no percentage of interest.
        free.insert("interest_percent", "0.0000");
        free.remove("max_commission_amount");
        // With no party at all the generic name stands alone, without the separator and the number
        // that follow it in the row above.
        free.remove("borrower");
        // Text that is no date gives a dash; it is neither shown as it came nor turned into some
        // default day.
        free.insert("due_date", "demain");
        // The withdrawal is marked by the presence of this time. It adds a closing sentence to the
        // terms, which words() checks for the rows that have the key.
        free.insert("automatic_collection_revoked_at", "2027-01-01T10:00:00Z");
        QTest::newRow("interest-free, unknown status") << free << QStringLiteral("État à vérifier")
                                                       << QStringLiteral("Contact Zorvane") << QStringLiteral("—")
                                                       << QStringLiteral("Commission Zorvane · aucune pour un prêt sans intérêt.\n")
                                                       << QStringLiteral("% des intérêts remboursés");
    }

    // The texts are static functions of the agreement map, so they are checked here without a
    // service, a session or a page.
    void words()
    {
        QFETCH(QVariantMap, agreement);
        QFETCH(QString, status);
        QFETCH(QString, borrower);
        QFETCH(QString, due);
        QFETCH(QString, termsHold);
        QFETCH(QString, termsLack);
        QCOMPARE(DebtScreenState::statusText(agreement), status);
        QCOMPARE(DebtScreenState::personText(agreement, QStringLiteral("borrower")), borrower);
        QCOMPARE(DebtScreenState::dateText(agreement.value("due_date")), due);
        const QString terms = DebtScreenState::termsText(agreement);
        QVERIFY2(terms.contains(termsHold), qPrintable(terms));
        // The empty string is contained in any string, so a row with nothing to exclude has to
        // skip this check or it would fail.
        if (!termsLack.isEmpty())
            QVERIFY2(!terms.contains(termsLack), qPrintable(terms));
        // The expected start stops just before the borrower's name, because the rows change that
        // name while the lender stays the same.
        QVERIFY(terms.startsWith(QStringLiteral("Prêteur · Amani M. · 243000000000001\nEmprunteur · ")));
        if (agreement.contains("automatic_collection_revoked_at"))
            QVERIFY(terms.endsWith(QStringLiteral("Autorisation de remboursement automatique retirée.")));
    }

    // A closed feature shows its banner and never asks for the agreement;
    // an open one lists only the agreements that are objects.
    void capabilitiesDecideThePage()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        // A later on() for the same route replaces this answer. The test uses that to open the
        // feature further down without building a second fixture.
        fixture.f.service().on("GET", "/v1/debts/capabilities", capabilities(false));
        DebtScreenState detail(&fixture.f.session.client, fixture.f.session.auth.get());
        detail.setDebtId(QStringLiteral("d1"));
        // Waiting for the end of loading gives the zero count below its meaning: the agreement was
        // not asked for, rather than not asked for yet.
        QTRY_VERIFY(!detail.loading());
        QCOMPARE(detail.page(), QStringLiteral("unavailable"));
        QCOMPARE(detail.unavailableText(), QStringLiteral("Le service Dette est actuellement indisponible."));
        QCOMPARE(fixture.f.service().countOf("GET", "/v1/debts/d1"), 0);

        fixture.f.service().on("GET", "/v1/debts/capabilities", capabilities(true));
        // The number 3 stands before the real agreement on purpose. Were it made into a card the
        // list would have two entries, or the first card would have no words.
        fixture.f.service().on("GET", "/v1/debts",
                               FakeResponse::json({{"agreements", QJsonArray{3, agreement("d1", "accepted", "borrower")}}}));
        // No debt id is set on this second state, which is what makes it open on the list instead
        // of a detail.
        DebtScreenState list(&fixture.f.session.client, fixture.f.session.auth.get());
        QTRY_COMPARE(list.cards().size(), 1);
        QCOMPARE(list.page(), QStringLiteral("list"));
        const QVariantMap card = list.cards().first().toMap();
        // The card is titled with the other party: the user is the borrower here, so the lender is
        // the one named.
        QCOMPARE(card.value("title").toString(), QStringLiteral("Amani M. · 243000000000001"));
        QCOMPARE(card.value("subtitle").toString(),
                 QStringLiteral("Vous empruntez · Signé · versement en attente\nÉchéance · 15/01/2027"));
        // The row says what the loan is worth.
        QCOMPARE(card.value("amount").toString(), QStringLiteral("Capital · 150,00 USD"));
        // One commission line, never two that contradict each other: its
        // rate and cap with interest, none without.
        QVariantMap terms = agreement("d1", "accepted", "borrower").toVariantMap();
        // The terms are split into lines and filtered by the commission's label, so the count
        // catches a second commission line wherever it may stand in the text.
        QStringList lines = DebtScreenState::termsText(terms).split(u'\n').filter(QStringLiteral("Commission Zorvane"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("10 % des intérêts remboursés")), qPrintable(lines.first()));
        // Here zero is written "0" and the cap of 0.7500 is still in the map. The line must follow
        // the interest rate and leave that cap out.
        terms.insert("interest_percent", "0");
        terms.insert("interest_amount", "0.0000");
        lines = DebtScreenState::termsText(terms).split(u'\n').filter(QStringLiteral("Commission Zorvane"));
        QCOMPARE(lines, QStringList{QStringLiteral("Commission Zorvane · aucune pour un prêt sans intérêt.")});
        // A read carries no body. first() needs at least one recorded request, which the loaded
        // list above guarantees.
        QVERIFY(fixture.f.service().requestsTo("GET", "/v1/debts").first().body.isEmpty());
    }

    // A refused signature confirmed again is a request of its own; once
    // accepted, the same request again gets a new key too.
    void signatureRetriedAfterARefusal()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/debts/capabilities", capabilities(true));
        fixture.f.service().on("GET", "/v1/debts/d1", FakeResponse::json({{"agreement", agreement("d1", "proposed", "borrower")}}));
        // The queued answer is used once, ahead of the standing one set on the next line. The
        // first signature is therefore refused and the two after it are accepted.
        fixture.f.service().enqueue("POST", "/v1/debts/d1/accept", FakeResponse::json(403, {{"error", "PIN incorrect."}}));
        fixture.f.service().on("POST", "/v1/debts/d1/accept", FakeResponse::json({{"success", true}}));
        PinScript *script = &fixture.f.pin;
        // The last argument takes the place of the PIN prompt: it answers from the script and
        // records the title it was given. The script belongs to the fixture, which must outlive
        // the state.
        DebtScreenState state(&fixture.f.session.client, fixture.f.session.auth.get(), nullptr,
                              [script](QString title) { return scriptedPin(script, title, QString()); });
        state.setDebtId(QStringLiteral("d1"));
        QTRY_COMPARE(state.page(), QStringLiteral("detail"));
        // The body holds just the fingerprint of the terms. The PIN and the idempotency key found
        // in the recorded requests are added on the way by confirm(), so the caller must not put
        // them in.
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("terms_hash"), OrderedJson(QStringLiteral("h-1")));
        const QString path = QStringLiteral("/d1/accept");
        const QString title = QStringLiteral("Signer les conditions de l’accord");
        // Each confirmation runs to its end before the next starts, so the recorded requests stand
        // in the order of these three calls.
        QVERIFY(!runTask(state.confirm(path, body, title)));
        QCOMPARE(state.notice(), QStringLiteral("PIN incorrect."));
        QVERIFY(runTask(state.confirm(path, body, title)));
        QVERIFY(runTask(state.confirm(path, body, title)));
        const QList<RecordedRequest> sent = fixture.f.service().requestsTo("POST", "/v1/debts/d1/accept");
        QCOMPARE(sent.size(), 3);
        // A wrong PIN is a refusal the service stated: it settled that
        // attempt, and the signature typed again is a request of its own.
        // Every send carries the key the door keeps for it.
        for (const RecordedRequest &request : sent)
            QVERIFY(!request.json().value("idempotency_key").toString().isEmpty());
        // The first comparison is about a key after a refusal, the second about a key after an
        // acceptance. Reusing a key in the second case could make a new request pass for a repeat
        // of the one already accepted.
        QVERIFY(sent[1].json().value("idempotency_key") != sent[0].json().value("idempotency_key"));
        QVERIFY(sent[2].json().value("idempotency_key") != sent[1].json().value("idempotency_key"));
        QCOMPARE(sent[1].json().value("transaction_pin").toString(), QStringLiteral("9173"));
        QCOMPARE(sent[1].json().value("terms_hash").toString(), QStringLiteral("h-1"));
        // The title given to confirm() must reach the PIN prompt unchanged, so that the user reads
        // there what is being signed.
        QCOMPARE(script->title, title);
    }

    // The buttons of each stage, for each party.
    void stageButtons_data()
    {
        // The signed-in user is "user-1" in these rows, so a proposer of "user-9" means that the
        // other party made the proposal. Role and proposer are separate columns because the
        // buttons of a proposal depend on who proposed it.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("proposer");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("revoked");
        QTest::addColumn<QStringList>("actions");
        const QStringList none;
        QTest::newRow("proposed, other party") << "proposed" << "borrower" << "user-9" << false << false
                                               << QStringList{"accept", "decline"};
        QTest::newRow("proposed, proposer") << "proposed" << "lender" << "user-1" << false << false
                                            << QStringList{"cancel"};
        // Once both have agreed, the lender may still cancel, and is the one who pays out.
        QTest::newRow("accepted, lender") << "accepted" << "lender" << "user-1" << false << false
                                          << QStringList{"cancel", "fund"};
        // The order in the list counts, as the test compares whole lists: cancelling comes before
        // withdrawing the automatic repayment.
        QTest::newRow("accepted, borrower with automatic") << "accepted" << "borrower" << "user-9" << true << false
                                                           << QStringList{"cancel", "revoke-automatic"};
        QTest::newRow("active, borrower") << "active" << "borrower" << "user-9" << false << false
                                          << QStringList{"repay"};
        // Automatic collection is still true in this row; the withdrawal time alone must keep the
        // button from being offered a second time.
        QTest::newRow("active, borrower, revoked") << "active" << "borrower" << "user-9" << true << true
                                                   << QStringList{"repay"};
        // The lender of a running loan has nothing to press, even with automatic repayment on.
        QTest::newRow("active, lender") << "active" << "lender" << "user-9" << true << false << none;
        QTest::newRow("repaid") << "repaid" << "borrower" << "user-9" << false << false << none;
    }
    void stageButtons()
    {
        QFETCH(QString, status);
        QFETCH(QString, role);
        QFETCH(QString, proposer);
        QFETCH(bool, automatic);
        QFETCH(bool, revoked);
        QFETCH(QStringList, actions);
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        QJsonObject row = agreement("d1", status, role);
        row.insert("proposer_user_id", proposer);
        row.insert("automatic_collection", automatic);
        // The progress amounts are given at each stage, so a row where no progress line is
        // expected proves that the status hides them and not a lack of data. They agree with the
        // total: 157.5000 less 20.0000 is 137.5000.
        row.insert("repaid_amount", "20.0000");
        row.insert("remaining_amount", "137.5000");
        row.insert("commission_paid_amount", "0.1000");
        // The key is added just for the revoked row, since its presence is what tells a
        // withdrawal.
        if (revoked)
            row.insert("automatic_collection_revoked_at", "2027-01-02T08:00:00Z");
        fixture.f.service().on("GET", "/v1/debts/capabilities", capabilities(true));
        fixture.f.service().on("GET", "/v1/debts/d1", FakeResponse::json({{"agreement", row}}));
        DebtScreenState state(&fixture.f.session.client, fixture.f.session.auth.get());
        state.setDebtId(QStringLiteral("d1"));
        QTRY_COMPARE(state.page(), QStringLiteral("detail"));
        // The page name alone is not enough to wait for: each button is also checked to be enabled
        // below, so the loading must be over before they are read.
        QTRY_VERIFY(!state.loading());
        QStringList shown;
        for (const QVariant &action : state.detailActions()) {
            shown.append(action.toMap().value("action").toString());
            QVERIFY(action.toMap().value("enabled").toBool());
        }
        QCOMPARE(shown, actions);
        // A repaid loan keeps its progress lines although it has no buttons left, while a proposed
        // or accepted one shows none.
        const bool progress = status == u"active" || status == u"repaid";
        const QStringList lines{QStringLiteral("Déjà remboursé · 20,00 USD"), QStringLiteral("Reste à rembourser · 137,50 USD"),
                                QStringLiteral("Commission perçue · 0,10 USD")};
        QCOMPARE(state.progressLines(), progress ? lines : QStringList());
        // The reminder needs both conditions: a running loan, and the user being the one who owes.
        QCOMPARE(state.reminderShown(), status == u"active" && role == u"borrower");
    }

    // A decision: the terms reviewed, then the PIN; the fingerprint as the
    // detail gave it; the page read again. "Retour" sends nothing.
    void decisionReviewedThenSigned()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        QJsonObject row = agreement("d1", "proposed", "borrower");
        // The proposal must come from someone else, as a proposer would be offered "cancel" and
        // not "accept".
        row.insert("proposer_user_id", "user-9");
        fixture.f.service().on("GET", "/v1/debts/capabilities", capabilities(true));
        fixture.f.service().on("GET", "/v1/debts/d1", FakeResponse::json({{"agreement", row}}));
        fixture.f.service().on("POST", "/v1/debts/d1/accept", FakeResponse::json({{"success", true}}));
        PinScript *script = &fixture.f.pin;
        DebtScreenState state(&fixture.f.session.client, fixture.f.session.auth.get(), nullptr,
                              [script](QString title) { return scriptedPin(script, title, QString()); });
        state.setDebtId(QStringLiteral("d1"));
        QTRY_VERIFY(!state.detailActions().isEmpty());

        state.act(QStringLiteral("accept"));
        QTRY_VERIFY(state.reviewOpen());
        QCOMPARE(state.reviewTitle(), QStringLiteral("Signer les conditions de l’accord"));
        QVERIFY(state.reviewText().startsWith(QStringLiteral("Prêteur · Amani M.")));
        // The page counts as busy for as long as the review waits for its answer, not just while a
        // request is on its way.
        QVERIFY(state.busy());
        // A second press during the review must start nothing. One answer then ends the busy
        // state; a second review waiting behind the first would keep it.
        state.act(QStringLiteral("accept"));
        state.answerReview(false);
        QTRY_VERIFY(!state.busy());
        // Counted after the busy state has ended, so that a request still on its way cannot be
        // missed.
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/debts/d1/accept"), 0);

        // The service's answer is changed before signing, so that the read which follows the
        // signature already finds the new status. The page itself still holds the proposal when
        // act() runs.
        row.insert("status", "accepted");
        fixture.f.service().on("GET", "/v1/debts/d1", FakeResponse::json({{"agreement", row}}));
        state.act(QStringLiteral("accept"));
        QTRY_VERIFY(state.reviewOpen());
        state.answerReview(true);
        // The notice and the new status are waited for separately: the first comes from the
        // signature, the second from the page being read again.
        QTRY_COMPARE(state.notice(), QStringLiteral("Accord signé. Le prêteur doit encore verser les fonds."));
        QTRY_COMPARE(state.detailStatus(), QStringLiteral("Signé · versement en attente"));
        const QList<RecordedRequest> sent = fixture.f.service().requestsTo("POST", "/v1/debts/d1/accept");
        // One request over both presses: none for the review that was left, one for the review
        // that was accepted.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].json().value("terms_hash").toString(), QStringLiteral("h-1"));
        QCOMPARE(sent[0].json().value("transaction_pin").toString(), QStringLiteral("9173"));
        QCOMPARE(script->title, QStringLiteral("Signer les conditions de l’accord"));
    }

    // Paying out: quote, the shared review (a fee given as fee_amount), PIN,
    // one intent, the outcome told once with its receipt, then the page
    // read again. Repaying more than is left is refused before any quote;
    // repaying under a lost answer: one submission, "à vérifier", no
    // receipt, the amount typed kept.
    void payments()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        QJsonObject accepted = agreement(QStringLiteral(DEBT_UUID), "accepted", "lender");
        accepted.insert("proposer_user_id", "user-1");
        fixture.f.service().on("GET", "/v1/debts/capabilities", capabilities(true));
        fixture.f.service().on("GET", "/v1/debts/" DEBT_UUID "", FakeResponse::json({{"agreement", accepted}}));
        // This quote sits under "data" and names its fee "fee_amount"; the repayment quote further
        // down is bare and says "fee". The two shapes together check that the page reads either.
        fixture.f.service().on("POST", "/v1/debts/" DEBT_UUID "/fund/quote",
                               FakeResponse::json({{"success", true},
                                                   {"data", QJsonObject{{"quote_id", "q-fund"}, {"amount", "150.0000"},
                                                                        {"fee_amount", "1.5000"},
                                                                        {"total_debited", "151.5000"}}}}));
        fixture.f.service().on(
            "POST", "/v1/debts/" DEBT_UUID "/fund/confirm",
            FakeResponse::json({{"success", true},
                                {"data", QJsonObject{{"receipt", debtReceipt("q-fund")}}}}));
        PinScript *script = &fixture.f.pin;
        DebtScreenState state(&fixture.f.session.client, fixture.f.session.auth.get(), nullptr,
                              [script](QString title) { return scriptedPin(script, title, QString()); });
        QStringList reviewed;
        // The first dialog is replaced by one that notes what it was shown and always agrees, so
        // the flow goes straight on to the PIN. The list of notes also counts the reviews, which
        // later shows that a refused amount opened none.
        state.setStepDialogs([&reviewed](QObject *, OperationReview review, QString description) -> QCoro::Task<bool> {
            reviewed << review.title + u'\n' + description;
            co_return true;
        }, {});
        state.setDebtId(QStringLiteral(DEBT_UUID));
        // The two conditions are waited for together: the buttons come with the agreement, but a
        // payment also needs the payments to be available.
        QTRY_VERIFY(state.paymentsAvailable() && !state.detailActions().isEmpty());
        state.act(QStringLiteral("fund"));
        // An outcome is read once the step has ended too, so that the checks below see its final
        // state.
        QTRY_VERIFY(!state.busy() && state.outcome()->shown());
        QCOMPARE(reviewed.size(), 1);
        // The review writes the account number with a space after the country digits, unlike the
        // page itself, and its three sums must add up: 150,00 and 1,50 make 151,50.
        for (const QString &part : {QStringLiteral("Verser le prêt"), QStringLiteral("Emprunteur"),
                                    QStringLiteral("Bintou K. · 243 000000000002"), QStringLiteral("150,00 USD"),
                                    QStringLiteral("Frais de transaction"), QStringLiteral("1,50 USD"),
                                    QStringLiteral("151,50 USD"), QStringLiteral("Compte débité")})
            QVERIFY2(reviewed[0].contains(part), qPrintable(part + u'\n' + reviewed[0]));
        QCOMPARE(script->title, QStringLiteral("Verser le prêt"));
        QCOMPARE(state.outcome()->text(), QStringLiteral("Versement confirmé"));
        QVERIFY(!state.outcome()->refused());
        QVERIFY(state.outcome()->hasReceipt());
        QVERIFY(!state.outcome()->receiptView()->reference.isEmpty());
        QVERIFY2(state.outcome()->receiptView()->amountText.contains(QStringLiteral("150,00")),
                 qPrintable(state.outcome()->receiptView()->amountText));
        const QList<RecordedRequest> funded = fixture.f.service().requestsTo("POST", "/v1/debts/" DEBT_UUID "/fund/confirm");
        QCOMPARE(funded.size(), 1);
        // The confirmation must name the quote that was reviewed; this id is what ties the money
        // sent to the sums the user accepted.
        QCOMPARE(funded[0].json().value("quote_id").toString(), QStringLiteral("q-fund"));
        QVERIFY(!funded[0].json().value("idempotency_key").toString().isEmpty());
        // The opening of the page was the first read, so a count above one shows that the payment
        // caused another. The end of that read is waited for before the service's answer is
        // changed.
        QTRY_VERIFY(fixture.f.service().countOf("GET", "/v1/debts/" DEBT_UUID "") > 1);
        QTRY_VERIFY(!state.busy());

        // The same loan seen from the other side, so that one state can go through both payments.
        // The 150.5000 left is chosen apart from the total due: the limit tested below must come
        // from the remaining amount.
        QJsonObject active = agreement(QStringLiteral(DEBT_UUID), "active", "borrower");
        active.insert("remaining_amount", "150.5000");
        fixture.f.service().on("GET", "/v1/debts/" DEBT_UUID "", FakeResponse::json({{"agreement", active}}));
        // The debt id has not changed, so the new answer has to be asked for.
        state.refresh();
        QTRY_COMPARE(state.detailStatus(), QStringLiteral("En cours"));
        fixture.f.service().on("POST", "/v1/debts/" DEBT_UUID "/repay/quote",
                               FakeResponse::json({{"quote_id", "q-repay"}, {"amount", "150.5000"}, {"fee", "0"},
                                                   {"total_debited", "150.5000"}, {"commission_amount", "0.7500"}}));
        // The connection ends without an answer, so the page cannot know whether the repayment
        // went through. This is a different case from a refusal and must be told differently.
        fixture.f.service().on("POST", "/v1/debts/" DEBT_UUID "/repay/confirm", FakeResponse::dropped());
        // More than what is left: the step's refusal at once, told beside
        // the amount in the dialog, which stays open; no quote asked.
        state.act(QStringLiteral("repay"));
        QTRY_VERIFY(state.amountOpen());
        // Opening the amount dialog clears the outcome of the funding, which was still on show.
        QVERIFY(!state.outcome()->shown());
        QVERIFY(!state.submitAmount(QStringLiteral("200")));
        QVERIFY(state.amountOpen());
        const QString beyond = QStringLiteral("Ce montant dépasse le reste à rembourser (150,50 USD).");
        QCOMPARE(state.amountError(), beyond);
        // The refusal is told in two places that must agree: beside the amount in the dialog, and
        // in the step's outcome.
        QVERIFY(state.outcome()->refused());
        QCOMPARE(state.outcome()->amountText(), beyond);
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/debts/" DEBT_UUID "/repay/quote"), 0);
        // Still the one review of the funding; the amount above the limit did not reach a second.
        QCOMPARE(reviewed.size(), 1);
        QCOMPARE(state.amountLabel(), QStringLiteral("Montant en USD"));
        // Three decimals are one too many for dollars, and the amount is refused, not rounded.
        QVERIFY(!state.submitAmount(QStringLiteral("10,555")));
        QCOMPARE(state.amountError(), QStringLiteral("Saisissez un montant valide."));
        // The exponent form is refused too, though many number parsers would read it as 1000.
        QVERIFY(!state.submitAmount(QStringLiteral("1e3")));
        // Exactly what is left is allowed: 150,50 against a remaining 150.5000. The limit refuses
        // what is above it, not what equals it.
        QVERIFY(state.submitAmount(QStringLiteral("150,50")));
        QTRY_VERIFY(!state.busy() && state.outcome()->shown());
        // What was typed as "150,50" is sent as the string "150.5000", with a point and four
        // decimals. A JSON number here would fail the comparison.
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/debts/" DEBT_UUID "/repay/quote").first().json().value("amount"),
                 QJsonValue(QStringLiteral("150.5000")));
        QCOMPARE(reviewed.size(), 2);
        QVERIFY2(reviewed[1].contains(QStringLiteral("Prêteur")) && reviewed[1].contains(QStringLiteral("Amani M.")),
                 qPrintable(reviewed[1]));
        QVERIFY2(reviewed[1].contains(QStringLiteral("Commission Zorvane sur les intérêts"))
                     && reviewed[1].contains(QStringLiteral("0,75 USD")),
                 qPrintable(reviewed[1]));
        QCOMPARE(script->title, QStringLiteral("Confirmer le remboursement"));
        // A lost answer is not a refusal. Telling the user that it failed would invite a second
        // payment of a loan that may already be repaid.
        QVERIFY(!state.outcome()->refused());
        QCOMPARE(state.outcome()->title(), MoneyStepOutcome::notConfirmedTitle);
        QVERIFY(!state.outcome()->hasReceipt());
        // The amount is kept as it was typed, comma included, and not in the form that was sent.
        QCOMPARE(state.keptAmount(), QStringLiteral("150,50"));
        // One submission, although no answer came: the step must not send the confirmation again
        // by itself.
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/debts/" DEBT_UUID "/repay/confirm"), 1);
        // The repayment's intent must still be held after the lost answer, as the record of a
        // payment whose result is unknown. Any entry of that kind is enough, since the list may
        // hold others.
        bool kept = false;
        for (const FinancialIntent &intent : fixture.f.intents->intents())
            kept = kept || intent.kind() == FinancialIntentKind::debtRepay;
        QVERIFY(kept);
    }

    // A repayment the service refuses after its amount (a wrong PIN): told
    // once by the page; the amount dialog opened again holds the amount
    // typed with that reason beside it, and the page's line goes.
    void repaymentRefusedKeepsItsAmount()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        QJsonObject active = agreement(QStringLiteral(DEBT_UUID), "active", "borrower");
        // The 40,25 typed below is well under this, so the refusal tested here can come from the
        // confirmation alone and not from the limit.
        active.insert("remaining_amount", "150.5000");
        fixture.f.service().on("GET", "/v1/debts/capabilities", capabilities(true));
        fixture.f.service().on("GET", "/v1/debts/" DEBT_UUID "", FakeResponse::json({{"agreement", active}}));
        fixture.f.service().on("POST", "/v1/debts/" DEBT_UUID "/repay/quote",
                               FakeResponse::json({{"quote_id", "q-repay"}, {"amount", "40.2500"}, {"fee", "0"},
                                                   {"total_debited", "40.2500"}}));
        const QString wrongPin = QStringLiteral("PIN de transaction incorrect.");
        fixture.f.service().on("POST", "/v1/debts/" DEBT_UUID "/repay/confirm",
                               FakeResponse::json(403, {{"success", false}, {"error", wrongPin},
                                                        {"code", "invalid_pin"}}));
        PinScript *script = &fixture.f.pin;
        DebtScreenState state(&fixture.f.session.client, fixture.f.session.auth.get(), nullptr,
                              [script](QString title) { return scriptedPin(script, title, QString()); });
        state.setStepDialogs([](QObject *, OperationReview, QString) -> QCoro::Task<bool> { co_return true; }, {});
        state.setDebtId(QStringLiteral(DEBT_UUID));
        QTRY_VERIFY(state.paymentsAvailable() && !state.detailActions().isEmpty());
        state.act(QStringLiteral("repay"));
        QTRY_VERIFY(state.amountOpen());
        QVERIFY(state.submitAmount(QStringLiteral("40,25")));
        QTRY_VERIFY(!state.busy() && state.outcome()->shown());
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/debts/" DEBT_UUID "/repay/confirm"), 1);
        QVERIFY(state.outcome()->refused());
        // Copied before the dialog is opened again, because opening it clears the outcome this
        // text is read from.
        const QString reason = state.outcome()->text();
        QVERIFY2(reason.contains(wrongPin), qPrintable(reason));
        // With the dialog closed the reason stands on the page alone; it must not be told beside
        // the amount as well until the dialog is back.
        QVERIFY(state.amountError().isEmpty());

        state.act(QStringLiteral("repay"));
        QTRY_VERIFY(state.amountOpen());
        QCOMPARE(state.amountPrefill(), QStringLiteral("40,25"));
        // The reason has moved from the page to the dialog: the same text is now beside the
        // amount, and the line on the page is gone just below.
        QCOMPARE(state.amountError(), reason);
        QVERIFY(!state.outcome()->shown());
        // Leaves the step that was opened again, so the test does not end with a dialog still
        // waiting for its answer.
        state.dismissAmount();
        QTRY_VERIFY(!state.amountOpen());
    }

    // Switching the money account while the terms are reviewed turns the
    // review into "Session modifiée": continuing signs nothing.
    void accountSwitchDuringReview()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        DebtAccounts accounts;
        // Provided before the screen state is built, so that the state finds this holder and not
        // another when it looks for the money accounts.
        fixture.app->provide(HolderSlot::moneyAccounts, [&accounts](WalletApp &) -> QObject * { return &accounts; });
        QJsonObject row = agreement("d1", "proposed", "borrower");
        row.insert("proposer_user_id", "user-9");
        fixture.f.service().on("GET", "/v1/debts/capabilities", capabilities(true));
        fixture.f.service().on("GET", "/v1/debts/d1", FakeResponse::json({{"agreement", row}}));
        fixture.f.service().on("POST", "/v1/debts/d1/decline", FakeResponse::json({{"success", true}}));
        PinScript *script = &fixture.f.pin;
        DebtScreenState state(&fixture.f.session.client, fixture.f.session.auth.get(), nullptr,
                              [script](QString title) { return scriptedPin(script, title, QString()); });
        state.setDebtId(QStringLiteral("d1"));
        QTRY_VERIFY(!state.detailActions().isEmpty());
        state.act(QStringLiteral("decline"));
        QTRY_VERIFY(state.reviewOpen());
        QCOMPARE(state.reviewTitle(), QStringLiteral("Refuser cette proposition"));
        // The listener is called within the switch, so the review must already be stale on the
        // next line; plain checks are used there, without waiting.
        accounts.switchTo(QStringLiteral("acc-2"));
        QVERIFY(state.reviewStale());
        QCOMPARE(state.reviewTitle(), QStringLiteral("Session modifiée"));
        QVERIFY(state.reviewText().isEmpty());
        // Agreeing to the stale review is the case that matters: even a "yes" must send nothing,
        // because it would answer terms reviewed under another account.
        state.answerReview(true);
        QTRY_VERIFY(!state.busy());
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/debts/d1/decline"), 0);
    }

    // One row for each theme. The proposal test takes its rows from here as well, so a row added
    // here runs in both.
    void screens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screens()
    {
        QFETCH(bool, dark);
        // Goes at the end of each screenshot's name, so the light and dark runs do not write over
        // each other.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/debts/capabilities", capabilities(true));
        fixture.f.service().on("GET", "/v1/debts",
                               FakeResponse::json({{"agreements", QJsonArray{agreement("d1", "proposed", "lender"),
                                                                             agreement("d2", "active", "borrower")}}}));
        QmlHarness harness;
        // The mode is set before the page is loaded, so the page is built in the theme under test
        // from the start.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Trust/DebtScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The state is taken from the page, not built by the test: what is checked below is the
        // state the page really shows.
        auto *state = page->property("screenState").value<DebtScreenState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->cards().size(), 2);
        // Rendered before the warnings are checked, since laying out and painting can raise
        // warnings that loading alone does not.
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("debts-list") + suffix).isEmpty());

        fixture.f.service().on("GET", "/v1/debts/d1", FakeResponse::json({{"agreement", agreement("d1", "proposed", "lender")}}));
        // Set on the page and not on the state, which also checks that the page passes the id on.
        page->setProperty("debtId", QStringLiteral("d1"));
        QTRY_COMPARE(state->page(), QStringLiteral("detail"));
        QTRY_VERIFY(!state->loading());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("debts-detail") + suffix).isEmpty());

        // The sums agree as in the stage test: 20.0000 repaid and 137.5000 left make the 157.5000
        // due.
        QJsonObject active = agreement("d2", "active", "borrower");
        active.insert("repaid_amount", "20.0000");
        active.insert("remaining_amount", "137.5000");
        active.insert("funding_reference", "DBT-0001");
        active.insert("funded_at", "2026-12-01T09:00:00Z");
        fixture.f.service().on("GET", "/v1/debts/d2",
                               FakeResponse::json({{"agreement", active},
                                                   {"payments", QJsonArray{QJsonObject{{"method", "automatic"},
                                                                                       {"amount", "20.0000"},
                                                                                       {"created_at", "2026-12-10T10:00:00Z"},
                                                                                       {"reference", "RMB-1"}}}}}));
        fixture.f.service().on("POST", "/v1/debts/d2/repay/quote",
                               FakeResponse::json({{"quote_id", "q-2"}, {"amount", "137.5000"}, {"fee", "0"},
                                                   {"total_debited", "137.5000"}}));
        page->setProperty("debtId", QStringLiteral("d2"));
        // Two movements from two sources: the payout, told by the funding reference and time of
        // the agreement itself, and the one entry of the payments list.
        QTRY_COMPARE(state->movements().size(), 2);
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("debts-active") + suffix).isEmpty());
        state->act(QStringLiteral("repay"));
        QTRY_VERIFY(state->amountOpen());
        QVERIFY(harness.render(440, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("debts-repay-amount") + suffix).isEmpty());
        // The keys are in the amount, also when the dialog opens again after
        // it was left from its buttons (as after a refusal).
        QObject *amountDialog = page->findChild<QObject *>(QStringLiteral("debt-amount-dialog"));
        QVERIFY(amountDialog);
        // The field and the button are looked for from the dialog's content item, as findChild()
        // searches the children of the object it is called on.
        auto *dialogContent = amountDialog->property("contentItem").value<QQuickItem *>();
        QVERIFY(dialogContent);
        auto *amountField = dialogContent->findChild<QQuickItem *>(QStringLiteral("debt-amount-field"));
        auto *check = dialogContent->findChild<QQuickItem *>(QStringLiteral("debt-amount-check"));
        QVERIFY(amountField && check);
        QTRY_VERIFY(amountField->hasActiveFocus());
        // The focus is moved to the button first. Without this the field could still hold it from
        // the first opening, and the later check would prove nothing.
        check->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(check->hasActiveFocus());
        QVERIFY(!state->submitAmount(QStringLiteral("500")));
        QCOMPARE(state->amountError(), QStringLiteral("Ce montant dépasse le reste à rembourser (137,50 USD)."));
        state->dismissAmount();
        QTRY_VERIFY(!state->amountOpen());
        state->act(QStringLiteral("repay"));
        QTRY_VERIFY(state->amountOpen());
        QTRY_VERIFY(amountField->hasActiveFocus());
        // The amount proposed by the dialog must itself be accepted, although 500 has just been
        // refused: what is left to repay is 137,50 and no more can pass.
        QVERIFY(state->submitAmount(state->amountPrefill()));
        // The shared review: the lender who receives, the amount, its fee
        // and total, the account debited.
        QObject *review = nullptr;
        // The review may not exist yet, so the search is inside the waited condition and is done
        // again at each try. It must also be open, as finding the object does not mean that it is
        // on show.
        QTRY_VERIFY((review = harness.window().contentItem()->findChild<QObject *>(QStringLiteral("operation-review")))
                    && review->property("opened").toBool());
        QTest::qWait(400);
        const QString described = review->property("summaryText").toString();
        // These labels are narrow literals with accents, so they are read as UTF-8 before being
        // compared.
        for (const char *part : {"Prêteur", "Montant", "137,50 USD", "Frais de transaction", "Total débité", "Compte débité"})
            QVERIFY2(described.contains(QString::fromUtf8(part)), qPrintable(described));
        QVERIFY(harness.render(440, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("debts-repay-review") + suffix).isEmpty());
        // Answered with "no" through the QML method, whose argument travels as a QVariant. The
        // step ends there, and so this test needs no answer for a confirmation.
        QVERIFY(QMetaObject::invokeMethod(review, "answer", Q_ARG(QVariant, false)));
        QTRY_VERIFY(!state->busy());

        // The mode is set before the id is cleared. In the other order the page would have neither
        // for a moment, which is what opens the list.
        page->setProperty("proposalMode", state->modeOf(QStringLiteral("lender")));
        page->setProperty("debtId", QString());
        QTRY_COMPARE(state->page(), QStringLiteral("proposal"));
        QTRY_VERIFY(!state->loading());
        QVERIFY(state->lender());
        // Still the single read from the start of the test: going from a detail to the proposal
        // did not pass through the list.
        QCOMPARE(fixture.f.service().countOf("GET", "/v1/debts"), 1);
        QVERIFY(harness.render(440, 600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("debts-proposal") + suffix).isEmpty());

        // The feature is closed while the page is open; a refresh must ask for the capabilities
        // again and not rely on the first answer.
        fixture.f.service().on("GET", "/v1/debts/capabilities", capabilities(false));
        state->refresh();
        QTRY_COMPARE(state->page(), QStringLiteral("unavailable"));
        QTRY_VERIFY(!state->loading());
        QVERIFY(harness.render(440, 600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("debts-unavailable") + suffix).isEmpty());
    }

    // The proposal form: a lender with a verified person and the checks of
    // a press under their fields, the account number dialog, the day
    // picker, then a borrower, who has no typed number.
    void proposalScreens_data() { screens_data(); }
    void proposalScreens()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        DebtProposalWorld::Fixture world(QStringLiteral("acc-01"), true, true);
        QVERIFY(world.started);
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Trust/DebtScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<DebtScreenState *>();
        QVERIFY(state);
        page->setProperty("proposalMode", state->modeOf(QStringLiteral("lender")));
        QTRY_COMPARE(state->page(), QStringLiteral("proposal"));
        QTRY_VERIFY(!state->loading());
        DebtProposalForm *form = state->form();
        // Looked up and checked here so that its absence in the borrower's form below is a real
        // difference between the roles, not a name that is never found.
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("debt-enter-number"))->isVisible());

        form->enterAccountNumber();
        QTRY_VERIFY(form->numberOpen());
        // Five digits are too few for an account number. The refusal leaves the dialog open, and
        // the screenshot is taken in that state before a right number is given.
        QVERIFY(!form->submitNumber(QStringLiteral("12345")));
        QVERIFY(harness.render(440, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("debts-proposal-number") + suffix).isEmpty());
        QVERIFY(form->submitNumber(DebtProposalWorld::bintouNumber));
        // The number is accepted at once, but the person behind it is verified by the service, so
        // the result has to be waited for.
        QTRY_VERIFY(form->verified());
        QTRY_VERIFY(!state->busy());

        // Two wrong values beside a valid note and date: a zero amount and a rate of 1000. The
        // press on propose() must then stop at the form, with the error there at once.
        form->setAmountText(QStringLiteral("0"));
        form->setRateText(QStringLiteral("1000"));
        form->setNoteText(QStringLiteral("Frais de scolarité"));
        // Counted from the earliest day the picker allows, so the date stays valid whatever day
        // the test is run.
        form->pickDate(form->pickerEarliest().addDays(30));
        form->propose();
        QCOMPARE(form->amountError(), QStringLiteral("Saisissez un montant valide."));
        QVERIFY(harness.render(440, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("debts-proposal-lender") + suffix).isEmpty());

        form->openDuePicker();
        QVERIFY(harness.render(440, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("debts-proposal-due") + suffix).isEmpty());
        form->pickDate(QDate());

        page->setProperty("proposalMode", state->modeOf(QStringLiteral("borrower")));
        // The role changes on the page already open, and the form must follow it without being
        // loaded again.
        QTRY_VERIFY(!state->lender());
        QTRY_VERIFY(!state->loading());
        QVERIFY(!QmlHarness::findNamed(page, QStringLiteral("debt-enter-number"))->isVisible());
        QVERIFY(harness.render(440, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("debts-proposal-borrower") + suffix).isEmpty());

        // Opened from a contact: the role may be chosen, the contact is
        // named until it is verified.
        AuthProvider *auth = world.trust.f.session.auth.get();
        // The intent carries the user and the session generation it was made in. The generation is
        // read from the live session, because a fixed number could belong to another one.
        page->setProperty("contact", QVariant::fromValue(ContactPaymentIntent(
                                         QStringLiteral("user-1"), auth->sessionGeneration(), QStringLiteral("c-bintou"),
                                         QStringLiteral("user-2"), QStringLiteral("Bintou K."))));
        // An empty variant means that no role was decided beforehand, which is what lets the form
        // offer the choice. A mode left over from the borrower's part would hide it.
        page->setProperty("proposalMode", QVariant());
        QTRY_VERIFY(form->roleChoosable());
        QTRY_VERIFY(!state->loading());
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("debt-role"))->isVisible());
        QCOMPARE(form->contactLine(), QStringLiteral("Contact choisi · Bintou K."));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("debts-proposal-contact") + suffix).isEmpty());
    }
};

// Supplies main() and the application object that the QML pages need. The moc file is included
// below it because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(DebtScreenTest)
#include "tst_debt_screen.moc"
