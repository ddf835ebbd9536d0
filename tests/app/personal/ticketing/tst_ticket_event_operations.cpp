// The operations of the ticket event sheet over the fake wallet service:
// a purchase whose answer is lost is executed once and found by its key
// (journal on the keyring), with the purchase choice's rules and the
// review's lines; what refund, check-in, payout and cancellation send and
// under which PIN title; a quote expired or undated that cannot be
// confirmed; a scanned code of the other kind and a blank agent account
// that send nothing; the buttons each party gets; the private ticket QR
// and the boarding code (refused for another ticket, gone at its expiry);
// and the dialogs offscreen in light and dark without a QML warning.

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "client/intents/financial_intent_journal.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/moneystep/money_review_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "support/scripted_platform_services.h"
#include "support/test_keychain.h"
#include "theme/theme_provider.h"
#include "personal/ticketing/ticket_event_screen_state.h"
#include "personal/ticketing/ticket_operation_states.h"
#include "personal/ticketing/ticket_share_state.h"
#include "foundation/wallet/financial_intent_provider.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QUrlQuery>
#include <QJsonArray>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUuid>

#include <functional>
#include <memory>

namespace {

// The hyphenated id fills one path segment in each route, so the `[^/]+` of the desk's pattern
// matches it whole.
const QString ops_eventId = QStringLiteral("7e0e0000-0001-4a00-8000-000000000001");
const QString ops_orderId = QStringLiteral("7e0a0000-0001-4a00-8000-000000000001");
// 64 lower-case characters. Some tests hand in the upper-case form and expect this one back, and
// the share test cuts it to 63 to have it refused.
const QString ops_ticketToken = QString(64, QLatin1Char('a'));

QJsonObject ops_envelope(const QJsonValue &data)
{
    return QJsonObject{{"success", true}, {"data", data}};
}

// A UTC time whole days from now, negative for the past. Qt::ISODate drops the milliseconds, which
// offsets of a day or more make irrelevant.
QString ops_inDays(int days)
{
    return QDateTime::currentDateTimeUtc().addDays(days).toString(Qt::ISODate);
}

// The account number ends in the last two characters of the id: "acc-01" gives 243000000000101 and
// "acc-02" gives 243000000000102. The orders, quotes and agent checks below spell these numbers
// out, so the ids must keep a two-digit end.
QJsonObject ops_account(const QString &id, const QString &label)
{
    return QJsonObject{{"account_id", id},
                       {"label", label},
                       {"zorvane_account_number", QStringLiteral("2430000000001") + id.right(2)},
                       {"product", "money"},
                       {"holder_type", "user"},
                       {"holder_id", "user-1"},
                       {"status", "active"},
                       {"permissions", QJsonObject{{"view", true}, {"spend", true}}}};
}

// An event of the sheet; `fields` replace or add keys.
QJsonObject ops_sheetEvent(const QJsonObject &fields = {})
{
    // The defaults describe an event that has not started, is on sale and is seen by a plain
    // buyer. The three categories cover the cases of the quantity list: 25 places left (more than
    // the ten offered), 3 (fewer than ten) and 0 (not offered).
    QJsonObject event{{"event_id", ops_eventId},
                      {"title", "Concert de la Gombe"},
                      {"starts_at", ops_inDays(30)},
                      {"ends_at", ops_inDays(31)},
                      {"status", "active"},
                      {"sales_open", true},
                      {"currency", "USD"},
                      {"terms_version", "1"},
                      {"is_owner", false},
                      {"can_scan", false},
                      {"organizer_display_name", "Amani Mukendi"},
                      {"categories", QJsonArray{QJsonObject{{"category_id", "k1"}, {"name", "Standard"}, {"price", "15.00"},
                                                            {"remaining", 25}},
                                                QJsonObject{{"category_id", "k2"}, {"name", "VIP"}, {"price", "40.00"},
                                                            {"remaining", 3}},
                                                QJsonObject{{"category_id", "k3"}, {"name", "Loge"}, {"price", "90.00"},
                                                            {"remaining", 0}}}}};
    // insert() overwrites a default of the same name. A field given as QJsonValue() stays in the
    // event as an explicit null, which is how the button rows describe a value left unsaid.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        event.insert(it.key(), it.value());
    return event;
}

QJsonObject ops_heldOrder()
{
    // The order of the tickets matters, as tests open them by index: 0 is the valid one with a
    // token, 1 the used one without. `consent_required` is what makes the order ask for
    // reconfirmation, and 30.00 is the amount the refund row expects.
    return {{"order_id", ops_orderId}, {"category_name", "Standard"}, {"quantity", 2}, {"amount", "30.00"},
            {"currency", "USD"}, {"status", "held"}, {"source_account_label", "Compte principal"},
            {"source_account_number", "243000000000101"}, {"operation_id", "op-1"}, {"consent_required", true},
            {"tickets", QJsonArray{QJsonObject{{"ticket_id", "t1"}, {"status", "valid"}, {"ticket_token", ops_ticketToken}},
                                   QJsonObject{{"ticket_id", "t2"}, {"status", "used"}}}}};
}

// The service's side of the money operations: one execution per key; the
// first `drops` answers are lost after the operation was carried out.
struct OpsDesk {
    // Counts the requests received under each key, repeats included. A value of 1 therefore means
    // that the client never posted the operation a second time.
    QHash<QString, int> executions;
    // The first answer made for each key, served both to a repeated POST and to the lookup by key,
    // so the two always name the same operation.
    QHash<QString, QJsonObject> answers;
    // In order of arrival, including requests whose answer is then dropped.
    QList<RecordedRequest> sent;
    int drops = 0;

