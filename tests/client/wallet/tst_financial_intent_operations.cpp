// Financial intents against the fake wallet service over real HTTP: the
// route of every kind, what is sent, retries, lost answers, status and
// cancellation, receipts and descriptions.

#include "client/core/http_client.h"
#include "client/wallet/financial_intent_operations.h"
#include "support/http_client_test_access.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonDocument>
#include <QTest>

#include <memory>

namespace {

// Two distinct UUID-shaped ids. Where a path holds both, or the body and the presentation
// disagree, they show which id was taken from where.
const QString U = QStringLiteral("11111111-2222-4333-8444-555555555555");
const QString V = QStringLiteral("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
// 48 hexadecimal characters, fixed so that request bodies and status paths can be compared with a
// known key. None of them needs encoding, so a test can append the key to a path as it is.
const QString intentKey = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef");

// Concrete class through which the tests call the operations. WalletServiceBase is not a direct
// base here, yet the constructor names it, which C++ allows for a virtual base: the most derived
// class constructs it, so the client has to be passed in at this level.
class Operations : public FinancialIntentOperations
{
public:
    explicit Operations(HttpClient &http) : WalletServiceBase(http, false, HttpClientTestAccess::part()) {}
};

// Builds a token from header, payload and a constant third segment. init() stores it under the
// same user id that intentOf() puts in its scope.
QString jwt(const QString &userId)
{
    // URL-safe base64 without `=` padding, the form JWT segments take.
    const auto encode = [](const QByteArray &data) {
        return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    // The two-argument arg() fills both places in one pass, so a `%2` inside the user id would not
    // be replaced by the second value.
    const QByteArray payload = QStringLiteral(R"({"user_id":"%1","jti":"%2","exp":4102444800})")
                                   .arg(userId, QString(32, QLatin1Char('a')))
                                   .toUtf8();
    return encode(R"({"alg":"HS256","typ":"JWT"})") + u'.' + encode(payload) + u'.' + encode("signature");
}

// Empty text stands for an empty object, which is what an intent gets when a test gives no
// presentation. Other text must be valid JSON, as the parse result is used directly.
OrderedJson json(const QByteArray &text)
{
    return text.isEmpty() ? OrderedJson::object() : *OrderedJson::parse(text);
}

// An intent whose scope fits the session made by init(): user u-1 and account acc-1. With the
// defaults a test states just what it is about. `presentation` is a second source of ids beside
// `body`, and for several kinds the route is built from it.
FinancialIntent intentOf(FinancialIntentKind kind, const QByteArray &body, const QByteArray &presentation = {},
                         std::optional<QString> account = QStringLiteral("acc-1"), QString key = intentKey)
{
    // Read once, so both timestamps of the intent are equal.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return FinancialIntent(FinancialIntentScope(QStringLiteral("u-1"), QStringLiteral("business_owner"), account, 1),
                           kind, key, json(body), json(presentation), now, now);
}

// Fills the `$U` and `$V` markers of a table text. The parameter is a copy that replace() edits in
// place; text without markers comes back unchanged.
QByteArray sub(QByteArray text)
{
    return text.replace("$U", U.toUtf8()).replace("$V", V.toUtf8());
}

// One kind's request: its body and presentation, the method and path it
// goes to and what is sent (empty: the whole body).
struct RouteRow {
    const char *name;
    FinancialIntentKind kind;
    QByteArray body;
    QByteArray presentation;
    QByteArray method;
    // As it appears on the wire, percent-encoding included.
    QByteArray path;
    // Leaves out the idempotency key and the PIN, which routesEveryKind() adds to the expected
    // body itself.
    QByteArray sent;
};

// Shared by routesEveryKind(), which sends each row, and everyKindHasARoute(), which looks for
// kinds without one. A new kind needs at least one row here. A kind has several rows when its body
// decides the route, as with transfer or standingOrder.
QList<RouteRow> routeRows()
{
    using K = FinancialIntentKind;
    QList<RouteRow> rows;
    // Takes the path before the method, unlike RouteRow, which lets most rows leave out `sent` and
    // `method`; the method is then POST.
    const auto row = [&rows](const char *name, K kind, QByteArray body, QByteArray presentation, QByteArray path,
                             QByteArray sent = {}, QByteArray method = "POST") {
        rows.append(RouteRow{name, kind, sub(body), sub(presentation), method, sub(path), sub(sent)});
    };
    row("transfer", K::transfer, R"({"amount":"10.5000","to":"x"})", {}, "/wallet/transfer");
    // With `quote_id` and `source_account_id` in the body, a transfer goes to the money-account
    // route; the row above has neither and stays on /wallet/transfer.
    row("transfer money account", K::transfer, R"({"amount":"10.5000","quote_id":"q","source_account_id":"acc-1"})", {}, "/v1/money/transfer/confirm");
    row("agency transfer", K::agencyTransfer, R"({"amount":"5"})", {}, "/v1/agency/transfer");
    // The same two fields do not move a payment: it keeps /wallet/debit.
    row("payment with source", K::payment, R"({"amount":"1","quote_id":"q","source_account_id":"acc-1"})", {}, "/wallet/debit");
    row("account migration", K::accountMigration, R"({"a":1})", {}, "/wallet/account-migration");
    row("tontine contribution", K::tontineContribution, R"({"tontine_id":"t"})", {}, "/v1/tontines/pay-contribution");
    row("tontine repayment", K::tontineRepayment, R"({"tontine_id":"t"})", {}, "/v1/tontines/repay-request");
    row("bill payment", K::billPayment, R"({"bill":"b"})", {}, "/v1/services/bills/pay");
    row("vote payment", K::votePayment, R"({"vote":"v"})", {}, "/v1/votes/cast");
    row("withdrawal", K::withdrawal, R"({"amount":"3"})", {}, "/v1/withdrawals/tickets");
    // Shares its path with the plain withdrawal, so the path alone does not tell the two kinds
    // apart.
    row("withdrawal beneficiary", K::withdrawalBeneficiary, R"({"amount":"3"})", {}, "/v1/withdrawals/tickets");
    row("exchange", K::exchange, R"({"amount":"3"})", {}, "/wallet/exchange");
    row("exchange money account", K::exchange, R"({"quote_id":"q","source_account_id":"acc-1"})", {}, "/v1/money/exchange/confirm");
    // The goal id may be a JSON number, as here, or a string of digits. The two rows below use
    // strings, the first of them from the presentation.
    row("savings contribute", K::savingsContribute, R"({"goal_id":7})", {}, "/v1/savings/goals/7/contribute");
    row("savings withdraw", K::savingsWithdraw, R"({"x":1})", R"({"goal_id":"12"})", "/v1/savings/goals/12/withdraw");
    row("savings dealer pay", K::savingsDealerPay, R"({"goal_id":"9"})", {}, "/v1/savings/goals/9/dealer-payment/confirm");
    row("cagnotte contribute", K::cagnotteContribute, R"({"campaign_id":"$U"})", {}, "/v1/cagnottes/$U/contribute");
    // Two ids in one path: $U must fill the campaign place and $V the contribution place, so
    // swapping them fails the row.
    row("cagnotte refund", K::cagnotteRefund, R"({"campaign_id":"$U","contribution_id":"$V"})", {}, "/v1/cagnottes/$U/contributions/$V/refund");
    row("cagnotte payout", K::cagnottePayout, R"({"x":1})", R"({"campaign_id":"$U"})", "/v1/cagnottes/$U/payout/confirm");
    row("cagnotte close", K::cagnotteClose, R"({"campaign_id":"$U"})", {}, "/v1/cagnottes/$U/close");
    row("cagnotte cancel", K::cagnotteCancel, R"({"campaign_id":"$U"})", {}, "/v1/cagnottes/$U/cancel");
    row("ticket purchase", K::ticketPurchase, R"({"event_id":"$U","quantity":2})", {}, "/v1/ticket-events/$U/purchase/confirm");
    row("ticket refund", K::ticketRefund, R"({"event_id":"$U","order_id":"$V"})", {}, "/v1/ticket-events/$U/orders/$V/refund");
    row("ticket payout", K::ticketPayout, R"({"event_id":"$U"})", {}, "/v1/ticket-events/$U/payout/confirm");
    row("ticket cancel", K::ticketCancel, R"({"event_id":"$U"})", {}, "/v1/ticket-events/$U/cancel");
    row("ticket checkin", K::ticketCheckin, R"({"event_id":"$U"})", {}, "/v1/ticket-events/$U/scan/confirm");
    row("weekend pass purchase", K::weekendPassPurchase, R"({"p":1})", {}, "/v1/weekend-passes/purchase/confirm");
    row("weekend pass redeem", K::weekendPassRedeem, R"({"p":1})", {}, "/v1/weekend-passes/redeem/confirm");
    row("weekend pass refund", K::weekendPassRefund, R"({"p":1})", {}, "/v1/weekend-passes/refund/confirm");
    row("gift purchase", K::giftPurchase, R"({"amount":"2"})", {}, "/v1/gift-cards/purchase/confirm");
    row("targeted voucher", K::targetedVoucherIssue, R"({"amount":"2"})", {}, "/v1/targeted-vouchers/issue");
    row("gift request", K::giftRequest, R"({"amount":"2"})", {}, "/v1/gift-card-requests/confirm");
    // The path is put together from both sources: the gift id comes from the presentation and the
    // request id from the body.
    row("gift redeem", K::giftRedeem, R"({"request_id":"$V"})", R"({"gift_id":"$U"})", "/v1/gift-cards/$U/requests/$V/confirm");
    row("gift return", K::giftReturn, R"({"x":1})", R"({"gift_id":"$U"})", "/v1/gift-cards/$U/return/confirm");
    row("gift request cancel", K::giftRequestCancel, R"({"request_id":"$U"})", {}, "/v1/gift-card-requests/$U/cancel");
    row("shared expense create", K::sharedExpenseCreate, R"({"title":"t"})", {}, "/v1/shared-expenses");
    row("shared expense pay", K::sharedExpensePay, R"({"expense_id":"$U","participant_id":"$V"})", {}, "/v1/shared-expenses/$U/participants/$V/payment/confirm");
    row("shared expense decline", K::sharedExpenseDecline, R"({"expense_id":"$U"})", R"({"participant_id":"$V"})", "/v1/shared-expenses/$U/participants/$V/decline");
    row("shared expense close", K::sharedExpenseClose, R"({"expense_id":"$U"})", {}, "/v1/shared-expenses/$U/close");
    row("family create", K::familyCreate, R"({"name":"n"})", {}, "/v1/families");
    row("family action", K::familyAction, R"({"family_id":"$U"})", {}, "/v1/families/$U/actions");
    row("family request", K::familyRequest, R"({"family_id":"$U"})", {}, "/v1/families/$U/requests");
    // The request id is read from the presentation. refusesBeforeSending() has the counterpart,
    // where it stands in the body and the intent is refused.
    row("family disbursement", K::familyDisbursement, R"({"family_id":"$U"})", R"({"request_id":"$V"})", "/v1/families/$U/requests/$V/payment/confirm");
    row("debt fund", K::debtFund, R"({"amount":"1"})", R"({"debt_id":"$U"})", "/v1/debts/$U/fund/confirm");
    // Both sources name a debt and the presentation wins: the path carries $U, while the body
    // still goes out with $V.
    row("debt repay from presentation", K::debtRepay, R"({"debt_id":"$V"})", R"({"debt_id":"$U"})", "/v1/debts/$U/repay/confirm");
    // `rental_id` and `period` move into the path and `installment_id` is dropped.
    // `source_account_id` is sent as null when the body has none, rather than being left out.
    row("rent payment", K::rentPayment, R"({"installment_id":"i","period":"2025-12","quote_id":"q","rental_id":"$U"})", {},
        "/v1/rentals/$U/installments/2025-12/payment/confirm", R"({"quote_id":"q","source_account_id":null})");
    // The stage becomes a path segment, and the reservation id leaves the body for the path as
    // well; the remaining three fields are sent.
    row("reservation payment", K::reservationPayment,
        R"({"payment_stage":"deposit","quote_id":"q","reservation_id":"$U","source_account_id":"acc-1","terms_accepted":true})", {},
        "/v1/reservations/$U/payments/deposit/confirm", R"({"quote_id":"q","source_account_id":"acc-1","terms_accepted":true})");
    // Without `order_id` this creates an order. `amount` is not sent: of this body just the quote
    // goes out.
    row("standing order new", K::standingOrder, R"({"amount":"4","quote_id":"q"})", {}, "/v1/standing-orders", R"({"quote_id":"q"})");
    // An `order_id` turns the request into a PUT on that order. The slash in `12/34` becomes %2F,
    // which keeps the id in one segment.
    row("standing order change", K::standingOrder, R"({"order_id":"12/34","quote_id":"q"})", {}, "/v1/standing-orders/12%2F34",
        R"({"quote_id":"q"})", "PUT");
    row("mm submit", K::mmManualSubmit, R"({"amount":"1"})", {}, "/v1/mobile-money/requests");
    row("mm cancel", K::mmManualCancel, R"({"request_id":"$U"})", {}, "/v1/mobile-money/requests/$U/cancel");
    row("mm reauthorize", K::mmManualReauthorize, R"({"x":1})", R"({"request_id":"$U"})", "/v1/mobile-money/requests/$U/reauthorize");
    // `action` selects the route: configure_channel puts the id under channels/, while approve in
    // the next row becomes the last segment after the id. The field also stays in the body that is
    // sent.
    row("mm admin configure", K::mmManualAdminAction, R"({"action":"configure_channel","request_id":"$U"})", {}, "/v1/admin/mobile-money/channels/$U");
    row("mm admin approve", K::mmManualAdminAction, R"({"action":"approve","request_id":"$U"})", {}, "/v1/admin/mobile-money/$U/approve");
    row("airtime purchase", K::airtimePurchase, R"({"amount":"1"})", {}, "/v1/services/airtime/purchase/confirm");
    row("airtime action", K::airtimeAction, R"({"order_id":"$U"})", {}, "/v1/services/airtime/orders/$U/actions");
    // The action also decides which id is read: save_offer uses `offer_id`, the two cabine actions
    // below use `cabine_id`. Those two differ in their last segment, ownership or actions.
    row("airtime catalog offer", K::airtimeCatalogAction, R"({"action":"save_offer","offer_id":"$U"})", {}, "/v1/admin/airtime/catalog/$U/actions");
    row("airtime catalog ownership", K::airtimeCatalogAction, R"({"action":"classify_ownership","cabine_id":"$U"})", {}, "/v1/admin/airtime/cabines/$U/ownership");
    row("airtime catalog authorize", K::airtimeCatalogAction, R"({"action":"authorize_cabine","cabine_id":"$U"})", {}, "/v1/admin/airtime/cabines/$U/actions");
    row("airtime cabine", K::airtimeCabineAction, R"({"cabine_id":"$U"})", {}, "/v1/cabine/airtime/$U/actions");
    row("airtime listing policy", K::airtimeListingPolicy, R"({"p":1})", {}, "/v1/admin/airtime/listing-policy/actions");
    row("airtime listing pay", K::airtimeListingPay, R"({"x":1})", R"({"cabine_id":"$U"})", "/v1/cabine/airtime/$U/listing/confirm");
    return rows;
}

// Runs the task and returns the WalletException it raised, or nullopt when it succeeded.
// Exceptions of unrelated types pass through. The result is a copy typed WalletException, so a
// more derived type is lost; tests that must recognise FinancialIntentUncertainException catch it
// themselves.
template <typename T>
std::optional<WalletException> failureOf(QCoro::Task<T> task)
{
    try {
        // A QCoro task cannot be copied, so it is moved on to runTask().
        runTask(std::move(task));
    } catch (const WalletException &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

// Lets the kind be used as a QTest column. The macro specialises a Qt template, so it stands at
// global scope, after the anonymous namespace and before the first addColumn() with this type.
Q_DECLARE_METATYPE(FinancialIntentKind)

class TestFinancialIntentOperations : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeWalletService> service;
    // Declared after the service and before `ops`, which is built on this client, so implicit
    // destruction would follow the same order as cleanup().
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<Operations> ops;

private Q_SLOTS:
    // QTest runs this before each test function and each data row, so request counts start at zero
    // and no registered answer carries over.
    void init()
    {
        service = std::make_unique<FakeWalletService>();
        QVERIFY(service->start());
        // General success for routes without an answer of their own; tests that need something
        // else register it with on() or replace the default.
        service->setFallback([](const RecordedRequest &) {
            return FakeResponse::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("reference"), QStringLiteral("R-1")}});
        });
        http = std::make_unique<HttpClient>();
        http->init(service->baseUrl());
        runTask(http->saveToken(jwt(QStringLiteral("u-1")), QStringLiteral("u-1")));
        // The token's user and this account are the ones intentOf() writes into the scope. A
        // different account makes cancelFinancialIntent() refuse, as
        // statusAndCancelNameTheResource() shows.
        http->bindBusinessAccount(QStringLiteral("acc-1"), 1);
        ops = std::make_unique<Operations>(*http);
    }
    void cleanup()
    {
        // Reverse of the construction order: `ops` was built on `*http`, so it has to go before
        // the client.
        ops.reset();
        http.reset();
        service.reset();
    }

