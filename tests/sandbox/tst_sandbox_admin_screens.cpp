// The admin space through the real pages against the real sandbox program:
// the administrator opens /admin with his tools and counters, pages the
// user directory past its first page, finds Bintou and makes her a
// merchant after the confirmation, then approves one submitted identity
// dossier and rejects Bintou's with a reason.

#include "sandbox/sandbox_screens.h"

#include "admin/admin_dashboard_screen_state.h"
#include "admin/admin_kyc_screen_state.h"
#include "admin/admin_page_controller.h"
#include "admin/admin_prompt.h"
#include "admin/admin_users_screen_state.h"

#include <QtTest>

namespace {

using namespace sandbox_demo;

const Demo administrator{QStringLiteral("admin@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0007-4a00-8000-000000000007"),
                         QString()};

QString rowText(const QVariantList &rows, int index, const char *key)
{
    return rows.value(index).toMap().value(QLatin1String(key)).toString();
}

} // namespace

class TestSandboxAdminScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("admin")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(administrator), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void dashboard()
    {
        QVERIFY2(screens_.open<AdminDashboardScreenState>(QStringLiteral("/admin")), qPrintable(screens_.location()));
        QVERIFY(screens_.waitForText(QStringLiteral("Panneau Admin")));
        // The rights gate may build the page again once the rights are read.
        QVERIFY(QTest::qWaitFor([&] {
            auto *shown = screens_.shown<AdminDashboardScreenState>();
            return shown && shown->recentShown() && shown->recentUsers().size() == 5;
        }, 15000));
        auto *home = screens_.shown<AdminDashboardScreenState>();
        QVERIFY(screens_.showsText(QStringLiteral("À traiter")));
        QVERIFY(screens_.showsText(QStringLiteral("Utilisateurs récents")));
        // An admin sees neither the treasury nor the votes, nor billing by default.
        QVERIFY(!screens_.showsText(QStringLiteral("Trésorerie")));
        QVERIFY(!screens_.showsText(QStringLiteral("Facturation")));
        const QVariantList counters = home->counters();
        QCOMPARE(rowText(counters, 0, "label"), QStringLiteral("Utilisateurs"));
        QVERIFY(rowText(counters, 0, "value").toInt() >= 60);
        screens_.screenshot(QStringLiteral("dashboard"));
    }

    void usersAndRoleChange()
    {
        QVERIFY2(screens_.open<AdminUsersScreenState>(QStringLiteral("/admin/users")), qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] {
            auto *shown = screens_.shown<AdminUsersScreenState>();
            return shown && shown->list()->count() == 50;
        }, 15000));
        auto *users = screens_.shown<AdminUsersScreenState>();
        QVERIFY(users->list()->hasMore());
        QVERIFY(screens_.waitForText(QStringLiteral("Charger la suite")));
        screens_.screenshot(QStringLiteral("users"));
        users->list()->loadMore();
        QVERIFY(QTest::qWaitFor([&] { return users->list()->count() > 50 && !users->list()->isLoadingMore(); }, 15000));
        QVERIFY(!users->list()->hasMore());

        users->setSearch(QStringLiteral("  Bintou "));
        QVERIFY(QTest::qWaitFor([&] { return users->list()->count() == 1 && !users->list()->isLoading(); }, 15000));
        QCOMPARE(rowText(users->rows(), 0, "roleLabel"), QStringLiteral("CLIENT"));
        users->changeRole(bintou.id);
        QVERIFY(QTest::qWaitFor([&] { return users->roleSheet()->isOpen(); }, 5000));
        screens_.screenshot(QStringLiteral("role-sheet"));
        users->roleSheet()->accept(QStringLiteral("merchant"));
        QVERIFY(QTest::qWaitFor([&] { return users->confirmation()->isOpen(); }, 5000));
        QCOMPARE(users->confirmation()->change(), QStringLiteral("Client → Marchand"));
        screens_.screenshot(QStringLiteral("role-confirmation"));
        users->confirmation()->accept();
        QVERIFY2(QTest::qWaitFor([&] { return users->snackText() == u"Rôle changé en Marchand"; }, 15000),
                 qPrintable(users->snackText()));
        QVERIFY(QTest::qWaitFor([&] { return rowText(users->rows(), 0, "roleLabel") == u"MARCHAND"; }, 15000));
    }

    void identityDecisions()
    {
        QVERIFY2(screens_.open<AdminKycScreenState>(QStringLiteral("/admin/kyc")), qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] {
            auto *shown = screens_.shown<AdminKycScreenState>();
            return shown && shown->list()->hasLoaded() && !shown->list()->isLoading();
        }, 15000));
        auto *kyc = screens_.shown<AdminKycScreenState>();
        kyc->chooseFilter(QStringLiteral("submitted"));
        QVERIFY(QTest::qWaitFor([&] { return kyc->list()->count() == 2 && !kyc->list()->isLoading(); }, 15000));
        QString other;
        for (const QVariant &row : kyc->rows()) {
            const QString id = row.toMap().value(QStringLiteral("userId")).toString();
            if (id != bintou.id)
                other = id;
            kyc->toggle(id);
        }
        QVERIFY(!other.isEmpty());
        QVERIFY(screens_.waitForText(QStringLiteral("Recto de la pièce")));
        screens_.screenshot(QStringLiteral("dossiers"));

        kyc->decide(other, QStringLiteral("approved"));
        QVERIFY(QTest::qWaitFor([&] { return kyc->confirmation()->isOpen(); }, 5000));
        QCOMPARE(kyc->confirmation()->change(), QStringLiteral("Soumis → Approuvé"));
        kyc->confirmation()->accept();
        QVERIFY2(QTest::qWaitFor([&] { return kyc->snackText() == u"Statut KYC mis à jour" && kyc->list()->count() == 1; }, 15000),
                 qPrintable(kyc->snackText()));

        // A rejection with a blank reason sends nothing; with a reason it goes.
        kyc->decide(bintou.id, QStringLiteral("rejected"));
        QVERIFY(QTest::qWaitFor([&] { return kyc->confirmation()->isOpen(); }, 5000));
        kyc->confirmation()->accept();
        QVERIFY(QTest::qWaitFor([&] { return kyc->reasonDialog()->isOpen(); }, 5000));
        kyc->reasonDialog()->accept(QStringLiteral("   "));
        QVERIFY(QTest::qWaitFor([&] { return !kyc->isBusy(bintou.id); }, 5000));
        QCOMPARE(kyc->list()->count(), 1);
        kyc->decide(bintou.id, QStringLiteral("rejected"));
        QVERIFY(QTest::qWaitFor([&] { return kyc->confirmation()->isOpen(); }, 5000));
        kyc->confirmation()->accept();
        QVERIFY(QTest::qWaitFor([&] { return kyc->reasonDialog()->isOpen(); }, 5000));
        screens_.screenshot(QStringLiteral("reject-reason"));
        kyc->reasonDialog()->accept(QStringLiteral("Passeport illisible"));
        QVERIFY(QTest::qWaitFor([&] { return kyc->list()->count() == 0 && !kyc->list()->isLoading(); }, 15000));

        kyc->chooseFilter(QStringLiteral("rejected"));
        QVERIFY(QTest::qWaitFor([&] { return kyc->list()->count() == 1 && !kyc->list()->isLoading(); }, 15000));
        QCOMPARE(rowText(kyc->rows(), 0, "statusLabel"), QStringLiteral("Rejeté"));
        kyc->chooseFilter(QStringLiteral("all"));
        QVERIFY(QTest::qWaitFor([&] { return kyc->list()->count() > 2 && !kyc->list()->isLoading(); }, 15000));
        screens_.screenshot(QStringLiteral("dossiers-all"));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxAdminScreens)
#include "tst_sandbox_admin_screens.moc"