    // The handlers keep `this`, so the desk must stay at one address once installed.
    void install(FakeWalletService &service)
    {
        // The pattern is anchored at both ends and leaves out quotes, scan previews, mandates and
        // reauthorizations. An empty `sent` thus means that no money operation or check-in was
        // confirmed, not that nothing at all was requested.
        service.onMatch("POST", QRegularExpression(QStringLiteral(
                                    "^/v1/ticket-events/[^/]+/(purchase/confirm|orders/[^/]+/refund|scan/confirm"
                                    "|payout/confirm|cancel)$")),
                        [this](const RecordedRequest &request) {
                            sent.append(request);
                            const QString key = request.json().value(QStringLiteral("idempotency_key")).toString();
                            // A key not seen before starts at 0, so its first request makes it 1.
                            ++executions[key];
                            // The answer is built once per key. A repeat gets the stored one with
                            // the same operation_id rather than a second operation.
                            if (!answers.contains(key)) {
                                QJsonObject data{{"operation_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                 {"event_id", ops_eventId},
                                                 {"success", true},
                                                 {"status", "held"},
                                                 {"amount", "30.00"},
                                                 {"currency", "USD"},
                                                 {"quantity", 2},
                                                 {"paid_at", "2026-12-16T08:00:00Z"}};
                                // Only a payout has the nested object. It takes the operation_id
                                // already placed in `data`, so both levels name one operation.
                                if (request.path.endsWith("/payout/confirm"))
                                    data.insert(QStringLiteral("payout"),
                                                QJsonObject{{"operation_id", data.value(QStringLiteral("operation_id"))},
                                                            {"amount", "20.00"}, {"currency", "USD"},
                                                            {"remaining_reserved_amount", "10.00"},
                                                            {"destination_account_number", "243000000000101"},
                                                            {"status", "paid"}, {"paid_at", "2026-12-16T08:00:00Z"}});
                                answers.insert(key, ops_envelope(data));
                            }
                            // The drop comes after the answer is stored. With drops at 1, the
                            // first POST gets no reply, yet a later lookup by its key finds the
                            // operation completed; dropping earlier would simulate a request that
                            // was never carried out.
                            if (drops > 0) {
                                --drops;
                                return FakeResponse::dropped();
                            }
                            return FakeResponse::json(answers.value(key));
                        });
        service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                        [this](const RecordedRequest &request) {
                            // The key is the last path segment, whatever comes before it.
                            const QString key = QString::fromUtf8(request.path.mid(request.path.lastIndexOf('/') + 1));
                            // A key the desk never received is reported as unknown, so the lookup
                            // can tell an operation that was not carried out from one whose answer
                            // was lost.
                            if (!answers.contains(key))
                                return FakeResponse::json(404, {{"success", false}, {"error", "Introuvable"},
                                                                {"error_code", "intent_not_found"}});
                            // `response` holds the whole envelope, exactly what the lost POST
                            // would have returned, and not just its `data`.
                            return FakeResponse::json(QJsonObject{
                                {"success", true}, {"status", "completed"}, {"response", answers.value(key)}});
                        });
    }
};

struct OpsFixture {
    // The store is borrowed and not owned, so a caller that passes one must keep it alive longer
    // than the fixture. Without one the journal lives in `memory` and disappears with the fixture.
    explicit OpsFixture(SecureStore *journalStore = nullptr)
    {
        // The route is registered first because the PIN status is read just below and must come
        // back as present for `started` to hold.
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        // A failed QVERIFY here would only leave the constructor and let the test go on, so the
        // setup's result is gathered in `started`, which each test checks first.
        started = session.startUnlocked(QStringLiteral("user-1"));
        runTask(session.auth->refreshTransactionPinStatus());
        started = started && session.auth->transactionPinStatus() == TransactionPinStatus::present;
        // The active account is listed second on purpose: a choice that simply took the first
        // entry would start on acc-02, and the purchase test would notice.
        const QJsonObject main = ops_account(QStringLiteral("acc-01"), QStringLiteral("Compte principal"));
        session.service.on("GET", "/v1/money/bootstrap",
                           FakeResponse::json(ops_envelope(QJsonObject{
                               {"accounts", QJsonArray{ops_account(QStringLiteral("acc-02"), QStringLiteral("Épargne")), main}},
                               {"context", QJsonObject{{"active_account_id", "acc-01"}, {"context_version", 3},
                                                       {"account", main}}}})));
        accounts = std::make_unique<MoneyAccountsProvider>(session.client);
        accounts->bindActor(QStringLiteral("user-1"), false, false, session.client.sessionEpoch());
        // Both conditions are needed: loading may be over without a usable source account, for
        // instance after a failed answer. The wait is skipped when an earlier step has already
        // failed.
        started = started && QTest::qWaitFor([this] { return !accounts->isLoading() && accounts->sourceAccountId(); }, zorvane::testing::waitBudget(5000));
        journal = std::make_unique<FinancialIntentJournal>(journalStore ? journalStore : &memory);
        intents = std::make_unique<FinancialIntentProvider>(
            journal.get(), session.client, [] { return false; }, [] { return QDateTime::currentDateTimeUtc(); },
            std::chrono::milliseconds(1500));
        // The scope repeats the user, the active account and the context_version of the bootstrap
        // answer above; the two places have to be changed together.
        intents->bindScope(FinancialIntentScope(QStringLiteral("user-1"), QStringLiteral("individual"),
                                                QStringLiteral("acc-01"), 3));
        runTask(intents->refresh(false, false, false));
        desk.install(session.service);
        const QByteArray base = "/v1/ticket-events/" + ops_eventId.toLatin1();
        // `orders` is read at each request, so a test may change it and see the new list at the
        // next reload.
        session.service.on("GET", base + "/my-orders", [this](const RecordedRequest &) {
            return FakeResponse::json(ops_envelope(QJsonObject{{"orders", orders}}));
        });
        // The masked number of mandate m1 reappears in the text the revocation shows for
        // confirmation.
        session.service.on("GET", base + "/staff",
                           FakeResponse::json(ops_envelope(QJsonObject{{"staff", QJsonArray{QJsonObject{
                                                                        {"mandate_id", "m1"}, {"display_name", "Bintou"},
                                                                        {"account_masked", "••••0102"},
                                                                        {"is_active", true}}}}})));
        session.service.on("GET", base + "/payouts", FakeResponse::json(ops_envelope(QJsonObject{{"payouts", QJsonArray{}}})));
    }

    // The sheet over `event`, loaded, with a scripted PIN.
    std::unique_ptr<TicketEventScreenState> open(const QJsonObject &event, bool transport = false)
    {
        // The event differs per test, so its route is registered here and not in the constructor.
        // The handler keeps its own copy, and each reload returns the same event.
        session.service.on("GET", (transport ? "/v1/transport/" : "/v1/ticket-events/") + ops_eventId.toLatin1(),
                           [this, event](const RecordedRequest &) {
                               // Tests note this counter before an operation and expect it one
                               // higher afterwards, which shows that the sheet was read again
                               // exactly once.
                               ++detailReads;
                               return FakeResponse::json(ops_envelope(event));
                           });
        session.service.on("GET", "/v1/transport/" + ops_eventId.toLatin1() + "/my-orders", [this](const RecordedRequest &) {
            return FakeResponse::json(ops_envelope(QJsonObject{{"orders", orders}}));
        });
        // The state is built on the fixture's session, accounts and intents, so it must be
        // destroyed before the fixture; tests declare `fx` first for that reason.
        auto state = std::make_unique<TicketEventScreenState>(session.auth.get(), &session.client);
        TicketingMoney money;
        money.accounts = accounts.get();
        money.intents = intents.get();
        state->setMoney(money);
        // This PIN serves the operations that do not go through the money step: check-in,
        // cancellation, mandates and reconfirmation. It leaves `pinSubtitle` alone, so only a PIN
        // of the step can fill that one.
        state->guard()->setPinAsk([this](QString title, QString) -> QCoro::Task<std::optional<QString>> {
            ++pinAsked;
            pinTitle = title;
            std::optional<QString> answer = pinAnswer;
            co_return answer;
        });
        // The purchase's step: its shared review as one text, then the PIN.
        state->setStepDialogs(
            [this](QObject *, OperationReview, QString description) -> QCoro::Task<bool> {
                // Kept only when the step reaches its review, so an empty `reviewed` proves that
                // an operation was refused before it.
                reviewed = description;
                co_return true;
            },
            [this](QObject *, QString title, QString subtitle, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
                // The same counter and title as the guard's PIN, so a test can check them without
                // knowing which of the two paths the operation takes.
                ++pinAsked;
                pinTitle = title;
                pinSubtitle = subtitle;
                std::optional<QString> answer = pinAnswer;
                co_return answer;
            });
        state->setTransport(transport);
        // Set last, so that the load awaited below already has the money providers, the scripted
        // dialogs and the kind of event in place.
        state->setEventId(ops_eventId);
        // A sheet that did not load only leaves a warning and is still returned. Tests that depend
        // on the event check hasEvent() themselves.
        if (!QTest::qWaitFor([&] { return state->hasEvent() && !state->guard()->loading(); }, zorvane::testing::waitBudget(5000)))
            qWarning("[ticketing-test] the sheet did not load");
        return state;
    }

