// The banks page over the fake wallet service: three lists read at start,
// the branch and staff filters sent only when set and kept as "Banque
// sélectionnée" when the bank is no longer loaded, the cards' fallbacks,
// the confirmed deactivation, and the three creation dialogs (trimmed
// texts, empty optional fields sent empty, a null branch, teller by
// default, a cash ticket refused by the staff scan, a refused creation
// kept open with the service's message, every dialog reopened empty).

#include "admin_fixture.h"

#include "operators/admin/admin_banks_screen_state.h"
#include "operators/admin/admin_page_controller.h"
#include "operators/admin/admin_prompt.h"

#include <QStandardPaths>
#include <QTest>

using namespace AdminFixture;

namespace {

// The scan test compares this whole text with the qr_payload sent, and the value parsed from it
// with the user_id sent.
const QString userQr = QStringLiteral("ZORVANE:USER:V3:7c1e0000-0000-4000-8000-000000000001:ZV-00012345:3");

// Three spellings of the active flag: the number 1 and the text "1" read as active, the text
// "true" does not. The second bank has no counts and the third has no name either, which exercises
// the zero counts and the default title.
QJsonArray bankRows()
{
    return QJsonArray{QJsonObject{{"bank_id", "b-1"}, {"bank_name", "Rawbank"}, {"is_active", 1}, {"branch_count", 2}, {"staff_count", 3}},
                      QJsonObject{{"bank_id", "b-2"}, {"bank_name", "Equity BCDC"}, {"is_active", "true"}},
                      QJsonObject{{"bank_id", "b-3"}, {"is_active", "1"}}};
}

// One branch for each of the first two banks, so that choosing b-1 in the staff dialog must narrow
// the choices from two to one.
QJsonArray branchRows()
{
    return QJsonArray{QJsonObject{{"branch_id", "br-1"}, {"bank_id", "b-1"}, {"branch_name", "Gombe"}, {"city", "Kinshasa"}, {"bank_name", "Rawbank"}},
                      QJsonObject{{"branch_id", "br-2"}, {"bank_id", "b-2"}, {"branch_name", "Limete"}, {"city", "Kinshasa"}, {"bank_name", "Equity BCDC"}}};
}

// The first row has spaces around the first name. The second has a blank name, no staff_id and no
// branch. The third has an email in place of a name, and a role without a label. Tests refer to
// these rows by position, so their order matters.
QJsonArray staffRows()
{
    return QJsonArray{QJsonObject{{"staff_id", "s-1"}, {"first_name", " Bintou "}, {"last_name", "Kalala"}, {"role", "supervisor"},
                                  {"bank_name", "Rawbank"}, {"branch_name", "Gombe"}},
                      QJsonObject{{"first_name", "  "}, {"role", "auditor"}, {"bank_name", "Rawbank"}},
                      QJsonObject{{"email", "p.ilunga@rawbank.example"}, {"role", "cashier_lead"}}};
}

// The answers are fixed whatever the query says. A filtered read therefore returns the same rows,
// and the tests look at the query sent instead of the rows received. Call it before load(), which
// reads all three lists.
void serveBanks(Fixture &f)
{
    f.service().on("GET", "/v1/admin/banks", FakeResponse::json({{"banks", bankRows()}}));
    f.service().on("GET", "/v1/admin/branches", FakeResponse::json({{"branches", branchRows()}}));
    f.service().on("GET", "/v1/admin/staff", FakeResponse::json({{"staff", staffRows()}}));
}

// Out of range, value() gives an empty variant and so an empty text: a missing card fails the
// comparison instead of stopping the program.
QString cardField(const QVariantList &rows, int i, const char *key)
{
    return rows.value(i).toMap().value(QLatin1String(key)).toString();
}

// Both flags are needed: a list that has loaded once can be loading again, and a list that has not
// begun yet is not loading either.
bool allLoaded(const AdminBanksScreenState &page)
{
    return page.bankList()->hasLoaded() && page.branchList()->hasLoaded() && page.staffList()->hasLoaded()
        && !page.bankList()->isLoading() && !page.branchList()->isLoading() && !page.staffList()->isLoading();
}

} // namespace

