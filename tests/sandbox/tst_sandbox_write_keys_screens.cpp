// One intent, one key, through the real pages against the real sandbox
// program. Ecole Amani's cashier (Bintou) takes a counter payment whose
// answer is lost on the way back, serves the next student (applied), then
// presses the first payment again: it goes under the key it went with, the
// service replays it, and the school is paid once for each student.
// root@ reverses a transfer whose answer is lost, signs out and in again,
// and reverses it again: the same key, the operation reversed once (a new
// reversal of it is refused). root@ funds the FX reserve, the answer is
// lost: the movement is to verify, never failed; signed out and in again,
// root resumes it under its key ("fx-<microseconds>-<random>"), the reserve
// moves once, and the next movement has a key of its own.

#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/wallet_app.h"
#include "operators/root/audit/root_audit_screen_state.h"
#include "foundation/moneystep/money_step.h"
#include "operators/root/enterpriseaccounts/enterprise_revenue_screen_state.h"
#include "operators/root/workspace/root_dashboard_screen_state.h"
#include "operators/root/workspace/root_provider.h"
#include "professional/organizations/organization_detail_screen_state.h"
#include "foundation/moneystep/money_step.h"
#include "professional/organizations/organization_provider.h"
#include "foundation/scanner/zorvane_qr_payload.h"
#include "support/task_runner.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace sandbox_demo;

namespace {

const QString keysSchoolId = QStringLiteral("org-ecole-amani");
const QByteArray keysCounterRoute = "POST /zorvane/api/v1/organizations/org-ecole-amani/education-counter-payments HTTP";
const QByteArray keysReverseRoute = "POST /zorvane/api/v1/root/operations/reverse HTTP";
const QByteArray keysFxRoute = "POST /zorvane/api/v1/root/money/fx-inventory/fund HTTP";

// The school's payments and USD balance as its owner reads them.
struct KeysSchoolBooks {
    qint64 usdUnits = -1;
    QStringList payments; // "student · amount"
};

KeysSchoolBooks keysSchoolBooks(const QString &baseUrl)
{
    SandboxClient owner(baseUrl);
    owner.signIn(amani);
    const QString path = QStringLiteral("/v1/organizations/") + keysSchoolId;
    KeysSchoolBooks books;
    const HttpResponse record = runTask(owner.http.get(path));
    books.usdUnits = balanceUnits(record.data.value(u"organization").value(u"balance_usd").toString());
    const HttpResponse paid = runTask(owner.http.get(path + QStringLiteral("/education-counter-payments")));
    const OrderedJson list = paid.data.value(u"payments");
    for (const OrderedJson &payment : list.elements())
        books.payments << payment.value(u"student_name").toString() + QStringLiteral(" · ")
                              + payment.value(u"amount").toString();
    books.payments.sort();
    return books;
}

} // namespace

class TestSandboxWriteKeysScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("write-keys")};

    void signOut()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY(QTest::qWaitFor([&] { return screens_.location() == u"/login"; }, zorvane::testing::waitBudget(30000)));
    }

    RootAuditScreenState *rootAudit()
    {
        if (!screens_.signIn(root) || !screens_.open<RootDashboardScreenState>(QStringLiteral("/root")))
            return nullptr;
        if (!QTest::qWaitFor([] { return RootProvider::current() && RootProvider::current()->hasDashboard(); }, zorvane::testing::waitBudget(15000)))
            return nullptr;
        auto *audit = screens_.open<RootAuditScreenState>(QStringLiteral("/root/audit"));
        if (!audit)
            return nullptr;
        audit->selectTab(1);
        audit->setRisk(QStringLiteral("critical"));
        if (!QTest::qWaitFor([&] { return !audit->auditLoading() && !audit->riskLoading() && !audit->riskRows().isEmpty(); },
                             zorvane::testing::waitBudget(15000)))
            return nullptr;
        return audit;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        screens_.window()->resize(1280, 900);
    }

    void cleanupTestCase() { screens_.stop(); }

    void aCounterPaymentLostThenPressedAgain()
    {
        const KeysSchoolBooks before = keysSchoolBooks(screens_.sandbox().baseUrl());
        QVERIFY(before.usdUnits >= 0);
        QVERIFY2(screens_.signIn(bintou), qPrintable(screens_.location()));
        auto *detail = screens_.open<OrganizationDetailScreenState>(QStringLiteral("/organizations/") + keysSchoolId);
        QVERIFY2(detail, qPrintable(screens_.location()));
        auto *holder = screens_.app()->holderAs<OrganizationProvider>(HolderSlot::organizations);
        QVERIFY(holder);
        QVERIFY(QTest::qWaitFor([&] { return detail->hasOrganization() && !holder->isLoading(); }, zorvane::testing::waitBudget(15000)));
        // The cashier works on the counter's tab, where the payment's
        // outcome is told.
        if (QObject *page = detail->parent())
            page->setProperty("tab", 4);
        QSignalSpy notices(detail, &OrganizationDetailScreenState::notice);
        // The payer is Amani, by her QR; the cashier types her own PIN.
        const QString payer = QStringLiteral("ZORVANE:USER:V3:%1:%2:3").arg(amani.id, amani.accountNumber);
        const auto pay = [&](const QString &student, const QString &classroom, const QString &amount) {
            QString refused = detail->acceptPayer(QVariant::fromValue(*ZorvaneQrPayload::parse(payer)));
            if (!refused.isEmpty())
                return refused;
            notices.clear();
            detail->submitCounter(QVariantMap{{"student_name", student}, {"classroom", classroom}, {"amount", amount},
                                              {"currency", "USD"}, {"payment_channel", "counter_cash"}});
            const QString reviewed = screens_.reviewBeforePin({student}, QStringLiteral("Encaisser avec mon PIN"));
            if (!reviewed.isEmpty())
                return reviewed;
            if (!screens_.typePin(pin))
                return QStringLiteral("no PIN dialog: ") + screens_.screenText();
            if (!QTest::qWaitFor([&] { return !detail->counterSubmitting(); }, zorvane::testing::waitBudget(30000)))
                return QStringLiteral("nothing told: ") + screens_.screenText();
            return QString();
        };
        // The payment's outcome, as the counter tells it under its button.
        const auto told = [&] { return detail->counterOutcome()->text(); };

        // The first student's payment: the service records it, its answer
        // is lost. Not confirmed, never told as a failure of the payment.
        screens_.proxy().dropAnswerOnce(keysCounterRoute);
        QString failure = pay(QStringLiteral("Neema Kalala"), QStringLiteral("6e A"), QStringLiteral("150"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(screens_.proxy().dropped(), 1);
        QVERIFY2(!told().contains(QStringLiteral("enregistre")), qPrintable(told()));
        // Told once, to verify, never as a failure.
        QVERIFY2(screens_.waitForText(QStringLiteral("Résultat à vérifier"), 10000), qPrintable(screens_.screenText()));
        QVERIFY2(!screens_.showsText(QStringLiteral("Action impossible")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("counter-lost"));

        // The next student, served meanwhile: applied.
        failure = pay(QStringLiteral("Josué Mbala"), QStringLiteral("5e B"), QStringLiteral("20"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(told(), QStringLiteral("Paiement enregistre, recu pret au retrait"));

        // The first payment pressed again: under its first key, replayed.
        failure = pay(QStringLiteral("Neema Kalala"), QStringLiteral("6e A"), QStringLiteral("150"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(told(), QStringLiteral("Paiement enregistre, recu pret au retrait"));
        screens_.screenshot(QStringLiteral("counter-again"));

        const QList<QByteArray> keys = screens_.proxy().keysOf(keysCounterRoute);
        QCOMPARE(keys.size(), 3);
        QVERIFY(!keys.at(0).isEmpty() && !keys.at(1).isEmpty());
        QCOMPARE(keys.at(2), keys.at(0));
        QVERIFY(keys.at(1) != keys.at(0));
        // Each student paid once, the school credited once for each.
        const KeysSchoolBooks after = keysSchoolBooks(screens_.sandbox().baseUrl());
        QStringList expected = before.payments;
        expected << QStringLiteral("Josué Mbala · 20.0000") << QStringLiteral("Neema Kalala · 150.0000");
        expected.sort();
        QCOMPARE(after.payments, expected);
        QCOMPARE(after.usdUnits, before.usdUnits + 170 * 10000);
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
        signOut();
    }

    void aReversalLostThenSentAgainAfterSigningIn()
    {
        if (screens_.location() != u"/login")
            signOut();
        RootAuditScreenState *audit = rootAudit();
        QVERIFY2(audit, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        // A seeded transfer of the risk report, by its id.
        QString operation;
        for (const QVariant &row : audit->riskRows())
            for (const QString &line : row.toMap().value(QStringLiteral("references")).toStringList())
                if (operation.isEmpty() && row.toMap().value(QStringLiteral("title")).toString() == u"Transfert"
                    && line.startsWith(QStringLiteral("Identifiant de l’opération · ")))
                    operation = line.mid(29);
        QVERIFY2(!operation.isEmpty(), qPrintable(screens_.screenText()));
        const QString reason = QStringLiteral("Transfert en double");
        // The shared review of the reversal, confirmed: false when none opened.
        const auto reviewOpen = [this] {
            for (QObject *dialog : screens_.window()->contentItem()->findChildren<QObject *>(QStringLiteral("operation-review")))
                if (dialog->property("opened").toBool())
                    return true;
            return false;
        };
        const auto reverse = [&](RootAuditScreenState *page) {
            page->prepareReversal(operation, reason);
            if (!QTest::qWaitFor([&] { return reviewOpen() || (!page->reversing() && page->outcome()->shown()); }, zorvane::testing::waitBudget(15000))
                || !reviewOpen() || !screens_.click(QStringLiteral("Confirmer l’extourne")))
                return false;
            return QTest::qWaitFor([&] { return !page->reversing(); }, zorvane::testing::waitBudget(30000));
        };

        const int dropped = screens_.proxy().dropped();
        screens_.proxy().dropAnswerOnce(keysReverseRoute);
        QVERIFY2(reverse(audit), qPrintable(audit->outcome()->text()));
        QCOMPARE(screens_.proxy().dropped(), dropped + 1);
        QCOMPARE(audit->outcome()->text(), RootAuditScreenState::lostAnswer);
        screens_.screenshot(QStringLiteral("reversal-lost"));

        // The same root signs out and in again, and reverses it again: the
        // service replays the first reversal, which went through.
        signOut();
        audit = rootAudit();
        QVERIFY2(audit, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY2(reverse(audit), qPrintable(audit->outcome()->text()));
        QCOMPARE(audit->outcome()->text(), RootAuditScreenState::reversed);
        screens_.screenshot(QStringLiteral("reversal-again"));
        QList<QByteArray> keys = screens_.proxy().keysOf(keysReverseRoute);
        QCOMPARE(keys.size(), 2);
        QVERIFY(!keys.at(0).isEmpty());
        QCOMPARE(keys.at(1), keys.at(0));

        // Settled: asked once more, the operation reads reversed already:
        // refused before its review, and nothing is sent.
        QTRY_VERIFY_WITH_TIMEOUT(!audit->auditLoading() && !audit->riskLoading(), 15000);
        QVERIFY(!reverse(audit));
        QTRY_VERIFY_WITH_TIMEOUT(!audit->reversing(), 15000);
        QCOMPARE(audit->outcome()->text(), RootAuditScreenState::alreadyReversed);
        QVERIFY(audit->outcome()->refused());
        keys = screens_.proxy().keysOf(keysReverseRoute);
        QCOMPARE(keys.size(), 2);
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void anFxMovementLostThenResumedAfterSigningIn()
    {
        if (screens_.location() != u"/login")
            signOut();
        const auto openRevenue = [&]() -> EnterpriseRevenueScreenState * {
            if (!screens_.signIn(root) || !screens_.open<RootDashboardScreenState>(QStringLiteral("/root")))
                return nullptr;
            auto *page = screens_.open<EnterpriseRevenueScreenState>(QStringLiteral("/root/enterprise-accounts"));
            if (!page || !QTest::qWaitFor([&] { return page->loaded() && !page->refreshing() && !page->busy(); }, zorvane::testing::waitBudget(15000)))
                return nullptr;
            page->setTabIndex(4);
            return page;
        };
        const auto fund = [&](EnterpriseRevenueScreenState *page) {
            page->dismissNotice();
            page->trigger(QStringLiteral("fund"), QString());
            QString own;
            for (const QVariant &item : page->formFields().first().toMap().value(QStringLiteral("items")).toList())
                if (item.toMap().value(QStringLiteral("text")).toString().startsWith(root.accountNumber))
                    own = item.toMap().value(QStringLiteral("value")).toString();
            page->setFormValue(QStringLiteral("account_id"), own);
            page->setFormValue(QStringLiteral("amount"), QStringLiteral("7.25"));
            page->acceptForm();
            page->setFormValue(QStringLiteral("pin"), pin);
            page->acceptForm();
            return QTest::qWaitFor([&] { return !page->busy() && !page->notice().isEmpty(); }, zorvane::testing::waitBudget(30000));
        };
        const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("fx-[0-9]{16,}-[0-9]{1,10}")));

        EnterpriseRevenueScreenState *page = openRevenue();
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("25 000,00 USD")));
        const int dropped = screens_.proxy().dropped();
        screens_.proxy().dropAnswerOnce(keysFxRoute);
        QVERIFY2(fund(page), qPrintable(screens_.screenText()));
        QCOMPARE(screens_.proxy().dropped(), dropped + 1);
        QVERIFY(page->pendingFx());
        QVERIFY2(screens_.waitForText(QStringLiteral("Résultat à vérifier"), 10000), qPrintable(screens_.screenText()));
        QVERIFY2(!screens_.showsText(QStringLiteral("échec")) && !screens_.showsText(QStringLiteral("Échec")),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("fx-lost"));

        signOut();
        page = openRevenue();
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY(page->pendingFx());
        QVERIFY(screens_.waitForText(QStringLiteral("25 007,25 USD")));
        page->dismissNotice();
        page->trigger(QStringLiteral("resume"), QString());
        QCOMPARE(page->formTitle(), QStringLiteral("Reprendre la demande"));
        page->setFormValue(QStringLiteral("pin"), pin);
        page->acceptForm();
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && !page->notice().isEmpty(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(screens_.screenText()));
        QCOMPARE(page->notice(), QStringLiteral("Mouvement de la réserve de change enregistré."));
        QVERIFY(!page->pendingFx());
        QVERIFY(screens_.waitForText(QStringLiteral("25 007,25 USD")));
        screens_.screenshot(QStringLiteral("fx-resumed"));
        QList<QByteArray> keys = screens_.proxy().keysOf(keysFxRoute);
        QCOMPARE(keys.size(), 2);
        QVERIFY2(form.match(QString::fromUtf8(keys.at(0))).hasMatch(), keys.at(0).constData());
        QCOMPARE(keys.at(1), keys.at(0));

        // Settled: the next movement is a new one, under a new key.
        QVERIFY2(fund(page), qPrintable(screens_.screenText()));
        QCOMPARE(page->notice(), QStringLiteral("Mouvement de la réserve de change enregistré."));
        QVERIFY(screens_.waitForText(QStringLiteral("25 014,50 USD")));
        keys = screens_.proxy().keysOf(keysFxRoute);
        QCOMPARE(keys.size(), 3);
        QVERIFY(keys.at(2) != keys.at(0));
        QVERIFY(form.match(QString::fromUtf8(keys.at(2))).hasMatch());
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxWriteKeysScreens)
#include "tst_sandbox_write_keys_screens.moc"