    // Members are destroyed in reverse order, so the providers go before the session's client they
    // are built on, and the journal before the `memory` store it may point to. Moving a
    // declaration changes that.
    SessionHolderFixture session;
    bool started = false;
    MemorySecureStore memory;
    std::unique_ptr<MoneyAccountsProvider> accounts;
    std::unique_ptr<FinancialIntentJournal> journal;
    std::unique_ptr<FinancialIntentProvider> intents;
    OpsDesk desk;
    QJsonArray orders{ops_heldOrder()};
    int detailReads = 0;
    // The same digits are expected in the bodies of the mandate and reconfirmation requests.
    std::optional<QString> pinAnswer = QStringLiteral("9173");
    int pinAsked = 0;
    QString pinTitle;
    QString reviewed;
    QString pinSubtitle;
};

// Runs `act` on `object` (queued) the next time `isOpen` holds.
template <typename T>
void ops_whenOpen(T *object, std::function<void(T *)> act)
{
    // The handler must disconnect itself, but the connection exists only after the lambda has been
    // made. A shared pointer lets the lambda see the value assigned afterwards and keeps it alive
    // once this function has returned.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(object, &T::changed, object, [object, act, connection] {
        // `changed` also announces other changes, so the handler stays connected until the dialog
        // is really open.
        if (!object->isOpen())
            return;
        // Disconnected before `act` runs, because `act` changes the object itself; each further
        // `changed` would otherwise queue it again.
        QObject::disconnect(*connection);
        // Queued, so that the code opening the dialog finishes and starts waiting for an answer
        // before `act` gives one. With `object` as the context, nothing is called if it is
        // destroyed in the meantime.
        QMetaObject::invokeMethod(object, [object, act] { act(object); }, Qt::QueuedConnection);
    });
}

// The names an operation sends besides the key and the PIN: a body of quote_id, idempotency_key
// and transaction_pin gives just quote_id. The two removed names are not required to be there, so
// this does not prove their presence.
QStringList ops_keysOf(const QJsonObject &body)
{
    QStringList keys = body.keys();
    keys.removeAll(QStringLiteral("idempotency_key"));
    keys.removeAll(QStringLiteral("transaction_pin"));
    keys.sort();
    return keys;
}

// One quote serves both the purchase and the payout, hence fields of both kinds. The figures
// agree: 2 × 40.00 with a fee of 0.00 makes 80.00 debited, while the net of 20.00 matters to the
// payout alone.
FakeResponse ops_quoteAnswer(const QJsonValue &expiresAt)
{
    QJsonObject quote{{"quote_id", "q-1"}, {"category_name", "VIP"}, {"quantity", 2}, {"unit_price", "40.00"},
                      {"amount", "80.00"}, {"fee_amount", "0.00"}, {"total_debited", "80.00"}, {"currency", "USD"},
                      {"source_account_number", "243000000000101"}, {"organizer_display_name", "Amani Mukendi"},
                      {"destination_account_number", "243000000000101"}, {"net_settlement", "20.00"}};
    // An undefined value leaves the key out altogether, which is the undated quote. Other values
    // go in as they are, even text that is no date.
    if (!expiresAt.isUndefined())
        quote.insert(QStringLiteral("expires_at"), expiresAt);
    return FakeResponse::json(ops_envelope(quote));
}

} // namespace