class TestAdminBanks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void listsCardsAndFilters()
    {
        Fixture f;
        QVERIFY(f.started);
        serveBanks(f);
        AdminBanksScreenState page(f.admin.get(), f.session.auth.get());
        // One call starts the three reads, and they may finish in any order, so the test waits for
        // all of them before it looks at the cards.
        page.load();
        QTRY_VERIFY(allLoaded(page));
        QCOMPARE(QString::fromUtf8(f.service().requestsTo("GET", "/v1/admin/branches").first().rawQuery),
                 QStringLiteral("limit=50&offset=0"));
        QCOMPARE(QString::fromUtf8(f.service().requestsTo("GET", "/v1/admin/staff").first().rawQuery),
                 QStringLiteral("limit=50&offset=0"));

        const QVariantList bankCards = page.bankCards();
        QCOMPARE(cardField(bankCards, 0, "subtitle"), QStringLiteral("2 agences · 3 employés"));
        QCOMPARE(cardField(bankCards, 0, "activeLabel"), QStringLiteral("Active"));
        QCOMPARE(cardField(bankCards, 1, "activeLabel"), QStringLiteral("Inactive")); // the text "true"
        // Counts that are absent from the row are shown as 0.
        QCOMPARE(cardField(bankCards, 1, "subtitle"), QStringLiteral("0 agences · 0 employés"));
        QCOMPARE(cardField(bankCards, 2, "title"), QStringLiteral("Banque"));
        QCOMPARE(cardField(bankCards, 2, "activeLabel"), QStringLiteral("Active"));

        const QVariantList staffCards = page.staffCards();
        // The first name " Bintou " is trimmed before it is joined to the last name, so there is a
        // single space between them.
        QCOMPARE(cardField(staffCards, 0, "title"), QStringLiteral("Bintou Kalala"));
        QCOMPARE(cardField(staffCards, 0, "roleLabel"), QStringLiteral("SUPERVISEUR"));
        // A first name made of spaces counts as no name, and with no email either the generic
        // title is used.
        QCOMPARE(cardField(staffCards, 1, "title"), QStringLiteral("Utilisateur"));
        QCOMPARE(cardField(staffCards, 1, "subtitle"), QStringLiteral("Rawbank · Non assigné"));
        QCOMPARE(cardField(staffCards, 1, "roleLabel"), QStringLiteral("AUDITEUR"));
        // With no name at all, the email serves as the title.
        QCOMPARE(cardField(staffCards, 2, "title"), QStringLiteral("p.ilunga@rawbank.example"));
        // A role without a translation is shown as its own word in capitals: cashier_lead becomes
        // CASHIER_LEAD.
        QCOMPARE(cardField(staffCards, 2, "roleLabel"), QStringLiteral("CASHIER_LEAD"));

        QCOMPARE(page.branchFilterChoices().size(), 4); // "Toutes" and the three banks
        QCOMPARE(cardField(page.branchFilterChoices(), 0, "text"), QStringLiteral("Toutes"));

        page.chooseBranchFilter(QStringLiteral("b-2"));
        QCOMPARE(page.branchList()->count(), 0); // a new filter empties the rows first
        QTRY_VERIFY(!page.branchList()->isLoading());
        QCOMPARE(f.service().last()->query().queryItemValue("bank_id"), QStringLiteral("b-2"));

        // After a session change the bank list is gone, the filter stays and still limits the reads.
        f.admin->reset();
        QCOMPARE(page.bankList()->count(), 0);
        const QVariantList kept = page.branchFilterChoices();
        // "Toutes" and the selected bank remain. Without the second entry, the page would be
        // filtering by a choice that its own menu does not show.
        QCOMPARE(kept.size(), 2);
        QCOMPARE(cardField(kept, 1, "text"), QStringLiteral("Banque sélectionnée"));
        QCOMPARE(cardField(kept, 1, "value"), QStringLiteral("b-2"));
        // Drops the reads made so far, so the counts below cover the refresh alone.
        f.service().clearRequests();
        page.selectTab(1);
        // Tab 1 is the branch list. Only that list is read again; the bank read stays at zero
        // although the bank list is empty.
        page.refreshCurrent();
        QTRY_COMPARE(f.service().countOf("GET", "/v1/admin/branches"), 1);
        QCOMPARE(f.service().last()->query().queryItemValue("bank_id"), QStringLiteral("b-2"));
        QCOMPARE(f.service().countOf("GET", "/v1/admin/banks"), 0);
        QCOMPARE(page.currentList(), page.branchList());
        QCOMPARE(page.addLabel(), QStringLiteral("Ajouter une agence"));
    }

    void deactivation()
    {
        Fixture f;
        QVERIFY(f.started);
        serveBanks(f);
        f.service().on("POST", "/v1/admin/staff/remove", FakeResponse::json({{"success", true}, {"message", "Bintou n’a plus accès."}}));
        AdminBanksScreenState page(f.admin.get(), f.session.auth.get());
        page.load();
        QTRY_VERIFY(allLoaded(page));

        page.deactivateStaff(0);
        QVERIFY(page.confirmation()->isOpen());
        QCOMPARE(page.confirmation()->title(), QStringLiteral("Désactiver ce personnel ?"));
        QCOMPARE(page.confirmation()->confirmLabel(), QStringLiteral("Désactiver"));
        page.confirmation()->dismiss();
        // Leaves time for a request that should not come; checking at once could pass before it
        // was sent.
        QTest::qWait(20);
        QCOMPARE(f.service().countOf("POST", "/v1/admin/staff/remove"), 0);

        page.deactivateStaff(0);
        page.confirmation()->accept();
        // The text shown is the message in the service's answer, not one fixed in the page.
        QTRY_COMPARE(page.snackText(), QStringLiteral("Bintou n’a plus accès."));
        QCOMPARE(f.service().requestsTo("POST", "/v1/admin/staff/remove").first().json(), (QJsonObject{{"staff_id", "s-1"}}));
        // The first read and the reload after the deactivation make two.
        QTRY_COMPARE(f.service().countOf("GET", "/v1/admin/staff"), 2);

        // A row without id sends the empty text; a refusal reloads nothing.
        f.service().on("POST", "/v1/admin/staff/remove", FakeResponse::json(404, {{"error", "Affectation introuvable."}}));
        // Waits for that reload, because the next call picks its row by position in the list.
        QTRY_VERIFY(!page.staffList()->isLoading());
        page.deactivateStaff(1);
        page.confirmation()->accept();
        QTRY_COMPARE(f.service().countOf("POST", "/v1/admin/staff/remove"), 2);
        QCOMPARE(f.service().requestsTo("POST", "/v1/admin/staff/remove").at(1).json(), (QJsonObject{{"staff_id", ""}}));
        // The refusal is read from the holder's own error text here, and not from the snack text.
        QTRY_COMPARE(f.admin->errorText(), QStringLiteral("Affectation introuvable."));
        QCOMPARE(f.service().countOf("GET", "/v1/admin/staff"), 2);
    }

    void creation()
    {
        Fixture f;
        QVERIFY(f.started);
        serveBanks(f);
        // The bank creation is refused from the start while the two other creations succeed, so
        // one test sees a dialog that stays open and two that close.
        f.service().on("POST", "/v1/admin/banks", FakeResponse::json(409, {{"error", "Une banque porte déjà ce nom."}}));
        f.service().on("POST", "/v1/admin/branches", FakeResponse::json({{"success", true}}));
        f.service().on("POST", "/v1/admin/staff", FakeResponse::json({{"success", true}}));
        AdminBanksScreenState page(f.admin.get(), f.session.auth.get());
        page.load();
        QTRY_VERIFY(allLoaded(page));

        // Bank: a name of spaces does nothing; a refusal keeps the dialog with its message.
        page.openAddDialog();
        // The dialog number follows the current tab: 0 for a bank, 1 for a branch. It is -1 once
        // the dialog is closed.
        QCOMPARE(page.dialog(), 0);
        page.createBank(QStringLiteral("   "), QString(), QString(), QString());
        QTest::qWait(20);
        QCOMPARE(f.service().countOf("POST", "/v1/admin/banks"), 0);
        page.createBank(QStringLiteral("  Rawbank "), QStringLiteral(" Rawbank SA "), QString(), QString());
        QTRY_COMPARE(page.dialogError(), QStringLiteral("Une banque porte déjà ce nom."));
        QCOMPARE(page.dialog(), 0);
        // Objects are equal only when they hold the same keys, so this also proves that the two
        // empty contact fields are sent as empty texts and not left out.
        QCOMPARE(f.service().last()->json(), (QJsonObject{{"bank_name", "Rawbank"}, {"legal_name", "Rawbank SA"},
                                                          {"contact_phone", ""}, {"contact_email", ""}}));
        page.closeDialog();
        page.openAddDialog();
        // The message of the refused creation must not appear again in a dialog that has just been
        // opened.
        QVERIFY(page.dialogError().isEmpty());
        page.closeDialog();

        // Branch: bank, name and city required; sent trimmed; the branch tab reloads.
        page.selectTab(1);
        page.openAddDialog();
        QCOMPARE(page.dialog(), 1);
        // Two incomplete attempts: the first has no bank, the second has a city made of spaces.
        // Neither may send a request.
        page.createBranch(QString(), QStringLiteral("Kintambo"), QStringLiteral("Kinshasa"), QString(), QString());
        page.createBranch(QStringLiteral("b-1"), QStringLiteral("Kintambo"), QStringLiteral("  "), QString(), QString());
        QTest::qWait(20);
        QCOMPARE(f.service().countOf("POST", "/v1/admin/branches"), 0);
        // From here on the counts start at zero, for the branches just below and also for the
        // staff list at the end of the test.
        f.service().clearRequests();
        page.createBranch(QStringLiteral("b-1"), QStringLiteral(" Kintambo "), QStringLiteral("Kinshasa"), QString(),
                          QStringLiteral(" Av. Kasa-Vubu 12 "));
        // The dialog closes only once the service has accepted the branch, so the test waits for
        // it before reading the request.
        QTRY_COMPARE(page.dialog(), -1);
        QCOMPARE(f.service().requestsTo("POST", "/v1/admin/branches").first().json(),
                 (QJsonObject{{"bank_id", "b-1"}, {"branch_name", "Kintambo"}, {"city", "Kinshasa"}, {"province", ""},
                              {"address_line", "Av. Kasa-Vubu 12"}}));
        QTRY_COMPARE(f.service().countOf("GET", "/v1/admin/branches"), 1);
        QTRY_VERIFY(!page.branchList()->isLoading());

        // Staff: the scan and the bank are required; a cash ticket is refused and keeps the identity.
        page.selectTab(2);
        page.openAddDialog();
        QCOMPARE(page.staffRole(), QStringLiteral("teller"));
        // With nothing scanned, the call stops at once with a message, so no waiting is needed
        // before the check.
        page.assignStaff();
        QCOMPARE(page.dialogError(), AdminBanksScreenState::staffMissingText);
        // Dereferencing the parse result requires a readable payload, which both texts used here
        // are. A scan that is accepted also clears the earlier message.
        page.acceptStaffScan(*ZorvaneQrPayload::parse(userQr));
        QVERIFY(page.staffIdentified());
        QVERIFY(page.dialogError().isEmpty());
        page.acceptStaffScan(*ZorvaneQrPayload::parse(QStringLiteral("ZORVANE:CASH:TICKET:WD-7788")));
        QCOMPARE(page.dialogError(), AdminBanksScreenState::scanRefusedText);
        // The refused ticket changes the message but not the person: the identity from the earlier
        // scan is still there for the assignment below.
        QVERIFY(page.staffIdentified());
        page.chooseStaffBranch(QStringLiteral("br-2"));
        QCOMPARE(page.staffBranchChoices().size(), 2); // no bank chosen: every loaded branch
        // Branch br-2 belongs to b-2. Keeping it after b-1 is chosen would pair a bank with
        // another bank's branch, so the selection is emptied and br-1 is the one choice left.
        page.chooseStaffBank(QStringLiteral("b-1"));
        QVERIFY(page.staffBranch().isEmpty()); // a new bank clears the branch
        QCOMPARE(page.staffBranchChoices().size(), 1);
        page.chooseStaffRole(QStringLiteral("auditor")); // not offered: kept
        QCOMPARE(page.staffRole(), QStringLiteral("teller"));
        // Sent with a person and a bank but no branch, since choosing the bank has just cleared
        // it. The refused ticket's message does not block it.
        page.assignStaff();
        QTRY_COMPARE(page.dialog(), -1);
        const QJsonObject sent = f.service().requestsTo("POST", "/v1/admin/staff").first().json();
        QCOMPARE(sent.value("user_id").toString(), ZorvaneQrPayload::parse(userQr)->value());
        QCOMPARE(sent.value("qr_payload").toString(), userQr);
        QCOMPARE(sent.value("bank_id").toString(), QStringLiteral("b-1"));
        // A missing key would read as undefined, for which isNull() is false. This therefore
        // checks that the key is present and explicitly null.
        QVERIFY(sent.value("branch_id").isNull());
        QCOMPARE(sent.value("role").toString(), QStringLiteral("teller"));
        QCOMPARE(page.snackText(), QStringLiteral("Affectation enregistrée."));
        // The first read was cleared earlier, so this one is the reload after the assignment.
        QTRY_COMPARE(f.service().countOf("GET", "/v1/admin/staff"), 1);

        page.openAddDialog();
        // Neither the person nor the bank of the last assignment may carry over, or the next one
        // could be made for the wrong person.
        QVERIFY(!page.staffIdentified());
        QVERIFY(page.staffBank().isEmpty());
    }
};

QTEST_MAIN(TestAdminBanks)
#include "tst_admin_banks.moc"
