// The root home's sandbox routes through the root holder: the critical
// changes are root's only; a review is refused with a wrong PIN, a blank
// note or on a change already reviewed, and recorded once with the right
// PIN; the dashboard's month of daily activity passes the client's checks
// with its gap; the settings catalogue passes the client's strict check, and a save
// with one read-only or out-of-range value changes nothing.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"

#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_settings_rules.h"
#include "operators/root/workspace/root_daily_activity.h"

#include <QTest>

using namespace sandbox_demo;

namespace {

// Reads "new" when the sandbox starts. The one accepted review below uses it up, so the checks
// that expect "new" have to run before it.
const QString bintouChange = QStringLiteral("4c1f0e2a-7b3d-4e5f-9a10-00000000b001");
// Already reviewed in the sandbox's starting data, and used only to show that such a change takes
// no further review.
const QString amaniChange = QStringLiteral("4c1f0e2a-7b3d-4e5f-9a10-00000000a002");

// Builds the body of a settings save from key and value pairs. Keys go through fromLatin1, so they
// must stay within Latin-1.
OrderedJson changes(std::initializer_list<std::pair<const char *, OrderedJson>> values)
{
    OrderedJson body = OrderedJson::object();
    for (const auto &[key, value] : values)
        body.set(QString::fromLatin1(key), value);
    return body;
}

} // namespace

// One sandbox process serves all the test functions, so what one of them saves is still there for
// the next. Qt Test runs them in order of declaration; each signs in with its own client and reads
// through its own RootProvider.
class TestSandboxRootHome : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

