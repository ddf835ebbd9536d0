// Partner invoices against the real sandbox program through the one client
// of both sides: Amani's school lists its seeded invoices and issues one;
// the teller of Cabine Matonge looks it up, claims, releases, claims again
// and collects it once (the cash point's balance goes down by the amount,
// the invoice carries its receipt, the school's movements list it and add
// up to its balance); the school then sees it paid and can no longer cancel
// it. A malformed reference and another teller's claim are
// refused. A collection whose answer is lost on the way back is uncertain,
// and sent again under its key it finds the first one: the cash is counted
// once.

#include "sandbox/dropping_proxy.h"
#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"

#include "client/services/cabine_partner_invoice_service.h"
#include "client/wallet/financial_intent_operations.h"

#include <QRegularExpression>
#include <QTest>

namespace {

using namespace sandbox_demo;
using Action = CabinePartnerInvoiceService::Action;

const QString school = QStringLiteral("org-ecole-amani");

template<typename T>
QString failureText(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (...) {
        return CabinePartnerInvoiceService::message(std::current_exception());
    }
    return QString();
}

} // namespace

class TestSandboxPartnerInvoices : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n'))); }

    void issuedAtTheSchoolCollectedAtTheCashPoint()
    {
        SandboxClient owner(sandbox_.baseUrl());
        owner.signIn(amani);
        owner.bindMoneyContext();
        CabinePartnerInvoiceService schoolSide(owner.http);
        const std::vector<OrderedJson> seeded = runTask(schoolSide.list(school));
        QCOMPARE(seeded.size(), size_t(5));

        OrderedJson form = OrderedJson::object();
        form.set(QStringLiteral("external_reference"), OrderedJson(QStringLiteral("EA-2026-031")));
        form.set(QStringLiteral("description"), OrderedJson(QStringLiteral("Frais de cantine")));
        form.set(QStringLiteral("student_identifier"), OrderedJson(QString()));
        form.set(QStringLiteral("amount"), OrderedJson(QStringLiteral("12.50")));
        form.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
        const OrderedJson issued = runTask(schoolSide.issue(amani.id, form, school, pin));
        const QString reference = issued.value(u"reference").toString();
        QVERIFY2(QRegularExpression(QStringLiteral("\\AFAC-[0-9A-F]{32}\\z")).match(reference).hasMatch(), qPrintable(reference));
        QCOMPARE(issued.value(u"status").toString(), QStringLiteral("issued"));
        QCOMPARE(issued.value(u"amount").toString(), QStringLiteral("12.5000"));

        SandboxClient teller(sandbox_.baseUrl());
        teller.signIn(cabine);
        teller.bindMoneyContext();
        const QString before = teller.exactBalance(QStringLiteral("USD"));
        CabinePartnerInvoiceService desk(teller.http);
        QCOMPARE(failureText(desk.lookup(cabine.id, QStringLiteral("FAC-") + QString(31, u'A'))),
                 QStringLiteral("Référence de facture invalide."));
        const OrderedJson found = runTask(desk.lookup(cabine.id, reference));
        QCOMPARE(found.value(u"organization_name").toString(), QStringLiteral("Ecole Amani"));

        OrderedJson claimed = runTask(desk.atCabine(Action::Claim, cabine.id, cabine.id, std::nullopt, pin, reference));
        QCOMPARE(claimed.value(u"status").toString(), QStringLiteral("claimed"));
        QCOMPARE(failureText(desk.atCabine(Action::Collect, cabine.id, cabine.id, QStringLiteral("autre"), pin, reference)),
                 QStringLiteral("Cette facture n’est pas prise en charge par vous."));
        const OrderedJson released = runTask(desk.atCabine(Action::Release, cabine.id, cabine.id,
                                                           claimed.value(u"claim_id").toString(), pin, reference));
        QCOMPARE(released.value(u"status").toString(), QStringLiteral("issued"));
        claimed = runTask(desk.atCabine(Action::Claim, cabine.id, cabine.id, std::nullopt, pin, reference));
        const OrderedJson paid = runTask(desk.atCabine(Action::Collect, cabine.id, cabine.id,
                                                       claimed.value(u"claim_id").toString(), pin, reference));
        QCOMPARE(paid.value(u"status").toString(), QStringLiteral("paid"));
        QVERIFY(QRegularExpression(QStringLiteral("\\ARC-[0-9A-F]{32}\\z")).match(paid.value(u"receipt_number").toString()).hasMatch());
        QVERIFY(!paid.value(u"paid_at").toString().isEmpty());
        // Collected once: a second collect is refused and moves nothing.
        QVERIFY(!failureText(desk.atCabine(Action::Collect, cabine.id, cabine.id, claimed.value(u"claim_id").toString(), pin,
                                           reference)).isEmpty());
        const double moved = before.toDouble() - teller.exactBalance(QStringLiteral("USD")).toDouble();
        QVERIFY2(qAbs(moved - 12.5) < 1e-9, qPrintable(QString::number(moved)));

        // The school's books list the collection: its movements add up to
        // its balance.
        QCOMPARE(organizationBooksGap(sandbox_.baseUrl(), amani, school, QStringLiteral("USD")), QString());

        const std::vector<OrderedJson> after = runTask(schoolSide.list(school));
        QCOMPARE(after.front().value(u"reference").toString(), reference);
        QCOMPARE(after.front().value(u"status").toString(), QStringLiteral("paid"));
        QCOMPARE(failureText(schoolSide.cancel(amani.id, school, pin, reference)),
                 QStringLiteral("Seule une facture à régler peut être annulée."));
        // The school's other invoices are its own: another user sees none.
        QCOMPARE(failureText(desk.list(school)), QStringLiteral("Organisation introuvable."));
    }

    void aLostCollectionIsFoundByItsKey()
    {
        SandboxClient owner(sandbox_.baseUrl());
        owner.signIn(amani);
        owner.bindMoneyContext();
        CabinePartnerInvoiceService schoolSide(owner.http);
        OrderedJson form = OrderedJson::object();
        form.set(QStringLiteral("external_reference"), OrderedJson(QStringLiteral("EA-2026-032")));
        form.set(QStringLiteral("description"), OrderedJson(QStringLiteral("Frais de transport")));
        form.set(QStringLiteral("student_identifier"), OrderedJson(QString()));
        form.set(QStringLiteral("amount"), OrderedJson(QStringLiteral("7.25")));
        form.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
        const QString reference = runTask(schoolSide.issue(amani.id, form, school, pin)).value(u"reference").toString();
        QVERIFY(!reference.isEmpty());

        DroppingProxy proxy(sandbox_.port());
        QVERIFY(proxy.start());
        SandboxClient teller(proxy.baseUrl());
        teller.signIn(cabine);
        teller.bindMoneyContext();
        const QString before = teller.exactBalance(QStringLiteral("USD"));
        CabinePartnerInvoiceService desk(teller.http);
        const QString claim = runTask(desk.atCabine(Action::Claim, cabine.id, cabine.id, std::nullopt, pin, reference))
                                  .value(u"claim_id")
                                  .toString();
        proxy.dropAnswerOnce("/collect ");
        bool uncertain = false;
        try {
            runTask(desk.atCabine(Action::Collect, cabine.id, cabine.id, claim, pin, reference));
        } catch (const FinancialIntentUncertainException &) {
            uncertain = true;
        }
        QCOMPARE(proxy.dropped(), 1);
        QVERIFY(uncertain);
        const OrderedJson paid = runTask(desk.atCabine(Action::Collect, cabine.id, cabine.id, claim, pin, reference));
        QCOMPARE(paid.value(u"status").toString(), QStringLiteral("paid"));
        QVERIFY(!paid.value(u"receipt_number").toString().isEmpty());
        const double moved = before.toDouble() - teller.exactBalance(QStringLiteral("USD")).toDouble();
        QVERIFY2(qAbs(moved - 7.25) < 1e-9, qPrintable(QString::number(moved)));
    }
};

QTEST_GUILESS_MAIN(TestSandboxPartnerInvoices)
#include "tst_sandbox_partner_invoices.moc"
