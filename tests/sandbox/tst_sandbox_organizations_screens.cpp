// The organization pages against the real sandbox program, on the shared
// screens fixture: Amani finds her school among her organizations, opens
// its workspace (its record, its balances, its cashier Bintou), takes
// Bintou back in by her personal QR in the add-member dialog, then
// runs the school (a fee, a counter payment by Bintou's QR and its
// receipt handed over, a withdrawal to Bintou, a PDF filed), then
// creates a shop: a refused form sends nothing, a PIN of the wrong form is
// refused in the review, the quoted fee is paid once and the new shop is
// listed as pending. The public directory then takes a fee for the school
// on the institution payment page, the PIN typed in the shared dialog.

#include "sandbox/sandbox_screens.h"

#include "foundation/moneystep/money_step.h"

#include "professional/organizations/create_organization_screen_state.h"
#include "professional/organizations/organization_detail_screen_state.h"
#include "professional/organizations/organization_provider.h"
#include "professional/organizations/organizations_screen_state.h"
#include "personal/payments/pay_institution_screen_state.h"

#include "foundation/shell/wallet_app.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace sandbox_demo;

// Used both as the last segment of the page routes and as the id in direct holder calls, so both
// reach the same school.
const QString schoolId = QStringLiteral("org-ecole-amani");

} // namespace

