// The PIN step of funding an agency or a cash point from the owner's own
// wallet, over the fake wallet service, the same for both dashboards: a PIN
// status that could not be read is read again before anything is sent (a
// user with a PIN is never sent without one, one still unread sends
// nothing and is told so), and a PIN dialog that fails ends the step
// quietly with nothing sent and the dialog's busy flag down.

#include "../agencydesk/agency_fixture.h"
#include "cabine_fixture.h"

#include "professional/agencydesk/agency_dashboard_screen_state.h"
#include "foundation/auth/auth_provider.h"
#include "professional/cashpointdesk/cabine_dashboard_screen_state.h"
#include "client/core/wallet_exception.h"
#include "foundation/wallet/wallet_desk.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

// How the PIN dialog fails, if it does.
enum class FundingPinDialog { answers, failsWhileOpen, failsAtOnce };
// Lets the enum travel inside a QVariant, which the test table's addColumn and QFETCH need. The
// macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(FundingPinDialog)

namespace {

// The clock handed to both screen states: real UTC time, since no expectation in this file depends
// on the date.
QDateTime fundingPinNow()
{
    return QDateTime::currentDateTimeUtc();
}

// The co_return at the end is never reached, yet it is what makes this function a coroutine. The
// exception is therefore held in the returned task and comes out when the task is awaited. Without
// that line the throw would leave at the call itself, which is the separate failsAtOnce case.
QCoro::Task<std::optional<QString>> fundingPinFailingDialog(PinScript *script, QString title, QString subtitle)
{
    ++script->asked;
    script->title = title;
    script->subtitle = subtitle;
    throw WalletException(QStringLiteral("Fenêtre indisponible"));
    co_return std::nullopt;
}

// Chooses the PIN dialog for one press. The failing variants still count the request and keep the
// title in the fixture's script, so a test can tell a dialog that failed from one that was never
// asked for.
PinAsk fundingPinAsk(PaymentsFixture &f, FundingPinDialog dialog)
{
    // The lambdas capture this pointer into the fixture, so the fixture has to outlive the
    // returned PinAsk.
    PinScript *script = &f.pin;
    switch (dialog) {
    case FundingPinDialog::answers:
        return f.pinAsk();
    case FundingPinDialog::failsWhileOpen:
        return [script](QString title, QString subtitle) {
            return fundingPinFailingDialog(script, title, subtitle);
        };
    case FundingPinDialog::failsAtOnce:
        // This lambda has no co_await or co_return, so it is an ordinary function: the throw
        // leaves at the call, before there is a task to await. With no return statement either,
        // the return type has to be written out.
        return [script](QString title, QString) -> QCoro::Task<std::optional<QString>> {
            ++script->asked;
            script->title = title;
            throw WalletException(QStringLiteral("Fenêtre indisponible"));
        };
    }
    // Each enumerator returns inside the switch; this gives the function a value on the remaining
    // path too.
    return f.pinAsk();
}

// What one press on "Alimenter" left behind.
struct FundingPinSeen {
    QString error;
    // Starts at true, the wrong answer, so a press that never filled the struct in fails the final
    // check instead of passing it.
    bool busyAtEnd = true;
    bool busySeen = false;
    bool open = false;
};

// Runs one whole press on a dashboard state of the given type. The state lives only inside this
// call, so what the test needs is copied into the result before it is destroyed.
template<typename State>
FundingPinSeen fundingPinPress(PaymentsFixture &f, PinAsk ask)
{
    State state(f.holders(), std::move(ask), fundingPinNow);
    state.openFunding();
    state.setFundingAmount(QStringLiteral("10"));
    FundingPinSeen seen;
    // The busy flag is expected to be down again when the task ends, so reading it afterwards
    // proves nothing. This handler samples it at each change signal and latches it with |=; it
    // must be connected before the task runs.
    QObject::connect(&state, &State::changed, &state, [&state, &seen] { seen.busySeen |= state.fundingBusy(); });
    runTask(state.fundingTask());
    seen.error = state.fundingError();
    seen.busyAtEnd = state.fundingBusy();
    seen.open = state.fundingOpen();
    return seen;
}

// Body of a PIN status answer: -1 gives success false with no has_pin at all, 0 gives has_pin
// false, 1 gives has_pin true.
QJsonObject fundingPinStatus(int hasPin)
{
    if (hasPin < 0)
        return {{"success", false}};
    return {{"success", true}, {"has_pin", hasPin > 0}};
}

} // namespace

