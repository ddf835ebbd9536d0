// Collection pots against the real sandbox program through the app's pot
// service: Amani's seeded pot in her list and in Bintou's participations,
// the invitation read signed in and its public preview read without any
// session, the beneficiary lookup, and a creation sent twice under one key
// (one pot), refused for a bad goal, then listed; then the money: Bintou
// contributes to the seeded pot as a financial intent (the same key sent
// again gives the same contribution), Amani cancels a new pot and Bintou is
// refunded, and a reconfirmation refused for what it is.

#include "support/http_client_test_access.h"
#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_holders.h"
#include "sandbox/sandbox_process.h"

#include "personal/collectionpots/cagnotte_create_state.h"
#include "personal/collectionpots/cagnotte_service.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "foundation/shell/launch_links.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

// Seeded pot that the tests below share. One sandbox process serves the whole class, so what a
// test does to this pot stays for the next: it starts at 25.0000 with one contribution, and
// contributionOncePerKey leaves it at 30.0000 with two. Figures asserted here depend on that
// history.
const QString seededPot = QStringLiteral("c0a1e000-0001-4a00-8000-000000000001");
// Secret part of the pot's invitation. It opens both the signed-in invitation and the public
// preview, which must lead to the same campaign_id as seededPot.
const QString seededToken = QStringLiteral("5f3c9a1e7b2d4c6e8f0a1b2c3d4e5f60718293a4b5c6d7e8f9a0b1c2d3e4f5a6");

// Keeps the order of the answer and any duplicates, so comparing the result with a QStringList
// checks membership, order and number at once.
QStringList idsOf(const QList<OrderedJson> &pots)
{
    QStringList ids;
    for (const OrderedJson &pot : pots)
        ids.append(pot.value(u"campaign_id").toString());
    return ids;
}

// Turns a refusal into a value the tests can compare. A call that succeeds gives nullopt, and a
// WalletException without a status gives -1, so a comparison with 404 fails in both cases instead
// of mistaking them for the expected refusal. Other exception types pass through.
std::optional<int> statusOf(QCoro::Task<OrderedJson> call)
{
    try {
        // QCoro tasks are move-only, hence the move. The call's result is dropped because the
        // callers of this helper care about the refusal alone.
        runTask(std::move(call));
    } catch (const WalletException &error) {
        return error.statusCode().value_or(-1);
    }
    return std::nullopt;
}

// Same mapping for calls that yield no value; overload resolution picks it from the task's type.
std::optional<int> statusOf(QCoro::Task<void> call)
{
    try {
        runTask(std::move(call));
    } catch (const WalletException &error) {
        return error.statusCode().value_or(-1);
    }
    return std::nullopt;
}

// One pot operation through the intent holder, as the pot page runs it.
OrderedJson runIntent(SandboxHolders &who, FinancialIntentKind kind, OrderedJson body, const OrderedJson &pot)
{
    // The presentation describes the pot beside the request body. It is copied from whichever
    // answer the caller holds (detail, invitation or creation), so that answer must carry
    // campaign_id, title and currency.
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("campaign_id"), pot.value(u"campaign_id"));
    presentation.set(QStringLiteral("title"), pot.value(u"title"));
    presentation.set(QStringLiteral("currency"), pot.value(u"currency"));
    // The PIN goes to the intent holder as an argument, not in the body. A refusal is not caught
    // here: the WalletException reaches the calling test.
    return runTask(who.intents->execute(std::move(body), kind, pin, std::nullopt, std::move(presentation), {}));
}

// Amounts travel as decimal text, so "5.00" reaches the service as written with no floating-point
// rounding. The terms are accepted in the body itself, under the version they were accepted for.
OrderedJson contributionBody(const QString &pot, const QString &amount, const QString &account)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("campaign_id"), pot);
    body.set(QStringLiteral("amount"), amount);
    body.set(QStringLiteral("source_account_id"), account);
    body.set(QStringLiteral("accept_terms"), OrderedJson(true));
    body.set(QStringLiteral("terms_version"), QStringLiteral("v1"));
    return body;
}

} // namespace

// Each test builds its own signed-in clients, but they all talk to the one sandbox_ process. Qt
// Test runs the slots in the order they are declared, and the assertions count on it: the first
// test expects a single pot in Amani's list, the second expects two, and the pot cancelled in the
// last one would upset both counts if it came earlier.
class TestSandboxCagnottes : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

