// An organization's cash-point invoices through the real screen against
// the real sandbox program: Amani's school finds its invoices (one paid
// with its receipt), issues a new one in francs with the PIN, then cancels
// it while it is still to be paid.

#include "sandbox/sandbox_screens.h"

#include "professional/payroll/organization_cabine_invoices_screen_state.h"

#include <QPointer>
#include <QTest>

using namespace sandbox_demo;

namespace {

// Returns the first row whose title begins with the given text. Titles join a label and a state,
// so a prefix such as "Cantine de décembre · À payer" picks a row by both. No match gives an empty
// map.
QVariantMap invoiceRowTitled(const QVariantList &rows, const QString &start)
{
    for (const QVariant &r : rows)
        if (r.toMap().value(QStringLiteral("title")).toString().startsWith(start))
            return r.toMap();
    return {};
}

} // namespace

class TestSandboxCabineInvoicesScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("cabine-invoices")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY(screens_.signIn(amani));
    }
    void cleanupTestCase() { screens_.stop(); }

    void schoolIssuesAndCancelsAnInvoice()
    {
        // Held in a QPointer because the waits below run the event loop, during which the page
        // could be destroyed. It would then read null, which the wait conditions and failure texts
        // test for.
        QPointer<OrganizationCabineInvoicesScreenState> page = screens_.open<OrganizationCabineInvoicesScreenState>(
            QStringLiteral("/organizations/org-ecole-amani/cabine-invoices"));
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY2(QTest::qWaitFor([&] { return page && page->listed() && !page->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page ? page->error() : QString()));
        QVERIFY(screens_.waitForText(QStringLiteral("Factures à régler en cabine")));
        QVERIFY(screens_.waitForText(QStringLiteral("Frais scolaires 2e trimestre · À payer")));
        const QVariantMap paid = invoiceRowTitled(page->invoiceRows(), QStringLiteral("Uniforme et fournitures · Réglée"));
        // A missing row would give an empty map and read false here, so this check also proves the
        // row was found. The canCancel check after it would pass on an empty map and must not
        // stand alone.
        QVERIFY(paid.value(QStringLiteral("hasReceipt")).toBool());
        QVERIFY(!paid.value(QStringLiteral("canCancel")).toBool());
        // Counted before issuing, so the wait below asks for one row more than whatever the
        // sandbox already held.
        const int before = int(page->invoiceRows().size());

        page->setCurrency(QStringLiteral("CDF"));
        page->setForm(QStringLiteral("EA-2026-030"), QStringLiteral("Cantine de décembre"), QStringLiteral("ELV-0099"),
                      QStringLiteral("25000"));
        page->issue();
        QVERIFY(screens_.typePin(pin));
        // If the invoice is refused, the row count stays the same, the wait runs out and the
        // page's own error is printed.
        QVERIFY2(QTest::qWaitFor([&] { return page && !page->busy() && page->invoiceRows().size() == before + 1; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page ? page->error() : QString()));
        const QVariantMap issued = invoiceRowTitled(page->invoiceRows(), QStringLiteral("Cantine de décembre · À payer"));
        // The amount typed as "25000" comes back with four decimals, hence "25000.0000 CDF".
        QCOMPARE(issued.value(QStringLiteral("line")).toString(), QStringLiteral("EA-2026-030 · 25000.0000 CDF"));
        QVERIFY(issued.value(QStringLiteral("canCancel")).toBool());
        screens_.screenshot(QStringLiteral("issued"));

        // The reference comes from the row read before cancelling. A cancelled invoice stays
        // listed with a new state in its title, so the wait looks for "Annulée" and not for a
        // shorter list.
        page->cancel(issued.value(QStringLiteral("reference")).toString());
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] {
                     return page && !page->busy()
                            && !invoiceRowTitled(page->invoiceRows(), QStringLiteral("Cantine de décembre · Annulée")).isEmpty();
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page ? page->error() : QString()));
        QVERIFY(page->error().isEmpty());
        screens_.screenshot(QStringLiteral("cancelled"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxCabineInvoicesScreens)
#include "tst_sandbox_cabine_invoices_screens.moc"
