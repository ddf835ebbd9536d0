// One ledger for the sandbox's money: every route flagged `money` is
// driven here, on a fresh data file, through the service itself. Each row
// brings its route to a real execution; the test then sends it with an
// Idempotency-Key header and checks that
//   - every balance and pot that changed is explained by its ledger rows,
//     each operation's rows balance out, and the sum of all balances and
//     pots changed only by what entered or left through an outside account;
//   - every wallet the ledger moved has the history entry of its user;
//   - the same key and request answer the first answer again with nothing
//     moved, and the same key with another body is refused;
//   - every text it wrote for a person (notification, history line, note
//     of an operation, line for the demo operator) shows its amounts as the
//     wallet does ("50,00 USD"), never in the wire form ("50.0000 USD").
// A money route without a row fails the coverage case: a new money
// feature adds its rows to `rows()`. Bills are also followed from their
// payment to their end (settled, cancelled, refused), in both currencies:
// the bills pot back where it began, the fee with the service or back with
// the payer.

#include "sandbox/sandbox_in_process.h"
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_ledger.h"
#include "sandbox_money.h"
#include "sandbox_service.h"
#include "sandbox_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>

namespace {

using Holdings = std::map<std::pair<QString, QString>, qint64>;

// The money request a row leads to.
struct Call {
    // The test sends one Call three times: the real execution, the repeat with the same key and,
    // with one more body field, the refused variant. A row must therefore put everything the
    // request needs in here, and values drawn at random are drawn once, while the row is prepared.
    QByteArray method = "POST";
    QString path;
    QJsonObject body;
    QString who; // demo user key ("amani")
};

// The PIN the bodies carry. Some routes read it as `transaction_pin` and others as `pin`, so copy
// the name from a row of the same route family when adding one; merchantPayment sends both.
const QString pin = SandboxStore::demoPin;

// A demo user has three identifiers that do not stand in for one another: this user id, the
// account id of accountOf(), and the account number that the counter and payroll rows read from
// demoUser(). Transfers name their recipient by user id.
QString idOf(QStringView key)
{
    return SandboxStore::demoUser(key).id;
}

// Money is drawn from an account id, which the bodies carry as `source_account_id`. It is also the
// value the ledger check joins on: `users.account_id` against the ledger's `account`.
QString accountOf(QStringView key)
{
    return SandboxStore::demoUser(key).accountId;
}

// The sandbox behind a row: a fresh data file, its service and signed-in
// demo users.
class Drive
{
public:
    // A constructor cannot report a test failure through QVERIFY, so an error while opening is
    // kept in `failure` and the caller checks `opened` first. `reset` is true only for the seeding
    // run in initTestCase; the other tests open a copy of that file and must keep what is in it.
    explicit Drive(const QString &file, bool reset = false)
    {
        QString error;
        opened = store.open(file, reset, &error);
        if (!opened)
            failure = error;
    }

    // Answers with the reply as it is, whatever its status, and records no failure. That is what
    // lets a test expect a 409 or a 422. The preparing steps go through post() and get() instead,
    // which turn a refusal into a failure. An empty `who` sends the request without a token, and
    // an empty `key` is the default for calls that need none.
    SandboxReply send(const QByteArray &method, const QString &target, const QJsonObject &body, const QString &who,
                      const QByteArray &key = {})
    {
        return service.handle(sandbox_in_process::request(method, target, body, who.isEmpty() ? QString() : token(who), key));
    }

    // A step before the money call; a refusal ends the row with its text.
    // One that carries no key of its own gets one in its header, as the
    // client sends every write that may move money.
    QJsonObject post(const QString &path, QJsonObject body, const QString &who, bool keyed = false)
    {
        // With `keyed` the key goes into the body, for the steps meant to carry it there. A key
        // the caller already set is kept, so a step can be sent under a chosen key.
        if (keyed && !body.contains(QLatin1String("idempotency_key")))
            body.insert(QStringLiteral("idempotency_key"), SandboxStore::randomHex(16));
        // The key travels in one place per request: if the body has one, the header key stays
        // empty, otherwise a fresh random one goes into the header. Each call of post() thus
        // counts as a new request, never as a repeat of an earlier step, unless the caller put its
        // own key in the body.
        const QByteArray key = body.contains(QLatin1String("idempotency_key")) ? QByteArray()
                                                                                : SandboxStore::randomHex(16).toUtf8();
        return expectOk(send("POST", path, body, who, key), QStringLiteral("POST ") + path);
    }
    // Reads go through the same check as post() but carry no key.
    QJsonObject get(const QString &path, const QString &who)
    {
        return expectOk(send("GET", path, {}, who), QStringLiteral("GET ") + path);
    }
    // Only the first failure is kept. The body is returned even after a refusal, so the remaining
    // steps of a row still run, with empty ids taken from it, and their own refusals would hide
    // the one that started it. Callers therefore look at `failure` once, after the whole
    // preparation.
    QJsonObject expectOk(const SandboxReply &reply, const QString &what)
    {
        // Any status from 200 to 299 passes, so a creation that answers 201 counts as done just as
        // a 200 does.
        if ((reply.status < 200 || reply.status >= 300) && failure.isEmpty())
            failure = QStringLiteral("%1 answered %2: %3")
                          .arg(what)
                          .arg(reply.status)
                          .arg(QString::fromUtf8(QJsonDocument(reply.body).toJson(QJsonDocument::Compact)));
        return reply.body;
    }
    // A store exception becomes the row's failure here and the caller goes on with an empty
    // string. The direct uses of store.exec() and store.scalar() elsewhere let it through. The
    // value comes back as text, so numeric results are turned back with toLongLong() by the
    // caller.
    QString scalar(const QString &sql, const QVariantList &values = {})
    {
        try {
            return store.scalar(sql, values).toString();
        } catch (const SandboxStoreError &e) {
            if (failure.isEmpty())
                failure = QString::fromUtf8(e.what());
            return {};
        }
    }

    // The first request of a user signs in and the token is kept for the life of the Drive, so a
    // user has one session per data file however many steps a row makes. Sign-in is given the
    // console lines of the service, which is why the two work on the same list.
    QString token(const QString &who)
    {
        if (!tokens.contains(who))
            tokens.insert(who, sandbox_in_process::signIn(service, console, who));
        return tokens.value(who);
    }