// The slots share one running app and one sandbox, and depend on their order. The first reads the
// seeded 420,00 USD and sets the baseline of one member and three fees; addingAMemberByQr takes
// Bintou out and must put her back; runningTheSchool adds a fourth fee and moves money;
// creatingAShop expects exactly the school and its new shop in the list. A slot inserted or moved
// between them can break the counts of the later ones.
class TestSandboxOrganizationsScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("organizations")};

    // Fetches the app's own provider, the one the open pages work with, so the tests can read its
    // errors and change data behind a page.
    OrganizationProvider *holder() const
    {
        return screens_.app()->holderAs<OrganizationProvider>(HolderSlot::organizations);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The sandbox and the app must be up before Amani signs in, and the slots below all rely
        // on her session.
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    // Qt Test calls this after the last slot even when some have failed, so the fixture is stopped
    // either way.
    void cleanupTestCase() { screens_.stop(); }

    void herSchoolAndItsWorkspace()
    {
        OrganizationsScreenState *list = screens_.open<OrganizationsScreenState>(QStringLiteral("/organizations"));
        QVERIFY2(list, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Ecole Amani")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Ecole primaire · Rôle : Owner")));
        // Polled, because the school's name being on screen does not prove that this count has
        // arrived. Index 3 is the fourth action, so a change in their order breaks the check.
        QVERIFY(QTest::qWaitFor([&] { return list->publicActions().at(3).toMap().value("subtitle").toString() == u"1 actives"; }, zorvane::testing::waitBudget(15000)));
        screens_.screenshot(QStringLiteral("list"));

        OrganizationDetailScreenState *detail =
            screens_.open<OrganizationDetailScreenState>(QStringLiteral("/organizations/") + schoolId);
        QVERIFY2(detail, qPrintable(screens_.location()));
        // The page state is there before its record, so the checks on title and balance wait for
        // hasOrganization. The holder's error explains a wait that runs out.
        QVERIFY2(QTest::qWaitFor([&] { return detail->hasOrganization(); }, zorvane::testing::waitBudget(15000)), qPrintable(holder()->errorText()));
        QCOMPARE(detail->title(), QStringLiteral("Ecole Amani"));
        // Holds only while no earlier slot has moved the school's money; runningTheSchool takes a
        // payment and a withdrawal later. The page writes a comma and two decimals where the
        // holder gives four decimals after a point.
        QCOMPARE(detail->balanceUsd(), QStringLiteral("420,00 USD"));
        QVERIFY(detail->moneyActionsEnabled());
        // Having the record does not mean that members and fees are loaded, so each list gets its
        // own wait.
        QVERIFY(QTest::qWaitFor([&] { return detail->staffRows().size() == 1; }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(detail->staffRows().at(0).toMap().value("title").toString(), QStringLiteral("Bintou Kalala"));
        QVERIFY(QTest::qWaitFor([&] { return detail->definitionRows().size() == 3; }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(screens_.waitForText(QStringLiteral("Profil specifique")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("workspace"));
        // Checked last in the slot, so that a warning raised by any step above fails the test even
        // when the values were right.
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Bintou leaves the school, then comes back through the dialog: her
    // personal QR, the cashier role, the permissions as ticked.
    void addingAMemberByQr()
    {
        OrganizationDetailScreenState *detail =
            screens_.open<OrganizationDetailScreenState>(QStringLiteral("/organizations/") + schoolId);
        QVERIFY2(detail, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return detail->hasOrganization() && detail->staffRows().size() == 1; }, zorvane::testing::waitBudget(15000)));
        // Taken while Bintou is still listed: removeStaff needs the staff id, and the holder's
        // list is empty afterwards.
        const QString staffId = holder()->staffMembers().first().value(u"staff_id").toString();
        // Lets the page's own requests end first; a staff list still on its way could otherwise
        // arrive around the removal and show the old member.
        QVERIFY(QTest::qWaitFor([&] { return !holder()->isLoading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(runTask(holder()->removeStaff(schoolId, staffId)));
        runTask(holder()->loadStaff(schoolId));
        // No wait here: runTask returns once the list is loaded, and the page's rows must follow
        // the holder at once.
        QVERIFY(detail->staffRows().isEmpty());

        // The dialog of this page (an earlier workspace may still be stacked).
        QObject *dialog = nullptr;
        // Walks up from the state's parent and searches the whole subtree of each ancestor,
        // stopping at the first one that holds a match. The object name alone is not enough, since
        // a stacked workspace has a dialog of the same name; the screenState property tells which
        // one belongs to this page.
        for (QObject *up = detail->parent(); up && !dialog; up = up->parent()) {
            for (QObject *candidate : up->findChildren<QObject *>(QStringLiteral("organization-staff-dialog")))
                dialog = candidate->property("screenState").value<QObject *>() == detail ? candidate : dialog;
        }
        QVERIFY(dialog);
        // invokeMethod returns false when the object has no such method, so the check also fails
        // if the dialog loses its open function.
        QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
        QVERIFY(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, zorvane::testing::waitBudget(15000)));
        // Built from the demo user's id and account number. Both go in through one arg call, which
        // replaces the markers in a single pass, so a percent sign in the first value could not be
        // taken for the second marker.
        const QString qr = QStringLiteral("ZORVANE:USER:V3:%1:%2:3").arg(bintou.id, bintou.accountNumber);
        // Hands the dialog a parsed payload in place of a camera scan. The argument is wrapped as
        // a QVariant because a function written in QML receives its untyped parameters that way.
        QVERIFY(QMetaObject::invokeMethod(dialog, "acceptScan", Q_ARG(QVariant, QVariant::fromValue(*ZorvaneQrPayload::parse(qr)))));
        QVERIFY2(screens_.waitForText(QStringLiteral("Changer le compte")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("add-member"));
        // Created before the click, since a spy records only what is emitted after it is attached.
        QSignalSpy notices(detail, &OrganizationDetailScreenState::notice);
        QQuickItem *add = nullptr;
        // Starts from the contentItem, where the dialog's controls live. The pointer stays null
        // when no item bears the name, which the next check catches.
        for (QQuickItem *item : dialog->property("contentItem").value<QQuickItem *>()->findChildren<QQuickItem *>())
            add = item->objectName() == u"organization-staff-add" ? item : add;
        // Invoking clicked emits the signal directly and would work on a disabled button too, so
        // the enabled state has to be verified separately.
        QVERIFY(add && add->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(add, "clicked"));
        // Waits for exactly one notice. On a timeout the message gives the holder's error, whether
        // the page is current, whether an addition is still running and how many members are
        // known.
        QVERIFY2(QTest::qWaitFor([&] { return notices.size() == 1; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(holder()->errorText() + QStringLiteral(" current=%1 adding=%2 staff=%3")
                                                        .arg(detail->pageCurrent())
                                                        .arg(detail->addingStaff())
                                                        .arg(holder()->staffMembers().size())));
        QCOMPARE(notices.first().at(0).toString(), QStringLiteral("Staff ajoute"));
        QVERIFY(QTest::qWaitFor([&] { return detail->staffRows().size() == 1; }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(detail->staffRows().at(0).toMap().value("title").toString(), QStringLiteral("Bintou Kalala"));
        // The test never picks a role, so cashier is what the dialog proposes by itself. With
        // Bintou back, the school again has the one member it started with.
        QCOMPARE(holder()->staffMembers().first().value(u"role").toString(), QStringLiteral("cashier"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // The school at work: a fee is defined, Bintou pays at the counter by
    // her QR (the cashier's PIN in the shared dialog) and her receipt is
    // handed over, she receives a withdrawal, and a PDF is filed.
    void runningTheSchool()
    {
        OrganizationDetailScreenState *detail =
            screens_.open<OrganizationDetailScreenState>(QStringLiteral("/organizations/") + schoolId);
        QVERIFY2(detail, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return detail->hasOrganization() && !holder()->isLoading(); }, zorvane::testing::waitBudget(15000)));
        // The three fees must be listed before a new one is created, otherwise the later wait for
        // four rows would have no known starting point.
        QVERIFY(QTest::qWaitFor([&] { return detail->definitionRows().size() == 3; }, zorvane::testing::waitBudget(15000)));
        QSignalSpy notices(detail, &OrganizationDetailScreenState::notice);
        // Waits for a notice and takes it off the spy, so the next call sees only what came after.
        // Since the oldest is taken first, an unexpected notice in between makes the following
        // check fail. With none in time, the text becomes "(rien)" and the result is false.
        const auto told = [&](const char *text) {
            const bool arrived = QTest::qWaitFor([&] { return !notices.isEmpty(); }, zorvane::testing::waitBudget(15000));
            const QString said = arrived ? notices.takeFirst().at(0).toString() : QStringLiteral("(rien)");
            if (said != QLatin1String(text))
                qWarning("notice: %s", qPrintable(said));
            return said == QString::fromUtf8(text);
        };

        detail->createFee(QStringLiteral("Examens d’Etat"), QStringLiteral("exam_fees"), QStringLiteral("10"),
                          QStringLiteral("USD"), QString());
        QVERIFY(told("Frais ajoute"));
        QVERIFY(QTest::qWaitFor([&] { return detail->definitionRows().size() == 4; }, zorvane::testing::waitBudget(15000)));
        // The new fee is appended as the fourth row, index 3, and the typed "10" is displayed as
        // 10,00. The earlier fees keep their places.
        QCOMPARE(detail->definitionRows().at(3).toMap().value("amountLine").toString(),
                 QStringLiteral("Montant fixe : 10,00 USD"));

        const QString qr = QStringLiteral("ZORVANE:USER:V3:%1:%2:3").arg(bintou.id, bintou.accountNumber);
        // acceptPayer returns the reason for a refusal, so an empty text means that the payer was
        // taken.
        QVERIFY(detail->acceptPayer(QVariant::fromValue(*ZorvaneQrPayload::parse(qr))).isEmpty());
        const QVariantMap form{{"student_name", "Neema Kalala"}, {"classroom", "6e A"}, {"amount", "15"},
                               {"currency", "USD"}, {"payment_channel", "counter_cash"}};
        // Only starts the payment: the review has to appear with the school, the student and the
        // amount before the PIN is typed. reviewBeforePin returns an empty text when all of it was
        // found, otherwise what to report.
        detail->submitCounter(form);
        const QString reviewed =
            screens_.reviewBeforePin({QStringLiteral("Ecole Amani"), QStringLiteral("Neema Kalala"), QStringLiteral("15,00 USD")},
                                     QStringLiteral("Encaisser avec mon PIN"));
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY2(screens_.typePin(pin), qPrintable(screens_.screenText()));
        // The PIN being typed does not mean that the payment is done; the receipt is the sign that
        // it went through, so the texts and badge are read only after it.
        QVERIFY(QTest::qWaitFor([&] { return detail->counterOutcome()->hasReceipt(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(detail->counterOutcome()->text(), QStringLiteral("Paiement enregistre, recu pret au retrait"));
        QCOMPARE(detail->lastReceipt().value("badge").toString(), QStringLiteral("A remettre"));
        QVERIFY(QTest::qWaitFor([&] { return detail->counterRows().size() == 1; }, zorvane::testing::waitBudget(15000)));
        detail->markReceiptPrinted();
        // This must be the first notice since the fee was added: the counter payment reports
        // through counterOutcome and not through a notice, otherwise told would take that one
        // here.
        QVERIFY(told("Recu marque comme remis"));
        QCOMPARE(detail->lastReceipt().value("badge").toString(), QStringLiteral("Remis"));
        // Handing the receipt over changes its badge from "A remettre" to "Remis" but must keep
        // the receipt itself on the page.
        QVERIFY(detail->lastReceipt().value("receipt").isValid());
        // Brings the tab with the receipt to the front for the screenshot only; the checks read
        // the state and do not depend on the visible tab.
        if (QObject *page = detail->parent())
            page->setProperty("tab", 4);
        screens_.screenshot(QStringLiteral("counter-receipt"));

        detail->beginWithdrawal();
        // Read with no wait in between, so beginWithdrawal has to mark the movement as busy at
        // once, before any amount is known.
        QVERIFY(detail->movementBusy());
        // Takes the raw QR text, unlike acceptPayer, which was given the parsed payload.
        detail->withdraw(qr, QStringLiteral("5"), QStringLiteral("USD"), QString(), QStringLiteral("Avance"));
        const QString withdrawal = screens_.reviewBeforePin(
            {QStringLiteral("Ecole Amani"), QStringLiteral("5,00 USD"), QStringLiteral("Avance")},
            QStringLiteral("Retirer avec mon PIN"));
        QVERIFY2(withdrawal.isEmpty(), qPrintable(withdrawal));
        QVERIFY2(screens_.typePin(pin), qPrintable(screens_.screenText()));
        // The busy mark set by beginWithdrawal is released only when the withdrawal has ended, so
        // the outcome is read after it.
        QVERIFY(QTest::qWaitFor([&] { return !detail->movementBusy(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(detail->withdrawalOutcome()->text(), QStringLiteral("Retrait enregistre"));
        QVERIFY(!detail->movementBusy());
        // The latest movement comes first. The list can still be empty while it reloads, hence the
        // isEmpty test ahead of first().
        QVERIFY(QTest::qWaitFor([&] {
            const QVariantList rows = detail->transactionRows();
            return !rows.isEmpty() && rows.first().toMap().value("title").toString() == u"Retrait";
        }, zorvane::testing::waitBudget(15000)));

        // The directory and its file are deleted when this slot returns, so the upload has to be
        // over by then; the wait for its notice ensures that.
        QTemporaryDir dir;
        QFile pdf(dir.filePath(QStringLiteral("agrement.pdf")));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4 agrement");
        // Closing writes the buffered bytes to disk, so the upload finds the whole content and not
        // an empty file.
        pdf.close();
        // Of the texts only the document type and AGR-7 are filled in; the row is then listed
        // under the file's name, agrement.pdf.
        detail->addDocumentEntry(QStringLiteral("school_approval"), QString(), QStringLiteral("AGR-7"), QString(),
                                 QString(), QUrl::fromLocalFile(pdf.fileName()));
        QVERIFY(told("Document uploade"));
        QVERIFY(QTest::qWaitFor([&] { return !detail->documentRows().isEmpty(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(detail->documentRows().first().toMap().value("title").toString(), QStringLiteral("agrement.pdf"));
        if (QObject *page = detail->parent())
            page->setProperty("tab", 5);
        screens_.screenshot(QStringLiteral("documents"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void creatingAShop()
    {
        // The type comes from the query of the route, so the form opens as a shop without a choice
        // being made.
        CreateOrganizationScreenState *form =
            screens_.open<CreateOrganizationScreenState>(QStringLiteral("/organizations/create?type=shop"));
        QVERIFY2(form, qPrintable(screens_.location()));
        QCOMPARE(form->type(), QStringLiteral("shop"));
        // Submitted with no name on purpose. The error is there right after the call and
        // submitting is false, so the form was stopped before any request.
        form->submit();
        QCOMPARE(form->errors().value(QStringLiteral("name")).toString(), QStringLiteral("Champ requis"));
        QVERIFY(!form->submitting());
        screens_.screenshot(QStringLiteral("create-refused"));

        form->setText(QStringLiteral("name"), QStringLiteral("Boutique Amani"));
        // Fields are set by key; the dotted key names an entry of the profile.
        form->setText(QStringLiteral("profile.business_activity"), QStringLiteral("Pagnes et tissus"));
        form->setText(QStringLiteral("city"), QStringLiteral("Kinshasa"));
        form->submit();
        // This submit has to obtain a quote before the review can open, so it is polled, unlike
        // the refusal above.
        QVERIFY2(QTest::qWaitFor([&] { return form->review().value("open").toBool(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QCOMPARE(form->review().value("fee").toString(), QStringLiteral("Prix de la prestation : 5.0000 USD"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Confirmer la création")), qPrintable(screens_.screenText()));
        // Four characters long but with a letter, so the check must look at the digits and not
        // just the length. The error is set at once and the review stays usable, as the right PIN
        // is confirmed on the same form next.
        form->confirmReview(QStringLiteral("12a4"));
        QCOMPARE(form->pinError(), QStringLiteral("Saisissez votre PIN à 4 chiffres."));
        QTest::qWait(400); // the review fades in
        screens_.screenshot(QStringLiteral("review"));
        QPointer<CreateOrganizationScreenState> page(form);
        // A successful creation closes this page and can destroy its state, so nothing below reads
        // form again.
        form->confirmReview(pin);

        // The page closes back to the list, where the new shop waits for
        // its validation.
        OrganizationsScreenState *list = nullptr;
        // The lambda stores the state it finds, so list is set once the wait succeeds; shown gives
        // null as long as another page is in front.
        QVERIFY2(QTest::qWaitFor([&] { return (list = screens_.shown<OrganizationsScreenState>()) != nullptr; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Boutique Amani")), qPrintable(screens_.screenText()));
        // The name on screen may precede the full list, so the count is awaited before row 1 is
        // read. The two rows are the school, then the shop.
        QVERIFY(QTest::qWaitFor([&] { return list->rows().size() == 2; }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(list->rows().at(1).toMap().value("statusLabel").toString(), QStringLiteral("En attente"));
        screens_.screenshot(QStringLiteral("created"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void payingAFeeOfTheSchool()
    {
        PayInstitutionScreenState *pay =
            screens_.open<PayInstitutionScreenState>(QStringLiteral("/public-institutions/") + schoolId);
        QVERIFY2(pay, qPrintable(screens_.location()));
        // A minimum and not an exact count: "Montant libre" and the three fees first seen in the
        // workspace make 4, and the exam fee defined by runningTheSchool may come on top without
        // moving index 2.
        QVERIFY2(QTest::qWaitFor([&] { return !pay->loading() && pay->definitionTitles().size() >= 4; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(pay->errorText()));
        pay->select(2); // after "Montant libre" and the term fee: the registration fee, 25 USD
        pay->setStudentName(QStringLiteral("Neema Mukendi"));
        pay->setClassroom(QStringLiteral("6e A"));
        // The student's name is entered twice, by its own setter and under the student_name key of
        // the fee's fields, with the same value in both.
        pay->setFieldText(QStringLiteral("student_name"), QStringLiteral("Neema Mukendi"));
        pay->submit();
        // A paid fee leaves its page (back to the institutions), which
        // takes its state with it.
        const QPointer<PayInstitutionScreenState> page(pay);
        // The shared review first: the fee, its zero fee and the total.
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Confirmer le paiement"), QStringLiteral("25,00 USD"), QStringLiteral("Total débité")},
            MoneyStepReview::confirmText);
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        // From here on the page may already be gone, so its state is reached only through the
        // QPointer, which turns null when the object is destroyed.
        QVERIFY2(screens_.typePin(pin), qPrintable(screens_.screenText() + u' ' + (page ? page->errorText() : QString())));
        // Two endings count as paid: the page has closed and taken its state along, or it is still
        // there and shows a success text. Waiting for the text alone would fail whenever the page
        // closes first.
        QVERIFY2(QTest::qWaitFor([&] { return !page || !page->successText().isEmpty(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page ? page->errorText() + u' ' + page->amountError() : QString()));
        // A page that has vanished is accepted only if the app went back to the institutions;
        // ending up on another route fails here.
        if (!page)
            QVERIFY2(screens_.location().startsWith(u"/public-institutions"), qPrintable(screens_.location()));
        screens_.screenshot(QStringLiteral("fee-paid"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

// The fixture's own main is used here because the pages are really drawn and captured, which a
// test without a GUI cannot do.
ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxOrganizationsScreens)
#include "tst_sandbox_organizations_screens.moc"