    void routesEveryKind_data()
    {
        QTest::addColumn<FinancialIntentKind>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("presentation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("sent"); // empty: the whole body
        for (const RouteRow &r : routeRows())
            QTest::newRow(r.name) << r.kind << r.body << r.presentation << r.method << r.path << r.sent;
    }
    // Sends the row's intent over HTTP and checks the request as the service recorded it, then the
    // client's own addition to the answer.
    void routesEveryKind()
    {
        QFETCH(FinancialIntentKind, kind);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, presentation);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, sent);

        const FinancialIntent intent = intentOf(kind, body, presentation);
        // The PIN is text: as a number it would lose its leading zero.
        const OrderedJson result = runTask(ops->submitFinancialIntent(intent, QStringLiteral("0421")));
        QCOMPARE(service->requests().size(), 1);
        const RecordedRequest request = *service->last();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, path);
        // These three headers repeat the scope that intentOf() built, tying the request to the
        // user, role and account of the intent.
        QCOMPARE(request.header("x-zorvane-intent-actor"), QByteArray("u-1"));
        QCOMPARE(request.header("x-zorvane-intent-role"), QByteArray("business_owner"));
        QCOMPARE(request.header("x-zorvane-account"), QByteArray("acc-1"));
        // The key travels in the body on this route, not as a header; the expected object below
        // includes it.
        QVERIFY(!request.hasHeader("idempotency-key"));

        // Starts from `sent` when the row gives one, otherwise from the intent's own body, then
        // adds the key and the PIN. For the rent row that makes four fields: quote_id,
        // source_account_id, idempotency_key and transaction_pin.
        QJsonObject expected = QJsonDocument::fromJson(sent.isEmpty() ? intent.body().serialize() : sent).object();
        expected.insert(QStringLiteral("idempotency_key"), intentKey);
        // Agency transfer is the exception that names its PIN field `pin`.
        const QString pinKey = kind == FinancialIntentKind::agencyTransfer ? QStringLiteral("pin") : QStringLiteral("transaction_pin");
        expected.insert(pinKey, QStringLiteral("0421"));
        // Equality of whole objects also catches a field that should have stayed out, such as
        // `amount` for a new standing order. The order of the keys plays no part in it.
        QCOMPARE(request.json(), expected);
        // The service's answer does not contain this field: the client adds the HTTP status to
        // what it hands back.
        QCOMPARE(result.value(u"_client_intent_http_status"), OrderedJson::integer(200));
    }

    // Every kind has its row in the table above, and each row's body gives
    // that row's path: no kind is left without a checked route.
    void everyKindHasARoute()
    {
        const QList<RouteRow> rows = routeRows();
        // Goes by the list of kinds, not by the rows, so a kind absent from the table is noticed.
        for (FinancialIntentKind kind : allFinancialIntentKinds()) {
            const QByteArray name = financialIntentKindWire(kind).toUtf8();
            int found = 0;
            for (const RouteRow &r : rows) {
                if (r.kind != kind)
                    continue;
                ++found;
                const FinancialIntent intent = intentOf(kind, r.body, r.presentation);
                QString path;
                try {
                    // The path is worked out by a static call, without a client or a request, so a
                    // failure here concerns the route alone and is reported with the row's name.
                    path = FinancialIntentOperations::financialIntentRoute(intent);
                } catch (const std::exception &error) {
                    QFAIL((QByteArray(r.name) + ": " + error.what()).constData());
                }
                QCOMPARE(path.toUtf8(), r.path);
                // Submission also needs a field name for the PIN, so an empty one counts as a gap
                // in the kind's support.
                QVERIFY2(!FinancialIntentOperations::financialIntentPinKey(kind).isEmpty(), name.constData());
            }
            QVERIFY2(found > 0, ("no route row for the kind " + name).constData());

            // An empty body gives a path or a French refusal (a missing id,
            // a missing action), never a logic error.
            try {
                const QString path = FinancialIntentOperations::financialIntentRoute(intentOf(kind, "{}"));
                // A lone `/` does not count as a route.
                QVERIFY2(path.startsWith(u'/') && path.size() > 1, name.constData());
            } catch (const WalletException &refusal) {
                QVERIFY2(!refusal.message().trimmed().isEmpty(), name.constData());
            } catch (const std::logic_error &) {
                QFAIL(("no route for the kind " + name).constData());
            }
        }
    }

    // Pairs each intent with the French message it must yield. Apart from the short PIN, the rows
    // use a valid one, so the refusal comes from the reference, the terms or the action.
    void refusesBeforeSending_data()
    {
        using K = FinancialIntentKind;
        QTest::addColumn<FinancialIntentKind>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("presentation");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("message");
        const QString tirelire = QStringLiteral("Référence de tirelire invalide.");
        QTest::newRow("short pin") << K::transfer << QByteArray("{}") << QByteArray() << QStringLiteral("042") << QStringLiteral("Un PIN de quatre chiffres est requis.");
        // Zero is refused as a goal id, while 7 is accepted in the route table.
        QTest::newRow("goal 0") << K::savingsContribute << QByteArray(R"({"goal_id":0})") << QByteArray() << QStringLiteral("0421") << tirelire;
        // Leading zeros are refused rather than read as 7, which leaves one spelling per goal.
        QTest::newRow("goal 007") << K::savingsContribute << QByteArray(R"({"goal_id":"007"})") << QByteArray() << QStringLiteral("0421") << tirelire;
        // 20 digits, above the signed 64-bit maximum of 9223372036854775807, which has 19.
        QTest::newRow("goal 20 digits") << K::savingsContribute << QByteArray(R"({"goal_id":"12345678901234567890"})") << QByteArray() << QStringLiteral("0421") << tirelire;
        // Each malformed id is refused in the words of its own subsystem.
        QTest::newRow("household request in body only") << K::familyDisbursement << sub(R"({"family_id":"$U","request_id":"$V"})") << QByteArray() << QStringLiteral("0421") << QStringLiteral("Référence de foyer invalide.");
        // `f-1` is not in UUID form, unlike the $U that the route rows use for the same field.
        QTest::newRow("household id malformed") << K::familyRequest << QByteArray(R"({"family_id":"f-1"})") << QByteArray() << QStringLiteral("0421") << QStringLiteral("Référence de foyer invalide.");
        QTest::newRow("expense id malformed") << K::sharedExpenseClose << QByteArray(R"({"expense_id":"e-1"})") << QByteArray() << QStringLiteral("0421") << QStringLiteral("Référence de dépense invalide.");
        QTest::newRow("expense participant malformed") << K::sharedExpenseDecline << sub(R"({"expense_id":"$U","participant_id":"p/1"})") << QByteArray() << QStringLiteral("0421") << QStringLiteral("Référence de dépense invalide.");
        // The malformed id is in the presentation, the source that debtRepay prefers over the
        // body.
        QTest::newRow("debt id malformed") << K::debtRepay << QByteArray(R"({"quote_id":"q"})") << QByteArray(R"({"debt_id":"d-1"})") << QStringLiteral("0421") << QStringLiteral("Référence de dette invalide.");
        QTest::newRow("pot id malformed") << K::cagnotteClose << QByteArray(R"({"campaign_id":"c-1"})") << QByteArray() << QStringLiteral("0421") << QStringLiteral("Référence de cagnotte invalide.");
        // There is no month 13; the route row with 2025-12 shows the upper end being accepted.
        QTest::newRow("rent period 13") << K::rentPayment << sub(R"({"period":"2025-13","rental_id":"$U"})") << QByteArray() << QStringLiteral("0421") << QStringLiteral("Référence de loyer invalide.");
        // The reservation id is well formed here. It is the refused terms that stop the payment,
        // under the same message as a bad reference.
        QTest::newRow("terms refused") << K::reservationPayment << sub(R"({"payment_stage":"deposit","reservation_id":"$U","terms_accepted":false})") << QByteArray() << QStringLiteral("0421") << QStringLiteral("Référence de réservation invalide.");
        // A valid id with an action that has no route. Since approve becomes a path segment, an
        // unchecked word here could become one too.
        QTest::newRow("mm delete") << K::mmManualAdminAction << sub(R"({"action":"delete","request_id":"$U"})") << QByteArray() << QStringLiteral("0421") << QStringLiteral("Action Mobile Money invalide.");
        QTest::newRow("catalog unknown") << K::airtimeCatalogAction << sub(R"({"action":"x","offer_id":"$U"})") << QByteArray() << QStringLiteral("0421") << QStringLiteral("Action du catalogue Zorvane invalide.");
    }
    void refusesBeforeSending()
    {
        QFETCH(FinancialIntentKind, kind);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, presentation);
        QFETCH(QString, pin);
        QFETCH(QString, message);
        const auto failure = failureOf(ops->submitFinancialIntent(intentOf(kind, body, presentation), pin));
        QVERIFY(failure.has_value());
        QCOMPARE(failure->message(), message);
        // The refusal must be local: a message alone could also have come from an answer.
        QCOMPARE(service->requests().size(), 0);
    }

    // Submits one intent twice and looks at what went out. The key belongs to the intent, so the
    // second attempt carries the same one and the two can be recognised as a single operation.
    void retryReusesItsKeyAndKeepsExactAmounts()
    {
        // `12.10` is a JSON number whose final zero a double would drop, giving 12.1. `big` has 19
        // significant digits, more than a double can hold exactly.
        const FinancialIntent intent = intentOf(FinancialIntentKind::transfer, R"({"amount":12.10,"big":"123456789012345.1234"})");
        runTask(ops->submitFinancialIntent(intent, QStringLiteral("0421")));
        runTask(ops->submitFinancialIntent(intent, QStringLiteral("0421")));
        QCOMPARE(service->requests().size(), 2);
        QCOMPARE(service->requests().at(0).json().value(u"idempotency_key"), service->requests().at(1).json().value(u"idempotency_key"));
        // Compared as raw bytes, because parsing the body into doubles would turn 12.10 and 12.1
        // into the same number.
        QVERIFY(service->requests().at(1).body.contains(R"("amount":12.10)"));
        QVERIFY(service->requests().at(1).body.contains(R"("big":"123456789012345.1234")"));
    }

    // The intent route reads a failed money route like every money request:
    // a 5xx or an unreadable 2xx is uncertain, the journal keeps the key;
    // a refusal the service stated stays a refusal.
    void serverErrorsOfAMoneyRouteAreUncertain_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("uncertain");
        QTest::newRow("500") << FakeResponse::json(500, {{"error", "Erreur interne"}}) << true;
        QTest::newRow("502") << FakeResponse::raw(502, "<html>Bad Gateway</html>", "text/html") << true;
        QTest::newRow("503") << FakeResponse::json(503, {{"error", "Service indisponible"}}) << true;
        QTest::newRow("504") << FakeResponse::raw(504, "<html>Gateway Timeout</html>", "text/html") << true;
        QTest::newRow("garbled 200") << FakeResponse::raw(200, "{\"success\":tr") << true;
        // Readable JSON, but no object to take a result from, so it counts like the garbled
        // answer.
        QTest::newRow("200 that is not an object") << FakeResponse::raw(200, "[1]") << true;
        // With no answer at all, the client cannot know whether the transfer was carried out.
        QTest::newRow("dropped") << FakeResponse::dropped() << true;
        // The service has said no and given its reason, so nothing is left open and the result
        // must not be reported as uncertain.
        QTest::newRow("stated refusal") << FakeResponse::json(422, {{"error", "Solde insuffisant"}}) << false;
    }
    void serverErrorsOfAMoneyRouteAreUncertain()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, uncertain);
        service->on("POST", "/wallet/transfer", answer);
        const FinancialIntent intent = intentOf(FinancialIntentKind::transfer, R"({"amount":"10.5000","to":"x"})");
        bool sawUncertain = false;
        bool sawRefusal = false;
        try {
            runTask(ops->submitFinancialIntent(intent, QStringLiteral("0421")));
        } catch (const FinancialIntentUncertainException &) {
            // This handler comes first, so an uncertain result is counted as such even if it is
            // also a WalletException.
            sawUncertain = true;
        } catch (const WalletException &) {
            sawRefusal = true;
        }
        QCOMPARE(sawUncertain, uncertain);
        // Together with the comparison above, this demands an exception of the right kind: on a
        // normal return both flags stay false and one of the two comparisons fails.
        QCOMPARE(sawRefusal, !uncertain);
        // Submission does not resend by itself after a failure, which leaves a repeat to the
        // caller.
        QCOMPARE(service->requests().size(), 1);
    }

    // After a lost answer the caller asks for the state of the intent by its key rather than
    // submitting again.
    void lostAnswerIsUncertainAndFollowUpAsksForStatus()
    {
        service->on("POST", "/wallet/transfer", FakeResponse::dropped());
        service->on("GET", "/wallet/operation-intents/" + intentKey.toUtf8(),
                    FakeResponse::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("status"), QStringLiteral("completed")}}));
        const FinancialIntent intent = intentOf(FinancialIntentKind::transfer, R"({"amount":"1"})");
        bool uncertain = false;
        try {
            runTask(ops->submitFinancialIntent(intent, QStringLiteral("0421")));
        } catch (const FinancialIntentUncertainException &) {
            uncertain = true;
        } catch (const WalletException &) {
        }
        QVERIFY(uncertain);
        const OrderedJson status = runTask(ops->financialIntentStatus(intent));
        QCOMPARE(status.value(u"status").toString(), QStringLiteral("completed"));
        // Still one transfer: asking for the status did not send the money request again.
        QCOMPARE(service->countOf("POST", "/wallet/transfer"), 1);
        const RecordedRequest get = *service->last();
        QCOMPARE(get.query().queryItemValue(QStringLiteral("kind")), QStringLiteral("transfer"));
        // This transfer names no resource, so the parameter is absent rather than empty.
        QVERIFY(!get.query().hasQueryItem(QStringLiteral("resource_id")));
    }

    // Follows one debt intent through a status query, two refused cancellations and an accepted
    // one. The steps share the service's request list, so the count checked in between depends on
    // their order.
    void statusAndCancelNameTheResource()
    {
        // Colons are encoded when the key becomes a path segment: each turns into %3A.
        const QString key = QStringLiteral("key:with:colons");
        // Body and presentation name different debts. The resource id must be $U, the
        // presentation's, in line with the route of the same kind.
        const FinancialIntent intent = intentOf(FinancialIntentKind::debtRepay, sub(R"({"debt_id":"$V"})"), sub(R"({"debt_id":"$U"})"),
                                                QStringLiteral("acc-1"), key);
        // The role given here replaces the business_owner of the intent's scope in the header.
        runTask(ops->financialIntentStatus(intent, QStringLiteral("agent")));
        RecordedRequest get = *service->last();
        QCOMPARE(get.path, QByteArray("/wallet/operation-intents/key%3Awith%3Acolons"));
        QCOMPARE(get.query().queryItemValue(QStringLiteral("resource_id")), U);
        QCOMPARE(get.header("x-zorvane-intent-role"), QByteArray("agent"));

        // The client now works for another account than the intent's, so cancelling must fail
        // before anything is sent.
        http->bindBusinessAccount(QStringLiteral("acc-2"), 2);
        const auto refused = failureOf(ops->cancelFinancialIntent(intent, std::nullopt, QStringLiteral("0421")));
        QVERIFY(refused && refused->hasErrorCode(u"account_context_changed"));
        // Back to the intent's account. The number is 3 here and 1 in the intent's scope, and that
        // difference does not block the cancellation below.
        http->bindBusinessAccount(QStringLiteral("acc-1"), 3);

        // Four characters, one of them a letter. The client makes this 403 itself, as the count
        // below shows.
        const auto badPin = failureOf(ops->cancelFinancialIntent(intent, std::nullopt, QStringLiteral("12a4")));
        QVERIFY(badPin && badPin->statusCode() == 403 && badPin->hasErrorCode(u"pin_required"));
        // The single request is the status query; neither refused cancellation reached the
        // service.
        QCOMPARE(service->requests().size(), 1);

        runTask(ops->cancelFinancialIntent(intent, std::nullopt, QStringLiteral("0421")));
        const RecordedRequest post = *service->last();
        QCOMPARE(post.path, QByteArray("/wallet/operation-intents/key%3Awith%3Acolons/cancel"));
        QCOMPARE(post.json().value(u"resource_id").toString(), U);
        QCOMPARE(post.json().value(u"kind").toString(), QStringLiteral("debt_repay"));
        QCOMPARE(post.json().value(u"transaction_pin").toString(), QStringLiteral("0421"));
        // The key already stands in the path, and the body does not repeat it.
        QVERIFY(!post.json().contains(u"idempotency_key"));
    }

    // A stored Mobile Money admin action is followed up as it stands, even
    // with an action word no route admits (an older or unknown one).
    void storedAdminActionStatusAndCancelAsTheyStand()
    {
        // `escalate` has no route and `mm-7` is not in UUID form, so this intent cannot be
        // submitted, yet it can still be looked up and cancelled.
        const FinancialIntent intent = intentOf(FinancialIntentKind::mmManualAdminAction,
                                                R"({"action":"escalate","request_id":"mm-7"})");
        const auto submission = failureOf(ops->submitFinancialIntent(intent, QStringLiteral("0421")));
        QVERIFY(submission);
        QCOMPARE(submission->message(), QStringLiteral("Action Mobile Money invalide."));
        QCOMPARE(service->requests().size(), 0);

        // Status and cancellation take the resource id as stored, without the checks that
        // submission applies.
        runTask(ops->financialIntentStatus(intent));
        const RecordedRequest get = *service->last();
        QCOMPARE(get.query().queryItemValue(QStringLiteral("resource_id")), QStringLiteral("mm-7"));
        runTask(ops->cancelFinancialIntent(intent, std::nullopt, QStringLiteral("0421")));
        const RecordedRequest post = *service->last();
        QCOMPARE(post.json().value(u"resource_id").toString(), QStringLiteral("mm-7"));
        // Cancellation sends the stored body along under `body`, unknown action included.
        QCOMPARE(post.json().value(u"body").toObject().value(u"action").toString(), QStringLiteral("escalate"));
    }

    // For a successful cagnotte contribution the fields under `data` move to the top level. The
    // other cases come back as they were, or raise an exception when the receipt is empty.
    void flattensSuccessfulAnswers()
    {
        const OrderedJson answer = json(R"({"success":true,"data":{"id":"c","amount":"2.50"}})");
        const OrderedJson pot = FinancialIntentOperations::normalizeFinancialIntentResponse(
            intentOf(FinancialIntentKind::cagnotteContribute, "{}"), answer);
        QCOMPARE(pot, json(R"({"success":true,"id":"c","amount":"2.50"})"));
        // The same answer is left nested for a transfer, so flattening depends on the kind.
        QCOMPARE(FinancialIntentOperations::normalizeFinancialIntentResponse(intentOf(FinancialIntentKind::transfer, "{}"), answer), answer);
        // A failed answer keeps its shape even for a kind that is flattened on success.
        const OrderedJson refused = json(R"({"success":false,"data":{"id":"c"}})");
        QCOMPARE(FinancialIntentOperations::normalizeFinancialIntentResponse(intentOf(FinancialIntentKind::cagnotteContribute, "{}"), refused), refused);
        bool threw = false;
        try {
            // Success with an empty `data` gives no receipt to show. For debtFund that is an
            // exception whose message asks the user to check the result, not an empty success.
            FinancialIntentOperations::normalizeFinancialIntentResponse(intentOf(FinancialIntentKind::debtFund, "{}"), json(R"({"success":true,"data":{}})"));
        } catch (const WalletException &e) {
            threw = e.message() == QStringLiteral("Le reçu Dette est indisponible. Vérifiez le résultat.");
        }
        QVERIFY(threw);
    }

    void describesWeekendPass_data()
    {
        QTest::addColumn<QByteArray>("currency");
        // Kept as int, with casts on both sides, so the status enum needs no metatype declaration.
        QTest::addColumn<int>("status");
        QTest::newRow("USD confirmed") << QByteArray("USD") << int(OperationOutcome::Status::Confirmed);
        // The currency is matched with its case: `usd` against the intent's `USD` leaves the
        // outcome uncertain although the answer says success.
        QTest::newRow("usd uncertain") << QByteArray("usd") << int(OperationOutcome::Status::Uncertain);
    }
    void describesWeekendPass()
    {
        QFETCH(QByteArray, currency);
        QFETCH(int, status);
        // The presentation supplies the values the receipt is held against. Its amount 10.0 and
        // the answer's 10 count as equal, or the USD row could not be confirmed.
        const FinancialIntent intent = intentOf(FinancialIntentKind::weekendPassPurchase, "{}",
                                                sub(R"({"amount":10.0,"currency":"USD","pass_id":"$U"})"));
        // `CUR` gives way to the row's currency below. The replacement is case-sensitive, so the
        // key `currency` stays untouched.
        QByteArray text = sub(R"({"success":true,"data":{"success":true,"status":"held","operation_id":"$V","pass_id":"$U","order_id":"$V","amount":10,"currency":"CUR"}})");
        const OrderedJson answer = json(text.replace("CUR", currency));
        const auto reading = FinancialIntentOperations::describeFinancialIntentOutcome(intent, answer, 200);
        QVERIFY(reading.has_value());
        QCOMPARE(int(reading->status), status);
        // The wording is checked for the confirmed row alone; the uncertain one is judged by its
        // status.
        if (status == int(OperationOutcome::Status::Confirmed))
            QCOMPARE(reading->message, QStringLiteral("Pass acheté."));
    }

    void transportTicketFee_data()
    {
        // Raw JSON text: the last row carries its own quotes and so sends a string, while the
        // others send numbers.
        QTest::addColumn<QByteArray>("fee");
        QTest::addColumn<bool>("valid");
        QTest::newRow("fee 0.01") << QByteArray("0.01") << false;
        QTest::newRow("fee 0") << QByteArray("0") << true;
        QTest::newRow("fee 0.0000") << QByteArray("\"0.0000\"") << true;
    }
    // For this intent with a `transport_mode`, a fee of 0.01 spoils the receipt, while zero is
    // accepted in either notation. A spoiled receipt then reads as uncertain, not as failed.
    void transportTicketFee()
    {
        QFETCH(QByteArray, fee);
        QFETCH(bool, valid);
        const FinancialIntent intent = intentOf(FinancialIntentKind::ticketPurchase, sub(R"({"event_id":"$U"})"),
                                                sub(R"({"amount":"3","currency":"CDF","event_id":"$U","quantity":1,"transport_mode":"single"})"));
        // `3.0000` matches the presentation's `3`, so the amounts are compared by value and the
        // fee is the sole difference between the rows.
        const OrderedJson answer = json(sub(R"({"success":true,"data":{"success":true,"event_id":"$U","operation_id":"$V","status":"held","order_id":"$V","quantity":1,"currency":"CDF","amount":"3.0000","fee_amount":)" + fee + "}}"));
        QCOMPARE(FinancialIntentOperations::isTicketReceipt(intent, answer), valid);
        const auto reading = FinancialIntentOperations::describeFinancialIntentOutcome(intent, answer, 200);
        QVERIFY(reading.has_value());
        QCOMPARE(reading->status, valid ? OperationOutcome::Status::Confirmed : OperationOutcome::Status::Uncertain);
        // An intent without body or presentation accepts even an empty answer, so true from this
        // check does not by itself prove that receipt fields were present.
        QVERIFY(FinancialIntentOperations::isTicketReceipt(intentOf(FinancialIntentKind::ticketPurchase, "{}"), json("{}")));
    }
};

QTEST_GUILESS_MAIN(TestFinancialIntentOperations)
#include "tst_financial_intent_operations.moc"