private Q_SLOTS:
    // A failure here makes Qt Test skip the tests, and the program's own output lines are printed
    // to tell why it did not start.
    void initTestCase()
    {
        QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n')));
    }

    // Reads the same pot as three people: its organiser, a participant and a visitor without a
    // session. Nothing it changes is left behind, so the later tests find the seeded figures.
    void seededPotAndItsInvitation()
    {
        SandboxClient organiser(sandbox_.baseUrl());
        organiser.signIn(amani);
        CagnotteService own(organiser.http);
        // The last argument chooses the list: false gives the pots Amani organises, true (used for
        // Bintou below) the ones she takes part in. Equality with a one-item list also proves that
        // no other pot is there yet.
        QCOMPARE(idsOf(runTask(own.campaigns(amani.id, 0, false))), QStringList{seededPot});
        const OrderedJson pot = runTask(own.detail(amani.id, seededPot));
        QCOMPARE(pot.value(u"title").toString(), QStringLiteral("Mariage de Grâce"));
        QVERIFY(pot.value(u"is_owner").toBool());
        QVERIFY(pot.value(u"beneficiary_display_name").toString().startsWith(u"Amani"));
        QVERIFY(pot.value(u"own_contributions").isArray());
        QCOMPARE(pot.value(u"directory_listed").toBool(), false);
        // The switch is checked twice, in the answer to the change and in a fresh read of the pot,
        // so an answer that merely echoes the request would not pass.
        const OrderedJson listed = runTask(own.setDirectoryListing(amani.id, seededPot, true));
        QCOMPARE(listed.value(u"listed").toBool(), true);
        QVERIFY(runTask(own.detail(amani.id, seededPot)).value(u"directory_listed").toBool());
        // Puts the listing back to the value asserted at the start.
        runTask(own.setDirectoryListing(amani.id, seededPot, false));
        QVERIFY(runTask(own.payouts(amani.id, seededPot, 0)).value(u"payouts").isArray());
        QVERIFY(runTask(own.contributions(amani.id, seededPot, 0)).value(u"contributions").isArray());

        SandboxClient guest(sandbox_.baseUrl());
        guest.signIn(bintou);
        CagnotteService theirs(guest.http);
        QCOMPARE(idsOf(runTask(theirs.campaigns(bintou.id, 0, true))), QStringList{seededPot});
        QCOMPARE(runTask(theirs.invite(bintou.id, seededToken)).value(u"campaign_id").toString(), seededPot);
        // is_owner depends on who asks: the same pot gave true to Amani above.
        QVERIFY(!runTask(theirs.detail(bintou.id, seededPot)).value(u"is_owner").toBool());

        // Signed out: the public preview needs no session.
        SandboxClient visitor(sandbox_.baseUrl());
        CagnotteService open(visitor.http);
        const OrderedJson preview = runTask(open.preview(seededToken));
        QCOMPARE(preview.value(u"campaign_id").toString(), seededPot);
        // The preview is open to anyone holding the link, so it must not carry the organiser's
        // user id.
        QVERIFY(!preview.find(u"owner_user_id"));
        // A token that matches no pot has to be refused with 404, not answered with an empty
        // preview.
        QCOMPARE(statusOf(open.preview(QString(64, QLatin1Char('0')))), std::optional<int>(404));
    }

    // Follows one creation body through four sends: refused for its goal, accepted, repeated under
    // the same key, then changed under that key. The list at the end shows that a single pot came
    // out of them.
    void createdOncePerKey()
    {
        SandboxClient organiser(sandbox_.baseUrl());
        organiser.signIn(amani);
        CagnotteService service(organiser.http);
        // The lookup turns an account number and a currency into the account_id that the creation
        // body needs further down; the number itself is not sent with the creation.
        const OrderedJson account = runTask(service.beneficiary(amani.id, bintou.accountNumber, QStringLiteral("USD")));
        QCOMPARE(account.value(u"zorvane_account_number").toString(), bintou.accountNumber);
        QVERIFY(account.value(u"display_name").toString().startsWith(u"Bintou"));
        QVERIFY(!account.value(u"account_id").toString().isEmpty());
        QCOMPARE(statusOf(service.beneficiary(amani.id, QStringLiteral("243999999999999"), QStringLiteral("USD"))),
                 std::optional<int>(404));

        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("title"), QStringLiteral("Anniversaire de Bintou"));
        body.set(QStringLiteral("description"), QString());
        body.set(QStringLiteral("currency"), QStringLiteral("USD"));
        body.set(QStringLiteral("mode"), QStringLiteral("target_required"));
        // Three decimals, where the goal accepted below, 150.00, has two. The service must refuse
        // it with 422 and not round it to 10.55 or 10.56.
        body.set(QStringLiteral("target_amount"), QStringLiteral("10.555"));
        // Computed once and reused in the comparison below, so a run that crosses midnight UTC
        // still compares the same day.
        const QDate day = QDateTime::currentDateTimeUtc().addDays(20).date();
        body.set(QStringLiteral("closes_at"), CagnotteCreateState::closesAtText(day));
        body.set(QStringLiteral("beneficiary_account_id"), account.value(u"account_id"));
        // The refused attempt has a key of its own, so whatever the service remembers of it cannot
        // affect the creation that follows.
        const QString refusedKey = newIdempotencyKey();
        QCOMPARE(statusOf(service.create(amani.id, body, refusedKey)), std::optional<int>(422));

        body.set(QStringLiteral("target_amount"), QStringLiteral("150.00"));
        const QString key = newIdempotencyKey();
        const OrderedJson first = runTask(service.create(amani.id, body, key));
        // Body and key are both unchanged, as when a client retries after losing the answer. The
        // service must give back the first pot's id.
        const OrderedJson again = runTask(service.create(amani.id, body, key));
        const QString id = first.value(u"campaign_id").toString();
        QVERIFY(!id.isEmpty());
        QCOMPARE(again.value(u"campaign_id").toString(), id);
        QCOMPARE(first.value(u"closes_at").toString(), CagnotteCreateState::closesAtText(day));
        QCOMPARE(first.value(u"target_amount").toString(), QStringLiteral("150.00"));
        QVERIFY(first.value(u"share_url").toString().startsWith(u"https://zorvane.cd/api/v1/public/cagnottes/"));

        body.set(QStringLiteral("title"), QStringLiteral("Autre"));
        // A key is bound to the body it was first used with. Under the same key a new title is a
        // conflict, neither a second pot nor a replay of the first.
        QCOMPARE(statusOf(service.create(amani.id, body, key)), std::optional<int>(409));
        const QStringList mine = idsOf(runTask(service.campaigns(amani.id, 0, false)));
        // The id appears once although it was sent twice, and the total of two is the seeded pot
        // plus this one: neither the 422 nor the 409 left a pot behind.
        QCOMPARE(mine.count(id), 1);
        QCOMPARE(mine.size(), 2);
    }

    // Contributes through the intent holder, then repeats the request by hand under the same key.
    // Totals read before and after show whether money was counted once or twice.
    void contributionOncePerKey()
    {
        SandboxHolders guest(sandbox_.baseUrl());
        QVERIFY(guest.signIn(bintou));
        CagnotteService service(guest.client.http);
        const OrderedJson pot = runTask(service.detail(bintou.id, seededPot));
        // The starting point of the sums below. Amounts come back as text with four decimals, so
        // the comparisons are on exact strings.
        QCOMPARE(pot.value(u"collected_amount").toString(), QStringLiteral("25.0000"));
        const OrderedJson seeded = runTask(service.contributions(bintou.id, seededPot, 0));
        QCOMPARE(int(seeded.value(u"contributions").elements().size()), 1);

        const OrderedJson result = runIntent(guest, FinancialIntentKind::cagnotteContribute,
                                             contributionBody(seededPot, QStringLiteral("5.00"), guest.client.accountId), pot);
        const QString contribution = result.value(u"contribution_id").toString();
        QVERIFY2(!contribution.isEmpty(), result.serialize().constData());
        // A contribution is held in the pot, not paid to the beneficiary, which is why it can
        // still be refunded after a cancellation.
        QCOMPARE(result.value(u"status").toString(), QStringLiteral("held"));

        // The same key again: the answer is replayed, nothing is taken twice.
        OrderedJson again = contributionBody(seededPot, QStringLiteral("5.00"), guest.client.accountId);
        // The intent holder hands back the key it used in _client_intent_key. Sending that key
        // with an equal body is what makes the next post a repeat and not a new contribution.
        again.set(QStringLiteral("idempotency_key"), result.value(u"_client_intent_key"));
        again.set(QStringLiteral("transaction_pin"), pin);
        // Posted straight to the endpoint because the test has to impose the key. Without the
        // intent holder, the PIN must be placed in the body too.
        const HttpResponse replay =
            runTask(HttpClientTestAccess::post(guest.client.http, QStringLiteral("/v1/cagnottes/") + seededPot + QStringLiteral("/contribute"), again));
        const OrderedJson replayed = replay.data.value(u"data");
        QCOMPARE(replayed.value(u"contribution_id").toString(), contribution);
        const OrderedJson after = runTask(service.detail(bintou.id, seededPot));
        // 25.00 + 5.00 = 30.00. Had the repeat been taken as a new contribution, this would read
        // 35.0000 and the counts below would be 3.
        QCOMPARE(after.value(u"collected_amount").toString(), QStringLiteral("30.0000"));
        QCOMPARE(after.value(u"contribution_count").numberText(), QStringLiteral("2"));
        QCOMPARE(int(after.value(u"own_contributions").elements().size()), 2);

        // Nothing to reconfirm; a wrong PIN is refused first.
        QCOMPARE(statusOf(service.reauthorize(bintou.id, seededPot, contribution, pin)), std::optional<int>(409));
        QCOMPARE(statusOf(service.reauthorize(bintou.id, seededPot, contribution, QStringLiteral("0000"))),
                 std::optional<int>(403));
    }

    // Takes a new pot through its whole refund path with two signed-in users, leaving the seeded
    // pot alone. Each step needs the one before: creation gives the invitation link, the
    // contribution gives something to refund, and the cancellation opens the refund.
    void cancelledThenRefunded()
    {
        SandboxHolders organiser(sandbox_.baseUrl());
        QVERIFY(organiser.signIn(amani));
        CagnotteService own(organiser.client.http);
        const OrderedJson account = runTask(own.beneficiary(amani.id, amani.accountNumber, QStringLiteral("USD")));
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("title"), QStringLiteral("Deuil de la famille Ilunga"));
        body.set(QStringLiteral("description"), QString());
        body.set(QStringLiteral("currency"), QStringLiteral("USD"));
        body.set(QStringLiteral("mode"), QStringLiteral("flexible"));
        // A flexible pot has no goal, so the field is sent without an amount, unlike the
        // target_required pot above.
        body.set(QStringLiteral("target_amount"), OrderedJson());
        body.set(QStringLiteral("closes_at"), CagnotteCreateState::closesAtText(QDateTime::currentDateTimeUtc().addDays(9).date()));
        body.set(QStringLiteral("beneficiary_account_id"), account.value(u"account_id"));
        const OrderedJson created = runTask(own.create(amani.id, body, newIdempotencyKey()));
        const QString id = created.value(u"campaign_id").toString();
        // The link in the creation answer is the sole source of the token here. It is checked on
        // the next line before being dereferenced for the invitation.
        const std::optional<QString> token = CagnotteLinks::tokenFrom(created.value(u"share_url").toString());
        QVERIFY(!id.isEmpty() && token);

        // Bintou joins through the invitation and contributes.
        SandboxHolders guest(sandbox_.baseUrl());
        QVERIFY(guest.signIn(bintou));
        CagnotteService theirs(guest.client.http);
        const OrderedJson invited = runTask(theirs.invite(bintou.id, *token));
        runIntent(guest, FinancialIntentKind::cagnotteContribute,
                  contributionBody(id, QStringLiteral("4.00"), guest.client.accountId), invited);
        OrderedJson pot = runTask(theirs.detail(bintou.id, id));
        // The contribution is held but the pot is still open, so no refund may be offered yet. The
        // same field must turn true after the cancellation.
        QVERIFY(!pot.value(u"refund_available").toBool());

        // Amani cancels: refunds open, no payout any more.
        OrderedJson cancel = OrderedJson::object();
        cancel.set(QStringLiteral("campaign_id"), id);
        // Amani's own session runs the cancellation, and the creation answer serves as the
        // presentation.
        const OrderedJson cancelled = runIntent(organiser, FinancialIntentKind::cagnotteCancel, cancel, created);
        QCOMPARE(cancelled.value(u"status").toString(), QStringLiteral("refundable"));
        QCOMPARE(statusOf(own.payoutQuote(amani.id, id)), std::optional<int>(409));

        pot = runTask(theirs.detail(bintou.id, id));
        QVERIFY(pot.value(u"refund_available").toBool());
        // The pot is new and Bintou contributed once, so the first element is her 4.00. The refund
        // names that contribution, not just the pot.
        const OrderedJson held = pot.value(u"own_contributions").elements().front();
        OrderedJson refund = OrderedJson::object();
        refund.set(QStringLiteral("campaign_id"), id);
        refund.set(QStringLiteral("contribution_id"), held.value(u"contribution_id"));
        const OrderedJson refunded = runIntent(guest, FinancialIntentKind::cagnotteRefund, refund, pot);
        QCOMPARE(refunded.value(u"status").toString(), QStringLiteral("refunded"));
        pot = runTask(theirs.detail(bintou.id, id));
        const OrderedJson card = pot.value(u"own_contributions").elements().front();
        QCOMPARE(card.value(u"status").toString(), QStringLiteral("refunded"));
        // The contribution must point to the very operation that refunded it, so the two records
        // can be matched later.
        QCOMPARE(card.value(u"refund_operation_id").toString(), refunded.value(u"operation_id").toString());
        // 4.00 went in and 4.00 came out: a refunded contribution no longer counts as collected.
        QCOMPARE(pot.value(u"collected_amount").toString(), QStringLiteral("0.0000"));
    }
};

// Supplies main() with the application object the tests run under. The moc include after it is
// needed because a Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestSandboxCagnottes)
#include "tst_sandbox_cagnottes.moc"