    // Keyed by account and currency, since an account can hold both USD and CDF. `+=` adds up
    // several holdings that share a key, and a key met for the first time starts at zero. Amounts
    // are whole units, 10000 to one of the currency: 12.50 USD is 125000.
    Holdings holdings()
    {
        Holdings all;
        for (const SandboxHolding &h : SandboxLedger::holdings(store))
            all[{h.account, h.currency}] += h.units;
        return all;
    }
    // COALESCE turns the NULL that MAX gives on an empty table into 0, so `seq > 0` then selects
    // from the first row. The tests take this number before an action and afterwards read what
    // lies above it.
    qint64 lastLedgerRow() { return store.scalar(QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM ledger")).toLongLong(); }
    qint64 lastRow(const QString &table)
    {
        // A table name cannot be bound as an SQL parameter, so it is joined into the text. Pass
        // only fixed names written in this code, as the callers do.
        return store.scalar(QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM ") + table).toLongLong();
    }

    // Where the sandbox stood before a row: what it wrote afterwards is the
    // row's.
    struct Mark {
        // The defaults are part of the meaning: a Mark left at zero stands before everything, and
        // wireAmounts({}) then reads the whole data file. The three database fields are row
        // numbers, and the last two are positions in the lists this Drive collects.
        qint64 operations = 0;
        qint64 entries = 0;
        qint64 notifications = 0;
        qsizetype console = 0;
        qsizetype activity = 0;
    };
    // Take the mark before row.prepare(), so that the texts of the preparing steps are checked
    // along with those of the money call. `operations` is followed by SQLite's rowid, the two
    // other tables by their `seq` column, and wireAmounts() has to compare with the same columns.
    Mark mark()
    {
        return {store.scalar(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM operations")).toLongLong(),
                lastRow(QStringLiteral("entries")), lastRow(QStringLiteral("notifications")), console.size(),
                activity.size()};
    }

    // The texts for people written since `since` that hold an amount in the
    // wire form: four decimals after a point ("50.0000"), or a decimal with
    // a point before a currency ("0.07 USD").
    QStringList wireAmounts(const Mark &since)
    {
        // The first half finds exactly four decimals, as in "50.0000"; a fifth digit stops the
        // match. The second finds one to three decimals right before a currency, as in "0.07 USD",
        // and the last lookahead stops it from matching a longer word such as "USDT". "50,00 USD"
        // passes because of its comma, and "1.5 %" because no currency follows. The expression is
        // static, so it is compiled once for all rows.
        static const QRegularExpression wire(
            QStringLiteral("\\d\\.\\d{4}(?!\\d)|\\d\\.\\d{1,3} ?(?:USD|CDF|FC)(?![A-Za-z])"));
        // All hits are gathered instead of stopping at the first, so that one failing run names
        // every text to correct, each with the place it was written to.
        QStringList found;
        const auto check = [&](const QString &where, const QString &text) {
            if (wire.match(text).hasMatch())
                found.append(where + QStringLiteral(": ") + text);
        };
        // Title and body are checked as one string, and the dash between them keeps the end of one
        // from forming an amount with the start of the other.
        QSqlQuery notices = store.exec(QStringLiteral("SELECT title, body FROM notifications WHERE seq > ?"),
                                       {since.notifications});
        while (notices.next())
            check(QStringLiteral("notification"), notices.value(0).toString() + QStringLiteral(" — ") + notices.value(1).toString());
        QSqlQuery lines = store.exec(QStringLiteral("SELECT description FROM entries WHERE seq > ?"), {since.entries});
        while (lines.next())
            check(QStringLiteral("history line"), lines.value(0).toString());
        QSqlQuery notes = store.exec(QStringLiteral("SELECT note FROM operations WHERE rowid > ?"), {since.operations});
        while (notes.next())
            check(QStringLiteral("operation note"), notes.value(0).toString());
        // mid() from the saved size gives the lines added since the mark. These two lists live in
        // memory, so for a freshly opened Drive they hold only what its own service has written,
        // not the lines of the seeding run.
        for (const QString &line : console.mid(since.console))
            check(QStringLiteral("console"), line);
        for (const QString &line : activity.mid(since.activity))
            check(QStringLiteral("activity"), line);
        return found;
    }

    // Declaration order matters for the members from here to `service`. C++ builds them in this
    // order and destroys them in reverse, and the service holds a reference to the store and two
    // callbacks that append to the lists, so it has to come after them and go before them.
    SandboxStore store;
    QStringList console;
    QStringList activity;
    // The callbacks capture `this`, so a Drive must stay where it was built: in a copy or a moved
    // one they would still append to the first object's lists. The tests keep it as a local and
    // hand it to the rows by reference.
    SandboxService service{store, [this](const QString &line) { console.append(line); },
                           [this](const QString &line) { activity.append(line); }};
    QHash<QString, QString> tokens;
    bool opened = false;
    // Empty as long as all went well. Helpers outside the test class report here because they have
    // no way to end the test themselves; a test must check it after each series of steps, before
    // it trusts a value those steps returned.
    QString failure;
};

// `route` is compared as text with a feature's method, a space and its pattern, so the names in
// braces must be spelled as in the feature: "{id}" and "{cid}" differ. Several rows may share a
// route when it moves money in different ways. `name` becomes the test's data tag and should be
// unique, so that one row can be run alone.
struct Row {
    const char *route; // "POST /v1/x/{id}", as the feature declares it
    const char *name;
    std::function<Call(Drive &)> prepare;
};

// Fields of `more` replace those of the same name in `body`. The body is taken by value, so the
// caller's object stays as it was; the key-reuse check depends on this when it builds its variant
// from call.body.
QJsonObject with(QJsonObject body, const QJsonObject &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        body.insert(it.key(), it.value());
    return body;
}

// ---- the rows, by feature

Call transferWallet(Drive &)
{
    // The only transfer row without a quote: amount, currency and recipient go straight into the
    // money call.
    return {"POST", QStringLiteral("/wallet/transfer"),
            {{"amount", "12.50"}, {"currency", "USD"}, {"recipient_id", idOf(u"bintou")}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

Call transferMoney(Drive &d)
{
    // The quote fixes amount, currency and recipient; the confirmation then names only the quote,
    // the source account and the PIN. This is the pattern of most rows below: the quote is a step
    // of the preparation, and the confirmation is the call whose ledger rows the test looks for.
    const QJsonObject quote = d.post(QStringLiteral("/v1/money/transfer/quote"),
                                     {{"amount", "1000"}, {"currency", "CDF"}, {"recipient_id", idOf(u"bintou")},
                                      {"source_account_id", accountOf(u"amani")}},
                                     QStringLiteral("amani"));
    return {"POST", QStringLiteral("/v1/money/transfer/confirm"),
            {{"quote_id", quote.value("quote_id")}, {"source_account_id", accountOf(u"amani")}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

// One builder for both exchange routes. The money-account path names the source account in the
// quote as well as in the confirmation; the wallet path leaves it out of both, so the account is
// the one the service finds for the signed-in user.
Call exchangeCall(Drive &d, const QString &quotePath, const QString &path, bool moneyPath)
{
    QJsonObject ask{{"amount", "10"}, {"from_currency", "USD"}, {"to_currency", "CDF"}};
    if (moneyPath)
        ask.insert("source_account_id", accountOf(u"amani"));
    const QJsonObject quote = d.post(quotePath, ask, QStringLiteral("amani"));
    QString id = quote.value("quote_id").toString();
    // Features answer a quote either flat or wrapped in `data`, so the id is looked for at the top
    // first and then inside. Reading a missing value yields an empty string in Qt's JSON classes,
    // which is what makes this second try possible.
    if (id.isEmpty())
        id = quote.value("data").toObject().value("quote_id").toString();
    QJsonObject body{{"quote_id", id}, {"transaction_pin", pin}};
    if (moneyPath)
        body.insert("source_account_id", accountOf(u"amani"));
    return {"POST", path, body, QStringLiteral("amani")};
}

// The seeded tontine behind all the tontine rows and the cash test. Bintou's 25 USD for cycle 1
// are already in its cash, as the expected movements of the cash test show, so a row can lend or
// refund without paying in first.
const QString matonge = QStringLiteral("7d1e0000-0019-4a00-8000-000000000001");

// Bintou's paid ballot: 2 USD into the vote's revenue.
Call paidBallot(Drive &)
{
    return {"POST", QStringLiteral("/v1/votes/cast"),
            {{"vote_id", "vote-voix-or"}, {"candidate_id", "cand-voix-1"}, {"amount", "2"}, {"transaction_pin", pin}},
            QStringLiteral("bintou")};
}

Call tontineContribution(Drive &)
{
    return {"POST", QStringLiteral("/v1/tontines/pay-contribution"),
            {{"tontine_id", matonge}, {"amount", "25"}, {"transaction_pin", pin}}, QStringLiteral("amani")};
}

Call tontinePayout(Drive &d)
{
    // Amani's 25 joins the 25 Bintou has already paid, and the cash reaches the 50 that the
    // cycle's payout takes. Without this step the payout would ask for more than the cash holds.
    d.post(QStringLiteral("/v1/tontines/pay-contribution"), {{"tontine_id", matonge}, {"amount", "25"}, {"transaction_pin", pin}},
           QStringLiteral("amani"), true);
    return {"POST", QStringLiteral("/v1/tontines/payout-cycle"), {{"tontine_id", matonge}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

Call tontineCancel(Drive &)
{
    // Nothing is paid in first: the refund of Bintou's seeded 25 is what gives this call its
    // ledger rows.
    return {"POST", QStringLiteral("/v1/tontines/cancel"), {{"tontine_id", matonge}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

// A loan of the group to Amani, approved at once by her as its manager.
QString tontineLoan(Drive &d)
{
    // The 10 asked for stays below the 25 already in the cash, so the payment that follows is
    // covered. This step only makes the request and its approval; the loan is paid by pay-request,
    // which the callers send as their money call or as a further step.
    d.post(QStringLiteral("/v1/tontines/%1/requests").arg(matonge),
           {{"request_type", "loan"}, {"amount", "10"}, {"repayment_count", 1}, {"auto_approve", true},
            {"title", "Stock"}, {"reason", "Réassort"}},
           QStringLiteral("amani"));
    // The id is read from the table, newest request first, because the seed may hold older ones
    // for the same tontine. The query has no limit, and only the first row's value is used.
    return d.scalar(QStringLiteral("SELECT id FROM tontine_requests WHERE tontine_id = ? ORDER BY created_at DESC"), {matonge});
}

Call tontineRequestPayout(Drive &d)
{
    const QString request = tontineLoan(d);
    return {"POST", QStringLiteral("/v1/tontines/pay-request"),
            {{"tontine_id", matonge}, {"request_id", request}, {"transaction_pin", pin}}, QStringLiteral("amani")};
}

Call tontineRepayment(Drive &d)
{
    // The loan must be paid out before it can be repaid, so the payout belongs to the preparation
    // here while it is the money call of tontineRequestPayout. Of the 10 lent, 4 come back, which
    // tries a part repayment.
    const QString request = tontineLoan(d);
    d.post(QStringLiteral("/v1/tontines/pay-request"), {{"tontine_id", matonge}, {"request_id", request}, {"transaction_pin", pin}},
           QStringLiteral("amani"));
    return {"POST", QStringLiteral("/v1/tontines/repay-request"),
            {{"tontine_id", matonge}, {"request_id", request}, {"amount", "4"}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

// The seeded campaign of the three group purchase rows. They can each take it to a different end
// because every row works on its own copy of the data file.
const QString riceCampaign = QStringLiteral("7a5e3c10-0001-4b00-8000-000000000001");

Call groupContribution(Drive &)
{
    return {"POST", QStringLiteral("/v1/group-purchases/contribute"),
            {{"campaign_id", riceCampaign}, {"amount", "40"}, {"transaction_pin", pin}}, QStringLiteral("bintou")};
}

Call groupComplete(Drive &d)
{
    // Amani's part funds the campaign (two participants, the target reached).
    d.post(QStringLiteral("/v1/group-purchases/contribute"), {{"campaign_id", riceCampaign}, {"amount", "240"}, {"transaction_pin", pin}},
           QStringLiteral("amani"));
    return {"POST", QStringLiteral("/v1/group-purchases/complete"), {{"campaign_id", riceCampaign}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

Call groupCancel(Drive &)
{
    // Cancels without a contribution of its own, so the money given back is what the seed already
    // holds for the campaign. The row needs that: a cancellation with nothing to refund would
    // write no ledger row and fail.
    return {"POST", QStringLiteral("/v1/group-purchases/cancel"), {{"campaign_id", riceCampaign}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

Call escrowCreate(Drive &)
{
    return {"POST", QStringLiteral("/v1/escrow/create"),
            {{"title", "Vélo"}, {"beneficiary", idOf(u"bintou")}, {"currency", "USD"}, {"amount", "30"}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

Call escrowReceipt(Drive &)
{
    // Seeded: Bintou pays Amani, who already declared the handover.
    return {"POST", QStringLiteral("/v1/escrow/confirm-receipt"),
            {{"escrow_id", "7a5e3c10-0004-4b00-8000-000000000004"}, {"transaction_pin", pin}}, QStringLiteral("bintou")};
}

Call escrowCancel(Drive &)
{
    // A different seeded escrow from the one escrowReceipt releases: here Amani takes the held
    // money back.
    return {"POST", QStringLiteral("/v1/escrow/cancel"),
            {{"escrow_id", "7a5e3c10-0003-4b00-8000-000000000003"}, {"transaction_pin", pin}}, QStringLiteral("amani")};
}

Call debtFund(Drive &d)
{
    // The order is fixed by who acts: Bintou first accepts the terms, named by their hash, and
    // only then does Amani ask for the funding quote and confirm it. The acceptance is sent with a
    // key in its body. The quote id lies under `data` in this feature.
    const QString loan = QStringLiteral("7a5e3c10-0005-4b00-8000-000000000005");
    d.post(QStringLiteral("/v1/debts/%1/accept").arg(loan), {{"terms_hash", "th-amani-bintou-1"}, {"transaction_pin", pin}},
           QStringLiteral("bintou"), true);
    const QJsonObject quote = d.post(QStringLiteral("/v1/debts/%1/fund/quote").arg(loan), {}, QStringLiteral("amani"));
    return {"POST", QStringLiteral("/v1/debts/%1/fund/confirm").arg(loan),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"transaction_pin", pin}}, QStringLiteral("amani")};
}

Call debtRepay(Drive &d)
{
    // Another seeded loan than the one debtFund starts, already at the stage where it can be
    // repaid. The quote takes 1000 without a currency, because the loan's own applies, and the
    // confirmation does not repeat the amount.
    const QString loan = QStringLiteral("7a5e3c10-0006-4b00-8000-000000000006");
    const QJsonObject quote = d.post(QStringLiteral("/v1/debts/%1/repay/quote").arg(loan), {{"amount", "1000"}}, QStringLiteral("amani"));
    return {"POST", QStringLiteral("/v1/debts/%1/repay/confirm").arg(loan),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"transaction_pin", pin}}, QStringLiteral("amani")};
}

// The organization's id. Its account in the ledger is this id with "orgacct-" in front, as the
// payroll rows write it, so do not use one where the other is meant.
const QString school = QStringLiteral("org-ecole-amani");

Call organizationCreate(Drive &d)
{
    // Name, type and source account are sent twice, to the quote and again with the quote's id.
    // Keep the two in step when changing them, so that the creation asks for what was quoted.
    const QJsonObject quote = d.post(QStringLiteral("/v1/organizations/creation-quote"),
                                     {{"name", "Coopérative Lingwala"}, {"organization_type", "company"},
                                      {"source_account_id", accountOf(u"amani")}},
                                     QStringLiteral("amani"));
    return {"POST", QStringLiteral("/v1/organizations"),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"source_account_id", accountOf(u"amani")},
             {"name", "Coopérative Lingwala"}, {"organization_type", "company"}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

Call merchantRegistration(Drive &d)
{
    const QJsonObject quote = d.post(QStringLiteral("/v1/merchant/register/quote"),
                                     {{"business_name", "Épicerie Bintou"}, {"business_type", "retail"},
                                      {"city", "Kinshasa"}, {"source_account_id", accountOf(u"bintou")}},
                                     QStringLiteral("bintou"));
    return {"POST", QStringLiteral("/v1/merchant/register"),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"source_account_id", accountOf(u"bintou")},
             {"business_name", "Épicerie Bintou"}, {"business_type", "retail"}, {"city", "Kinshasa"},
             {"transaction_pin", pin}},
            QStringLiteral("bintou")};
}

Call merchantPayment(Drive &d)
{
    // Two people are needed: the boutique asks for 12.5 and the reply's `payment_code`, put into
    // the path, tells the service what Amani pays. The amount goes out here as a JSON number,
    // while most other rows send it as text, so both forms are exercised.
    const QJsonObject request = d.post(QStringLiteral("/v1/merchant/payment-request"),
                                       {{"amount", 12.5}, {"currency", "USD"}, {"pin", pin}}, QStringLiteral("boutique"));
    return {"POST", QStringLiteral("/v1/merchant/payment/%1/pay").arg(request.value("payment_code").toString()),
            {{"pin", pin}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

Call organizationCounter(Drive &)
{
    return {"POST", QStringLiteral("/v1/organizations/%1/education-counter-payments").arg(school),
            {{"currency", "USD"}, {"amount", "35"}, {"student_name", "Grâce Mbuyi"}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

Call organizationWithdrawal(Drive &)
{
    return {"POST", QStringLiteral("/v1/organizations/%1/withdrawal").arg(school),
            {{"currency", "USD"}, {"amount", "20"}, {"related_user_id", idOf(u"bintou")}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

Call organizationPublicPay(Drive &)
{
    return {"POST", QStringLiteral("/v1/public/organizations/%1/payments").arg(school),
            {{"currency", "USD"}, {"amount", "15"}, {"transaction_pin", pin}}, QStringLiteral("bintou")};
}

Call payroll(Drive &d)
{
    // One batch with both kinds of line. The wallet line fills the account column with Bintou's
    // account number and pays 10; the cash line fills the name and cash point columns and pays 5.
    // Together the salaries are 15 USD from the organization's account. Empty fields keep their
    // semicolons, so the columns stay aligned with the header.
    const QString csv = QStringLiteral("mode;beneficiaire;montant;compte;cabine\n"
                                       "portefeuille;;10;%1;\n"
                                       "espèces;Joël Tshimanga;5;;CAB-KIN-0001\n")
                            .arg(SandboxStore::demoUser(u"bintou").accountNumber);
    const QJsonObject quote = d.post(QStringLiteral("/v1/organization-payroll/%1/quote").arg(school),
                                     {{"currency", "USD"}, {"csv", csv}, {"source_account_id", "orgacct-" + school}},
                                     QStringLiteral("amani"));
    QString id = quote.value("quote_id").toString();
    if (id.isEmpty())
        id = quote.value("data").toObject().value("quote_id").toString();
    // The body carries its own key, the id of the quote. payrollCashCancel relies on that: when it
    // runs this call through post(), the key in the body is found and none is put into the header.
    // The ledger test adds its header key beside it.
    return {"POST", QStringLiteral("/v1/organization-payroll/%1/confirm").arg(school),
            {{"quote_id", id}, {"idempotency_key", id}, {"pin", pin}}, QStringLiteral("amani")};
}

// Chosen by a contribution in state `held` instead of by a fixed id, so the pot is one with money
// in it. The refund and payout rows both need that.
QString seededCagnotte(Drive &d)
{
    return d.scalar(QStringLiteral("SELECT campaign_id FROM cagnotte_contributions WHERE status = 'held' LIMIT 1"));
}

// Turns a user id found in a table back into the key the Drive signs in with: the part of the demo
// e-mail before the "@", "amani" for Amani. This lets a row act as whoever the seed made the owner
// or payer. An unknown id gives an empty key, and send() then makes the request without a token.
QString demoKeyOf(const QString &userId)
{
    for (const SandboxDemoUser &u : SandboxStore::demoUsers())
        if (u.id == userId)
            return u.email.section(u'@', 0, 0);
    return {};
}

Call cagnotteContribute(Drive &d)
{
    const QString pot = seededCagnotte(d);
    return {"POST", QStringLiteral("/v1/cagnottes/%1/contribute").arg(pot),
            {{"campaign_id", pot}, {"amount", "7"}, {"accept_terms", true}, {"source_account_id", accountOf(u"bintou")},
             {"transaction_pin", pin}},
            QStringLiteral("bintou")};
}

Call cagnotteRefund(Drive &d)
{
    // The owner cancels the pot first. The contribution is looked for only afterwards and must
    // still be `held`: the cancellation opens the refund without making it, and the payer then
    // claims it in person. Owner and payer are both read from the tables, so the row follows the
    // seed if they change.
    const QString pot = seededCagnotte(d);
    const QString owner = demoKeyOf(d.scalar(QStringLiteral("SELECT owner_id FROM cagnottes WHERE id = ?"), {pot}));
    d.post(QStringLiteral("/v1/cagnottes/%1/cancel").arg(pot), {{"campaign_id", pot}, {"transaction_pin", pin}}, owner, true);
    const QString contribution =
        d.scalar(QStringLiteral("SELECT id FROM cagnotte_contributions WHERE campaign_id = ? AND status = 'held'"), {pot});
    const QString payer =
        demoKeyOf(d.scalar(QStringLiteral("SELECT user_id FROM cagnotte_contributions WHERE id = ?"), {contribution}));
    return {"POST", QStringLiteral("/v1/cagnottes/%1/contributions/%2/refund").arg(pot, contribution),
            {{"contribution_id", contribution}, {"transaction_pin", pin}}, payer};
}

Call cagnottePayout(Drive &d)
{
    // Close, quote, confirm: the owner closes the pot before asking what it pays, so that no
    // contribution can arrive between the quoted amount and the payout. The quote writes nothing
    // for the test to find; the confirmation is the call that must reach the ledger.
    const QString pot = seededCagnotte(d);
    const QString owner = demoKeyOf(d.scalar(QStringLiteral("SELECT owner_id FROM cagnottes WHERE id = ?"), {pot}));
    d.post(QStringLiteral("/v1/cagnottes/%1/close").arg(pot), {{"campaign_id", pot}, {"transaction_pin", pin}}, owner, true);
    const QJsonObject quote = d.post(QStringLiteral("/v1/cagnottes/%1/payout/quote").arg(pot), {{"campaign_id", pot}}, owner);
    return {"POST", QStringLiteral("/v1/cagnottes/%1/payout/confirm").arg(pot),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"campaign_id", pot}, {"transaction_pin", pin}},
            owner};
}

// Seeded events are found by their exact title, so a title changed in the seed has to be changed
// in the rows too.
QString eventTitled(Drive &d, const QString &title)
{
    return d.scalar(QStringLiteral("SELECT id FROM ticket_events WHERE title = ?"), {title});
}

// Bintou buys one more ticket of the concert.
Call ticketPurchase(Drive &d)
{
    const QString concert = eventTitled(d, QStringLiteral("Concert de la Gombe"));
    // The query may return several categories; the first by position is the one bought.
    // `terms_version` in the quote is this event's "1", while the tournament below accepts
    // "2026-12", so the value cannot be shared between the two.
    const QString category = d.scalar(QStringLiteral("SELECT id FROM ticket_categories WHERE event_id = ? ORDER BY position"),
                                      {concert});
    const QJsonObject quote = d.post(QStringLiteral("/v1/ticket-events/%1/purchase/quote").arg(concert),
                                     {{"category_id", category}, {"quantity", 1}, {"source_account_id", accountOf(u"bintou")},
                                      {"accept_terms", true}, {"terms_version", "1"}},
                                     QStringLiteral("bintou"));
    return {"POST", QStringLiteral("/v1/ticket-events/%1/purchase/confirm").arg(concert),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"transaction_pin", pin}},
            QStringLiteral("bintou")};
}

// Bintou's order of the cancelled festival goes back to her account.
Call ticketRefund(Drive &d)
{
    const QString festival = eventTitled(d, QStringLiteral("Festival des Grands Lacs"));
    // Only an order still `held` can be given back; the state in the query keeps an order that was
    // already refunded or paid out from being picked.
    const QString order = d.scalar(QStringLiteral("SELECT id FROM ticket_orders WHERE event_id = ? AND status = 'held'"),
                                   {festival});
    return {"POST", QStringLiteral("/v1/ticket-events/%1/orders/%2/refund").arg(festival, order),
            {{"event_id", festival}, {"order_id", order}, {"transaction_pin", pin}}, QStringLiteral("bintou")};
}

// Amani is paid the available orders of her ended match.
Call ticketPayout(Drive &d)
{
    const QString gala = eventTitled(d, QStringLiteral("Match de gala"));
    const QJsonObject quote = d.post(QStringLiteral("/v1/ticket-events/%1/payout/quote").arg(gala), {}, QStringLiteral("amani"));
    return {"POST", QStringLiteral("/v1/ticket-events/%1/payout/confirm").arg(gala),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

// A friends' tournament (an event of kind `tournament`) by its title.
QString tournamentTitled(Drive &d, const QString &title)
{
    return d.scalar(QStringLiteral("SELECT id FROM ticket_events WHERE kind = 'tournament' AND title = ?"), {title});
}

// Amani accepts Bintou's invitation, and Bintou pays her team's fee.
Call tournamentRegistration(Drive &d)
{
    // The order of steps matters. Bintou's team is found by its captain, Amani answers its
    // invitation, and only then does Bintou ask for the price. `tournament_team_id` ties the
    // bought entry to the team; apart from it, the fee goes through the same quote and confirm
    // routes as a concert ticket.
    const QString open = tournamentTitled(d, QStringLiteral("Tournoi de quartier"));
    const QString team = d.scalar(QStringLiteral("SELECT id FROM tournament_teams WHERE tournament_id = ? AND captain_id = ?"),
                                  {open, idOf(u"bintou")});
    d.post(QStringLiteral("/v1/tournaments/%1/teams/%2/respond").arg(open, team), {{"accept", true}}, QStringLiteral("amani"),
           true);
    const QString category = d.scalar(QStringLiteral("SELECT id FROM ticket_categories WHERE event_id = ?"), {open});
    const QJsonObject quote = d.post(QStringLiteral("/v1/ticket-events/%1/purchase/quote").arg(open),
                                     {{"category_id", category}, {"source_account_id", accountOf(u"bintou")}, {"quantity", 1},
                                      {"accept_terms", true}, {"terms_version", "2026-12"}, {"tournament_team_id", team}},
                                     QStringLiteral("bintou"));
    return {"POST", QStringLiteral("/v1/ticket-events/%1/purchase/confirm").arg(open),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"transaction_pin", pin}},
            QStringLiteral("bintou")};
}

// Bintou's fee of the cancelled tournament goes back to her account.
Call tournamentRefund(Drive &d)
{
    // The order is read from the team, which keeps the one its fee was paid with, so no search by
    // state among the orders is needed. The refund route is the one ticketRefund uses.
    const QString cancelled = tournamentTitled(d, QStringLiteral("Coupe de Limete"));
    const QString order = d.scalar(QStringLiteral("SELECT order_id FROM tournament_teams WHERE tournament_id = ? AND captain_id = ?"),
                                   {cancelled, idOf(u"bintou")});
    return {"POST", QStringLiteral("/v1/ticket-events/%1/orders/%2/refund").arg(cancelled, order),
            {{"event_id", cancelled}, {"order_id", order}, {"transaction_pin", pin}}, QStringLiteral("bintou")};
}

// Once her tournament is over, Amani is paid the two fees it holds.
Call tournamentPayout(Drive &d)
{
    const QString open = tournamentTitled(d, QStringLiteral("Tournoi de quartier"));
    // The end is moved one hour into the past directly in the table, before the quote is asked
    // for, since the payout is meant for a tournament that is over. isoTime() writes it in the
    // store's own text form, so that it compares properly with the other times.
    d.store.exec(QStringLiteral("UPDATE ticket_events SET ends_at = ? WHERE id = ?"),
                 {SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(-3600)), open});
    const QJsonObject quote = d.post(QStringLiteral("/v1/ticket-events/%1/payout/quote").arg(open), {}, QStringLiteral("amani"));
    // The general check proves that the rows add up, but not that the payout covers both fees: a
    // quote that missed one would still balance. The expected 10.0000 is therefore compared here.
    // An earlier failure is left in place, because it explains an empty amount better.
    if (quote.value("data").toObject().value("amount").toString() != u"10.0000" && d.failure.isEmpty())
        d.failure = QStringLiteral("the tournament's payout quote is not its two fees: ")
            + QString::fromUtf8(QJsonDocument(quote).toJson(QJsonDocument::Compact));
    return {"POST", QStringLiteral("/v1/ticket-events/%1/payout/confirm").arg(open),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

// Gives back the object under `quote`, where this feature keeps the id. The cash point is named by
// its demo user's id in `agency_id`, the same id that cabineHandOver uses.
QJsonObject withdrawalQuote(Drive &d)
{
    // The demo cash point.
    const QString agency = idOf(u"cabine");
    return d.post(QStringLiteral("/v1/withdrawals/quote"),
                  {{"amount", "20"}, {"currency", "USD"}, {"channel", "cabine"}, {"agency_id", agency},
                   {"source_account_id", accountOf(u"amani")}},
                  QStringLiteral("amani"))
        .value("quote")
        .toObject();
}

Call withdrawalTicket(Drive &d)
{
    const QJsonObject quote = withdrawalQuote(d);
    return {"POST", QStringLiteral("/v1/withdrawals/tickets"),
            {{"quote_id", quote.value("quote_id")}, {"source_account_id", accountOf(u"amani")}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

Call withdrawalCancel(Drive &d)
{
    // Reserving the ticket is a preparing step here, with its key in the body, and only the
    // cancellation counts as the money call. Both are in the range that the test reconciles, so
    // the reserved 20 USD must be explained on the way out and on the way back.
    const QJsonObject quote = withdrawalQuote(d);
    const QJsonObject ticket = d.post(QStringLiteral("/v1/withdrawals/tickets"),
                                      {{"quote_id", quote.value("quote_id")}, {"source_account_id", accountOf(u"amani")},
                                       {"transaction_pin", pin}},
                                      QStringLiteral("amani"), true);
    return {"POST", QStringLiteral("/v1/withdrawals/tickets/%1/cancel").arg(ticket.value("ticket").toObject().value("ticket_id").toString()),
            {{"pin", pin}}, QStringLiteral("amani")};
}

Call payrollCashCancel(Drive &d)
{
    // Reuses the request built by payroll() and really sends it, which leaves one paid wallet line
    // and one issued ticket for the cash line. The ticket is found through the organization's
    // account as its source. Cancelling it concerns the 5 USD of the cash line; Bintou's 10 stay
    // paid.
    const Call batch = payroll(d);
    d.post(batch.path, batch.body, batch.who);
    const QString ticket = d.scalar(QStringLiteral("SELECT id FROM tickets WHERE source_account_id = ? AND status = 'issued'"),
                                    {QStringLiteral("orgacct-") + school});
    return {"POST", QStringLiteral("/v1/withdrawals/tickets/%1/cancel").arg(ticket), {{"pin", pin}}, QStringLiteral("amani")};
}

Call statement(Drive &d)
{
    const QString account = accountOf(u"amani");
    // The period runs from 20 days ago to yesterday, so it contains whole past days only and moves
    // with the calendar instead of growing old. The same two dates go into the quote and the
    // confirmation, and are computed once for that reason.
    const QString from = QDate::currentDate().addDays(-20).toString(Qt::ISODate);
    const QString to = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    const QJsonObject quote = d.post(QStringLiteral("/v1/money/accounts/%1/statements/quote").arg(account),
                                     {{"currency", "USD"}, {"period_from", from}, {"period_to", to}}, QStringLiteral("amani"));
    QString id = quote.value("quote_id").toString();
    // The second place to look is `quote` here, not `data` as in the exchange and payroll rows.
    if (id.isEmpty())
        id = quote.value("quote").toObject().value("quote_id").toString();
    return {"POST", QStringLiteral("/v1/money/accounts/%1/statements/confirm").arg(account),
            {{"quote_id", id}, {"currency", "USD"}, {"period_from", from}, {"period_to", to}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

Call tierMigration(Drive &d)
{
    // The target tier and currency are repeated in the change itself, next to the quote's id, so
    // both requests have to be edited together.
    const QJsonObject quote = d.post(QStringLiteral("/wallet/account-migration/quote"),
                                     {{"to_tier_code", "gold"}, {"currency", "USD"}, {"source_account_id", accountOf(u"amani")}},
                                     QStringLiteral("amani"));
    QString id = quote.value("quote_id").toString();
    if (id.isEmpty())
        id = quote.value("data").toObject().value("quote_id").toString();
    return {"POST", QStringLiteral("/wallet/account-migration"),
            {{"quote_id", id}, {"to_tier_code", "gold"}, {"currency", "USD"}, {"source_account_id", accountOf(u"amani")},
             {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

Call tierDowngrade(Drive &d)
{
    // Amani has been Silver long enough to go down to Basic.
    d.store.exec(QStringLiteral("INSERT INTO account_tier_levels (account_id, tier_code, since) VALUES (?, 'silver', ?)"
                                " ON CONFLICT(account_id) DO UPDATE SET since = excluded.since"),
                 {accountOf(u"amani"), QStringLiteral("2025-01-01T00:00:00.000Z")});
    // The account holder's request carries the fee she accepts, in the four-decimal form of the
    // wire; the money moves only with root's approval, which is the call this row returns. The
    // insert above handles an account that already has a tier row: then its `since` alone is
    // replaced and the tier stays as it was.
    d.post(QStringLiteral("/v1/wallet/accounts/%1/downgrade-requests").arg(accountOf(u"amani")),
           {{"to_tier_code", "basic"}, {"currency", "USD"}, {"fee_amount", "2.5000"}, {"motivation", "Je n’utilise plus les plafonds élevés."},
            {"transaction_pin", pin}},
           QStringLiteral("amani"));
    // Takes a pending request without naming the account, so the seed must not contain another one
    // waiting.
    const QString request = d.scalar(QStringLiteral("SELECT id FROM downgrade_requests WHERE status = 'pending' LIMIT 1"));
    return {"POST", QStringLiteral("/v1/admin/users/downgrade-requests/%1/decision").arg(request),
            {{"action", "approve"}, {"notes", "Accordé."}, {"transaction_pin", pin}}, QStringLiteral("root")};
}

// Bintou's request for the prestige tier, approved by root: its first
// month is taken.
Call premiumTierDecision(Drive &d)
{
    // The request itself only puts the account on the waiting list. The call is sent by root, yet
    // the month is charged to Bintou, so this row checks that a decision by one person writes the
    // history of another.
    d.post(QStringLiteral("/v1/wallet/accounts/%1/premium-requests").arg(accountOf(u"bintou")),
           {{"to_tier_code", "prestige"}, {"motivation", "Voyages d’affaires réguliers."}}, QStringLiteral("bintou"));
    const QString request = d.scalar(QStringLiteral("SELECT id FROM premium_requests WHERE status = 'pending' LIMIT 1"));
    return {"POST", QStringLiteral("/v1/root/account-tiers/premium-requests/%1/decision").arg(request),
            {{"action", "approve"}, {"notes", "Dossier vérifié."}, {"transaction_pin", pin}}, QStringLiteral("root")};
}

// root2@'s proposal to release a disputed escrow, approved by root: the
// escrow's money goes to its beneficiary.
Call escrowDisputeDecision(Drive &d)
{
    // The path names the escrow and the body the review, so both ids are needed; the second query
    // starts from the first one's result, which keeps them a matching pair. The preparation sends
    // no request at all: the proposal is already in the seed.
    const QString review = d.scalar(QStringLiteral("SELECT id FROM escrow_dispute_reviews WHERE status = 'pending' LIMIT 1"));
    const QString escrow = d.scalar(QStringLiteral("SELECT escrow_id FROM escrow_dispute_reviews WHERE id = ?"), {review});
    return {"POST", QStringLiteral("/v1/root/escrow-disputes/%1/decision").arg(escrow),
            {{"review_id", review}, {"action", "approve"}, {"note", "Dossier vérifié."}, {"transaction_pin", pin}},
            QStringLiteral("root")};
}

// The gift funded, paid at its partner, or returned to the donor.
Call giftPurchase(Drive &d)
{
    const QString merchant = d.scalar(QStringLiteral("SELECT id FROM gift_merchants WHERE active = 1 LIMIT 1"));
    // The gift partner is any active one, since the money is only reserved at this point. The
    // beneficiary is given by account id, unlike a transfer, which names a user.
    const QJsonObject quote = d.post(QStringLiteral("/v1/gift-cards/purchase/quote"),
                                     {{"merchant_id", merchant}, {"beneficiary_account_id", accountOf(u"bintou")},
                                      {"source_account_id", accountOf(u"amani")}, {"amount", "15.00"}, {"currency", "USD"},
                                      {"message", "Bonne fête"}, {"accept_terms", true}, {"terms_version", "gift-cards-v1"}},
                                     QStringLiteral("amani"));
    return {"POST", QStringLiteral("/v1/gift-cards/purchase/confirm"),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"transaction_pin", pin}}, QStringLiteral("amani")};
}

Call giftRedeem(Drive &d)
{
    // The join leaves out gifts that need a consent, because this row has no step to give one. The
    // gift is then read from the chosen request, so the two ids in the path belong together.
    const QString request = d.scalar(QStringLiteral("SELECT r.id FROM gift_requests r JOIN gift_cards g ON g.id = r.gift_id"
                                                    " WHERE r.status = 'pending' AND g.consent_required = 0 LIMIT 1"));
    const QString gift = d.scalar(QStringLiteral("SELECT gift_id FROM gift_requests WHERE id = ?"), {request});
    const QJsonObject quote =
        d.post(QStringLiteral("/v1/gift-cards/%1/requests/%2/quote").arg(gift, request), {}, QStringLiteral("bintou"));
    return {"POST", QStringLiteral("/v1/gift-cards/%1/requests/%2/confirm").arg(gift, request),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"transaction_pin", pin}}, QStringLiteral("bintou")};
}

Call giftReturn(Drive &d)
{
    // A gift can be returned only while it is active and has something left, and it must not need
    // a consent. The three conditions pick one that Bintou can return without any further step.
    const QString gift = d.scalar(QStringLiteral("SELECT id FROM gift_cards WHERE status = 'active' AND balance_units > 0"
                                                 " AND consent_required = 0 LIMIT 1"));
    const QJsonObject quote = d.post(QStringLiteral("/v1/gift-cards/%1/return/quote").arg(gift), {}, QStringLiteral("bintou"));
    return {"POST", QStringLiteral("/v1/gift-cards/%1/return/confirm").arg(gift),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"transaction_pin", pin}}, QStringLiteral("bintou")};
}

Call familyPayment(Drive &d)
{
    const QString family = d.scalar(QStringLiteral("SELECT family_id FROM family_requests WHERE status = 'pending' LIMIT 1"));
    const QString request = d.scalar(QStringLiteral("SELECT id FROM family_requests WHERE status = 'pending' LIMIT 1"));
    // The head of the household pays, so the owner is looked up and both the quote and the
    // confirmation are signed and charged with that user's own account.
    const QString head = demoKeyOf(d.scalar(QStringLiteral("SELECT owner_id FROM family_households WHERE id = ?"), {family}));
    const QJsonObject quote = d.post(QStringLiteral("/v1/families/%1/requests/%2/payment/quote").arg(family, request),
                                     {{"source_account_id", accountOf(head)}}, head);
    return {"POST", QStringLiteral("/v1/families/%1/requests/%2/payment/confirm").arg(family, request),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"source_account_id", accountOf(head)},
             {"transaction_pin", pin}},
            head};
}

Call expensePayment(Drive &d)
{
    // Everything follows from one pending part: its expense for the path, and its user as the
    // payer. Starting from the part guarantees that the person who signs is the one who owes it.
    const QString part = d.scalar(QStringLiteral("SELECT id FROM shared_expense_parts WHERE status = 'pending' LIMIT 1"));
    const QString expense = d.scalar(QStringLiteral("SELECT expense_id FROM shared_expense_parts WHERE id = ?"), {part});
    const QString payer = demoKeyOf(d.scalar(QStringLiteral("SELECT user_id FROM shared_expense_parts WHERE id = ?"), {part}));
    const QJsonObject quote =
        d.post(QStringLiteral("/v1/shared-expenses/%1/participants/%2/payment/quote").arg(expense, part),
               {{"source_account_id", accountOf(payer)}}, payer);
    return {"POST", QStringLiteral("/v1/shared-expenses/%1/participants/%2/payment/confirm").arg(expense, part),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"source_account_id", accountOf(payer)},
             {"transaction_pin", pin}},
            payer};
}

// Shared by the deposit and the withdrawal. A locked or empty goal would do for a deposit but not
// for taking money out, so the stricter conditions serve both.
QString activeGoal(Drive &d)
{
    return d.scalar(QStringLiteral("SELECT id FROM savings_goals WHERE status = 'active' AND user_id = ? AND current_units > 0"
                                   " AND is_locked = 0 LIMIT 1"),
                    {idOf(u"amani")});
}

Call savingsMove(Drive &d, bool withdrawal)
{
    const QString goal = activeGoal(d);
    QJsonObject body{{"goal_id", goal}, {"amount", "5"}, {"transaction_pin", pin}};
    // The account field changes its name with the direction: money leaves the goal for a
    // destination account or enters it from a source account. The last word of the path is chosen
    // by the same flag, so the two always agree.
    body.insert(withdrawal ? "destination_account_id" : "source_account_id", accountOf(u"amani"));
    return {"POST", QStringLiteral("/v1/savings/goals/%1/%2").arg(goal, withdrawal ? "withdraw" : "contribute"), body,
            QStringLiteral("amani")};
}

Call savingsDealer(Drive &d)
{
    // Picks a goal tied to a dealer and not yet paid. Its state of saving is left open, which is
    // why the step below brings it up to its target.
    const QString goal = d.scalar(QStringLiteral("SELECT id FROM savings_goals WHERE dealer_id IS NOT NULL AND status <> 'paid'"
                                                 " LIMIT 1"));
    const QString owner = demoKeyOf(d.scalar(QStringLiteral("SELECT user_id FROM savings_goals WHERE id = ?"), {goal}));
    // Saved up to the target first.
    const qint64 missing = d.store.scalar(QStringLiteral("SELECT target_units - current_units FROM savings_goals WHERE id = ?"),
                                          {goal}).toLongLong();
    // Writes the missing units as a decimal text with whole-number arithmetic, so nothing is
    // rounded. With 1234500 missing, 1234500 / 10000 is 123 and the remainder 4500, giving
    // "123.4500"; the padding to four digits matters for small remainders, as 50 has to read
    // "0.0050". A goal already at its target skips the deposit, since there is nothing to send.
    if (missing > 0)
        d.post(QStringLiteral("/v1/savings/goals/%1/contribute").arg(goal),
               {{"goal_id", goal}, {"amount", QString::number(missing / 10000) + u'.' + QStringLiteral("%1").arg(missing % 10000, 4, 10, QChar(u'0'))},
                {"source_account_id", accountOf(owner)}, {"transaction_pin", pin}},
               owner, true);
    const QJsonObject quote = d.post(QStringLiteral("/v1/savings/goals/%1/dealer-payment/quote").arg(goal), {}, owner);
    return {"POST", QStringLiteral("/v1/savings/goals/%1/dealer-payment/confirm").arg(goal),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"transaction_pin", pin}}, owner};
}

Call rentPayment(Drive &d)
{
    const QString rental = d.scalar(QStringLiteral("SELECT id FROM rentals WHERE status = 'active' LIMIT 1"));
    const QString tenant = demoKeyOf(d.scalar(QStringLiteral("SELECT tenant_id FROM rentals WHERE id = ?"), {rental}));
    // The oldest period not yet paid comes first. Period and rental together form the path, and
    // the common part ends with a slash so that "quote" or "confirm" can be added directly.
    const QString period = d.scalar(QStringLiteral("SELECT period FROM rent_installments WHERE rental_id = ?"
                                                   " AND status <> 'paid' ORDER BY period LIMIT 1"),
                                    {rental});
    const QString base = QStringLiteral("/v1/rentals/%1/installments/%2/payment/").arg(rental, period);
    const QJsonObject quote = d.post(base + QStringLiteral("quote"), {{"source_account_id", accountOf(tenant)}}, tenant);
    return {"POST", base + QStringLiteral("confirm"),
            {{"quote_id", quote.value("quote_id")}, {"source_account_id", accountOf(tenant)}, {"transaction_pin", pin}},
            tenant};
}

Call reservationPayment(Drive &d)
{
    // A proposed reservation is at the point where its deposit is due, so the stage in the path is
    // `deposit`. The customer accepts the terms with the confirmation here, whereas the ticket and
    // gift rows accept them with the quote.
    const QString reservation = d.scalar(QStringLiteral("SELECT id FROM reservations WHERE status = 'proposed' LIMIT 1"));
    const QString customer =
        demoKeyOf(d.scalar(QStringLiteral("SELECT customer_id FROM reservations WHERE id = ?"), {reservation}));
    const QString base = QStringLiteral("/v1/reservations/%1/payments/deposit/").arg(reservation);
    const QJsonObject quote = d.post(base + QStringLiteral("quote"), {{"source_account_id", accountOf(customer)}}, customer);
    return {"POST", base + QStringLiteral("confirm"),
            {{"quote_id", quote.value("quote_id")}, {"source_account_id", accountOf(customer)}, {"terms_accepted", true},
             {"transaction_pin", pin}},
            customer};
}

// The weekend pass on sale: Bintou buys it; the boutique validates the
// first part of the pass Bintou holds; the boutique cancels the pass on
// sale and Bintou gets her unused parts back.
const QString passOnSale = QStringLiteral("6d1a0000-0001-4a00-8000-00000000c001");
// An order already in Bintou's hands, used by the redeem and refund rows. The purchase row buys
// the pass anew and does not touch it.
const QString heldPassOrder = QStringLiteral("6d1b0000-0001-4a00-8000-00000000d001");

// The open draw game: Bintou buys two tokens; then, in a vault left with
// its winning bubble alone, her draw surely pays the prize from the pot.
const QString openDrawGame = QStringLiteral("7d1a0000-0001-4a00-8000-00000000e001");

// Two tokens are bought without a quote: the count alone is sent, and the price comes from the
// game.
Call tirageBuy(Drive &)
{
    return {"POST", QStringLiteral("/v1/tirages/games/%1/buy").arg(openDrawGame), {{"token_count", 2}, {"pin", pin}},
            QStringLiteral("bintou")};
}

Call tirageWin(Drive &d)
{
    // A draw depends on chance, and a losing one would leave the prize unpaid. With the old draws
    // gone and one bubble left, which is also the winning one, any pick has to be number 1 of 1.
    // Both changes are written straight to the tables before the call, so the draw itself runs
    // through the normal route.
    d.store.exec(QStringLiteral("DELETE FROM tirage_draws WHERE game_id = ?"), {openDrawGame});
    d.store.exec(QStringLiteral("UPDATE tirage_games SET bubble_count = 1, winning_bubble = 1 WHERE id = ?"), {openDrawGame});
    return {"POST", QStringLiteral("/v1/tirages/games/%1/draw").arg(openDrawGame), {{"transaction_pin", pin}},
            QStringLiteral("bintou")};
}

Call weekendPassPurchase(Drive &d)
{
    const QJsonObject quote = d.post(QStringLiteral("/v1/weekend-passes/purchase/quote"),
                                     {{"pass_id", passOnSale}, {"source_account_id", accountOf(u"bintou")},
                                      {"accept_terms", true}, {"terms_version", "1"}},
                                     QStringLiteral("bintou"));
    return {"POST", QStringLiteral("/v1/weekend-passes/purchase/confirm"),
            {{"quote_id", quote.value("quote_id")}, {"transaction_pin", pin}}, QStringLiteral("bintou")};
}

Call weekendPassRedeem(Drive &d)
{
    // The pass changes hands as it would at a counter: Bintou asks for the code of one part, the
    // boutique turns its `qr_payload` into a quote, then confirms. The steps must stay in this
    // order, because each needs a value from the reply before it. The code lies under `data`, the
    // quote id at the top.
    const QString entitlement = d.scalar(QStringLiteral("SELECT id FROM wp_entitlements WHERE order_id = ? LIMIT 1"),
                                         {heldPassOrder});
    const QJsonObject code = d.post(QStringLiteral("/v1/weekend-passes/entitlements/%1/code").arg(entitlement), {},
                                    QStringLiteral("bintou"));
    const QJsonObject quote = d.post(QStringLiteral("/v1/weekend-passes/redeem/quote"),
                                     {{"qr_payload", code.value("data").toObject().value("qr_payload")}},
                                     QStringLiteral("boutique"));
    return {"POST", QStringLiteral("/v1/weekend-passes/redeem/confirm"),
            {{"quote_id", quote.value("quote_id")}, {"transaction_pin", pin}}, QStringLiteral("boutique")};
}

Call weekendPassRefund(Drive &d)
{
    // The boutique's cancellation is what entitles the holder to a refund, so it comes before
    // Bintou's quote. The cancellation names the pass, and the quote names her order of it.
    d.post(QStringLiteral("/v1/weekend-passes/%1/cancel").arg(passOnSale), {{"transaction_pin", pin}},
           QStringLiteral("boutique"), true);
    const QJsonObject quote = d.post(QStringLiteral("/v1/weekend-passes/refund/quote"), {{"order_id", heldPassOrder}},
                                     QStringLiteral("bintou"));
    return {"POST", QStringLiteral("/v1/weekend-passes/refund/confirm"),
            {{"quote_id", quote.value("quote_id")}, {"transaction_pin", pin}}, QStringLiteral("bintou")};
}

// Targeted vouchers: Amani funds a batch for Ecole Amani; the boutique
// hands over the kit of a checked code, closes the claim of another staff
// member; Amani gives back the voucher left in the expired batch.
Call voucherIssue(Drive &d)
{
    // Two beneficiaries at 12.5 USD each make a batch of 25 USD. Here `source_account_id` is the
    // organization's plain id, not the "orgacct-" form that the payroll uses.
    const QJsonObject quote = d.post(QStringLiteral("/v1/targeted-vouchers/quote"),
                                     {{"organization_id", "org-ecole-amani"}, {"source_account_id", "org-ecole-amani"},
                                      {"merchant_id", idOf(u"boutique")}, {"title", "Kits de lecture"}, {"currency", "USD"},
                                      {"unit_amount", "12.5"}, {"valid_days", 30},
                                      {"items", QJsonArray{QJsonObject{{"quantity", 2}, {"name", "Livres"}}}},
                                      {"beneficiaries", QJsonArray{QJsonObject{{"reference", "L01"}, {"name", "Aline"}},
                                                                   QJsonObject{{"reference", "L02"}, {"name", "Boris"}}}}},
                                     QStringLiteral("amani"));
    return {"POST", QStringLiteral("/v1/targeted-vouchers/issue"),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"transaction_pin", pin}}, QStringLiteral("amani")};
}

Call voucherDelivery(Drive &d)
{
    // The claim is sent with spaces around the code on purpose: the step must succeed as it would
    // for a code pasted carelessly, or the row fails. The lookup below uses the bare code. Claim
    // and delivery are separate calls, and the merchant is paid by the second.
    d.post(QStringLiteral("/v1/targeted-vouchers/merchant/claim"),
           {{"code", " KIT-4821-B1D0 "}, {"identity_verified", true}, {"transaction_pin", pin}}, QStringLiteral("boutique"));
    const QString voucher = d.scalar(QStringLiteral("SELECT id FROM tv_vouchers WHERE code = 'KIT-4821-B1D0'"));
    return {"POST", QStringLiteral("/v1/targeted-vouchers/merchant/confirm"),
            {{"voucher_id", voucher}, {"goods_delivered", true}, {"transaction_pin", pin}}, QStringLiteral("boutique")};
}

Call voucherRelease(Drive &d)
{
    // No claim is made first, since this voucher is already claimed in the seed. The call states
    // that nothing was delivered, and the money returns to the issuer instead of reaching the
    // merchant.
    const QString voucher = d.scalar(QStringLiteral("SELECT id FROM tv_vouchers WHERE code = 'KIT-7730-C2E1'"));
    return {"POST", QStringLiteral("/v1/targeted-vouchers/merchant/release"),
            {{"voucher_id", voucher}, {"nothing_delivered", true}, {"reason", "Absent"}, {"transaction_pin", pin}},
            QStringLiteral("boutique")};
}

Call voucherExpire(Drive &)
{
    // The body is empty: the batch in the path says it all. The key-reuse check still works,
    // because adding one field to an empty body makes it another request.
    return {"POST", QStringLiteral("/v1/targeted-vouchers/batches/9b2c0000-0002-4a00-8000-00000000e002/expire"), {},
            QStringLiteral("amani")};
}

Call airtimePurchase(Drive &d)
{
    const QString offer = d.scalar(QStringLiteral("SELECT id FROM airtime_offers LIMIT 1"));
    // Only an authorized cash point can take the order. `cabine_id` is the id of this record,
    // which is not the user id that the withdrawal rows give for the cash point.
    const QString cabine = d.scalar(QStringLiteral("SELECT id FROM airtime_cabines WHERE authorized = 1 LIMIT 1"));
    const QJsonObject quote = d.post(QStringLiteral("/v1/services/airtime/purchase/quote"),
                                     {{"offer_id", offer}, {"cabine_id", cabine}, {"phone_number", "+243810000099"},
                                      {"amount", "5"}, {"currency", "USD"}, {"source_account_id", accountOf(u"amani")},
                                      {"accept_terms", true}, {"terms_version", "airtime-cabine-v2"}},
                                     QStringLiteral("amani"));
    return {"POST", QStringLiteral("/v1/services/airtime/purchase/confirm"),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"transaction_pin", pin}}, QStringLiteral("amani")};
}

Call airtimeCancel(Drive &d)
{
    // Sends the purchase built by the function above as a preparing step and cancels the order it
    // answers with. The revision from that reply goes back as `expected_revision`, which tells the
    // service what state of the order the caller has seen.
    const Call purchase = airtimePurchase(d);
    const QJsonObject order = d.post(purchase.path, purchase.body, purchase.who, true);
    const QJsonObject data = order.value("data").toObject();
    return {"POST", QStringLiteral("/v1/services/airtime/orders/%1/actions").arg(data.value("order_id").toString()),
            {{"action", "cancel"}, {"expected_revision", data.value("revision")}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

// An order of the platform's own cash point taken in charge by admin@, and
// the proof admin@ holds for it: what an operator's outcome is sent with.
Call airtimeOperatorOutcome(Drive &d, bool delivered)
{
    const QString cabine = QStringLiteral("c4b1e000-0006-4a00-9000-000000000006");
    const QString offer = d.scalar(QStringLiteral("SELECT id FROM airtime_offers WHERE product_type = 'free_credit'"
                                                  " AND currency = 'USD' LIMIT 1"));
    const QJsonObject quote = d.post(QStringLiteral("/v1/services/airtime/purchase/quote"),
                                     {{"offer_id", offer}, {"cabine_id", cabine}, {"phone_number", "+243810000099"},
                                      {"amount", "5"}, {"currency", "USD"}, {"source_account_id", accountOf(u"amani")},
                                      {"accept_terms", true}, {"terms_version", "airtime-cabine-v2"}},
                                     QStringLiteral("amani"));
    const QJsonObject order = d.post(QStringLiteral("/v1/services/airtime/purchase/confirm"),
                                     {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"transaction_pin", pin}},
                                     QStringLiteral("amani"), true)
                                  .value("data")
                                  .toObject();
    const QString path = QStringLiteral("/v1/services/airtime/orders/%1/actions").arg(order.value("order_id").toString());
    // Claiming and reporting the outcome use the same path and differ by `action`. The claim
    // changes the order, so the outcome must quote the revision of the claim's reply and not the
    // one from the purchase.
    const QJsonObject claimed = d.post(path, {{"order_id", order.value("order_id")}, {"action", "claim"},
                                              {"expected_revision", order.value("revision")}, {"transaction_pin", pin}},
                                       QStringLiteral("admin"), true)
                                    .value("data")
                                    .toObject();
    const QString evidence = SandboxStore::randomHex(16);
    // The proof is written straight into the table instead of being uploaded. It belongs to
    // admin@, who also reports the outcome, and its purpose is the airtime order; its id is what
    // the call sends as `evidence_id`.
    d.store.exec(QStringLiteral("INSERT INTO funding_evidence (id, user_id, purpose, file_name, bytes, created_at)"
                                " VALUES (?, ?, 'airtime_order', 'recu.png', ?, ?)"),
                 {evidence, idOf(u"admin"), QByteArray("\x89PNG\r\n\x1a\n", 8), SandboxStore::now()});
    // `delivered` chooses two things that must agree: the action and the name of the field that
    // confirms it. Delivery is sent with `confirm_delivered`, failure with `confirm_no_delivery`.
    // The same preparation thus leads to either end of the order.
    return {"POST", path,
            {{"order_id", order.value("order_id")}, {"action", delivered ? "confirm_delivery" : "confirm_failure"},
             {"expected_revision", claimed.value("revision")}, {"external_reference", "VOD-2026-7781"},
             {"evidence_id", evidence}, {"note", "Résultat vérifié auprès du réseau."},
             {delivered ? "confirm_delivered" : "confirm_no_delivery", true}, {"transaction_pin", pin}},
            QStringLiteral("admin")};
}

Call airtimeListing(Drive &d)
{
    // The cash point's own record is found through its demo user, because the path needs the
    // record's id while the signature and the paying account are the user's.
    const QString cabine = d.scalar(QStringLiteral("SELECT id FROM airtime_cabines WHERE agency_user_id = ? LIMIT 1"),
                                    {idOf(u"cabine")});
    const QJsonObject quote = d.post(QStringLiteral("/v1/cabine/airtime/%1/listing/quote").arg(cabine),
                                     {{"duration_days", 30}, {"currency", "USD"}, {"source_account_id", accountOf(u"cabine")}},
                                     QStringLiteral("cabine"));
    return {"POST", QStringLiteral("/v1/cabine/airtime/%1/listing/confirm").arg(cabine),
            {{"quote_id", quote.value("data").toObject().value("quote_id")}, {"transaction_pin", pin}},
            QStringLiteral("cabine")};
}

// ---- the desks: agencies, cash points, partner banks, the company treasury

const QString agencyGombe = QStringLiteral("a9e10000-0001-4a00-8000-000000000001");

// The agency and its owner are separate holders of money: the owner signs, and his wallet pays
// into the agency named by `agency_id`.
Call agencyFunding(Drive &)
{
    return {"POST", QStringLiteral("/v1/agency/fund-from-wallet"),
            {{"agency_id", agencyGombe}, {"amount", 100}, {"currency", "USD"}, {"pin", pin}}, QStringLiteral("agence")};
}

Call agencyInternational(Drive &)
{
    // The payer is given by account number in `source_identifier`, not by the account id used for
    // `source_account_id`.
    return {"POST", QStringLiteral("/v1/agency/international-transfer"),
            {{"agency_id", agencyGombe}, {"source_identifier", SandboxStore::demoUser(u"agence").accountNumber},
             {"recipient_name", "Marie Kabila"}, {"origin_city", "Kinshasa"}, {"destination_city", "Bruxelles"},
             {"destination_country", "BE"}, {"amount", 50}, {"currency", "USD"}, {"pin", pin}},
            QStringLiteral("agence")};
}

// The payout at the counter of a transfer agence@ sent for himself, found
// by the short reference of its notification and its pick-up code.
Call agencyPayout(Drive &d)
{
    // The transfer of 30 is sent in the preparation, and both values the counter asks for come
    // from its reply. An id beginning "a1b2c3d4-" is sent as "A1B2C3D4": the first eight
    // characters in capitals, so this row also proves that the short form is enough to find the
    // transfer. The pick-up code goes back unchanged.
    const QJsonObject sent = d.post(QStringLiteral("/v1/agency/international-transfer"),
                                    {{"agency_id", agencyGombe}, {"source_identifier", SandboxStore::demoUser(u"agence").accountNumber},
                                     {"recipient_name", "Marie Kabila"}, {"origin_city", "Kinshasa"},
                                     {"destination_city", "Bruxelles"}, {"destination_country", "BE"}, {"amount", 30},
                                     {"currency", "USD"}, {"pin", pin}},
                                    QStringLiteral("agence"), true);
    return {"POST", QStringLiteral("/v1/agency/confirm-international"),
            {{"agency_id", agencyGombe}, {"transfer_id", sent.value("transfer_id").toString().left(8).toUpper()},
             {"status", "paid"}, {"pickup_code", sent.value("pickup_code")}, {"pin", pin}},
            QStringLiteral("agence")};
}

// A national transfer along Agence Gombe's Kinshasa to Lubumbashi route,
// Amani paying Bintou (whose QR he scanned) the amount and the 1.5 % fee.
Call agencyNational(Drive &)
{
    // The recipient field holds the text of the scanned code, with the user id and the account
    // number in it, so the service can find Bintou's wallet instead of treating it as a plain
    // name. On 40 USD the 1.5 % is 0.60, so Amani gives 40.60.
    return {"POST", QStringLiteral("/v1/agency/transfer"),
            {{"route_id", "a9e10000-0008-4a00-8000-000000000008"}, {"source_account_id", accountOf(u"amani")},
             {"recipient_name", QStringLiteral("ZORVANE:USER:V3:%1:%2:3").arg(idOf(u"bintou"),
                                                                            SandboxStore::demoUser(u"bintou").accountNumber)},
             {"amount", 40}, {"currency", "USD"}, {"pin", pin}},
            QStringLiteral("amani")};
}

// A structure registered, its dossier filed and its activation quoted.
Call structureActivation(Drive &d, const QString &family)
{
    // `family` is the path segment, "agency" or "cabine", and both follow the same steps. The
    // `/complete` route is used twice: first without a quote, to file the dossier, then with the
    // quote's id and the PIN, to pay. Only the second is the money call, and the quote between
    // them must be asked for the same tier and account.
    const QString base = QStringLiteral("/v1/") + family;
    const QString id = d.post(base + QStringLiteral("/register"),
                              {{"agency_name", "Point Kintambo"}, {"country_code", "CD"}, {"city", "Kinshasa"}},
                              QStringLiteral("agence"))
                           .value("agency_id")
                           .toString();
    d.post(base + QStringLiteral("/complete"),
           {{"agency_id", id}, {"legal_name", "Point Kintambo SARL"}, {"city", "Kinshasa"}, {"agency_tier_code", "gold"}},
           QStringLiteral("agence"));
    const QString account = accountOf(u"agence");
    const QJsonObject quote = d.post(base + QStringLiteral("/activation-quote"),
                                     {{"agency_id", id}, {"source_account_id", account}, {"agency_tier_code", "gold"}},
                                     QStringLiteral("agence"));
    return {"POST", base + QStringLiteral("/complete"),
            {{"agency_id", id}, {"source_account_id", account}, {"agency_tier_code", "gold"},
             {"quote_id", quote.value("quote").toObject().value("quote_id")}, {"pin", pin}},
            QStringLiteral("agence")};
}

Call cabineDeposit(Drive &)
{
    // The customer is named twice, by user id and by account number, and both must belong to the
    // same person. The cashier signs, so Amani's PIN is not involved.
    return {"POST", QStringLiteral("/v1/cabine/cash-deposit"),
            {{"currency", "USD"}, {"amount", 20}, {"customer_user_id", idOf(u"amani")},
             {"target_identifier", SandboxStore::demoUser(u"amani").accountNumber}, {"pin", pin}},
            QStringLiteral("cabine")};
}

// Amani's withdrawal ticket at the cash point, claimed by its cashier.
Call cabineHandOver(Drive &d)
{
    // The withdrawal route at the cash point is called twice with the same code. The first call
    // claims the ticket; the second adds the ticket's id and `cash_handed`, and completes it.
    // Amani's money was already set aside when she took the ticket, so what this row checks is
    // where the reserve goes once the cash is handed over.
    const QString cabine = idOf(u"cabine");
    const QString account = accountOf(u"amani");
    const QJsonObject quote = d.post(QStringLiteral("/v1/withdrawals/quote"),
                                     {{"amount", "30"}, {"currency", "USD"}, {"source_account_id", account},
                                      {"channel", "cabine"}, {"agency_id", cabine}},
                                     QStringLiteral("amani"));
    const QJsonObject ticket = d.post(QStringLiteral("/v1/withdrawals/tickets"),
                                      {{"quote_id", quote.value("quote").toObject().value("quote_id")},
                                       {"source_account_id", account}, {"transaction_pin", pin}},
                                      QStringLiteral("amani"), true)
                                   .value("ticket")
                                   .toObject();
    const QString code = ticket.value("ticket_code").toString();
    d.post(QStringLiteral("/v1/cabine/cash-withdrawal"), {{"ticket_code", code}, {"transaction_pin", pin}},
           QStringLiteral("cabine"), true);
    return {"POST", QStringLiteral("/v1/cabine/cash-withdrawal"),
            {{"ticket_code", code}, {"ticket_id", ticket.value("ticket_id")}, {"cash_handed", true}, {"transaction_pin", pin}},
            QStringLiteral("cabine")};
}

Call invoiceCollection(Drive &d)
{
    const QString reference = d.scalar(QStringLiteral("SELECT reference FROM cabine_partner_invoices WHERE status = 'claimed'"
                                                      " LIMIT 1"));
    // The claim id comes from the same invoice as the reference. An invoice already claimed is
    // chosen so that the row can collect at once.
    const QString claim = d.scalar(QStringLiteral("SELECT claim_id FROM cabine_partner_invoices WHERE reference = ?"), {reference});
    return {"POST", QStringLiteral("/v1/cabine/partner-invoices/%1/collect").arg(reference),
            {{"agency_id", idOf(u"cabine")}, {"claim_id", claim}, {"cash_received", true}, {"transaction_pin", pin}},
            QStringLiteral("cabine")};
}

Call treasuryApproval(Drive &d)
{
    // The kind is part of the search because other funding requests may be pending too, and this
    // row is about a contribution.
    const QString request = d.scalar(QStringLiteral("SELECT request_id FROM company_funding_requests WHERE status = 'pending'"
                                                    " AND kind = 'contribution' LIMIT 1"));
    return {"POST", QStringLiteral("/v1/company-funding/%1/approve").arg(request),
            {{"pin", pin}, {"counted_amount", "1500"}, {"currency", "USD"}, {"bank_receipt_checked", true},
             {"bank_reference", "RAW-2026-1207"}},
            QStringLiteral("root")};
}

// Bills: a manual bill reserved, Bintou's Canal+ reservation refunded, and
// a REGIDESO invoice paid at its quote then confirmed by the provider.
Call billPayment(Drive &)
{
    // The key in the body is drawn when the row is prepared, so the repeated sends of the test
    // carry the same one and can be recognised as one request. The call pays without a lookup: the
    // customer types the reference, the amount and the period.
    return {"POST", QStringLiteral("/v1/services/bills/pay"),
            {{"biller", "electricity"}, {"customer_reference", "SNEL-4410021"}, {"amount", "12.50"},
             {"currency", "USD"}, {"bill_period", "2026-12"}, {"idempotency_key", SandboxStore::randomHex(16)},
             {"transaction_pin", pin}},
            QStringLiteral("bintou")};
}

Call billCancel(Drive &)
{
    // The key is built from the payment's id and is therefore the same at each try, unlike the
    // random ones of the other rows. A second tap on the button then repeats the request instead
    // of making a new one.
    return {"POST", QStringLiteral("/v1/services/bills/payments/5c1e0a9b-7d3f-4468-8a2b-00000000b111/cancel"),
            {{"reason", "Annulation demandée depuis le suivi Zorvane."},
             {"idempotency_key", "bill-cancel-5c1e0a9b-7d3f-4468-8a2b-00000000b111"}, {"pin", pin}},
            QStringLiteral("bintou")};
}

// An officer refuses Bintou's unclaimed bill: amount and fee back to her.
Call billRefusal(Drive &)
{
    // The same seeded payment that billCancel ends, here refused by an officer. The two rows do
    // not disturb each other, since each has its own copy of the data.
    return {"POST", QStringLiteral("/v1/services/bills/payments/5c1e0a9b-7d3f-4468-8a2b-00000000b111/reject"),
            {{"reason", "Abonnement résilié chez le fournisseur."}, {"idempotency_key", SandboxStore::randomHex(24)},
             {"pin", pin}},
            QStringLiteral("admin")};
}

// root@ validates admin@'s documented SNEL settlement: the reserve goes to
// the biller and its fee to the service.
Call billSecondCheck(Drive &)
{
    // Another payment, on which admin@'s proposal is already waiting. Root decides because the
    // second check belongs to a second person.
    return {"POST", QStringLiteral("/v1/services/bills/payments/5c1e0a9b-7d3f-4468-8a2b-00000000b222/review"),
            {{"decision", "approve"}, {"note", "Reçu SNEL conforme au montant réservé."},
             {"idempotency_key", SandboxStore::randomHex(24)}, {"pin", pin}},
            QStringLiteral("root")};
}

Call billRecheck(Drive &d)
{
    // The lookup supplies the invoice's id, amount, currency and provider quote, and all four are
    // sent back as received, so the payment matches what the provider quoted. The first invoice is
    // used. The payment only reserves the money; the recheck, sent with an empty body, is the call
    // that hands it to the biller.
    const QJsonObject found = d.post(QStringLiteral("/v1/services/bills/provider/lookup"),
                                     {{"biller", "regideso"}, {"customer_reference", "RG-00123456"},
                                      {"province", "kinshasa"}},
                                     QStringLiteral("bintou"));
    const QJsonObject invoice = found.value("invoices").toArray().first().toObject();
    const QJsonObject paid = d.post(QStringLiteral("/v1/services/bills/pay"),
                                    {{"biller", "regideso"}, {"customer_reference", "RG-00123456"},
                                     {"provider_invoice_id", invoice.value("invoice_id")},
                                     {"amount", invoice.value("amount")}, {"currency", invoice.value("currency")},
                                     {"provider_quote", invoice.value("provider_quote")}, {"transaction_pin", pin}},
                                    QStringLiteral("bintou"), true);
    return {"POST",
            QStringLiteral("/v1/services/bills/payments/%1/provider-recheck").arg(paid.value("bill_payment_id").toString()),
            {}, QStringLiteral("bintou")};
}

// Amani's open platform invoice, paid from her account.
Call billingInvoice(Drive &)
{
    // `expected_amount` states what the payer believes she owes. It is written out here, so it has
    // to follow the seeded invoice.
    return {"POST", QStringLiteral("/v1/billing/invoices/b17a0000-0002-4000-8000-00000000c002/pay"),
            {{"source_account_id", accountOf(u"amani")}, {"expected_amount", "12.0000"}, {"currency", "USD"},
             {"idempotency_key", SandboxStore::randomHex(16)}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

Call fxReturn(Drive &)
{
    // With `direction` set to "return" the account named is the one that receives: the money
    // leaves the FX reserve for root's own account.
    return {"POST", QStringLiteral("/v1/root/money/fx-inventory/fund"),
            {{"account_id", accountOf(u"root")}, {"direction", "return"}, {"currency", "USD"}, {"amount", "12"},
             {"transaction_pin", pin}},
            QStringLiteral("root")};
}

Call personnelSalary(Drive &d)
{
    const QString salary = QStringLiteral("5a1a7000-0007-4a00-8000-000000000011");
    // Number and salary id must belong to the same person of the seed. Quote and confirmation
    // share the path up to the last word, and root signs both.
    const QJsonObject quote =
        d.post(QStringLiteral("/v1/root/personnel/7/payroll/%1/quote").arg(salary), {}, QStringLiteral("root"));
    QString id = quote.value("quote_id").toString();
    if (id.isEmpty())
        id = quote.value("data").toObject().value("quote_id").toString();
    return {"POST", QStringLiteral("/v1/root/personnel/7/payroll/%1/confirm").arg(salary),
            {{"quote_id", id}, {"transaction_pin", pin}}, QStringLiteral("root")};
}

// Root pays the provisional partner bank's onboarding fee from his wallet.
Call bankOnboardingFee(Drive &)
{
    return {"POST", QStringLiteral("/v1/root/partner-banks/onboarding-payment"),
            {{"bank_id", "b4a70000-0003-4a00-8000-0000000000b3"}, {"source_account_id", accountOf(u"root")},
             {"transaction_pin", pin}, {"payment_method", "wallet"}, {"amount", "250.0000"}, {"currency", "USD"}},
            QStringLiteral("root")};
}

// Root gives back a transfer Amani made to Bintou.
Call rootReversal(Drive &d)
{
    // The transfer of 7.25 belongs to the preparation and supplies the operation to reverse.
    // Transfer and reversal are two operations, both written after the row's starting point, so
    // each must balance by itself and each must appear in the history of both people. The reversal
    // is sent with a reason and without a PIN.
    const QJsonObject sent = d.post(QStringLiteral("/wallet/transfer"),
                                    {{"amount", "7.25"}, {"currency", "USD"}, {"recipient_id", idOf(u"bintou")},
                                     {"transaction_pin", pin}},
                                    QStringLiteral("amani"), true);
    return {"POST", QStringLiteral("/v1/root/operations/reverse"),
            {{"operation_id", sent.value("operation_id").toString()}, {"reason", "Transfert en double"}},
            QStringLiteral("root")};
}

// Amani takes back, within its short delay, a transfer she made to Bintou.
Call transferCancel(Drive &d)
{
    // The transfer is made right before it is taken back, which keeps the row inside the allowed
    // delay. Compared with the reversal by root, the payer signs here with her own PIN.
    const QJsonObject sent = d.post(QStringLiteral("/wallet/transfer"),
                                    {{"amount", "3.75"}, {"currency", "USD"}, {"recipient_id", idOf(u"bintou")},
                                     {"transaction_pin", pin}},
                                    QStringLiteral("amani"), true);
    return {"POST", QStringLiteral("/wallet/transfer/cancel"),
            {{"operation_id", sent.value("operation_id").toString()}, {"reason", "Mauvais destinataire"},
             {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

// Bintou's withdrawal at the bank desk, claimed by its teller.
Call bankPayout(Drive &d, const QString &path)
{
    // The path is a parameter because two routes complete the same withdrawal with the same body.
    // Both rows can pay this one ticket, each in its own copy. It is found by its code, since the
    // seeded id is not written here.
    const QString ticket = d.scalar(QStringLiteral("SELECT ticket_id FROM bank_desk_tickets WHERE ticket_code = 'BKW-7Q2M4'"));
    return {"POST", path,
            {{"ticket_id", ticket}, {"bank_receipt_checked", true}, {"bank_reference", "RAW-EXIT-0042"},
             {"evidence_id", "exit-ticket-photo"}, {"pin", pin}},
            QStringLiteral("banque")};
}

// Amani's 10 USD withdrawal to Orange Money, submitted under its own key;
// the money call of a row runs after it.
QString mobileMoneyWithdrawal(Drive &d)
{
    // Quote and submission share their signer and account; the provider, phone number and accepted
    // terms belong to the quote alone. The new request starts at revision 1, and each caller must
    // send the revision that its own steps have led to.
    const QJsonObject quote = d.post(QStringLiteral("/v1/mobile-money/quote"),
                                     {{"operation_type", "withdrawal"}, {"provider", "orange_money"},
                                      {"contact_phone", "+243810000001"}, {"amount", "10.00"}, {"currency", "USD"},
                                      {"source_account_id", accountOf(u"amani")}, {"accept_terms", true},
                                      {"terms_version", "mobile-money-manual-v1"}},
                                     QStringLiteral("amani"))
                                 .value("data").toObject();
    return d.post(QStringLiteral("/v1/mobile-money/requests"),
                  {{"quote_id", quote.value("quote_id")}, {"transaction_pin", pin}}, QStringLiteral("amani"), true)
        .value("data").toObject().value("request_id").toString();
}

Call mobileMoneySubmit(Drive &d)
{
    // This row reserves in francs and with another provider, while the three rows that follow a
    // withdrawal to its end use dollars, so both currencies pass through the feature.
    const QJsonObject quote = d.post(QStringLiteral("/v1/mobile-money/quote"),
                                     {{"operation_type", "withdrawal"}, {"provider", "vodacom_m_pesa"},
                                      {"contact_phone", "+243810000001"}, {"amount", "5000"}, {"currency", "CDF"},
                                      {"source_account_id", accountOf(u"amani")}, {"accept_terms", true},
                                      {"terms_version", "mobile-money-manual-v1"}},
                                     QStringLiteral("amani"))
                                 .value("data").toObject();
    return {"POST", QStringLiteral("/v1/mobile-money/requests"),
            {{"quote_id", quote.value("quote_id")}, {"transaction_pin", pin}}, QStringLiteral("amani")};
}

Call mobileMoneyCancel(Drive &d)
{
    // Amani cancels the request as it was created, untouched by an officer, so the expected
    // revision is still 1.
    const QString id = mobileMoneyWithdrawal(d);
    return {"POST", QStringLiteral("/v1/mobile-money/requests/%1/cancel").arg(id),
            {{"request_id", id}, {"action", "cancel"}, {"expected_revision", 1},
             {"reason", "Annulation demandée avant traitement manuel."}, {"transaction_pin", pin}},
            QStringLiteral("amani")};
}

Call mobileMoneyApprove(Drive &d)
{
    const QString id = mobileMoneyWithdrawal(d);
    // An officer claims the request before approving it. The claim expects revision 1 and raises
    // it, so the approval expects 2; sending 1 again would describe a state that is already past.
    d.post(QStringLiteral("/v1/admin/mobile-money/%1/claim").arg(id),
           {{"request_id", id}, {"action", "claim"}, {"expected_revision", 1}, {"transaction_pin", pin}},
           QStringLiteral("admin"), true);
    return {"POST", QStringLiteral("/v1/admin/mobile-money/%1/approve").arg(id),
            {{"request_id", id}, {"action", "approve"}, {"expected_revision", 2}, {"external_reference", "OM-PAY-20261217"},
             {"transaction_pin", pin}},
            QStringLiteral("admin")};
}

Call mobileMoneyReject(Drive &d)
{
    // Refused without a claim, so the expected revision is 1 as for a cancellation. Approval is
    // the row that goes through the claim first.
    const QString id = mobileMoneyWithdrawal(d);
    return {"POST", QStringLiteral("/v1/admin/mobile-money/%1/reject").arg(id),
            {{"request_id", id}, {"action", "reject"}, {"expected_revision", 1},
             {"reason", "Numéro Mobile Money injoignable"}, {"transaction_pin", pin}},
            QStringLiteral("admin")};
}

const QList<Row> &rows()
{
    // Built once, at the first call, and then shared. The tests refer to a row by its position in
    // this list, so the order may change between builds but not during a run. Routes may repeat
    // and the coverage test merges them. The lambdas give an extra argument to builders that serve
    // two rows, so that each entry still takes a Drive alone.
    static const QList<Row> list{
        {"POST /wallet/transfer", "transfer, wallet path", transferWallet},
        {"POST /v1/money/transfer/confirm", "transfer, money-account path", transferMoney},
        {"POST /wallet/transfer/cancel", "transfer taken back by its payer", transferCancel},
        {"POST /wallet/exchange", "exchange, wallet path",
         [](Drive &d) { return exchangeCall(d, "/wallet/exchange/quote", "/wallet/exchange", false); }},
        {"POST /v1/money/exchange/confirm", "exchange, money-account path",
         [](Drive &d) { return exchangeCall(d, "/v1/money/exchange/quote", "/v1/money/exchange/confirm", true); }},
        {"POST /v1/votes/cast", "paid ballot", paidBallot},
        {"POST /v1/tontines/pay-contribution", "tontine contribution", tontineContribution},
        {"POST /v1/tontines/payout-cycle", "tontine cycle payout", tontinePayout},
        {"POST /v1/tontines/cancel", "tontine cancelled, contributions refunded", tontineCancel},
        {"POST /v1/tontines/pay-request", "tontine loan paid out", tontineRequestPayout},
        {"POST /v1/tontines/repay-request", "tontine loan repaid", tontineRepayment},
        {"POST /v1/group-purchases/contribute", "group purchase contribution", groupContribution},
        {"POST /v1/group-purchases/complete", "group purchase paid to its organizer", groupComplete},
        {"POST /v1/group-purchases/cancel", "group purchase refunded", groupCancel},
        {"POST /v1/escrow/create", "escrow held", escrowCreate},
        {"POST /v1/escrow/confirm-receipt", "escrow released", escrowReceipt},
        {"POST /v1/escrow/cancel", "escrow refunded", escrowCancel},
        {"POST /v1/debts/{id}/fund/confirm", "loan funded", debtFund},
        {"POST /v1/debts/{id}/repay/confirm", "loan repaid", debtRepay},
        {"POST /v1/organizations", "organization creation fee", organizationCreate},
        {"POST /v1/merchant/register", "merchant registration fee", merchantRegistration},
        {"POST /v1/merchant/payment/{code}/pay", "merchant payment request paid", merchantPayment},
        {"POST /v1/organizations/{id}/education-counter-payments", "school counter payment in cash", organizationCounter},
        {"POST /v1/organizations/{id}/withdrawal", "organization withdrawal", organizationWithdrawal},
        {"POST /v1/public/organizations/{id}/payments", "public organization payment", organizationPublicPay},
        {"POST /v1/organization-payroll/{org}/confirm", "organization payroll, wallet and cash lines", payroll},
        {"POST /v1/cagnottes/{id}/contribute", "cagnotte contribution", cagnotteContribute},
        {"POST /v1/cagnottes/{id}/contributions/{cid}/refund", "cagnotte refund", cagnotteRefund},
        {"POST /v1/cagnottes/{id}/payout/confirm", "cagnotte payout", cagnottePayout},
        {"POST /v1/ticket-events/{id}/purchase/confirm", "ticket purchase", ticketPurchase},
        {"POST /v1/ticket-events/{id}/orders/{oid}/refund", "ticket refund", ticketRefund},
        {"POST /v1/ticket-events/{id}/payout/confirm", "ticket payout", ticketPayout},
        {"POST /v1/ticket-events/{id}/purchase/confirm", "tournament team registered", tournamentRegistration},
        {"POST /v1/ticket-events/{id}/orders/{oid}/refund", "tournament fee refunded", tournamentRefund},
        {"POST /v1/ticket-events/{id}/payout/confirm", "tournament fees paid out", tournamentPayout},
        {"POST /v1/withdrawals/tickets", "withdrawal ticket reserved", withdrawalTicket},
        {"POST /v1/withdrawals/tickets/{id}/cancel", "withdrawal ticket cancelled", withdrawalCancel},
        {"POST /v1/withdrawals/tickets/{id}/cancel", "payroll cash line cancelled, back to the organization",
         payrollCashCancel},
        {"POST /v1/money/accounts/{account}/statements/confirm", "statement fee", statement},
        {"POST /wallet/account-migration", "tier change fee", tierMigration},
        {"POST /v1/admin/users/downgrade-requests/{id}/decision", "tier downgrade fee", tierDowngrade},
        {"POST /v1/root/account-tiers/premium-requests/{id}/decision", "premium tier first month", premiumTierDecision},
        {"POST /v1/root/escrow-disputes/{id}/decision", "disputed escrow settled by a second root", escrowDisputeDecision},
        {"POST /v1/families/{id}/requests/{rid}/payment/confirm", "family disbursement", familyPayment},
        {"POST /v1/gift-cards/purchase/confirm", "gift funded", giftPurchase},
        {"POST /v1/gift-cards/{id}/requests/{rid}/confirm", "gift paid at its partner", giftRedeem},
        {"POST /v1/gift-cards/{id}/return/confirm", "gift returned to the donor", giftReturn},
        {"POST /v1/shared-expenses/{id}/participants/{pid}/payment/confirm", "shared expense part", expensePayment},
        {"POST /v1/savings/goals/{id}/contribute", "savings deposit", [](Drive &d) { return savingsMove(d, false); }},
        {"POST /v1/savings/goals/{id}/withdraw", "savings withdrawal", [](Drive &d) { return savingsMove(d, true); }},
        {"POST /v1/savings/goals/{id}/dealer-payment/confirm", "savings paid to the dealer", savingsDealer},
        {"POST /v1/rentals/{id}/installments/{period}/payment/confirm", "rent paid to the landlord", rentPayment},
        {"POST /v1/reservations/{id}/payments/{stage}/confirm", "reservation deposit paid", reservationPayment},
        {"POST /v1/weekend-passes/purchase/confirm", "weekend pass price reserved", weekendPassPurchase},
        {"POST /v1/weekend-passes/redeem/confirm", "weekend pass share paid to the merchant", weekendPassRedeem},
        {"POST /v1/weekend-passes/refund/confirm", "weekend pass unused parts refunded", weekendPassRefund},
        {"POST /v1/tirages/games/{id}/buy", "draw tokens paid into the game's pot", tirageBuy},
        {"POST /v1/tirages/games/{id}/draw", "draw game prize paid to the winner", tirageWin},
        {"POST /v1/targeted-vouchers/issue", "voucher batch funded", voucherIssue},
        {"POST /v1/targeted-vouchers/merchant/confirm", "voucher kit paid to the merchant", voucherDelivery},
        {"POST /v1/targeted-vouchers/merchant/release", "voucher claim closed, back to the issuer", voucherRelease},
        {"POST /v1/targeted-vouchers/batches/{id}/expire", "expired vouchers back to the issuer", voucherExpire},
        {"POST /v1/services/airtime/purchase/confirm", "airtime price reserved", airtimePurchase},
        {"POST /v1/services/airtime/orders/{airtime_order}/actions", "airtime order cancelled", airtimeCancel},
        {"POST /v1/services/airtime/orders/{airtime_order}/actions", "airtime delivered by an operator",
         [](Drive &d) { return airtimeOperatorOutcome(d, true); }},
        {"POST /v1/services/airtime/orders/{airtime_order}/actions", "airtime not delivered, refunded by an operator",
         [](Drive &d) { return airtimeOperatorOutcome(d, false); }},
        {"POST /v1/cabine/airtime/{cabine}/listing/confirm", "airtime listing period", airtimeListing},
        {"POST /v1/agency/fund-from-wallet", "agency funded from its owner's wallet", agencyFunding},
        {"POST /v1/agency/international-transfer", "international transfer, fee shared", agencyInternational},
        {"POST /v1/agency/confirm-international", "international transfer paid out at the counter", agencyPayout},
        {"POST /v1/agency/transfer", "national transfer along an agency route", agencyNational},
        {"POST /v1/agency/complete", "agency activation", [](Drive &d) { return structureActivation(d, QStringLiteral("agency")); }},
        {"POST /v1/cabine/complete", "cash point activation", [](Drive &d) { return structureActivation(d, QStringLiteral("cabine")); }},
        {"POST /v1/cabine/cash-deposit", "cash deposit at the cash point", cabineDeposit},
        {"POST /v1/cabine/cash-withdrawal", "withdrawal cash handed over", cabineHandOver},
        {"POST /v1/cabine/partner-invoices/{ref}/collect", "partner invoice collected", invoiceCollection},
        {"POST /v1/company-funding/{id}/approve", "bank contribution to the treasury", treasuryApproval},
        {"POST /v1/services/bills/pay", "manual bill reserved", billPayment},
        {"POST /v1/services/bills/payments/{id}/cancel", "bill reservation refunded", billCancel},
        {"POST /v1/services/bills/payments/{id}/provider-recheck", "connected bill handed to the biller", billRecheck},
        {"POST /v1/services/bills/payments/{id}/reject", "bill refused by an officer and refunded", billRefusal},
        {"POST /v1/services/bills/payments/{id}/review", "bill settled after the second check", billSecondCheck},
        {"POST /v1/billing/invoices/{id}/pay", "platform invoice paid", billingInvoice},
        {"POST /v1/root/money/fx-inventory/fund", "FX reserve returned to root", fxReturn},
        {"POST /v1/root/personnel/{n}/payroll/{payroll_id}/confirm", "personnel salary", personnelSalary},
        {"POST /v1/root/operations/reverse", "operation reversed by root", rootReversal},
        {"POST /v1/root/partner-banks/onboarding-payment", "partner bank onboarding fee", bankOnboardingFee},
        {"POST /v1/bank/pay", "bank withdrawal paid",
         [](Drive &d) { return bankPayout(d, QStringLiteral("/v1/bank/pay")); }},
        {"POST /v1/bank/cash/complete", "bank withdrawal completed",
         [](Drive &d) { return bankPayout(d, QStringLiteral("/v1/bank/cash/complete")); }},
        {"POST /v1/mobile-money/requests", "Mobile Money withdrawal reserved", mobileMoneySubmit},
        {"POST /v1/mobile-money/requests/{id}/cancel", "Mobile Money reservation returned", mobileMoneyCancel},
        {"POST /v1/admin/mobile-money/{id}/approve", "Mobile Money withdrawal paid out", mobileMoneyApprove},
        {"POST /v1/admin/mobile-money/{id}/reject", "Mobile Money withdrawal refused and returned", mobileMoneyReject},
    };
    return list;
}

QString text(const QJsonObject &body)
{
    // QJsonObject keeps its keys sorted, so two equal objects give the same text. The test for
    // repeated requests compares replies this way, which also prints both bodies in full when they
    // differ.
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

} // namespace

class TestSandboxLedger : public QObject
{
    Q_OBJECT

private:
    // The directory and every data file in it are removed when the test object goes. Each test
    // picks a file name of its own there, since QFile::copy does not overwrite an existing file.
    QTemporaryDir dir_;
    QString seeded_;

private Q_SLOTS:
    // One demo world, seeded once; each row starts from a copy of it.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        seeded_ = dir_.filePath(QStringLiteral("seeded.db"));
        // The only Drive opened with `reset`. It is a local, so it is gone when this function ends
        // and the later copies are taken from a file nobody is working on. Seeding once and
        // copying spares each row the cost of building the demo world.
        Drive seeding(seeded_, true);
        QVERIFY2(seeding.opened, qPrintable(seeding.failure));
    }

    // Every route a feature flags as moving money has a row here, and
    // every row names such a route.
    void everyMoneyRouteIsDriven()
    {
        // A set, because several rows drive the same route in different situations and one of them
        // is enough for the coverage.
        QSet<QString> driven;
        for (const Row &row : rows())
            driven.insert(QString::fromLatin1(row.route));
        QStringList missing;
        QSet<QString> flagged;
        for (const SandboxFeature *feature : SandboxFeatures::all()) {
            for (const SandboxRoute &route : feature->routes) {
                if (!route.money)
                    continue;
                // Built in the exact form of Row::route, method, space and pattern, so the
                // comparison is one of plain text. The features list is read at run time, which is
                // how a newly flagged route shows up here without anyone naming it.
                const QString name = QString::fromLatin1(route.method) + u' ' + QString::fromLatin1(route.pattern);
                flagged.insert(name);
                if (!driven.contains(name))
                    missing.append(name + QStringLiteral(" (") + feature->name + u')');
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("money routes without a row: ") + missing.join(u", ")));
        // The other direction of the check: rows whose route is misspelled, renamed or no longer
        // flagged as money. Without it such a row would go on running while giving a false idea of
        // what is covered.
        const QSet<QString> stale = driven - flagged;
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("rows of no money route: ") + QStringList(stale.values()).join(u", ")));
    }

    // A new operation never takes a reference already given: with six hex
    // digits a day, a seeded world of a few thousand operations met one now
    // and then, and the sandbox then failed to start.
    void referencesAreNeverGivenTwice()
    {
        const QString file = dir_.filePath(QStringLiteral("references.db"));
        QVERIFY(QFile::copy(seeded_, file));
        Drive d(file);
        QVERIFY2(d.opened, qPrintable(d.failure));
        const QString taken = d.scalar(QStringLiteral("SELECT reference FROM operations LIMIT 1"));
        QVERIFY(!taken.isEmpty());
        // The generator is replaced by a fixed list. The first two draws repeat a reference that
        // an operation already has and must be passed over; the third is free and must be the
        // result. Nothing is left for a fourth draw, so a free reference has to be accepted when
        // it is met.
        QStringList draws{taken, taken, QStringLiteral("UNI-20261217-ABC123")};
        QCOMPARE(SandboxLedger::freshReference(d.store, [&] { return draws.takeFirst(); }),
                 QStringLiteral("UNI-20261217-ABC123"));
        // A generator that only ever repeats a taken reference must end in an exception. This
        // proves that the number of tries is limited and that the sandbox does not hang.
        QVERIFY_THROWS_EXCEPTION(SandboxStoreError, SandboxLedger::freshReference(d.store, [&] { return taken; }));
    }

    // The demo world's own notifications, history lines and notes read
    // their amounts as the wallet shows them too.
    void seededTextsShowAmountsAsTheWalletDoes()
    {
        const QString file = dir_.filePath(QStringLiteral("seeded-texts.db"));
        QVERIFY(QFile::copy(seeded_, file));
        Drive d(file);
        QVERIFY2(d.opened, qPrintable(d.failure));
        // Proves that there is something to read. With empty tables the search below would find no
        // wrong amount and pass without having checked anything.
        QVERIFY(d.lastRow(QStringLiteral("entries")) > 0 && d.lastRow(QStringLiteral("notifications")) > 0);
        // The empty Mark has all its fields at zero, so every row of the three tables is examined.
        const QStringList wire = d.wireAmounts({});
        QVERIFY2(wire.isEmpty(), qPrintable(wire.join(u'\n')));
    }

    void everyMoveIsInTheLedger_data()
    {
        // The column holds the position in rows(), and the row's name is the tag, so a failure
        // reads as "tontine loan repaid" and one row can be run by that name.
        QTest::addColumn<int>("index");
        for (int i = 0; i < rows().size(); ++i)
            QTest::newRow(rows().at(i).name) << i;
    }

    void everyMoveIsInTheLedger()
    {
        QFETCH(int, index);
        const Row &row = rows().at(index);
        const QString file = dir_.filePath(QStringLiteral("row-%1.db").arg(index));
        QVERIFY(QFile::copy(seeded_, file));
        Drive d(file);
        QVERIFY2(d.opened, qPrintable(d.failure));
        // Balances, ledger position and texts are all recorded before the row prepares anything.
        // The preparing steps move money too, and from this point on their rows are reconciled
        // together with those of the money call.
        const Holdings before = d.holdings();
        const qint64 firstRow = d.lastLedgerRow();
        const Drive::Mark start = d.mark();

        const Call call = row.prepare(d);
        // Must come before the call is sent: after a failed step the call may hold empty ids, and
        // its refusal would say less than the step's own message.
        QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));
        // A second position, taken between the preparation and the call. The one above serves the
        // sums; this one proves that the call itself wrote to the ledger. Otherwise a row whose
        // preparation moved all the money would pass with a money call that did nothing.
        const qint64 beforeCall = d.lastLedgerRow();
        // The same key is used for the three sends below. Randomness makes sure that it meets none
        // of the keys used by the preparing steps.
        const QByteArray key = SandboxStore::randomHex(16).toLatin1();
        const SandboxReply first = d.send(call.method, call.path, call.body, call.who, key);
        QVERIFY2(first.status >= 200 && first.status < 300,
                 qPrintable(QStringLiteral("%1 answered %2: %3").arg(call.path).arg(first.status).arg(text(first.body))));
        const qint64 afterCall = d.lastLedgerRow();
        QVERIFY2(afterCall > beforeCall, "the money call wrote no ledger row");
        // Taken right after the first answer, so it serves both as the end state for the sums and
        // as the reference that the repeated call must leave unchanged.
        const Holdings after = d.holdings();

        // The same key and request: the first answer, nothing moved.
        const SandboxReply again = d.send(call.method, call.path, call.body, call.who, key);
        // Status and body must both be the first ones. A service that carried out the request anew
        // would give other ids or another balance in its reply, and one that only refused the
        // repeat would leave a client that lost the first answer without a result.
        QCOMPARE(again.status, first.status);
        QCOMPARE(text(again.body), text(first.body));
        QCOMPARE(d.lastLedgerRow(), afterCall);
        QVERIFY(d.holdings() == after);
        // The same key, another request: refused, nothing moved.
        const SandboxReply other = d.send(call.method, call.path, with(call.body, {{"note_autre", "autre"}}), call.who, key);
        // One extra field is enough to make this another request under a used key. The error code
        // is checked along with the status because 409 is also given for other conflicts, such as
        // a tontine with loans outstanding.
        QCOMPARE(other.status, 409);
        QCOMPARE(other.body.value("error_code").toString(), QStringLiteral("idempotency_key_reused"));
        QCOMPARE(d.lastLedgerRow(), afterCall);

        // Each change of a balance or a pot is the sum of its ledger rows;
        // each operation's rows balance; the total moved by outside rows only.
        std::map<std::pair<QString, QString>, qint64> byAccount;
        // Keyed by operation and currency, since an exchange moves two currencies and each has to
        // balance by itself: dollars given cannot make up for francs received. Units are signed,
        // so money leaving and money arriving cancel out within an operation.
        std::map<std::pair<QString, QString>, qint64> byOperation;
        std::map<QString, qint64> outside;
        // Reads from the row's starting point, not from the money call, so that the sums cover the
        // same stretch as the two snapshots of the holdings.
        QSqlQuery q = d.store.exec(QStringLiteral("SELECT operation_id, account, currency, units FROM ledger WHERE seq > ?"),
                                   {firstRow});
        while (q.next()) {
            const QString account = q.value(1).toString();
            const QString currency = q.value(2).toString();
            const qint64 units = q.value(3).toLongLong();
            byOperation[{q.value(0).toString(), currency}] += units;
            // No balance ever holds a fraction of what its currency moves by
            // (a fee shared in halves left "1 530,375 USD" on an agency).
            QVERIFY2(units % SandboxHandlers::currencyStep(currency) == 0,
                     qPrintable(QStringLiteral("%1 moved %2 %3, finer than its currency moves by")
                                    .arg(account, SandboxMoney::text(units), currency)));
            // Outside accounts stand for the world beyond the sandbox and have no balance to
            // compare, so they are summed by currency only. They still counted in byOperation
            // above, which is how a deposit from outside balances.
            if (SandboxLedger::isOutside(account))
                outside[currency] += units;
            else
                byAccount[{account, currency}] += units;
        }
        // One operation may write many rows, but they must add up to exactly zero in each
        // currency. The integer units leave no room for rounding, so the comparison needs no
        // tolerance.
        for (const auto &[operation, sum] : byOperation)
            QVERIFY2(sum == 0, qPrintable(QStringLiteral("operation %1 in %2 does not balance: %3")
                                              .arg(operation.first, operation.second)
                                              .arg(sum)));
        // Joins the accounts of both snapshots. insert() keeps the value already there, which does
        // no harm as only the keys are used. Looking at one snapshot alone would miss a pot that
        // was opened during the row, or one that is gone after it.
        Holdings keys = before;
        keys.insert(after.begin(), after.end());
        std::map<QString, qint64> totalChange;
        for (const auto &[where, unused] : keys) {
            Q_UNUSED(unused);
            const auto was = before.find(where);
            const auto is = after.find(where);
            // An account absent from a snapshot counts as zero. A pot opened by the row with 30
            // USD is missing before and holds 300000 afterwards, so its change is 300000.
            const qint64 change = (is == after.end() ? 0 : is->second) - (was == before.end() ? 0 : was->second);
            totalChange[where.second] += change;
            const auto explained = byAccount.find(where);
            // No ledger rows means an expected change of zero. The check below therefore works
            // both ways: it catches a balance changed without a row as well as rows whose balance
            // did not follow.
            const qint64 rowsSum = explained == byAccount.end() ? 0 : explained->second;
            QVERIFY2(change == rowsSum, qPrintable(QStringLiteral("%1 in %2 changed by %3, its ledger rows say %4")
                                                       .arg(where.first, where.second)
                                                       .arg(change)
                                                       .arg(rowsSum)));
        }
        // Both signs follow from the balanced operations. If 20 USD come in from outside, the
        // outside rows hold -200000, the inner ones +200000, and the total has to grow by 200000.
        // When nothing crossed the border both sides are zero: reading a missing currency from the
        // map gives zero.
        for (const QString &currency : {QStringLiteral("USD"), QStringLiteral("CDF")})
            QCOMPARE(totalChange[currency], -outside[currency]);

        // Every wallet the ledger moved shows the operation in its user's history.
        QSqlQuery wallets = d.store.exec(
            QStringLiteral("SELECT l.operation_id, u.id FROM ledger l JOIN users u ON u.account_id = l.account"
                           " WHERE l.seq > ? AND NOT EXISTS (SELECT 1 FROM entries e WHERE e.operation_id = l.operation_id"
                           " AND e.user_id = u.id)"),
            {firstRow});
        // The query joins on users.account_id, so pots and organization accounts drop out and only
        // people's wallets remain; a row it returns is a move its user cannot see. next() moves
        // the cursor, so its result is kept and used twice, and the columns are read only when
        // there is a row.
        const bool missing = wallets.next();
        QVERIFY2(!missing, qPrintable(missing ? QStringLiteral("operation %1 is missing from the history of %2")
                                                    .arg(wallets.value(0).toString(), wallets.value(1).toString())
                                              : QString()));

        // What the row wrote for people reads its amounts as the wallet shows
        // them ("41,00 USD"), never as the wire carries them ("41.0000 USD").
        const QStringList wire = d.wireAmounts(start);
        QVERIFY2(wire.isEmpty(), qPrintable(wire.join(u'\n')));
    }

    // A bill from its payment to its end. Paid, the payer gives exactly the
    // amount and its fee, both held in the bills pot; settled, the amount
    // goes to the biller and the fee to the service; cancelled or refused,
    // both go back to the payer. Either way the pot ends where it began (a
    // fee taken twice left a REGIDESO bill in francs held for good).
    // A tontine's cash is what was paid in and not paid out or lent: no
    // payout, loan or cancellation takes it below zero, each movement is
    // listed with the cash it left, and the ledger's pot holds the same.
    void tontineCashNeverGoesBelowZero_data()
    {
        // `steps` are short words that the test turns into requests. `status` and `code` describe
        // the answer to the last of them, `cash` is what must be left afterwards, and `movements`
        // is the full list the member sees, newest first.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QStringList>("movements");
        // The starting point of each case, in the order of the screen: Bintou's seeded 25, which
        // left 25, and above it Amani's 25, which left 50. Each line reads direction, label,
        // member, amount, then the cash after it.
        const QStringList paidIn{QStringLiteral("in Cotisation du cycle 1 Amani Mukendi 25.0000 -> 50.0000"),
                                 QStringLiteral("in Cotisation du cycle 1 Bintou Kalala 25.0000 -> 25.0000")};
        // A loan of 20 out of the 50 leaves 30.
        const QString lent = QStringLiteral("out Prêt interne payé Amani Mukendi 20.0000 -> 30.0000");
        // The payout needs 50 while the cash holds 30, so it is refused. The movements stop at the
        // loan, which proves that the refused payout left no line behind.
        QTest::newRow("a loan, then the cycle's payout beyond the cash")
            << QStringList{"contribute", "loan 20", "payout"} << 422 << "tontine_cash_insufficient" << "30.0000"
            << QStringList{lent} + paidIn;
        // The repayment brings 30 back to 50, and the payout then takes all of it. Zero is reached
        // exactly, which checks that the limit itself is still allowed.
        QTest::newRow("the loan repaid, then the payout")
            << QStringList{"contribute", "loan 20", "repay 20", "payout"} << 200 << "" << "0.0000"
            << QStringList{"out Versement du cycle 1 Amani Mukendi 50.0000 -> 0.0000",
                           "in Remboursement de prêt Amani Mukendi 20.0000 -> 50.0000", lent}
                   + paidIn;
        // 60 is more than the 50 in the cash. The request is accepted and it is the payment that
        // gets refused, so only the contributions are listed.
        QTest::newRow("a loan above the cash") << QStringList{"contribute", "loan 60"} << 422 << "tontine_cash_insufficient"
                                               << "50.0000" << paidIn;
        // Answers 409 and not 422: the obstacle is the state of the tontine, a loan still running,
        // and not an amount. The cash stays at the 30 left by the loan.
        QTest::newRow("cancelled while a loan is out") << QStringList{"contribute", "loan 20", "cancel"} << 409
                                                       << "tontine_loans_outstanding" << "30.0000"
                                                       << QStringList{lent} + paidIn;
        // Amani is refunded first, from 50 to 25, then Bintou, from 25 to 0. With the newest line
        // first, Bintou's stands at the top.
        QTest::newRow("cancelled: the cash given back")
            << QStringList{"contribute", "cancel"} << 200 << "" << "0.0000"
            << QStringList{"out Cotisations rendues à l’annulation Bintou Kalala 25.0000 -> 0.0000",
                           "out Cotisations rendues à l’annulation Amani Mukendi 25.0000 -> 25.0000"}
                   + paidIn;
    }

    void tontineCashNeverGoesBelowZero()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, cash);
        QFETCH(QStringList, movements);
        const QString file = dir_.filePath(QStringLiteral("tontine-cash-%1.db").arg(QTest::currentDataTag()).replace(u' ', u'-'));
        QVERIFY(QFile::copy(seeded_, file));
        Drive d(file);
        QVERIFY2(d.opened, qPrintable(d.failure));
        const QString amani = QStringLiteral("amani");
        // Filled by the loan step and read by the repay step, so a list must name a loan before it
        // repays one.
        QString loan;
        SandboxReply last;
        for (const QString &step : steps) {
            // A step is a word, with an amount after it for `loan` and `repay`: "loan 20" gives
            // the words "loan" and "20". The other steps take no amount; a contribution is always
            // 25.
            const QStringList words = step.split(u' ');
            const QString path = QStringLiteral("/v1/tontines/");
            QJsonObject body{{"tontine_id", matonge}, {"transaction_pin", pin}};
            QString target;
            if (words.first() == u"contribute") {
                target = path + QStringLiteral("pay-contribution");
                body = with(body, {{"amount", "25"}, {"idempotency_key", SandboxStore::randomHex(16)}});
            } else if (words.first() == u"loan") {
                // One step, two requests. The loan is first asked for and approved at once, which
                // must succeed, and then paid by the common send below. A refusal for lack of cash
                // is therefore the answer of pay-request.
                d.post(path + matonge + QStringLiteral("/requests"),
                       {{"request_type", "loan"}, {"amount", words.at(1)}, {"repayment_count", 1}, {"auto_approve", true}},
                       amani);
                loan = d.scalar(QStringLiteral("SELECT id FROM tontine_requests WHERE tontine_id = ? ORDER BY created_at DESC"),
                                {matonge});
                target = path + QStringLiteral("pay-request");
                body = with(body, {{"request_id", loan}});
            } else if (words.first() == u"repay") {
                target = path + QStringLiteral("repay-request");
                body = with(body, {{"request_id", loan}, {"amount", words.at(1)}, {"idempotency_key", SandboxStore::randomHex(16)}});
            } else if (words.first() == u"payout") {
                target = path + QStringLiteral("payout-cycle");
            } else {
                // Any word not handled above ends up as a cancellation, so a misspelled step would
                // cancel the tontine instead of failing at once.
                target = path + QStringLiteral("cancel");
            }
            // send() is used here, not post(), because the last answer may rightly be a refusal. A
            // new key for each step keeps two equal requests from being taken for a repeat.
            last = d.send("POST", target, body, amani, SandboxStore::randomHex(16).toUtf8());
            // Only the last step may be refused; an earlier refusal becomes the failure checked
            // after the loop. Steps are compared by their text, so the last one must not also
            // stand earlier in the list.
            if (step != steps.last())
                d.expectOk(last, step);
        }
        QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));
        QCOMPARE(last.status, status);
        // A successful reply has no such field and reads as an empty string, which is what the
        // rows with status 200 expect.
        QCOMPARE(last.body.value("error_code").toString(), code);
        if (status == 422)
            QVERIFY2(last.body.value("error").toString().startsWith(QStringLiteral("La caisse de la tontine ne contient que ")),
                     qPrintable(text(last.body)));

        // The tontine is read again after the last step, even after a refusal, so that the cash
        // and the list are the ones really stored and not those of the reply.
        const QJsonObject detail = d.get(QStringLiteral("/v1/tontines/") + matonge, amani);
        const QJsonObject record = detail.value("tontine").toObject();
        QCOMPARE(record.value("cash_balance").toString(), cash);
        // The same amount is reached by two roads: the figure the tontine shows and the balance of
        // its pot in the ledger. The listed movements below are the third, as the first of them
        // carries the cash left by the last movement.
        QCOMPARE(SandboxMoney::text(SandboxLedger::balance(d.store, SandboxLedger::heldPot(QStringLiteral("tontine:") + matonge),
                                                           QStringLiteral("USD"))),
                 cash);
        QStringList listed;
        // Puts each movement into the form of the expected lines, for example "out Prêt interne
        // payé Amani Mukendi 20.0000 -> 30.0000". Comparing whole lines in order checks the label,
        // the person, the amount and the running cash in one go.
        for (const QJsonValue &entry : detail.value("cash_movements").toArray()) {
            const QJsonObject m = entry.toObject();
            listed.append(QStringList{m.value("direction").toString(), m.value("label").toString(), m.value("member_name").toString(),
                                      m.value("amount").toString(), QStringLiteral("->"), m.value("balance_after").toString()}
                              .join(u' '));
        }
        QCOMPARE(listed, movements);
    }

    void billsEndWithTheirMoneyInPlace_data()
    {
        QTest::addColumn<QString>("biller");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("end");
        // Makes eight cases: in each currency, an electricity bill with each of the three ends,
        // and a REGIDESO bill that is settled. The word for the end is also the value expected
        // later in `settlement_status`, so it cannot be reworded freely.
        for (const char *currency : {"USD", "CDF"}) {
            for (const char *end : {"settled", "cancelled", "rejected"})
                QTest::addRow("electricity %s %s", currency, end) << QStringLiteral("electricity") << QString::fromLatin1(currency)
                                                                  << QString::fromLatin1(end);
            QTest::addRow("regideso %s settled", currency) << QStringLiteral("regideso") << QString::fromLatin1(currency)
                                                           << QStringLiteral("settled");
        }
    }

    void billsEndWithTheirMoneyInPlace()
    {
        QFETCH(QString, biller);
        QFETCH(QString, currency);
        QFETCH(QString, end);
        const QString file = dir_.filePath(QStringLiteral("bill-%1-%2-%3.db").arg(biller, currency, end));
        QVERIFY(QFile::copy(seeded_, file));
        Drive d(file);
        QVERIFY2(d.opened, qPrintable(d.failure));
        // REGIDESO's seeded invoices: Bintou's in dollars, Amani's in francs.
        const QString payer = biller == u"regideso" && currency == u"USD" ? QStringLiteral("bintou") : QStringLiteral("amani");
        const QString pot = SandboxLedger::heldPot(QStringLiteral("bills"));
        // Reads the balance anew at each call, in the currency of the case. The figures kept in
        // the variables below are the starting point, and later calls give the state at that
        // moment.
        const auto held = [&](const QString &account) { return SandboxLedger::balance(d.store, account, currency); };
        const qint64 payerBefore = held(accountOf(payer));
        const qint64 potBefore = held(pot);
        const qint64 feesBefore = held(SandboxLedger::fees());
        // Marks where the bill begins, so that the biller's sum at the end leaves out whatever the
        // seed already paid to the same biller.
        const qint64 firstRow = d.lastLedgerRow();

        QJsonObject body{{"biller", biller}, {"currency", currency}, {"transaction_pin", pin}};
        if (biller == u"regideso") {
            const QString customer = currency == u"USD" ? QStringLiteral("RG-00123456") : QStringLiteral("RG-00765432");
            const QJsonObject found = d.post(QStringLiteral("/v1/services/bills/provider/lookup"),
                                             {{"biller", biller}, {"customer_reference", customer}, {"province", "kinshasa"}},
                                             payer);
            const QJsonObject invoice = found.value("invoices").toArray().first().toObject();
            // Guards the pairing of payer, customer reference and currency. With an invoice in the
            // wrong currency, the balances read below would not be those of the bill.
            QCOMPARE(invoice.value("currency").toString(), currency);
            // The amount and the provider's quote are handed back as the lookup gave them. The
            // currency is already in the body and was just compared with the invoice's.
            body = with(body, {{"customer_reference", customer},
                               {"provider_invoice_id", invoice.value("invoice_id")},
                               {"amount", invoice.value("amount")},
                               {"provider_quote", invoice.value("provider_quote")}});
        } else {
            body = with(body, {{"customer_reference", "SNEL-4410021"},
                               {"amount", currency == u"USD" ? "12.50" : "25000"},
                               {"bill_period", "2026-12"}});
        }
        const QJsonObject paid = d.post(QStringLiteral("/v1/services/bills/pay"), body, payer, true);
        QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));
        const QString id = paid.value("bill_payment_id").toString();
        // The fee is taken from the reply and not computed here, so the test does not depend on a
        // tariff. Both values are optional because the text may not be an amount.
        const std::optional<qint64> fee = SandboxMoney::parseText(paid.value("fee_amount").toString());
        const std::optional<qint64> total = SandboxMoney::parseText(paid.value("total_reserved").toString());
        // Checked before the two are read. The total must exceed the fee, or the amount derived
        // from them would be zero or negative and the later comparisons would prove little.
        QVERIFY2(fee && total && *total > *fee, qPrintable(text(paid)));
        // Worked out from the reply so that one formula serves both billers, as a REGIDESO amount
        // is known only from its invoice. A total of 12.75 with a fee of 0.25 would give 12.50.
        const std::optional<qint64> amount = *total - *fee;
        // First stage: the payer is down by amount and fee, the pot is up by the same sum, and the
        // service has earned nothing yet. An amount or a fee taken twice would already show here.
        QCOMPARE(held(accountOf(payer)), payerBefore - *amount - *fee);
        QCOMPARE(held(pot), potBefore + *amount + *fee);
        QCOMPARE(held(SandboxLedger::fees()), feesBefore);

        const QString payment = QStringLiteral("/v1/services/bills/payments/") + id;
        if (biller == u"regideso") {
            // The connected provider needs no officer: the payer's own recheck, without a PIN,
            // brings the bill to its end.
            d.post(payment + QStringLiteral("/provider-recheck"), {}, payer);
        } else if (end == u"cancelled") {
            d.post(payment + QStringLiteral("/cancel"), {{"reason", "Annulation demandée depuis le suivi Zorvane."}, {"pin", pin}},
                   payer, true);
        } else if (end == u"rejected") {
            d.post(payment + QStringLiteral("/reject"), {{"reason", "Abonnement résilié chez le fournisseur."}, {"pin", pin}},
                   QStringLiteral("admin"), true);
        } else {
            // An electricity bill is settled by two people. admin@ claims it, then proposes the
            // outcome with a proof from the seed, and root@ approves. The steps cannot be swapped:
            // the proposal follows the claim, and the review needs a proposal to decide on.
            const QString evidence = d.scalar(QStringLiteral("SELECT id FROM funding_evidence WHERE purpose = 'bill_payment' LIMIT 1"));
            d.post(payment + QStringLiteral("/claim"), {{"pin", pin}}, QStringLiteral("admin"), true);
            d.post(payment + QStringLiteral("/propose"),
                   {{"outcome", "settled"}, {"evidence_id", evidence}, {"settlement_reference", "SNEL-REC-2026-0042"},
                    {"note", "Reçu SNEL au montant réservé."}, {"pin", pin}},
                   QStringLiteral("admin"), true);
            d.post(payment + QStringLiteral("/review"),
                   {{"decision", "approve"}, {"note", "Reçu SNEL conforme au montant réservé."}, {"pin", pin}},
                   QStringLiteral("root"), true);
        }
        QVERIFY2(d.failure.isEmpty(), qPrintable(d.failure));
        // Asks the payer's own view of the bill, so a status changed only for the officers would
        // not be enough.
        QCOMPARE(d.get(payment, payer).value("settlement_status").toString(), end);

        QCOMPARE(held(pot), potBefore);
        const bool settled = end == u"settled";
        // The fee reaches the service only when the bill is settled. After a cancellation or a
        // refusal the service must stand exactly where it began.
        QCOMPARE(held(SandboxLedger::fees()), feesBefore + (settled ? *fee : 0));
        // After a refund the payer is back at the starting balance to the unit, fee included.
        // After a settlement nothing more is taken than at the payment.
        QCOMPARE(held(accountOf(payer)), payerBefore - (settled ? *amount + *fee : 0));
        // The biller is an outside account, so it is followed through its ledger rows and not
        // through a balance. COALESCE gives 0 when it has none, as for a refunded bill. The sum is
        // positive because money arrives there, and it equals the amount without the fee.
        const qint64 toBiller = d.scalar(QStringLiteral("SELECT COALESCE(SUM(units), 0) FROM ledger WHERE seq > ? AND account = ?"),
                                         {firstRow, SandboxLedger::outside(biller)})
                                    .toLongLong();
        QCOMPARE(toBiller, settled ? *amount : 0);
    }
};

// Runs with a core application only: the service is called inside the process and no window is
// needed. The .moc include must stay last, since the Q_OBJECT class is declared in this same .cpp.
QTEST_GUILESS_MAIN(TestSandboxLedger)
#include "tst_sandbox_ledger.moc"
