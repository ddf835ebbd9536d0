// Organizations against the real sandbox program through the app's holder:
// Amani's seeded school, a creation confirmed twice under one key (one
// organization, the fee debited once), members added only by a personal
// QR, a document filed as a file and one refused over 10 Mo, and a
// withdrawal from the school to Bintou.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"

#include "client/core/http_types.h"
#include "professional/organizations/organization_provider.h"
#include "sandbox_store.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

// Seeded id that the staff, document and withdrawal slots act on directly, without first looking
// the school up in the list.
const QString schoolId = QStringLiteral("org-ecole-amani");

// Gives one name per organization in the holder's order, so comparing with a one-name list also
// proves that no second organization is listed.
QStringList namesOf(const QList<OrderedJson> &organizations)
{
    QStringList names;
    for (const OrderedJson &organization : organizations)
        names.append(organization.value(u"name").toString());
    return names;
}

} // namespace

// One sandbox program serves all the slots, which Qt Test runs in declaration order, so what one
// slot writes is there for the next. creationOncePerKey needs a start with the school alone, and
// withdrawalToBintou needs the school's USD untouched by the earlier slots. Each slot signs in
// with its own client and holder, so no holder state carries over.
class TestSandboxOrganizations : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

private Q_SLOTS:
    // A failure here keeps Qt Test from running the other slots; the program's own output lines
    // then serve as the message.
    void initTestCase() { QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n'))); }

    void creationOncePerKey()
    {
        SandboxClient owner(sandbox_.baseUrl());
        owner.signIn(amani);
        owner.bindMoneyContext();
        // The holder works through owner.http, so the client is declared first and, as locals are
        // destroyed in reverse, outlives it.
        OrganizationProvider holder(owner.http);
        runTask(holder.loadMyOrganizations());
        QCOMPARE(namesOf(holder.myOrganizations()), QStringList{QStringLiteral("Ecole Amani")});
        // Read before the quote, so that the difference taken later covers the whole creation.
        const QString before = owner.exactBalance(QStringLiteral("USD"));

        OrderedJson form = OrderedJson::object();
        form.set(QStringLiteral("name"), OrderedJson(QStringLiteral("Boutique Matonge")));
        form.set(QStringLiteral("organization_type"), OrderedJson(QStringLiteral("shop")));
        form.set(QStringLiteral("source_account_id"), OrderedJson(owner.accountId));
        const OrderedJson quote = runTask(holder.quoteCreation(form, amani.id, owner.accountId));
        QCOMPARE(quote.value(u"fee_amount").toString(), QStringLiteral("5.0000"));
        // The body starts as a copy of the quoted form, so the confirmation carries the same
        // fields as the quote and adds only the quote id, the key and the PIN.
        OrderedJson body = form;
        body.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
        body.set(QStringLiteral("idempotency_key"), OrderedJson(QStringLiteral("entity-1765800000000000-42")));
        body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        const WriteOutcome first = runTask(holder.confirmCreation(body, amani.id, owner.accountId));
        // Sent with an unchanged body, key included. Both answers must be applied and name the
        // same organization; the list of 2 (school and shop) and the single fee then rule out a
        // second creation.
        const WriteOutcome again = runTask(holder.confirmCreation(body, amani.id, owner.accountId));
        QVERIFY(first.isApplied());
        QVERIFY(again.isApplied());
        QCOMPARE(again.answer().value(u"organization_id").toString(), first.answer().value(u"organization_id").toString());
        runTask(holder.loadMyOrganizations());
        QCOMPARE(holder.myOrganizations().size(), 2);
        // Compares whole dollars only. The fee has no cents, so the cut fraction is the same on
        // both sides: 100.7500 before and 95.7500 after give 100 - 95 = 5, while a fee taken twice
        // would give 10.
        const qint64 paid = before.left(before.indexOf(u'.')).toLongLong() - owner.exactBalance(QStringLiteral("USD"))
                                                                                 .section(u'.', 0, 0).toLongLong();
        QCOMPARE(paid, 5);

        // A new quote under another key is refused once its quote served.
        body.set(QStringLiteral("idempotency_key"), OrderedJson(QStringLiteral("entity-1765800000000001-43")));
        // Only the key differs: the body still holds the quote_id already used by the first
        // creation, so this is no repeat of an earlier key and the quote itself is what gets
        // refused.
        const WriteOutcome expired = runTask(holder.confirmCreation(body, amani.id, owner.accountId));
        QVERIFY(expired.isRefused());
        QVERIFY(expired.hasErrorCode(u"quote_expired"));
    }

    void membersByPersonalQrOnly()
    {
        SandboxClient owner(sandbox_.baseUrl());
        owner.signIn(amani);
        owner.bindMoneyContext();
        OrganizationProvider holder(owner.http);
        const SandboxDemoUser &cabine = SandboxStore::demoUser(u"cabine");
        // Being a demo user's own code is not enough: the one of cabine is refused for the same
        // role.
        QVERIFY(!runTask(holder.addStaff(schoolId, QString(), cabine.qrCode(), QStringLiteral("cashier"), {})));
        QVERIFY(!runTask(holder.addStaff(schoolId, QString(), QStringLiteral("ZORVANE:CASH:TK-1"), QStringLiteral("cashier"), {})));
        // Read right after the second refusal, before loadStaff sends another request through the
        // same holder.
        QCOMPARE(holder.errorText(), QStringLiteral("Erreur lors de l'ajout"));
        // Loaded again from the program, so the single row shows what is stored there after the
        // two refusals.
        runTask(holder.loadStaff(schoolId));
        QCOMPARE(holder.staffMembers().size(), 1);
        QCOMPARE(holder.staffMembers().first().value(u"display_name").toString(), QStringLiteral("Bintou Kalala"));
    }

    void documentsFiledAndTooLarge()
    {
        SandboxClient owner(sandbox_.baseUrl());
        owner.signIn(amani);
        owner.bindMoneyContext();
        OrganizationProvider holder(owner.http);
        OrderedJson fields = OrderedJson::object();
        fields.set(QStringLiteral("document_type"), OrderedJson(QStringLiteral("rccm")));
        fields.set(QStringLiteral("title"), OrderedJson(QStringLiteral("Registre de commerce")));
        // The lists checked next are read without a loadDocuments call, so a successful upload
        // must itself leave the holder's documents and requirements up to date.
        QVERIFY(runTask(holder.uploadDocument(schoolId, fields, QByteArray("%PDF-1.4\n%%EOF\n"), QStringLiteral("rccm.pdf"))));
        QCOMPARE(holder.organizationDocuments().size(), 1);
        QCOMPARE(holder.organizationDocuments().first().value(u"file_name").toString(), QStringLiteral("rccm.pdf"));
        QVERIFY(holder.requiredDocuments().first().value(u"provided").toBool());
        // 11 * 1024 * 1024 is 11,534,336 bytes, above the limit whether 10 Mo is counted as
        // 10,000,000 or 10,485,760.
        QVERIFY(!runTask(holder.uploadDocument(schoolId, fields, QByteArray(11 * 1024 * 1024, 'x'), QStringLiteral("big.pdf"))));
        runTask(holder.loadDocuments(schoolId));
        QCOMPARE(holder.organizationDocuments().size(), 1);
    }

    void withdrawalToBintou()
    {
        SandboxClient owner(sandbox_.baseUrl());
        owner.signIn(amani);
        owner.bindMoneyContext();
        // The receiver has a client of her own, so the credit is read from her side and not
        // deduced from the school's debit.
        SandboxClient cashier(sandbox_.baseUrl());
        cashier.signIn(bintou);
        cashier.bindMoneyContext();
        const QString before = cashier.exactBalance(QStringLiteral("USD"));
        OrganizationProvider holder(owner.http);
        const QString qr = SandboxStore::demoUser(u"bintou").qrCode();
        // An amount with five decimals must fail and move nothing; otherwise the 410.0000 checked
        // below would not come out.
        QVERIFY(!runTask(holder.withdrawOrganization(schoolId, QStringLiteral("12.34567"), QStringLiteral("USD"), QString(),
                                                     QString(), QString(), qr, pin)));
        QVERIFY(runTask(holder.withdrawOrganization(schoolId, QStringLiteral("10"), QStringLiteral("USD"), QString(),
                                                    QStringLiteral("Avance"), QString(), qr, pin)));
        // This slot never loads the school itself, so the withdrawal has to fill
        // currentOrganization. A balance of 410 after taking out 10 means it held 420 before.
        QCOMPARE(holder.currentOrganization()->value(u"balance_usd").toString(), QStringLiteral("410.0000"));
        QCOMPARE(holder.organizationTransactions().first().value(u"type").toString(), QStringLiteral("withdrawal"));
        // Whole parts suffice because exactly 10 is moved: Bintou receives the full amount, with
        // nothing held back.
        QCOMPARE(cashier.exactBalance(QStringLiteral("USD")).section(u'.', 0, 0).toLongLong(),
                 before.section(u'.', 0, 0).toLongLong() + 10);
    }
};

// Runs without a GUI, as only holders and HTTP are exercised. The .moc include below is needed
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestSandboxOrganizations)
#include "tst_sandbox_organizations.moc"