class TestStructureFundingPin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Points QStandardPaths at test locations, so settings written during the run stay out of the
    // user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Six situations for each of the two desks, twelve rows in all. The counts in reads and asked
    // cover the press alone, not what the set-up did before it.
    void pinStep_data()
    {
        QTest::addColumn<bool>("agency");
        QTest::addColumn<bool>("startsUnknown");
        QTest::addColumn<int>("statusAnswer"); // -1: the read fails, 0: no PIN, 1: a PIN
        QTest::addColumn<FundingPinDialog>("dialog");
        QTest::addColumn<int>("reads");     // status reads during the press
        QTest::addColumn<int>("asked");     // PIN dialogs shown
        QTest::addColumn<QString>("sentPin"); // none: nothing sent; empty: sent without PIN
        QTest::addColumn<QString>("error");

        const QString unread = QStringLiteral("Le statut de votre PIN n’a pas pu être vérifié. Réessayez.");
        // A null string, not merely an empty one. pinStep tells the two apart with isNull(): null
        // means no request may go out, while QString("") means a request goes out without a PIN.
        const QString nothing;
        for (const bool agency : {true, false}) {
            const char *desk = agency ? "agency" : "cash point";
            QTest::addRow("%s: unknown, read again, has a PIN", desk)
                << agency << true << 1 << FundingPinDialog::answers << 1 << 1 << QStringLiteral("9173") << QString();
            // The second read finds that the user has no PIN, so no dialog is due and the request
            // must go out without a pin field. QString("") is empty but not null, which selects
            // that branch.
            QTest::addRow("%s: unknown, read again, has none", desk)
                << agency << true << 0 << FundingPinDialog::answers << 1 << 0 << QString("") << QString();
            // One more read is tried and fails too. Sending without a PIN would be a guess here,
            // so the step stops before the dialog and shows the message.
            QTest::addRow("%s: unknown, still unread", desk)
                << agency << true << -1 << FundingPinDialog::answers << 1 << 0 << nothing << unread;
            // The status is known before the press, hence 0 reads. The dialog is asked for once,
            // and its failure leaves no error text.
            QTest::addRow("%s: dialog fails while open", desk)
                << agency << false << 1 << FundingPinDialog::failsWhileOpen << 0 << 1 << nothing << QString();
            QTest::addRow("%s: dialog fails at once", desk)
                << agency << false << 1 << FundingPinDialog::failsAtOnce << 0 << 1 << nothing << QString();
            QTest::addRow("%s: read again, then the dialog fails", desk)
                << agency << true << 1 << FundingPinDialog::failsWhileOpen << 1 << 1 << nothing << QString();
        }
    }
    void pinStep()
    {
        QFETCH(bool, agency);
        QFETCH(bool, startsUnknown);
        QFETCH(int, statusAnswer);
        QFETCH(FundingPinDialog, dialog);
        QFETCH(int, reads);
        QFETCH(int, asked);
        QFETCH(QString, sentPin);
        QFETCH(QString, error);

        PaymentsFixture f;
        QVERIFY(f.started);
        const QByteArray path = agency ? "/v1/agency/fund-from-wallet" : "/v1/cabine/fund-from-wallet";
        if (agency)
            AgencyFixture::serve(f.service());
        else
            CabineFixture::serve(f.service());
        f.service().on("POST", path, FakeResponse::json({{"success", true}}));
        // Brings about the unknown status by a real failed read, and checks it, because the row
        // would otherwise test the ordinary path without anyone noticing.
        if (startsUnknown) {
            f.service().on("GET", "/auth/pin/status", FakeResponse::json(503, fundingPinStatus(-1)));
            runTask(f.session.auth->refreshTransactionPinStatus());
            QCOMPARE(f.session.auth->transactionPinStatus(), TransactionPinStatus::unknown);
        }
        // Registered after the failed read above, so this is the answer the press itself meets. A
        // row with statusAnswer -1 keeps failing with a 503.
        f.service().on("GET", "/auth/pin/status",
                       FakeResponse::json(statusAnswer < 0 ? 503 : 200, fundingPinStatus(statusAnswer)));
        if (agency)
            runTask(f.wallet->desk()->loadAgencyDashboard(true));
        else
            runTask(f.wallet->desk()->loadCabineDashboard(true));
        // The set-up may already have read the status, at least once when it started unknown. Only
        // the difference from this count belongs to the press.
        const int readsBefore = f.service().countOf("GET", "/auth/pin/status");

        const PinAsk ask = fundingPinAsk(f, dialog);
        const FundingPinSeen seen = agency ? fundingPinPress<AgencyDashboardScreenState>(f, ask)
                                           : fundingPinPress<CabineDashboardScreenState>(f, ask);

        QCOMPARE(f.service().countOf("GET", "/auth/pin/status") - readsBefore, reads);
        QCOMPARE(f.pin.asked, asked);
        if (asked)
            QCOMPARE(f.pin.title, QStringLiteral("PIN alimentation"));
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", path);
        QCOMPARE(seen.error, error);
        QVERIFY(!seen.busyAtEnd);
        if (reads)
            QVERIFY2(seen.busySeen, "the dialog shows the status read as busy");
        // Nothing may have reached the service, and the funding form stays open so that the owner
        // can press again.
        if (sentPin.isNull()) {
            QVERIFY(sent.isEmpty());
            QVERIFY(seen.open);
            return;
        }
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json();
        // For a user without a PIN the field must be absent, not present and empty. The next
        // comparison still holds then: a missing JSON value gives a null string, which equals an
        // empty one.
        QCOMPARE(body.contains("pin"), !sentPin.isEmpty());
        QCOMPARE(body.value("pin").toString(), sentPin);
        QVERIFY(!seen.open);
    }

    // Every desk's funding: the amount is held to the owner's balance at the
    // field, then the review (amount, fee, total, who pays, who receives) is
    // shown, and only a confirmed review leads to the PIN and the debit.
    void reviewComesBeforeThePin_data()
    {
        QTest::addColumn<bool>("agency");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("reviewed");
        // 30000 is above the 24947 USD served by the test but below its 50000 CDF, so the refusal
        // only appears when the amount is held to the balance of the chosen currency.
        QTest::addRow("agency: over the balance") << true << QStringLiteral("30000") << false;
        QTest::addRow("agency: within the balance") << true << QStringLiteral("10") << true;
        QTest::addRow("cash point: over the balance") << false << QStringLiteral("30000") << false;
        QTest::addRow("cash point: within the balance") << false << QStringLiteral("10") << true;
    }
    void reviewComesBeforeThePin()
    {
        QFETCH(bool, agency);
        QFETCH(QString, amount);
        QFETCH(bool, reviewed);

        PaymentsFixture f;
        QVERIFY(f.started);
        const QByteArray path = agency ? "/v1/agency/fund-from-wallet" : "/v1/cabine/fund-from-wallet";
        if (agency)
            AgencyFixture::serve(f.service());
        else
            CabineFixture::serve(f.service());
        f.service().on("POST", path, FakeResponse::json({{"success", true}}));
        f.service().on("GET", "/wallet/dashboard",
                       FakeResponse::json({{"success", true},
                                           {"balances", QJsonArray{QJsonObject{{"currency", "USD"}, {"balance", "24947"}},
                                                                   QJsonObject{{"currency", "CDF"}, {"balance", "50000"}}}}}));
        // The limit comes from the balances loaded here. The comparison that follows proves that
        // the exact balance is known before any amount is typed.
        runTask(f.wallet->loadDashboard(false));
        QCOMPARE(f.wallet->exactBalanceFor(QStringLiteral("USD")).value_or(QString()), QStringLiteral("24947"));
        if (agency)
            runTask(f.wallet->desk()->loadAgencyDashboard(true));
        else
            runTask(f.wallet->desk()->loadCabineDashboard(true));

        // Both desks are driven through their common base from here on, so one set of checks
        // serves the two of them.
        std::unique_ptr<StructureDashboardState> state;
        if (agency)
            state = std::make_unique<AgencyDashboardScreenState>(f.holders(), f.pinAsk(), fundingPinNow);
        else
            state = std::make_unique<CabineDashboardScreenState>(f.holders(), f.pinAsk(), fundingPinNow);
        QList<OperationReview> reviews;
        // Read by the scripted review each time it is shown. Changing it to true further down
        // turns the same script from a refusal into a confirmation.
        bool confirm = false;
        state->scriptFundingReview([&](OperationReview shown) -> QCoro::Task<bool> {
            reviews.append(shown);
            co_return confirm;
        });
        // The slot is found by name through the meta-object, because the pointer has the base
        // type. A name that is not found returns false and fails the test here.
        QVERIFY(QMetaObject::invokeMethod(state.get(), "openFunding"));
        state->setFundingCurrency(QStringLiteral("USD"));
        state->setFundingAmount(amount);
        runTask(state->fundingTask());
        if (!reviewed) {
            QVERIFY2(state->fundingAmountError().startsWith(QStringLiteral("Solde insuffisant")), qPrintable(state->fundingAmountError()));
            // Told at the field, in the words it showed as typed: not again
            // under the buttons.
            QCOMPARE(state->fundingOutcome()->amountText(), state->fundingAmountError());
            QVERIFY(state->fundingOutcome()->actionText().isEmpty());
            QVERIFY(reviews.isEmpty());
            QCOMPARE(f.pin.asked, 0);
            QVERIFY(f.service().requestsTo("POST", path).isEmpty());
            return;
        }
        QVERIFY(state->fundingAmountError().isEmpty());
        QCOMPARE(reviews.size(), 1);
        QCOMPARE(f.pin.asked, 0);
        QStringList labels;
        for (const auto &[label, value] : reviews.first().lines)
            labels << label;
        // The order counts as well as the words: amount, fee and total first, then who pays, the
        // account debited and who receives.
        QCOMPARE(labels, (QStringList{QStringLiteral("Montant"), QStringLiteral("Frais"), QStringLiteral("Total débité"),
                                      QStringLiteral("Payé par"), QStringLiteral("Compte débité"),
                                      QStringLiteral("Reçu par")}));
        // Turned back: no PIN, nothing sent, the amount kept.
        QCOMPARE(f.pin.asked, 0);
        QCOMPARE(state->fundingAmount(), amount);
        // The second press shows the review again, which makes two, and this time goes on to a
        // single PIN and a single request.
        confirm = true;
        runTask(state->fundingTask());
        QCOMPARE(reviews.size(), 2);
        QTRY_COMPARE(f.service().requestsTo("POST", path).size(), 1);
        QCOMPARE(f.pin.asked, 1);
    }
};

// Supplies main() with an application object. The .moc file has to be included after it because
// the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestStructureFundingPin)
#include "tst_structure_funding_pin.moc"