private Q_SLOTS:
    // A failure here keeps Qt Test from running the other functions, and the message shows the
    // lines collected from the sandbox process.
    void initTestCase() { QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n'))); }

    void criticalChanges()
    {
        SandboxClient other(sandbox_.baseUrl());
        other.signIn(bintou);
        RootProvider refused(other.http);
        // A refused read throws, whereas the refused reviews below come back as a result to ask
        // with isRefused().
        QVERIFY_THROWS_EXCEPTION(WalletException, runTask(refused.readCriticalChanges()));

        SandboxClient client(sandbox_.baseUrl());
        client.signIn(root);
        RootProvider holder(client.http);
        const OrderedJson list = runTask(holder.readCriticalChanges());
        QVERIFY(list.value(u"items").elements().size() >= 2);
        // Asked for one change, the answer carries a single "item" instead of the "items" list.
        const OrderedJson one = runTask(holder.readCriticalChanges(bintouChange, root.id));
        QCOMPARE(one.value(u"item").value(u"status").toString(), QStringLiteral("new"));
        QVERIFY(one.value(u"item").value(u"suspension_active").toBool());

        // Refusals of the service: the wrong PIN, a blank note, a change
        // already reviewed.
        QVERIFY(runTask(holder.reviewCriticalChange(root.id, bintouChange, QStringLiteral("Vu"), QStringLiteral("0000"),
                                                    QStringLiteral("in_review")))
                    .isRefused());
        // The PIN is right and the note is three spaces, not an empty string, so a test for length
        // alone would let it through.
        QVERIFY(runTask(holder.reviewCriticalChange(root.id, bintouChange, QStringLiteral("   "), pin,
                                                    QStringLiteral("in_review")))
                    .isRefused());
        // Note and PIN are both good here, which leaves the change's own state as the reason for
        // the refusal.
        QVERIFY(runTask(holder.reviewCriticalChange(root.id, amaniChange, QStringLiteral("Encore"), pin,
                                                    QStringLiteral("reviewed")))
                    .isRefused());
        // The refused attempts on this change asked for "in_review", so a status written despite
        // the refusal would show here.
        QCOMPARE(runTask(holder.readCriticalChanges(bintouChange, root.id)).value(u"item").value(u"status").toString(),
                 QStringLiteral("new"));

        QVERIFY(runTask(holder.reviewCriticalChange(root.id, bintouChange, QStringLiteral("Titulaire joint."), pin,
                                                    QStringLiteral("reviewed")))
                    .isApplied());
        const OrderedJson reviewed = runTask(holder.readCriticalChanges(bintouChange, root.id)).value(u"item");
        QCOMPARE(reviewed.value(u"status").toString(), QStringLiteral("reviewed"));
        // A single entry: the two refused attempts left no trace in the history.
        QCOMPARE(reviewed.value(u"review_history").elements().size(), size_t(1));
        // Once reviewed, no second review.
        QVERIFY(runTask(holder.reviewCriticalChange(root.id, bintouChange, QStringLiteral("Encore"), pin,
                                                    QStringLiteral("reviewed")))
                    .isRefused());
    }

    // The dashboard's daily activity: a month of both currencies, every
    // row passing the client's checks, and a day without operations left out.
    void dailyActivity()
    {
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(root);
        RootProvider holder(client.http);
        runTask(holder.loadDashboard());
        QVERIFY(holder.hasDashboard());
        const QVariantMap activity = holder.dashboardMap().value(QStringLiteral("daily_activity")).toMap();
        const RootDailyActivity::Reading reading = RootDailyActivity::readActivity(activity);
        QVERIFY(reading.valid);
        QVERIFY(!reading.incomplete);
        // Both ends count: from 1 June to 30 June is 29 days apart and covers 30 days.
        QCOMPARE(reading.from.daysTo(reading.to), 29);
        // The days are Kinshasa's.
        QCOMPARE(reading.timezone, QStringLiteral("Africa/Kinshasa"));
        // A set, so several rows for one date count once; the other currency is counted by rows.
        QSet<QString> usdDays;
        int cdf = 0;
        for (const RootDailyActivity::Observation &o : reading.observations) {
            if (o.currency == u"USD")
                usdDays.insert(o.date);
            else
                ++cdf;
        }
        // Fewer than 30 distinct days means that at least one day of the period has no USD row.
        QVERIFY2(usdDays.size() >= 25 && usdDays.size() < 30, qPrintable(QString::number(usdDays.size())));
        QVERIFY(cdf >= 12);
        // The gap is placed from the end of the period, so it holds whatever the date of the run:
        // a period ending 30 June has none on 19 June. Dates are compared as text, in ISO form.
        QVERIFY(!usdDays.contains(reading.to.date().addDays(-11).toString(Qt::ISODate)));
    }

    void settings()
    {
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(root);
        RootProvider holder(client.http);
        const OrderedJson answer = runTask(holder.getSystemSettings());
        // The optional is empty when the catalogue fails the check, hence the test before it is
        // dereferenced.
        const std::optional<QList<RootSettingsRules::Group>> groups = RootSettingsRules::parse(answer.value(u"settings"));
        QVERIFY(groups);
        QCOMPARE(groups->size(), 10);

        // 20 minutes is a value the service accepts, so pin_max_attempts causes the refusal, and
        // the good value must not be saved on its own.
        QVERIFY(runTask(holder.updateSystemSettings(changes({{"session_idle_minutes", OrderedJson::integer(20)},
                                                              {"pin_max_attempts", OrderedJson::integer(3)}}))).isRefused());
        // One more than 2147483647, the largest signed 32-bit integer.
        QVERIFY(runTask(holder.updateSystemSettings(changes({{"session_idle_minutes", OrderedJson::integer(2147483648LL)}}))).isRefused());
        // The text "false" is not the boolean false, which the same key accepts further down.
        QVERIFY(runTask(holder.updateSystemSettings(changes({{"bill_payments_open", OrderedJson(QStringLiteral("false"))}}))).isRefused());
        // Reads the settings again at each call, so the comparisons see what the sandbox holds. An
        // unreadable catalogue or an unknown key gives an empty string, which matches none of the
        // values expected below.
        auto valueOf = [&](const QString &key) {
            const OrderedJson read = runTask(holder.getSystemSettings());
            const std::optional<QList<RootSettingsRules::Group>> catalogue = RootSettingsRules::parse(read.value(u"settings"));
            if (!catalogue)
                return QString();
            for (const RootSettingsRules::Group &group : *catalogue)
                for (const RootSettingsRules::Setting &setting : group.settings)
                    if (setting.key == key)
                        return setting.value.scalarText();
            return QString();
        };
        // Still the starting value: neither 20 nor 2147483648 was kept from the refused saves.
        QCOMPARE(valueOf(QStringLiteral("session_idle_minutes")), QStringLiteral("15"));
        // 30 differs from the starting 15 and from the refused 20, so reading it back proves that
        // this save went through.
        QVERIFY(runTask(holder.updateSystemSettings(changes({{"session_idle_minutes", OrderedJson::integer(30)},
                                                             {"bill_payments_open", OrderedJson(false)}})))
                    .isApplied());
        QCOMPARE(valueOf(QStringLiteral("session_idle_minutes")), QStringLiteral("30"));
        QCOMPARE(valueOf(QStringLiteral("bill_payments_open")), QStringLiteral("false"));
    }
};

QTEST_MAIN(TestSandboxRootHome)
#include "tst_sandbox_root_home.moc"
