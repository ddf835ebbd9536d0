// Collection pots against the real sandbox program through the app's pot
// service: Amani's seeded pot in her list and in Bintou's participations,
// the invitation read signed in and its public preview read without any
// session, the beneficiary lookup, and a creation sent twice under one key
// (one pot), refused for a bad goal, then listed.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"

#include "cagnottes/cagnotte_create_state.h"
#include "cagnottes/cagnotte_service.h"
#include "client/core/wallet_exception.h"

#include <QtTest>

namespace {

using namespace sandbox_demo;

const QString seededPot = QStringLiteral("c0a1e000-0001-4a00-8000-000000000001");
const QString seededToken = QStringLiteral("5f3c9a1e7b2d4c6e8f0a1b2c3d4e5f60718293a4b5c6d7e8f9a0b1c2d3e4f5a6");

QStringList idsOf(const QList<OrderedJson> &pots)
{
    QStringList ids;
    for (const OrderedJson &pot : pots)
        ids.append(pot.value(u"campaign_id").toString());
    return ids;
}

std::optional<int> statusOf(QCoro::Task<OrderedJson> call)
{
    try {
        runTask(std::move(call));
    } catch (const WalletException &error) {
        return error.statusCode().value_or(-1);
    }
    return std::nullopt;
}

} // namespace

class TestSandboxCagnottes : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n')));
    }

    void seededPotAndItsInvitation()
    {
        SandboxClient organiser(sandbox_.baseUrl());
        organiser.signIn(amani);
        CagnotteService own(organiser.http);
        QCOMPARE(idsOf(runTask(own.campaigns(amani.id, 0, false))), QStringList{seededPot});
        const OrderedJson pot = runTask(own.detail(amani.id, seededPot));
        QCOMPARE(pot.value(u"title").toString(), QStringLiteral("Mariage de Grâce"));
        QVERIFY(pot.value(u"is_owner").toBool());
        QVERIFY(pot.value(u"beneficiary_display_name").toString().startsWith(u"Amani"));
        QVERIFY(pot.value(u"own_contributions").isArray());
        QCOMPARE(pot.value(u"directory_listed").toBool(), false);
        const OrderedJson listed = runTask(own.setDirectoryListing(amani.id, seededPot, true));
        QCOMPARE(listed.value(u"listed").toBool(), true);
        QVERIFY(runTask(own.detail(amani.id, seededPot)).value(u"directory_listed").toBool());
        runTask(own.setDirectoryListing(amani.id, seededPot, false));
        QVERIFY(runTask(own.payouts(amani.id, seededPot, 0)).value(u"payouts").isArray());
        QVERIFY(runTask(own.contributions(amani.id, seededPot, 0)).value(u"contributions").isArray());

        SandboxClient guest(sandbox_.baseUrl());
        guest.signIn(bintou);
        CagnotteService theirs(guest.http);
        QCOMPARE(idsOf(runTask(theirs.campaigns(bintou.id, 0, true))), QStringList{seededPot});
        QCOMPARE(runTask(theirs.invite(bintou.id, seededToken)).value(u"campaign_id").toString(), seededPot);
        QVERIFY(!runTask(theirs.detail(bintou.id, seededPot)).value(u"is_owner").toBool());

        // Signed out: the public preview needs no session.
        SandboxClient visitor(sandbox_.baseUrl());
        CagnotteService open(visitor.http);
        const OrderedJson preview = runTask(open.preview(seededToken));
        QCOMPARE(preview.value(u"campaign_id").toString(), seededPot);
        QVERIFY(!preview.find(u"owner_user_id"));
        QCOMPARE(statusOf(open.preview(QString(64, QLatin1Char('0')))), std::optional<int>(404));
    }

    void createdOncePerKey()
    {
        SandboxClient organiser(sandbox_.baseUrl());
        organiser.signIn(amani);
        CagnotteService service(organiser.http);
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
        body.set(QStringLiteral("target_amount"), QStringLiteral("10.555"));
        const QDate day = QDateTime::currentDateTimeUtc().addDays(20).date();
        body.set(QStringLiteral("closes_at"), CagnotteCreateState::closesAtText(day));
        body.set(QStringLiteral("beneficiary_account_id"), account.value(u"account_id"));
        const QString refusedKey = newIdempotencyKey();
        QCOMPARE(statusOf(service.create(amani.id, body, refusedKey)), std::optional<int>(422));

        body.set(QStringLiteral("target_amount"), QStringLiteral("150.00"));
        const QString key = newIdempotencyKey();
        const OrderedJson first = runTask(service.create(amani.id, body, key));
        const OrderedJson again = runTask(service.create(amani.id, body, key));
        const QString id = first.value(u"campaign_id").toString();
        QVERIFY(!id.isEmpty());
        QCOMPARE(again.value(u"campaign_id").toString(), id);
        QCOMPARE(first.value(u"closes_at").toString(), CagnotteCreateState::closesAtText(day));
        QCOMPARE(first.value(u"target_amount").toString(), QStringLiteral("150.00"));
        QVERIFY(first.value(u"share_url").toString().startsWith(u"https://zorvane.cd/api/v1/public/cagnottes/"));

        body.set(QStringLiteral("title"), QStringLiteral("Autre"));
        QCOMPARE(statusOf(service.create(amani.id, body, key)), std::optional<int>(409));
        const QStringList mine = idsOf(runTask(service.campaigns(amani.id, 0, false)));
        QCOMPARE(mine.count(id), 1);
        QCOMPARE(mine.size(), 2);
    }
};

QTEST_MAIN(TestSandboxCagnottes)
#include "tst_sandbox_cagnottes.moc"