// Qt Test runs each private slot as a test, once per row when a slot of the same name ending in
// `_data` exists. The tests build their own fixtures, so none relies on the order of the others.
class TestTicketEventOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to Qt's test locations before any test runs, so the user's own
    // settings and data are not touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The answer of a purchase is lost after the service carried it out:
    // the intent is found by its key, executed once, and the receipt shown;
    // the choice follows the categories' places and unticks the terms.
    void purchaseUnderALostAnswer()
    {
        // Declared before the fixture, so it outlives the journal that writes to it. An
        // unavailable keyring fails the test rather than skipping it.
        std::unique_ptr<KeychainSecureStore> store = keychain(QStringLiteral("ticketing"));
        QVERIFY2(store, "the Secret Service is not available");
        OpsFixture fx(store.get());
        QVERIFY(fx.started);
        // Only the first confirmation loses its answer. It has to be set before the purchase, as
        // the desk decides when the request arrives.
        fx.desk.drops = 1;
        fx.session.service.on("POST", "/v1/ticket-events/" + ops_eventId.toLatin1() + "/purchase/quote",
                              ops_quoteAnswer(ops_inDays(1)));
        auto state = fx.open(ops_sheetEvent());
        QVERIFY(state->hasEvent());
        QVERIFY(state->actions().value("buyEnabled").toBool());
        // Registered before purchase() is called: an opening that has already been announced would
        // be missed, and the form would wait for ever.
        ops_whenOpen<TicketPurchaseState>(state->purchaseForm(), [](TicketPurchaseState *form) {
            // A failed comparison in here only leaves the lambda. The form is then never
            // submitted, and the wait for the outcome below runs out as well.
            QCOMPARE(form->title(), QStringLiteral("Choisir mes billets"));
            // Loge has no place left; Standard offers 1 to 10.
            QCOMPARE(form->categoryChoices(), (QStringList{"Standard · 15,00 USD", "VIP · 40,00 USD"}));
            // Standard has 25 places left, yet the list stops at ten.
            QCOMPARE(form->quantityChoices().size(), 10);
            QCOMPARE(form->accountIndex(), 1); // the active account, though listed second
            // Five is valid for Standard but more than the 3 places of VIP, which sets up the
            // lowering checked after the category changes.
            form->setQuantity(5);
            form->setAccepted(true);
            form->setCategoryIndex(1); // VIP: 3 places lower 5 to 3 and untick the terms
            QCOMPARE(form->quantity(), 3);
            QVERIFY(!form->accepted());
            // The terms are ticked again before each single change, so each check shows that this
            // one change unticked them: first the quantity, then the account.
            form->setAccepted(true);
            form->setQuantity(2);
            QVERIFY(!form->accepted());
            form->setAccepted(true);
            // Index 0 is acc-02, the account the quote request is expected to name further down.
            form->setAccountIndex(0);
            QVERIFY(!form->accepted());
            form->setAccepted(true);
            form->submit();
        });
        const int reads = fx.detailReads;
        state->purchase();
        MoneyStepOutcome *outcome = state->outcome();
        // More time than for the other waits, as the lost answer must first be noticed and the
        // operation then looked up by its key.
        QTRY_VERIFY_WITH_TIMEOUT(outcome->shown() && !outcome->busy(), 15000);
        QCOMPARE(outcome->tone(), OperationFeedbackTone::Success);
        QCOMPARE(outcome->actionText(), QStringLiteral("Achat de billets confirmé."));
        const QJsonObject asked = fx.session.service.requestsTo("POST", "/v1/ticket-events/" + ops_eventId.toLatin1()
                                                                            + "/purchase/quote").first().json();
        // The whole body is compared, so an extra key would fail too. Although acc-02 is sent, the
        // scripted quote names 243000000000101, and that is the number looked for in the review:
        // the user confirms what the quote says, not what the form held.
        QCOMPARE(asked, (QJsonObject{{"category_id", "k2"}, {"quantity", 2}, {"source_account_id", "acc-02"},
                                     {"accept_terms", true}, {"terms_version", "1"}}));
        // The review states what is bought, from whom, out of which
        // account, with its fee and total; the PIN card restates it.
        for (const char *line : {"Concert de la Gombe", "VIP", "Prix unitaire", "40,00 USD", "80,00 USD", "Frais",
                                 "Total débité", "Amani Mukendi", "243 000000000101", "Devis valable jusqu’au"})
            QVERIFY2(fx.reviewed.contains(QString::fromUtf8(line)), qPrintable(fx.reviewed));
        for (const char *line : {"80,00 USD", "Total débité", "Amani Mukendi"})
            QVERIFY2(fx.pinSubtitle.contains(QString::fromUtf8(line)), qPrintable(fx.pinSubtitle));
        QCOMPARE(fx.pinTitle, QStringLiteral("Confirmer l’achat de billets"));
        // Both checks are needed. One entry means that a single key was used, and its value of 1
        // that it was posted once; a retry under a new key would fail the first, a repeat under
        // the same key the second.
        QCOMPARE(fx.desk.executions.size(), 1);
        QCOMPARE(fx.desk.executions.begin().value(), 1);
        // The quote alone identifies the purchase; the category, quantity and account are not sent
        // a second time.
        QCOMPARE(ops_keysOf(fx.desk.sent.first().json()), QStringList{"quote_id"});
        // The presentation kept with the intent takes its amount from the quote, 80.00. The desk
        // answers 30.00, so the comparison would show if the answer's figure had been used
        // instead.
        const OrderedJson presentation = fx.intents->intents().front().presentation();
        QCOMPARE(presentation.value(u"event_id").toString(), ops_eventId);
        QCOMPARE(presentation.value(u"amount").scalarText(), QStringLiteral("80.00"));
        QVERIFY(!presentation.contains(u"transport_mode"));
        // The receipt is the answer's: what was paid, as the service says.
        QVERIFY(outcome->hasReceipt());
        // A purchase tells its result in the outcome on the sheet. The separate receipt dialog
        // belongs to check-in and cancellation and must stay closed.
        QVERIFY(!state->receiptDialog()->isOpen());
        QVERIFY(!state->purchaseForm()->isOpen());
        // The outcome can be shown while the sheet is still reloading, so the counter and the
        // error are read only once the guard is idle.
        QTRY_VERIFY(!state->guard()->busy() && !state->guard()->loading());
        QCOMPARE(fx.detailReads, reads + 1);
        QVERIFY2(state->guard()->errorValue().isEmpty(), qPrintable(state->guard()->errorValue()));
        // The intent found by its key is settled and must not remain listed for follow-up.
        QCOMPARE(fx.intents->followUpCount(), 0);
    }

    // What each operation sends, under which PIN title and success title.
    void operations_data()
    {
        // `keys` leaves out the idempotency key and the PIN. An empty `amount` means that the
        // intent's presentation must have no amount at all.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("event");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("pinTitle");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("amount");
        const QString base = "/v1/ticket-events/" + ops_eventId;
        // It is the event's status that opens the refund: the same held order is not refundable
        // while the event is active.
        QTest::newRow("refund") << "refund" << ops_sheetEvent({{"status", "refundable"}}) << base + "/orders/" + ops_orderId + "/refund"
                                << QStringList{"event_id", "order_id"} << "Confirmer mon remboursement"
                                << "Commande remboursée" << "30.00";
        QTest::newRow("check-in") << "scan" << ops_sheetEvent({{"can_scan", true}}) << base + "/scan/confirm"
                                  << QStringList{"quote_id"} << "Valider l’entrée du billet" << "Entrée validée" << QString();
        // A payout needs an owner and an event that is over, here since two days. The amount
        // presented is the quote's total of 80.00 and not the net of 20.00.
        QTest::newRow("payout") << "payout"
                                << ops_sheetEvent({{"is_owner", true}, {"starts_at", ops_inDays(-3)}, {"ends_at", ops_inDays(-2)}})
                                << base + "/payout/confirm" << QStringList{"quote_id"} << "Verser les recettes"
                                << "Recettes versées" << "80.00";
        // The default start, 30 days ahead, is what still allows an owner to cancel.
        QTest::newRow("cancel") << "cancel" << ops_sheetEvent({{"is_owner", true}}) << base + "/cancel"
                                << QStringList{"event_id"} << "Confirmer l’annulation de l’événement"
                                << "Événement annulé" << QString();
    }

    void operations()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, event);
        QFETCH(QString, path);
        QFETCH(QStringList, keys);
        QFETCH(QString, pinTitle);
        QFETCH(QString, title);
        QFETCH(QString, amount);
        OpsFixture fx;
        QVERIFY(fx.started);
        const QByteArray base = "/v1/ticket-events/" + ops_eventId.toLatin1();
        // Needed by the payout row and, for the next route, by the check-in row; the refund and
        // the cancellation confirm without a quote.
        fx.session.service.on("POST", base + "/payout/quote", ops_quoteAnswer(ops_inDays(1)));
        fx.session.service.on("POST", base + "/scan/preview",
                              FakeResponse::json(ops_envelope(QJsonObject{{"quote_id", "q-2"}, {"expires_at", ops_inDays(1)},
                                                                      {"ticket_id", "t9"}, {"category_name", "VIP"},
                                                                      {"status", "valid"},
                                                                      {"buyer_display_name", "Boutique Kivu"},
                                                                      {"buyer_account_masked", "••••0303"}})));
        auto state = fx.open(event);
        QVERIFY(state->hasEvent());
        // Filled only if the sheet's own review opens, so it also tells which of the two
        // confirmation paths was taken.
        QString message;
        ops_whenOpen<MoneyReviewState>(state->review(), [&message](MoneyReviewState *review) {
            message = review->message();
            review->confirm();
        });
        if (action == u"refund") {
            QVERIFY(state->orders().first().toMap().value("refundable").toBool());
            state->refund(ops_orderId);
        } else if (action == u"scan") {
            // The spy is in place before scan(), which emits the request for a scanner before it
            // returns.
            QSignalSpy asked(state.get(), &TicketEventScreenState::scanRequested);
            state->scan();
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked.first().at(0).toString(), QStringLiteral("Contrôler un billet"));
            // True and false here mark an event ticket; the mandate test passes them the other way
            // round for a boarding code. The token goes in upper case and must reach the preview
            // in lower case.
            state->acceptScan(true, false, ops_ticketToken.toUpper());
        } else if (action == u"payout") {
            QVERIFY(state->actions().value("payout").toBool());
            state->payout();
        } else {
            QVERIFY(state->actions().value("cancel").toBool());
            state->cancelEvent();
        }
        // The refund and the payout take the shared money step: its review
        // and PIN card, one outcome told on the sheet with its receipt.
        const bool step = action == u"refund" || action == u"payout";
        if (step)
            QTRY_VERIFY_WITH_TIMEOUT(!state->outcome()->busy() && state->outcome()->shown(), 15000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(state->receiptDialog()->isOpen(), 15000);
        QCOMPARE(fx.pinTitle, pinTitle);
        QCOMPARE(fx.desk.sent.size(), 1);
        QCOMPARE(QString::fromLatin1(fx.desk.sent.first().path), path);
        QCOMPARE(ops_keysOf(fx.desk.sent.first().json()), keys);
        const OrderedJson presentation = fx.intents->intents().front().presentation();
        QCOMPARE(presentation.value(u"title").toString(), QStringLiteral("Concert de la Gombe"));
        // An absent amount reads as empty text, so the next comparison alone could not tell a
        // missing key from an empty value.
        QCOMPARE(presentation.contains(u"amount"), !amount.isEmpty());
        QCOMPARE(presentation.value(u"amount").scalarText(), amount);
        if (action == u"scan") {
            QCOMPARE(fx.session.service.requestsTo("POST", base + "/scan/preview").first().json(),
                     (QJsonObject{{"ticket_token", ops_ticketToken}}));
            // The blank lines around it are part of the check, which makes this a block of its own
            // in the message. The name and the masked number from the preview share one line.
            QVERIFY(message.contains(QStringLiteral("\nBillet : t9\nÉtat : Billet disponible\nCompte Zorvane identifié : "
                                                    "Boutique Kivu · ••••0303\n\n")));
        }
        if (step) {
            // The step's review went through the scripted dialog, so the sheet's own review never
            // opened.
            QVERIFY(message.isEmpty());
            QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Success);
            QVERIFY(state->outcome()->hasReceipt());
            QVERIFY2(fx.pinSubtitle.contains(QStringLiteral("Total")), qPrintable(fx.pinSubtitle));
            if (action == u"refund") {
                // The label and the number come from the held order itself, so the money is shown
                // going back to the account that paid.
                QVERIFY2(fx.reviewed.contains(QStringLiteral("Compte d’origine : Compte principal · 243 000000000101")),
                         qPrintable(fx.reviewed));
                QVERIFY2(fx.reviewed.contains(QStringLiteral("Débité de : Réserve de l’événement « Concert de la Gombe »")),
                         qPrintable(fx.reviewed));
            } else {
                QVERIFY2(fx.reviewed.contains(QStringLiteral("Titulaire organisateur : Amani Mukendi")), qPrintable(fx.reviewed));
                QVERIFY2(fx.reviewed.contains(QStringLiteral("En attente de vérification après ce versement : 0,00 USD")),
                         qPrintable(fx.reviewed));
                // The net of 20.00 comes from the quote's net_settlement and is stated at the PIN
                // next to the total, as the two differ.
                QVERIFY2(fx.pinSubtitle.contains(QStringLiteral("Net versé 20,00 USD au compte 243 000000000101")),
                         qPrintable(fx.pinSubtitle));
            }
            // The reload that follows the outcome is left to finish before the state and the
            // fixture are destroyed.
            QTRY_VERIFY(!state->guard()->busy() && !state->guard()->loading());
            return;
        }
        TicketReceiptState *receipt = state->receiptDialog();
        QCOMPARE(receipt->title(), title);
        // Read before the receipt is closed: the sheet reloads on closing, not when the receipt
        // appears.
        const int reads = fx.detailReads;
        receipt->close();
        QTRY_VERIFY(!state->guard()->busy() && !state->guard()->loading());
        QCOMPARE(fx.detailReads, reads + 1);
    }

    // A quote that has run out, or says no time, is refused at the sheet
    // before any review or PIN.
    void quoteWithoutValidity_data()
    {
        QTest::addColumn<QJsonValue>("expiresAt");
        // A readable time that lies one day in the past.
        QTest::newRow("expired") << QJsonValue(ops_inDays(-1));
        // Undefined makes ops_quoteAnswer() leave out expires_at, unlike a null, which would be
        // sent.
        QTest::newRow("undated") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("unreadable") << QJsonValue(QStringLiteral("demain"));
    }

    void quoteWithoutValidity()
    {
        QFETCH(QJsonValue, expiresAt);
        OpsFixture fx;
        QVERIFY(fx.started);
        fx.session.service.on("POST", "/v1/ticket-events/" + ops_eventId.toLatin1() + "/payout/quote", ops_quoteAnswer(expiresAt));
        // The owner of an event already over may ask for a payout, so the refusal can only come
        // from the quote's validity.
        auto state = fx.open(ops_sheetEvent({{"is_owner", true}, {"starts_at", ops_inDays(-3)}, {"ends_at", ops_inDays(-2)}}));
        state->payout();
        // Refused at the sheet before any review or PIN, nothing sent.
        QTRY_VERIFY_WITH_TIMEOUT(!state->outcome()->busy() && state->outcome()->refused(), 5000);
        QCOMPARE(state->outcome()->text(), MoneyStepOutcome::expiredText);
        // Three separate traces, one for each stage the operation must not reach: the review, the
        // PIN and the confirmation.
        QVERIFY(fx.reviewed.isEmpty());
        QCOMPARE(fx.pinAsked, 0);
        QVERIFY(fx.desk.sent.isEmpty());
    }

    // Nothing is sent for a scanned code of the other kind or a blank
    // agent account; a grant and a revocation are plain PIN requests.
    void requestsThatSendNothingAndMandates()
    {
        OpsFixture fx;
        QVERIFY(fx.started);
        const QByteArray base = "/v1/ticket-events/" + ops_eventId.toLatin1();
        fx.session.service.on("POST", base + "/staff", FakeResponse::json(ops_envelope(QJsonObject{{"mandate_id", "m2"}})));
        fx.session.service.on("POST", base + "/staff/m1/revoke", FakeResponse::json(ops_envelope(QJsonObject{})));
        auto state = fx.open(ops_sheetEvent({{"is_owner", true}, {"can_scan", true}}));
        // Forgets the requests of the initial load; the check below that no request was made would
        // otherwise fail on those.
        fx.session.service.clearRequests();
        state->scan();
        state->acceptScan(false, true, ops_ticketToken); // a boarding code at an event's gate
        QCOMPARE(state->guard()->noticeText(), TicketEventScreenState::wrongTicketText);
        QSignalSpy agent(state.get(), &TicketEventScreenState::agentRequested);
        state->requestAgent();
        QCOMPARE(agent.size(), 1);
        state->chooseAgent(QStringLiteral("   "));
        // An absence cannot be waited for, so a request sent late gets a moment to arrive before
        // the list is checked.
        QTest::qWait(50);
        QVERIFY(fx.session.service.requests().isEmpty());
        QCOMPARE(fx.pinAsked, 0);

        state->requestAgent();
        // The blanks around the number are trimmed before it is sent, as the exact body below
        // shows.
        state->chooseAgent(QStringLiteral(" 243000000000102 "));
        QTRY_COMPARE(fx.session.service.requestsTo("POST", base + "/staff").size(), 1);
        QCOMPARE(fx.pinTitle, QStringLiteral("Autoriser un agent de contrôle"));
        // The body holds the account and the PIN and no idempotency key: a grant is not a
        // journaled operation.
        QCOMPARE(fx.session.service.requestsTo("POST", base + "/staff").first().json(),
                 (QJsonObject{{"account", "243000000000102"}, {"transaction_pin", "9173"}}));
        // The revocation starts from an idle sheet, once the grant and the reload after it are
        // over.
        QTRY_VERIFY(!state->guard()->busy() && !state->guard()->loading());
        QString message;
        // A revocation asks for a review first, whereas the grant above went straight to the PIN.
        ops_whenOpen<MoneyReviewState>(state->review(), [&message](MoneyReviewState *review) {
            message = review->message();
            review->confirm();
        });
        state->revoke(QStringLiteral("m1"));
        QTRY_COMPARE(fx.session.service.requestsTo("POST", base + "/staff/m1/revoke").size(), 1);
        QCOMPARE(message, QStringLiteral("Le mandat de contrôle pour le compte ••••0102 sera révoqué uniquement pour cet événement."));
        QCOMPARE(fx.pinTitle, QStringLiteral("Révoquer le mandat"));
        // Neither the grant nor the revocation has left an intent in the journal.
        QVERIFY(fx.intents->intents().empty());
    }

    // A lock or an account switch with the purchase choice open: the dialog
    // turns to "Session modifiée", and nothing is quoted or sent.
    void sessionMovesWithTheChoiceOpen_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::newRow("locked") << true;
        QTest::newRow("account switched") << false;
    }

    void sessionMovesWithTheChoiceOpen()
    {
        QFETCH(bool, lock);
        OpsFixture fx;
        QVERIFY(fx.started);
        auto state = fx.open(ops_sheetEvent());
        TicketPurchaseState *form = state->purchaseForm();
        QString title;
        // Starts as true, so the false expected after a lock can only have been set by the
        // callback. In the other row the title, empty until then, shows that the callback ran.
        bool confirmable = true;
        ops_whenOpen<TicketPurchaseState>(form, [&](TicketPurchaseState *open) {
            // Ticked before the session moves, so that canConfirm() cannot be false merely because
            // the terms are not accepted.
            open->setAccepted(true);
            // The rows differ in what they show. A lock changes the title and blocks confirmation
            // at once. Unbinding the accounts leaves both as they were, so there the submission
            // itself must come to nothing.
            if (lock)
                fx.session.auth->lock();
            else
                fx.accounts->bindActor(std::nullopt, false, false, fx.session.client.sessionEpoch());
            title = open->title();
            confirmable = open->canConfirm();
            // Submitted whatever canConfirm() says, since the point is that no quote goes out even
            // then. The cancel that follows closes the form if the submission left it open.
            open->submit();
            open->cancel();
        });
        fx.session.service.clearRequests();
        state->purchase();
        // The form is also closed before it has opened, so isOpen() alone would end the wait too
        // early. The title set by the callback shows that it has been open.
        QTRY_VERIFY(!form->isOpen() && !title.isEmpty());
        QCOMPARE(title, lock ? QStringLiteral("Session modifiée") : QStringLiteral("Choisir mes billets"));
        QCOMPARE(confirmable, !lock);
        QTest::qWait(50);
        QVERIFY(fx.session.service.requestsTo("POST", "/v1/ticket-events/" + ops_eventId.toLatin1() + "/purchase/quote").isEmpty());
        QVERIFY(!state->review()->isOpen());
        QVERIFY(fx.desk.sent.isEmpty());
    }

    // A held order to consent to again: the PIN alone, no intent, then the
    // notice and a reload.
    void reconfirmation()
    {
        OpsFixture fx;
        QVERIFY(fx.started);
        const QByteArray path = "/v1/ticket-events/" + ops_eventId.toLatin1() + "/orders/" + ops_orderId.toLatin1() + "/reauthorize";
        fx.session.service.on("POST", path, FakeResponse::json(ops_envelope(QJsonObject{{"consent_required", false}})));
        auto state = fx.open(ops_sheetEvent());
        // `consent_required` makes the order ask for reconfirmation. The event is active, so the
        // same order offers no refund.
        QVERIFY(state->orders().first().toMap().value("reconfirm").toBool());
        QVERIFY(!state->orders().first().toMap().value("refundable").toBool());
        const int reads = fx.detailReads;
        state->reauthorize(ops_orderId);
        // Waits for the reload itself, as the guard could still be idle before the request has
        // started.
        QTRY_VERIFY(fx.detailReads == reads + 1 && !state->guard()->loading());
        QCOMPARE(fx.pinTitle, QStringLiteral("Reconfirmer ma commande"));
        // Only the PIN is sent; the order is named by the path.
        QCOMPARE(fx.session.service.requestsTo("POST", path).first().json(), (QJsonObject{{"transaction_pin", "9173"}}));
        QCOMPARE(state->guard()->noticeText(), TicketEventScreenState::reconfirmedText);
        QVERIFY(fx.intents->intents().empty());
        QVERIFY(!state->review()->isOpen());
    }

    // The buttons each party gets, by the event's state.
    void buttons_data()
    {
        QTest::addColumn<QJsonObject>("event");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("enabled");
        const QStringList all{"buy", "scan", "cancel", "payout"};
        QTest::newRow("buyer") << ops_sheetEvent() << QStringList{"buy"} << QStringList{"buy"};
        // A null `sales_open` counts as closed: the button stays visible but disabled.
        QTest::newRow("sales closed") << ops_sheetEvent({{"sales_open", QJsonValue()}}) << QStringList{"buy"} << QStringList{};
        QTest::newRow("owner before start") << ops_sheetEvent({{"is_owner", true}, {"can_scan", true}})
                                            << QStringList{"buy", "scan", "cancel"} << QStringList{"buy", "scan", "cancel"};
        // Once the event has started it can no longer be cancelled, and it cannot be paid out
        // before it ends, so the owner has neither button. Sales go on.
        QTest::newRow("started, not ended") << ops_sheetEvent({{"is_owner", true}, {"starts_at", ops_inDays(-1)}})
                                            << QStringList{"buy"} << QStringList{"buy"};
        QTest::newRow("ended, nothing payable")
            << ops_sheetEvent({{"is_owner", true}, {"starts_at", ops_inDays(-3)}, {"ends_at", ops_inDays(-2)}, {"payable_amount", "0.00"}})
            << QStringList{"buy", "payout"} << QStringList{"buy"};
        // No payable amount at all leaves the payout enabled, while the row above, with an
        // explicit 0.00, disables it.
        QTest::newRow("ended, payable unsaid")
            << ops_sheetEvent({{"is_owner", true}, {"starts_at", ops_inDays(-3)}, {"ends_at", ops_inDays(-2)}})
            << QStringList{"buy", "payout"} << QStringList{"buy", "payout"};
        // An amount that is present but cannot be read disables the payout, unlike one that is
        // missing.
        QTest::newRow("ended, unreadable payable")
            << ops_sheetEvent({{"is_owner", true}, {"starts_at", ops_inDays(-3)}, {"ends_at", ops_inDays(-2)}, {"payable_amount", "beaucoup"}})
            << QStringList{"buy", "payout"} << QStringList{"buy"};
        // An event with no known end is not taken as over, even three days after its start, so no
        // payout is offered.
        QTest::newRow("ends unsaid") << ops_sheetEvent({{"is_owner", true}, {"starts_at", ops_inDays(-3)}, {"ends_at", QJsonValue()}})
                                     << QStringList{"buy"} << QStringList{"buy"};
        // A cancelled event keeps its buy and scan buttons, both disabled, and offers the owner
        // neither a second cancellation nor a payout, although its end has passed.
        QTest::newRow("cancelled")
            << ops_sheetEvent({{"is_owner", true}, {"can_scan", true}, {"status", "cancelled"}, {"ends_at", ops_inDays(-2)}})
            << QStringList{"buy", "scan"} << QStringList{};
        QTest::newRow("paid") << ops_sheetEvent({{"is_owner", true}, {"status", "paid"}, {"starts_at", ops_inDays(-3)}, {"ends_at", ops_inDays(-2)}})
                              << QStringList{"buy"} << QStringList{};
    }

    void buttons()
    {
        QFETCH(QJsonObject, event);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, enabled);
        OpsFixture fx;
        QVERIFY(fx.started);
        auto state = fx.open(event);
        const QVariantMap actions = state->actions();
        for (const QString &name : {QStringLiteral("buy"), QStringLiteral("scan"), QStringLiteral("cancel"), QStringLiteral("payout")}) {
            QVERIFY2(actions.value(name).toBool() == shown.contains(name), qPrintable(name));
            // The map names its enabling flags unevenly: "allowed" for cancel, but "buyEnabled",
            // "scanEnabled" and "payoutEnabled" for the rest. They are checked only for buttons
            // that are shown.
            const QString flag = name == u"cancel" ? QStringLiteral("allowed") : name + QStringLiteral("Enabled");
            if (shown.contains(name))
                QVERIFY2(actions.value(flag).toBool() == enabled.contains(name), qPrintable(flag));
        }
    }

    // The private QR shows only a usable ticket of an event not over, for
    // the user it was opened for.
    void privateTicket_data()
    {
        QTest::addColumn<QJsonObject>("ticket");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("statusLine");
        // In upper case, while the QR expected below carries the token in lower case.
        const QJsonObject base{{"ticket_id", "t1"}, {"status", "valid"}, {"ticket_token", ops_ticketToken.toUpper()},
                               {"event_title", "Concert"}, {"starts_at", ops_inDays(1)}, {"ends_at", ops_inDays(2)}};
        QJsonObject ended = base;
        ended.insert("ends_at", ops_inDays(-1));
        QJsonObject used = base;
        used.insert("status", "used");
        QJsonObject none = base;
        none.remove("ticket_token");
        QJsonObject open = base;
        // Without an end the ticket is not held to be over and its QR is shown. This differs from
        // the payout, which a missing end prevents.
        open.remove("ends_at");
        QTest::newRow("valid from its token") << base << true << "Billet disponible";
        QTest::newRow("ended") << ended << false << "Contrôle terminé";
        QTest::newRow("used") << used << false << "Entrée déjà validée";
        // The status line and the QR are independent: a valid ticket without a token still reads
        // as available but has nothing to show.
        QTest::newRow("no code") << none << false << "Billet disponible";
        QTest::newRow("no end") << open << true << "Billet disponible";
    }

    void privateTicket()
    {
        QFETCH(QJsonObject, ticket);
        QFETCH(bool, shown);
        QFETCH(QString, statusLine);
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        TicketPrivateState dialog;
        dialog.setAuth(fx.auth.get());
        // The dialog is told for whom it opens, user and type, which is what lets it notice that
        // the session has changed.
        dialog.show({QStringLiteral("user-1"), fx.auth->userType()}, OrderedJson::fromQJson(ticket));
        QCOMPARE(dialog.shownQr().isEmpty(), !shown);
        if (shown)
            QCOMPARE(dialog.shownQr(), QStringLiteral("ZORVANE:TICKET:V1:") + ops_ticketToken);
        QCOMPARE(dialog.lines().last(), statusLine);
        // Locked while the dialog is still open: the QR must disappear at once and not only when
        // the dialog is opened again.
        fx.auth->lock();
        QCOMPARE(dialog.title(), QStringLiteral("Session modifiée"));
        QVERIFY(dialog.shownQr().isEmpty());
    }

    // The boarding code must name this event and ticket, and goes at its
    // expiry while the dialog stays open.
    void boardingCode()
    {
        OpsFixture fx;
        QVERIFY(fx.started);
        // The dialog's clock reads this variable by reference, so the test moves time by assigning
        // to it, without waiting.
        QDateTime now = QDateTime::currentDateTimeUtc();
        const QString expires = now.addSecs(90).toString(Qt::ISODate);
        // Read when the request arrives, so changing it between two calls makes the service answer
        // for another ticket.
        QString answeredTicket = QStringLiteral("t1");
        fx.session.service.on("POST", "/v1/transport/" + ops_eventId.toLatin1() + "/tickets/t1/boarding-code",
                              [&](const RecordedRequest &) {
                                  return FakeResponse::json(ops_envelope(QJsonObject{
                                      {"qr_payload", "ZORVANE:TRANSPORT:V1:" + QString(64, u'b')},
                                      {"expires_at", expires}, {"event_id", ops_eventId}, {"ticket_id", answeredTicket}}));
                              });
        // The trip started yesterday but ends in 31 days, so boarding is still possible. The last
        // argument picks the transport route and the boarding dialog.
        auto state = fx.open(ops_sheetEvent({{"transport_mode", "single"}, {"starts_at", ops_inDays(-1)}}), true);
        QVERIFY(state->hasEvent());
        QCOMPARE(state->orders().first().toMap().value("tickets").toStringList(),
                 (QStringList{"QR d’embarquement · Disponible", "QR d’embarquement · Utilisé"}));
        TicketBoardingState *boarding = state->boarding();
        // Set before the ticket is opened, so that everything the dialog decides uses the same
        // clock.
        boarding->setClock([&now] { return now; });
        state->showTicket(ops_orderId, 0);
        QVERIFY(boarding->isOpen());
        QVERIFY(boarding->usable());
        QCOMPARE(boarding->actionText(), QStringLiteral("Afficher le QR"));
        // The code and its expiry are good and only the ticket differs, so the refusal can only
        // come from that comparison.
        answeredTicket = QStringLiteral("t2");
        boarding->generate();
        QTRY_VERIFY(!boarding->generating());
        QCOMPARE(boarding->failure(), TicketBoardingState::invalidCodeText);
        QVERIFY(boarding->shownQr().isEmpty());
        // The same open dialog must recover from the refusal when the next answer names the right
        // ticket.
        answeredTicket = QStringLiteral("t1");
        boarding->generate();
        QTRY_VERIFY(!boarding->generating());
        QCOMPARE(boarding->shownQr(), "ZORVANE:TRANSPORT:V1:" + QString(64, u'b'));
        QCOMPARE(boarding->actionText(), QStringLiteral("Afficher un nouveau QR"));
        // One second past the 90 the code was given. It must be gone at the next read, with the
        // dialog open and no new request.
        now = now.addSecs(91);
        QVERIFY(boarding->shownQr().isEmpty());
        boarding->close();

        // A used title offers no button.
        state->showTicket(ops_orderId, 1);
        QVERIFY(!boarding->usable());
        QCOMPARE(boarding->note(), QStringLiteral("Ce titre a déjà été utilisé."));
        QVERIFY(boarding->actionText().isEmpty());
    }

    // The event's public page, copied or sent through WhatsApp; when the
    // link cannot be opened the user is told to copy it, and nothing else
    // lands on the clipboard.
    void share_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::newRow("opened") << true;
        QTest::newRow("no opener") << false;
    }

    void share()
    {
        QFETCH(bool, opens);
        RecordingUrlLauncher launcher;
        // The launcher records the address in both rows; the flag only decides whether the opening
        // is reported as successful.
        launcher.opens = opens;
        TicketShareState share;
        share.setLauncher(&launcher);
        share.setTitle(QStringLiteral("Concert de la Gombe"));
        share.setToken(ops_ticketToken);
        const QString page = "https://zorvane.cd/api/v1/public/ticket-events/" + ops_ticketToken + "/page";
        QCOMPARE(share.pageUrl(), page);
        // A marker text: finding it unchanged after sendWhatsApp() shows that the link was not
        // quietly copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
        share.sendWhatsApp();
        QCOMPARE(launcher.opened.size(), 1);
        // QUrlQuery does not turn a plus sign into a space, so that is done here before comparing.
        // The text would otherwise differ if its spaces were written as plus signs.
        QCOMPARE(QUrlQuery(launcher.opened.first()).queryItemValue("text", QUrl::FullyDecoded).replace(u'+', u' '),
                 QStringLiteral("Billetterie Zorvane « Concert de la Gombe » : ") + page);
        QCOMPARE(share.noticeText(), opens ? QString() : TicketShareState::copyInsteadText);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("avant"));
        share.copyLink();
        QCOMPARE(QGuiApplication::clipboard()->text(), page);
        QCOMPARE(share.noticeText(), QStringLiteral("Lien copié."));
        share.close();
        QVERIFY(share.noticeText().isEmpty());
        // A bad token shares nothing.
        share.setToken(ops_ticketToken.left(63));
        QVERIFY(share.pageUrl().isEmpty());
        share.sendWhatsApp();
        QCOMPARE(launcher.opened.size(), 1);
    }

    // The sheet with each dialog open, offscreen in light and dark.
    void dialogs_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void dialogs()
    {
        QFETCH(bool, dark);
        OpsFixture fx;
        QVERIFY(fx.started);
        // open() is not used here because the page creates its own state, so the event's route
        // must be registered by hand. The orders, staff and payouts come from the fixture.
        fx.session.service.on("GET", "/v1/ticket-events/" + ops_eventId.toLatin1(),
                              FakeResponse::json(ops_envelope(ops_sheetEvent({{"is_owner", true}, {"can_scan", true},
                                                                      {"paid_amount", "0.00"}, {"payable_amount", "0.00"},
                                                                      {"protected_amount", "30.00"}}))));
        // The app shares the fixture's client and signed-in session. Both must be in place before
        // the page is loaded, which looks them up when it is created.
        WalletApp app(nullptr, &fx.session.client);
        app.provide(HolderSlot::auth, [&fx](WalletApp &) -> QObject * { return fx.session.auth.get(); });
        QmlHarness harness;
        // Set on this harness's engine before loading, so the page is drawn in the right theme
        // from the start.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Ticketing/TicketEventScreen.qml")),
                                        {{QStringLiteral("eventId"), ops_eventId}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // This state has no scripted PIN or review, unlike that of open(), so each dialog below
        // really opens and has to be closed by the test.
        auto *state = page->property("screenState").value<TicketEventScreenState *>();
        QVERIFY(state);
        TicketingMoney money;
        money.accounts = fx.accounts.get();
        money.intents = fx.intents.get();
        state->setMoney(money);
        QTRY_VERIFY(!state->guard()->loading());
        QVERIFY2(state->hasEvent(), qPrintable(state->guard()->errorValue()));
        const QString theme = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QVERIFY(harness.render(440, 1600));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("ticket-sheet-owner") + theme).isEmpty());

        // Each dialog shown once its opening is over and the last one gone.
        const auto shown = [page](const char *name) {
            // A name not found yields false instead of a null access. `opened` turns true only
            // when the opening transition is over, so a screenshot never catches a half-faded
            // dialog.
            QObject *dialog = page->findChild<QObject *>(QString::fromLatin1(name));
            return dialog && QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, zorvane::testing::waitBudget(5000));
        };
        const auto gone = [page](const char *name) {
            // `visible` is used here because a popup stays visible during its closing transition,
            // after `opened` has already turned false.
            QObject *dialog = page->findChild<QObject *>(QString::fromLatin1(name));
            return dialog && QTest::qWaitFor([dialog] { return !dialog->property("visible").toBool(); }, zorvane::testing::waitBudget(5000));
        };
        state->purchase();
        // The state is awaited first and the dialog after it: the QML side opens in answer to the
        // state.
        QTRY_VERIFY(state->purchaseForm()->isOpen());
        QVERIFY(shown("ticket-purchase-dialog"));
        QVERIFY(harness.render(520, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("ticket-purchase") + theme).isEmpty());
        state->purchaseForm()->cancel();
        QVERIFY(gone("ticket-purchase-dialog"));

        state->showTicket(ops_orderId, 0);
        QVERIFY(state->privateTicket()->isOpen());
        QVERIFY(shown("ticket-private-dialog"));
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("ticket-private") + theme).isEmpty());
        state->privateTicket()->close();
        QVERIFY(gone("ticket-private-dialog"));

        // This dialog is not reached through the screen's state, so it is found by name, given its
        // title and token as properties, and opened by calling its own method.
        QObject *sharing = page->findChild<QObject *>(QStringLiteral("ticket-share-dialog"));
        QVERIFY(sharing);
        sharing->setProperty("eventTitle", QStringLiteral("Concert de la Gombe"));
        sharing->setProperty("token", ops_ticketToken);
        QMetaObject::invokeMethod(sharing, "open");
        QVERIFY(shown("ticket-share-dialog"));
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("ticket-share") + theme).isEmpty());
        QMetaObject::invokeMethod(sharing, "close");
        QVERIFY(gone("ticket-share-dialog"));

        // Allowed because the event starts in 30 days. The operation then waits in the review and
        // is never confirmed, so nothing is sent.
        state->cancelEvent();
        QTRY_VERIFY(state->review()->isOpen());
        QVERIFY(shown("ticket-review-dialog"));
        QVERIFY(harness.render(520, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("ticket-review") + theme).isEmpty());
        state->review()->cancel();
        // Cancelling the review lets the waiting operation run to its end, which must happen
        // before the page and the fixture are destroyed.
        QTRY_VERIFY(!state->guard()->busy());
        // Checked last, so that warnings from the page and from each dialog opened above are all
        // counted.
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// The class is declared with Q_OBJECT in a .cpp, so the generated .moc has to be included after
// it; the build would otherwise miss its meta-object.
QTEST_MAIN(TestTicketEventOperations)
#include "tst_ticket_event_operations.moc"
