// Collection pots through the real pages against the real sandbox program,
// on the shared screens fixture: Amani signs in, finds her seeded pot in
// "Mes collectes", opens its page (beneficiary, terms, the organiser's
// directory switch) and then the same pot through its invitation link.

#include "sandbox/sandbox_screens.h"

#include "cagnottes/cagnotte_detail_screen_state.h"
#include "cagnottes/cagnottes_screen_state.h"

#include <QtTest>

namespace {

using namespace sandbox_demo;

const QString seededPot = QStringLiteral("c0a1e000-0001-4a00-8000-000000000001");
const QString seededToken = QStringLiteral("5f3c9a1e7b2d4c6e8f0a1b2c3d4e5f60718293a4b5c6d7e8f9a0b1c2d3e4f5a6");

} // namespace

class TestSandboxCagnottesScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("cagnottes")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase()
    {
        screens_.stop();
    }

    void theSeededPotAndItsPage()
    {
        CagnottesScreenState *list = screens_.open<CagnottesScreenState>(QStringLiteral("/cagnottes"));
        QVERIFY2(list, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Mariage de Grâce")), qPrintable(screens_.screenText()));
        QVERIFY(list->canCreate());
        screens_.screenshot(QStringLiteral("list"));

        CagnotteDetailScreenState *detail =
            screens_.open<CagnotteDetailScreenState>(QStringLiteral("/cagnottes/") + seededPot);
        QVERIFY2(detail, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Afficher dans Découvrir")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Bénéficiaire : Amani")));
        QVERIFY(screens_.showsText(QStringLiteral("Collecte libre")));
        screens_.screenshot(QStringLiteral("detail"));

        CagnotteDetailScreenState *invited =
            screens_.open<CagnotteDetailScreenState>(QStringLiteral("/cagnottes/invite/") + seededToken);
        QVERIFY2(invited, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return invited->hasCampaign() || invited->guard()->hasFeedback(); }, 15000),
                 qPrintable(screens_.screenText()));
        QVERIFY2(invited->hasCampaign(), qPrintable(invited->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Mariage de Grâce")));
        screens_.screenshot(QStringLiteral("invitation"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxCagnottesScreens)
#include "tst_sandbox_cagnottes_screens.moc"
