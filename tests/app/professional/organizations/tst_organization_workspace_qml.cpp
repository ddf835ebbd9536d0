// The tabs of the organization workspace offscreen in light and dark, over
// the fake wallet service: the members' cards and their changes, the fee
// dialog's amounts, the school counter (its refusals, its body, a lost
// answer, its receipt), the withdrawal to a person, the documents (a file
// too large refused before reading, an upload read back, the addresses
// that may open) and the publication body.

#include "app/personal/payments/payments_fixture.h"

#include "professional/organizations/organization_detail_screen_state.h"
#include "foundation/moneystep/money_step.h"
#include "widgets/operation_review.h"
#include "professional/organizations/organization_provider.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The two codes the scans are tested with: both parse, but only the first stands for a person and
// may be a payer or a recipient. The second must be turned down after parsing.
const QString personalQr = QStringLiteral("+243810000000");
const QString cashPointQr = QStringLiteral("ZORVANE:CABINE:ag-1");

// Stands in for the PIN prompt, so that a money step runs through without a dialog. Its two texts
// are not used.
QCoro::Task<std::optional<QString>> typedPin(QString, QString)
{
    co_return QStringLiteral("1234");
}

// An empty optional is how the prompt reports that the user closed it, which differs from typing
// an empty PIN.
QCoro::Task<std::optional<QString>> dismissedPin(QString, QString)
{
    co_return std::nullopt;
}

// One organization page with all it needs: fixture, holder, app and QML engine. A test first
// registers the answers it wants, then calls open, since the page sends its loads as it opens. The
// lambdas below keep the address of this object, so it has to stay where it was built.
struct Workspace {
    explicit Workspace(const QString &type = QStringLiteral("primary_school"))
    {
        holder = std::make_unique<OrganizationProvider>(f.session.client);
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        app->setStores(&f.memory, nullptr);
        // The app is handed the objects the test already owns instead of making its own. A change
        // made through `holder` in a test is therefore seen by the page, as when the counter test
        // resets it.
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &f.accounts; });
        app->provide(HolderSlot::organizations, [this](WalletApp &) -> QObject * { return holder.get(); });
        // The flag is stored as the text "yes" on purpose: the publication test relies on it being
        // read as true. No public flag, phone or site is given, which covers the missing values.
        QJsonObject org{{"organization_id", "o1"}, {"name", "Ecole Amani"}, {"organization_type", type},
                        {"status", "active"}, {"can_receive_payments", "yes"}, {"contact_email", "ecole@amani.cd"}};
        f.service().on("GET", "/v1/organizations/o1", FakeResponse::json({{"organization", org}}));
        // A write is done when its answer says so (`success` true); an
        // empty object proves nothing.
        f.service().setFallback([](const RecordedRequest &request) {
            return FakeResponse::json(request.method == "GET" ? QJsonObject{} : QJsonObject{{"success", true}});
        });
    }
    // The holder is disposed before any member goes, so that a request still under way cannot
    // start new work while the page and the app are being torn down.
    ~Workspace() { holder->dispose(); }

    // Returns false when the page does not load, has no state, or does not get its organization in
    // time. `page` and `state` may be null after a false, so each test checks the result before
    // going on.
    bool open(bool dark)
    {
        // The theme belongs to the engine and is set before the page is loaded, so the page is
        // built in its final colours.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Organizations/OrganizationDetailScreen.qml")),
                            {{"orgId", "o1"}});
        if (!page)
            return false;
        state = page->property("screenState").value<OrganizationDetailScreenState *>();
        if (!state)
            return false;
        // The PIN and review answers can only be set once the page exists, because the state comes
        // from it. Without them a money step would wait for a person.
        state->setPinAsk(typedPin);
        // The review of a money step, confirmed as shown: its text kept.
        state->setReviewAsk([this](QObject *, OperationReview review, QString) -> QCoro::Task<bool> {
            // Emptied at each review, so the list holds the lines of the last one only, as "label
            // : value". An empty list means that no review was reached since the workspace was
            // built.
            reviewed.clear();
            for (const auto &[label, value] : review.lines)
                reviewed.append(label + QStringLiteral(" : ") + value);
            co_return true;
        });
        // Waits for the organization and an idle holder, but not for the rows of a given tab.
        // Tests that read rows wait for them with QTRY_COMPARE first.
        return QTest::qWaitFor([this] { return state->hasOrganization() && !holder->isLoading(); }, zorvane::testing::waitBudget(15000));
    }
    // A popup is not a visual child of the page, so it is looked up by object name among the
    // QObject children.
    QObject *dialog(const char *name) const { return page->findChild<QObject *>(QLatin1String(name)); }
    // The controls of a popup hang under its content item and not under the page's own items, so
    // the search has to start there.
    QQuickItem *inDialog(QObject *popup, const char *name) const
    {
        return QmlHarness::findNamed(popup->property("contentItem").value<QQuickItem *>(), QLatin1String(name));
    }
    // Rendering comes first, as the picture is taken from what was rendered. The theme is added to
    // the name so that the light and dark runs do not overwrite each other.
    bool shot(const QString &name, bool dark, int height = 900)
    {
        return harness.render(440, height)
            && !harness.saveScreenshot(name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty();
    }

    // The order of the members matters: they are destroyed from last to first, so the page goes
    // before the app, the app before the holder, and the fixture with its client and accounts
    // outlives them all.
    PaymentsFixture f;
    std::unique_ptr<OrganizationProvider> holder;
    // The lines of the last money step's review.
    QStringList reviewed;
    std::unique_ptr<WalletApp> app;
    QmlHarness harness;
    // Borrowed pointers, null until open has succeeded and valid only while the harness and its
    // page live.
    QQuickItem *page = nullptr;
    OrganizationDetailScreenState *state = nullptr;
};

// The index must be in range: `at` does not forgive a bad one. The tests compare the number of
// rows before they read them.
QVariantMap rowAt(const QVariantList &rows, int index)
{
    return rows.at(index).toMap();
}

} // namespace

// Each test drives the real page through its state object and its named controls, then checks both
// sides: what the page shows and what the fake service received.
class TestOrganizationWorkspaceQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to test locations before any page is made, so that a run does not
    // touch the settings or files of the user.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The two theme rows, shared by the tests whose own data slot calls this one.
    void themes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Members: the owner has no menu, a member without role reads as
    // operator, inactive ones say so, stored texts of permissions read as
    // lists, four labels at most; the role, the permissions (an unknown
    // key sent back as it was) and the removal each reload the list.
    void members_data() { themes_data(); }
    void members()
    {
        QFETCH(bool, dark);
        Workspace w;
        QVERIFY(w.f.started);
        // Four members, one per case: an owner, a member without role whose permissions are a JSON
        // text, an inactive one without a name, and one with neither id nor name whose permissions
        // text is not JSON.
        const QJsonArray staff{
            QJsonObject{{"staff_id", "s0"}, {"first_name", "Amani"}, {"last_name", "Mukendi"}, {"role", "owner"}},
            QJsonObject{{"staff_id", "s1"}, {"first_name", " bintou"}, {"last_name", "Kalala"}, {"email", "b@k.cd"},
                        {"permissions", "[\"custom_key\",\"receive_payments\"]"}},
            QJsonObject{{"staff_id", "s2"}, {"email", "zed@k.cd"}, {"role", "cashier"}, {"is_active", 0},
                        {"permissions", QJsonArray{"manage_staff", "manage_documents", "receive_payments", "manage_fees",
                                                   "deposit", "withdraw"}}},
            QJsonObject{{"role", "admin"}, {"permissions", "pas du json"}},
        };
        w.f.service().on("GET", "/v1/organizations/o1/staff", FakeResponse::json({{"staff", staff}}));
        QVERIFY(w.open(dark));
        QTRY_COMPARE(w.state->staffRows().size(), 4);
        const QVariantList rows = w.state->staffRows();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rowAt(rows, 0).value("badge").toString(), QStringLiteral("Owner"));
        QCOMPARE(rowAt(rows, 0).value("badgeColor").toString(), QStringLiteral("#7C3AED"));
        QVERIFY(!rowAt(rows, 0).value("hasMenu").toBool());
        // From " bintou" and "Kalala": the leading space is dropped before the first letter is
        // taken, and the letter is raised, which gives BK.
        QCOMPARE(rowAt(rows, 1).value("initials").toString(), QStringLiteral("BK"));
        QCOMPARE(rowAt(rows, 1).value("badge").toString(), QStringLiteral("Operator"));
        // An empty colour leaves the choice to the page; the owner's badge is the one compared
        // with a colour of its own above.
        QCOMPARE(rowAt(rows, 1).value("badgeColor").toString(), QString());
        // A key without a label is shown as it is stored instead of being hidden, so nobody saves
        // a right they could not see.
        QCOMPARE(rowAt(rows, 1).value("permissionLabels").toStringList(),
                 (QStringList{"custom_key", "Encaisser paiements"}));
        QCOMPARE(rowAt(rows, 2).value("initials").toString(), QStringLiteral("Z"));
        QCOMPARE(rowAt(rows, 2).value("badge").toString(), QStringLiteral("Cashier (inactif)"));
        QVERIFY(!rowAt(rows, 2).value("active").toBool());
        // Six permissions are stored and four are shown. The cap concerns the card only; it must
        // not shorten what is saved.
        QCOMPARE(rowAt(rows, 2).value("permissionLabels").toStringList().size(), 4);
        QCOMPARE(rowAt(rows, 3).value("initials").toString(), QStringLiteral("?"));
        // A permissions text that cannot be parsed reads as no permission at all, and the row
        // stays in the list.
        QVERIFY(rowAt(rows, 3).value("permissionLabels").toStringList().isEmpty());
        w.page->setProperty("tab", 1);
        QVERIFY(w.shot(QStringLiteral("organization-members"), dark));
        // Fails the test on any QML warning so far, which is how a broken binding shows up when
        // the values checked above still look right.
        QML_VERIFY_NO_WARNINGS(w.harness);

        QSignalSpy notices(w.state, &OrganizationDetailScreenState::notice);
        // The starting count of list loads. The last comparison of this test sets it against the
        // number of successful changes.
        const int loads = w.f.service().countOf("GET", "/v1/organizations/o1/staff");
        // The role dialog starts on the member's role and sends the one chosen.
        QObject *roleDialog = w.dialog("organization-role-dialog");
        // The function is written in QML, where untyped parameters are QVariant, so the arguments
        // must be passed as QVariant for the call to be found.
        QVERIFY(QMetaObject::invokeMethod(roleDialog, "openFor", Q_ARG(QVariant, "s1"), Q_ARG(QVariant, "operator")));
        QTRY_VERIFY(roleDialog->property("opened").toBool());
        // The dialog has to start on the member's present role; opening on another entry would
        // change the role of someone who just presses save.
        QCOMPARE(w.inDialog(roleDialog, "organization-role-choice")->property("currentIndex").toInt(), 4);
        QVERIFY(w.shot(QStringLiteral("organization-role-dialog"), dark, 600));
        roleDialog->setProperty("role", "manager");
        QVERIFY(QMetaObject::invokeMethod(w.inDialog(roleDialog, "organization-role-save"), "clicked"));
        QTRY_COMPARE(notices.size(), 1);
        // Taking the notice out empties the spy, so that the next wait for a size of 1 waits for
        // the next change and is not met by this one.
        QCOMPARE(notices.takeFirst().at(0).toString(), QStringLiteral("Staff mis a jour"));
        // Only the changed field is sent. Adding the permissions here could overwrite a change
        // made elsewhere in the meantime.
        QCOMPARE(w.f.service().requestsTo("PUT", "/v1/organizations/o1/staff/s1").first().json(),
                 (QJsonObject{{"role", "manager"}}));

        // The permissions keep the unknown key; a newly ticked one follows.
        QObject *rights = w.dialog("organization-permissions-dialog");
        QVERIFY(QMetaObject::invokeMethod(rights, "openFor", Q_ARG(QVariant, "s1"),
                                          Q_ARG(QVariant, QVariant(QStringList{"custom_key", "receive_payments"}))));
        QTRY_VERIFY(rights->property("opened").toBool());
        QQuickItem *withdraw = w.inDialog(rights, "organization-permission-withdraw");
        QVERIFY(withdraw);
        // Calling `toggle` changes the tick but does not emit `toggled`, which Qt Quick Controls
        // keeps for a user's own action. The signal is therefore raised by hand on the next line,
        // for the dialog to take note.
        QVERIFY(QMetaObject::invokeMethod(withdraw, "toggle"));
        QVERIFY(QMetaObject::invokeMethod(withdraw, "toggled"));
        QVERIFY(w.shot(QStringLiteral("organization-permissions-dialog"), dark, 700));
        QVERIFY(QMetaObject::invokeMethod(w.inDialog(rights, "organization-permissions-save"), "clicked"));
        QTRY_COMPARE(notices.size(), 1);
        // The last request is read because the role change went to the same address earlier. The
        // unknown key keeps its place, and "withdraw" comes after the stored ones.
        QCOMPARE(w.f.service().requestsTo("PUT", "/v1/organizations/o1/staff/s1").last().json().value("permissions").toArray(),
                 (QJsonArray{"custom_key", "receive_payments", "withdraw"}));
        notices.clear();

        // Deactivation and removal go at once; a member without id sends nothing.
        w.state->staffAction(QStringLiteral("s2"), QStringLiteral("activate"));
        QTRY_COMPARE(notices.size(), 1);
        // The same action turns the flag round: s2 was stored with is_active 0, so the body asks
        // for true.
        QCOMPARE(w.f.service().requestsTo("PUT", "/v1/organizations/o1/staff/s2").first().json(),
                 (QJsonObject{{"is_active", true}}));
        w.f.service().on("DELETE", "/v1/organizations/o1/staff/s1", FakeResponse::json(403, {{"error", "Interdit"}}));
        w.state->staffAction(QStringLiteral("s1"), QStringLiteral("remove"));
        // The notice of the activation was not taken out, so the refusal is the second one.
        QTRY_COMPARE(notices.size(), 2);
        QCOMPARE(notices.last().at(0).toString(), QStringLiteral("Erreur lors du retrait"));
        // The second argument of the notice marks it as a failure, which lets the page show it
        // differently from a success.
        QVERIFY(notices.last().at(1).toBool());
        w.state->staffAction(QString(), QStringLiteral("remove"));
        // An empty id would give an address that ends in a slash, so this is the path to watch for
        // a request that should not exist.
        QCOMPARE(w.f.service().countOf("DELETE", "/v1/organizations/o1/staff/"), 0);
        // Three successes, three reloads; the refusal reloads nothing.
        QCOMPARE(w.f.service().countOf("GET", "/v1/organizations/o1/staff"), loads + 3);
        QML_VERIFY_NO_WARNINGS(w.harness);
    }

    // The fee dialog: an empty or zero amount is a free fee, a grouped
    // amount with a comma is sent as its number, five decimals are
    // refused before anything goes; education categories carry the
    // student fields.
    void fees_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("sentAmount"); // "" for none, "-" for refused
        QTest::addColumn<bool>("studentFields");
        QTest::newRow("empty") << "" << "other" << "" << false;
        // A typed 0 is the same as no amount: a free fee, not a fee fixed at zero. The canteen
        // counts as an education category and so asks for the student fields.
        QTest::newRow("zero") << "0" << "canteen" << "" << true;
        // The space is a grouping mark and the comma the decimal sign: "1 250,50" becomes 1250.5,
        // without its last zero.
        QTest::newRow("grouped") << "1 250,50" << "tuition" << "1250.5" << true;
        QTest::newRow("five decimals") << "12,34567" << "other" << "-" << false;
        QTest::newRow("letters") << "douze" << "other" << "-" << false;
    }
    void fees()
    {
        QFETCH(QString, amount);
        QFETCH(QString, category);
        QFETCH(QString, sentAmount);
        QFETCH(bool, studentFields);
        Workspace w;
        QVERIFY(w.f.started);
        QVERIFY(w.open(false));
        QSignalSpy notices(w.state, &OrganizationDetailScreenState::notice);
        QQuickItem *action = QmlHarness::findNamed(w.page, QStringLiteral("organization-add-fee"));
        QVERIFY(action);
        QVERIFY(QMetaObject::invokeMethod(action, "clicked"));
        QObject *dialog = w.dialog("organization-fee-dialog");
        QTRY_VERIFY(dialog->property("opened").toBool());
        // The category the dialog opens with, checked before the test puts the one of its row in
        // place.
        QCOMPARE(dialog->property("category").toString(), QStringLiteral("school_fees"));
        w.inDialog(dialog, "organization-fee-name")->setProperty("text", "  Minerval  ");
        w.inDialog(dialog, "organization-fee-amount")->setProperty("text", amount);
        dialog->setProperty("category", category);
        // Counted after the page has opened and before the save, so the first load of the tab is
        // not mistaken for the reload after the change.
        const int loads = w.f.service().countOf("GET", "/v1/organizations/o1/payment-definitions");
        QVERIFY(QMetaObject::invokeMethod(w.inDialog(dialog, "organization-fee-save"), "clicked"));
        // The refused rows end in this branch: there is no notice to wait for, as the fault is
        // told at the field itself.
        if (sentAmount == u"-") {
            QCOMPARE(w.inDialog(dialog, "organization-fee-amount")->property("errorText").toString(),
                     QStringLiteral("Montant invalide"));
            // The dialog stays open so that the name and the category already filled in are not
            // lost over a mistyped amount.
            QVERIFY(dialog->property("opened").toBool());
            QVERIFY(w.shot(QStringLiteral("organization-fee-refused"), false, 800));
            QCOMPARE(w.f.service().countOf("POST", "/v1/organizations/o1/payment-definitions"), 0);
            QML_VERIFY_NO_WARNINGS(w.harness);
            return;
        }
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(0).toString(), QStringLiteral("Frais ajoute"));
        const RecordedRequest sent = w.f.service().requestsTo("POST", "/v1/organizations/o1/payment-definitions").first();
        const QJsonObject body = sent.json();
        QCOMPARE(body.value("title").toString(), QStringLiteral("Minerval"));
        QCOMPARE(body.value("payment_category").toString(), category);
        // A free fee is told by the missing key. A fixed_amount of 0 would be read as a fixed
        // price, so the key must not be there at all.
        QCOMPARE(body.contains("fixed_amount"), !sentAmount.isEmpty());
        // The raw bytes are searched, not the parsed value: for "1 250,50" they must hold
        // "fixed_amount":1250.5, and a quoted amount would put a quote right after the colon.
        if (!sentAmount.isEmpty())
            QVERIFY2(sent.body.contains("\"fixed_amount\":" + sentAmount.toUtf8()), sent.body.constData());
        QCOMPARE(body.value("min_amount").toDouble(), 0.0);
        QVERIFY(!body.contains("description"));
        QCOMPARE(body.contains("required_fields"), studentFields);
        // The third of the required fields is the instalment, so both the presence and the order
        // of the list are held.
        if (studentFields)
            QCOMPARE(body.value("required_fields").toArray().at(2).toObject().value("name").toString(),
                     QStringLiteral("tranche"));
        QCOMPARE(w.f.service().countOf("GET", "/v1/organizations/o1/payment-definitions"), loads + 1);
        QML_VERIFY_NO_WARNINGS(w.harness);
    }

    // The definitions tab's lines, and what the counter offers of them.
    void definitions_data() { themes_data(); }
    void definitions()
    {
        QFETCH(bool, dark);
        Workspace w;
        QVERIFY(w.f.started);
        // The four fees differ in how they state their flag and amount: the text "yes", no flag at
        // all, true with a minimum given as text, and the number 0.
        const QJsonArray list{
            QJsonObject{{"definition_id", "d1"}, {"title", "Minerval"}, {"payment_category", "tuition"},
                        {"is_active", "yes"}, {"fixed_amount", 150}, {"currency", "CDF"}},
            QJsonObject{{"definition_id", "d2"}, {"title", "Cantine"}, {"payment_category", "canteen"},
                        {"currency", "USD"}, {"description", "Repas de midi"}},
            QJsonObject{{"definition_id", "d3"}, {"title", "Don"}, {"payment_category", "other"}, {"is_active", true},
                        {"min_amount", "5"}, {"currency", "USD"}},
            QJsonObject{{"definition_id", "d4"}, {"title", "Ancien"}, {"payment_category", "exam_fees"},
                        {"is_active", 0}, {"currency", "USD"}},
        };
        w.f.service().on("GET", "/v1/organizations/o1/payment-definitions", FakeResponse::json({{"definitions", list}}));
        QVERIFY(w.open(dark));
        QTRY_COMPARE(w.state->definitionRows().size(), 4);
        const QVariantList rows = w.state->definitionRows();
        QCOMPARE(rows.size(), 4);
        // The fixed amount 150 is shown with two decimals and a comma, and in the currency of the
        // fee itself, not in a common one.
        QCOMPARE(rowAt(rows, 0).value("amountLine").toString(), QStringLiteral("Montant fixe : 150,00 CDF"));
        QVERIFY(rowAt(rows, 1).value("active").toBool()); // missing reads as active here
        QCOMPARE(rowAt(rows, 1).value("amountLine").toString(), QStringLiteral("Montant libre (min: 0,00 USD)"));
        // The minimum came as the text "5" and reads the same as a number; the fee above has no
        // minimum and shows 0,00.
        QCOMPARE(rowAt(rows, 2).value("amountLine").toString(), QStringLiteral("Montant libre (min: 5,00 USD)"));
        QVERIFY(!rowAt(rows, 3).value("active").toBool());
        // The counter offers only active education fees, an explicit flag required.
        const QVariantList choices = w.state->counterDefinitionChoices();
        // Two choices: the free one, which is always offered, and d1. The canteen fee d2 has no
        // flag, d3 is active but not for education, and d4 is an education fee switched off.
        QCOMPARE(choices.size(), 2);
        QCOMPARE(rowAt(choices, 0).value("text").toString(), QStringLiteral("Frais libres"));
        QCOMPARE(rowAt(choices, 1).value("value").toString(), QStringLiteral("d1"));
        const QVariantMap preset = w.state->selectCounterDefinition(QStringLiteral("d1"));
        // The preset fills an input, so it is written 150.00 with a point, unlike the 150,00 of
        // the line shown in the tab.
        QCOMPARE(preset.value("amount").toString(), QStringLiteral("150.00"));
        QCOMPARE(preset.value("currency").toString(), QStringLiteral("CDF"));
        // An id the counter does not offer gives an empty preset, so the list and the selection
        // cannot disagree about what may be paid.
        QVERIFY(w.state->selectCounterDefinition(QStringLiteral("d2")).isEmpty());
        w.page->setProperty("tab", 3);
        QVERIFY(w.shot(QStringLiteral("organization-definitions"), dark));
        QML_VERIFY_NO_WARNINGS(w.harness);
    }

    // The counter: its refusals send nothing; the body goes in its order
    // with the amount as a number; a lost answer reads as interrupted and
    // the lists are read again before the button works; the receipt is
    // shown and handed over.
    void counter_data() { themes_data(); }
    void counter()
    {
        QFETCH(bool, dark);
        Workspace w;
        QVERIFY(w.f.started);
        const QByteArray path = "/v1/organizations/o1/education-counter-payments";
        QVERIFY(w.open(dark));
        w.page->setProperty("tab", 4);
        QSignalSpy notices(w.state, &OrganizationDetailScreenState::notice);
        // Three faults in one form: a name of spaces only, no classroom and an amount of zero.
        // They are all reported at once, so the cashier need not submit three times to find them.
        QVariantMap form{{"student_name", "  "}, {"classroom", ""}, {"amount", "0"}};
        w.state->submitCounter(form);
        QCOMPARE(w.state->counterErrors().value("student_name").toString(), QStringLiteral("Nom requis"));
        QCOMPARE(w.state->counterErrors().value("classroom").toString(), QStringLiteral("Auditoire requis"));
        QCOMPARE(w.state->counterErrors().value("amount").toString(), QStringLiteral("Montant invalide"));
        QVERIFY(w.shot(QStringLiteral("organization-counter-refused"), dark, 1400));
        // Everything but the amount is now right. Its five decimals are refused at the field
        // instead of being rounded to a sum nobody typed.
        form = {{"student_name", " Neema Mukendi "}, {"classroom", "6e A"}, {"amount", "10,12345"}};
        w.state->submitCounter(form);
        QCOMPARE(w.state->counterErrors().value("amount").toString(), QStringLiteral("Montant invalide"));
        form.insert("amount", "50,5");
        form.insert("payment_channel", "counter_bank_deposit");
        // An empty label is put in on purpose: the body sent later must leave the key out.
        form.insert("installment_label", "");
        w.state->submitCounter(form);
        QVERIFY(w.state->counterErrors().isEmpty());
        // Told once, beside the payer's tile, before any review.
        QCOMPARE(w.state->counterOutcome()->recipientText(), QStringLiteral("Scannez le QR ZORVANE du payeur."));
        QVERIFY(w.reviewed.isEmpty());
        // The code parses, which is why it can be dereferenced, but it names a cash point. The
        // returned text is the refusal, and no payer may be kept after it.
        QCOMPARE(w.state->acceptPayer(QVariant::fromValue(*ZorvaneQrPayload::parse(cashPointQr))),
                 QStringLiteral("Scannez un QR ZORVANE utilisateur valide."));
        QVERIFY(!w.state->payer().isValid());
        notices.clear();
        // Here an empty text means accepted. The payer stays set through the attempts that follow
        // until a payment succeeds.
        QVERIFY(w.state->acceptPayer(QVariant::fromValue(*ZorvaneQrPayload::parse(personalQr))).isEmpty());
        QVERIFY(w.state->payer().isValid());

        // A dismissed PIN ends silently.
        w.state->setPinAsk(dismissedPin);
        w.state->submitCounter(form);
        // The step ends when the PIN is dismissed: the busy mark must go off again, or the counter
        // would stay blocked after a change of mind.
        QTRY_VERIFY(!w.state->counterSubmitting());
        QVERIFY(notices.isEmpty());
        QCOMPARE(w.f.service().countOf("POST", path), 0);

        // The answer is lost after sending.
        w.state->setPinAsk(typedPin);
        w.f.service().on("POST", path, FakeResponse::dropped());
        // The count before the attempt. A greater one afterwards shows that the list was read
        // again, which is how the cashier can see whether the lost payment went through.
        const int paymentLoads = w.f.service().countOf("GET", path);
        w.state->submitCounter(form);
        QTRY_VERIFY_WITH_TIMEOUT(!w.state->counterSubmitting(), 15000);
        // The payments are read again once the step has ended.
        QTRY_VERIFY_WITH_TIMEOUT(w.f.service().countOf("GET", path) > paymentLoads, 15000);
        // Not confirmed: the client's notice tells it, the page tells no
        // failure of its own.
        QVERIFY2(notices.isEmpty(), qPrintable(notices.isEmpty() ? QString() : notices.first().at(0).toString()));
        // The payer is kept after an uncertain answer, so that the same payment can be tried again
        // without another scan.
        QVERIFY(w.state->payer().isValid());
        // This is the first post to this path: none of the attempts above, from the empty form to
        // the dismissed PIN, got as far as sending.
        const RecordedRequest sent = w.f.service().requestsTo("POST", path).first();
        // The typed "50,5" goes as 50.5, the name without its outer spaces, and the missing
        // student number as an empty text. The comparison stops before the payer's id, whose value
        // this test does not fix.
        QVERIFY2(sent.body.startsWith("{\"student_identifier\":\"\",\"student_name\":\"Neema Mukendi\",\"amount\":50.5,"
                                      "\"currency\":\"USD\",\"payment_channel\":\"counter_bank_deposit\","
                                      "\"classroom\":\"6e A\",\"payer_user_id\":"),
                 sent.body.constData());
        QCOMPARE(sent.json().value("payer_qr_payload").toString(), personalQr);
        QCOMPARE(sent.json().value("transaction_pin").toString(), QStringLiteral("1234"));
        // The empty label disappears, while the empty student_identifier above is sent: the two
        // fields follow different rules.
        QVERIFY(!sent.json().contains("installment_label"));

        // Paid: the receipt, then handed over.
        const QJsonObject receipt{{"payment_id", "p1"}, {"receipt_number", "ACAD-0A1B2C3D"}, {"currency", "USD"}, {"received_at", "2026-12-16T09:30:00Z"}, {"student_name", "Neema Mukendi"},
                                  {"amount", 50.5}, {"balance_due", "99.5"}, {"payment_channel", "counter_cash"},
                                  {"receipt_status", "issued"}};
        w.f.service().on("POST", path, FakeResponse::json(201, {{"success", true}, {"receipt", receipt}}));
        // A copy of the receipt in which only the status differs, as the service would send it
        // back after the handover.
        QJsonObject printed = receipt;
        printed.insert("receipt_status", "printed");
        w.f.service().on("POST", path + "/p1/receipt/printed", FakeResponse::json({{"success", true}, {"receipt", printed}}));
        // The same form again, with the payer still in place, as a cashier would do after an
        // interrupted attempt.
        w.state->submitCounter(form);
        QTRY_VERIFY_WITH_TIMEOUT(w.state->counterOutcome()->hasReceipt(), 15000);
        // A success is told by the outcome beside the form and not by a notice; the next line
        // checks that it is not said twice.
        QCOMPARE(w.state->counterOutcome()->text(), QStringLiteral("Paiement enregistre, recu pret au retrait"));
        QVERIFY(notices.isEmpty());
        // Reviewed in full: the school receives, the payer pays, nothing
        // is taken as a fee.
        for (const char *line : {"Établissement : Ecole Amani", "Montant versé : 50,50 USD", "Frais : 0,00 USD",
                                 "Total débité : 50,50 USD", "Mode de dépôt : Bordereau depot banque"})
            QVERIFY2(w.reviewed.contains(QString::fromUtf8(line)), qPrintable(w.reviewed.join(u'\n')));
        // Once paid, the payer is forgotten, so the next student's payment cannot be charged to
        // the same person without a new scan.
        QVERIFY(!w.state->payer().isValid());
        // A copy of the receipt as it stands now. It does not follow later changes, so it is read
        // again after the handover.
        QVariantMap shown = w.state->lastReceipt();
        QCOMPARE(shown.value("title").toString(), QStringLiteral("ACAD-0A1B2C3D"));
        QVERIFY(shown.value("receipt").isValid()); // copy, share and print
        QCOMPARE(shown.value("badge").toString(), QStringLiteral("A remettre"));
        QCOMPARE(rowAt(shown.value("rows").toList(), 4).value("value").toString(), QStringLiteral("50,50 USD"));
        // The form asked for a bank deposit, but the receipt of the service says counter_cash. The
        // card shows what the service recorded, not what was typed.
        QCOMPARE(rowAt(shown.value("rows").toList(), 6).value("value").toString(), QStringLiteral("Especes au guichet"));
        // The service's UTC time, read in Kinshasa time.
        QCOMPARE(rowAt(shown.value("rows").toList(), 7).value("value").toString(), QStringLiteral("16/12/2026 10:30"));
        // The handover is offered while the status is "issued" and is gone once it is "printed",
        // so one receipt cannot be marked twice from here.
        QVERIFY(shown.value("canMark").toBool());
        QVERIFY(w.shot(QStringLiteral("organization-counter-receipt"), dark, 1900));
        w.state->markReceiptPrinted();
        QTRY_VERIFY_WITH_TIMEOUT(notices.size() == 1, 15000);
        QCOMPARE(notices.takeFirst().at(0).toString(), QStringLiteral("Recu marque comme remis"));
        shown = w.state->lastReceipt();
        QCOMPARE(shown.value("badge").toString(), QStringLiteral("Remis"));
        QVERIFY(!shown.value("canMark").toBool());
        // Once the holder is reset, the receipt no longer acts.
        w.holder->reset();
        // The card may still be on screen after a reset, but what it was tied to is gone. Both
        // flags go off so that no button acts for a session that has ended.
        QVERIFY(!w.state->lastReceipt().value("canMark").toBool());
        QVERIFY(!w.state->lastReceipt().value("live").toBool());
        QML_VERIFY_NO_WARNINGS(w.harness);
    }

    // The withdrawal: "Valider" waits for a person; a bad amount is
    // refused before the PIN; the body leaves empty texts out.
    void withdrawal_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("goes");
        // Each row joins a theme with an amount, which covers both themes without running every
        // amount twice.
        QTest::newRow("light-zero") << false << "0" << false;
        QTest::newRow("dark-five-decimals") << true << "10,12345" << false;
        QTest::newRow("light-paid") << false << "25,5" << true;
    }
    void withdrawal()
    {
        QFETCH(bool, dark);
        QFETCH(QString, amount);
        QFETCH(bool, goes);
        Workspace w(QStringLiteral("shop"));
        QVERIFY(w.f.started);
        // The three movements cover a refund without currency and with its amount as text, an
        // income in another currency, and an unknown type whose amount is not a number.
        w.f.service().on("GET", "/v1/organizations/o1/transactions",
                         FakeResponse::json({{"transactions", QJsonArray{
                             QJsonObject{{"type", "refund"}, {"amount", "12.5"}, {"description", "Avoir"}},
                             QJsonObject{{"type", "payment_received"}, {"amount", 40}, {"currency", "CDF"}},
                             QJsonObject{{"type", "bonus"}, {"amount", "x"}}}}}));
        QVERIFY(w.open(dark));
        QTRY_COMPARE(w.state->transactionRows().size(), 3);
        const QVariantList rows = w.state->transactionRows();
        QCOMPARE(rowAt(rows, 0).value("title").toString(), QStringLiteral("Remboursement"));
        // A refund leaves the organization, hence the minus sign, and the missing currency is
        // shown as USD.
        QCOMPARE(rowAt(rows, 0).value("amount").toString(), QStringLiteral("- 12,50 USD"));
        QCOMPARE(rowAt(rows, 1).value("amount").toString(), QStringLiteral("+ 40,00 CDF"));
        // A type without a title shows its own word, and it is not taken for an income: money is
        // only said to have come in when the type is known to mean that.
        QCOMPARE(rowAt(rows, 2).value("title").toString(), QStringLiteral("bonus"));
        QVERIFY(!rowAt(rows, 2).value("incoming").toBool());
        w.page->setProperty("tab", 2);
        QVERIFY(w.shot(QStringLiteral("organization-movements"), dark));

        QSignalSpy notices(w.state, &OrganizationDetailScreenState::notice);
        QQuickItem *button = QmlHarness::findNamed(w.page, QStringLiteral("organization-withdraw"));
        QVERIFY(button && button->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
        QObject *dialog = w.dialog("organization-withdrawal-dialog");
        QTRY_VERIFY(dialog->property("opened").toBool());
        // The opening of the dialog already counts as busy, before anything is sent. This is what
        // keeps a second withdrawal from being started beside it.
        QVERIFY(w.state->movementBusy());
        QVERIFY(!button->isEnabled());
        QQuickItem *validate = w.inDialog(dialog, "organization-withdrawal-validate");
        QVERIFY(!validate->isEnabled());
        // A cash point is a valid code but not a person, so the button must stay off after this
        // scan; the personal code that follows turns it on.
        QVERIFY(QMetaObject::invokeMethod(dialog, "acceptScan",
                                          Q_ARG(QVariant, QVariant::fromValue(*ZorvaneQrPayload::parse(cashPointQr)))));
        QVERIFY(!validate->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(dialog, "acceptScan",
                                          Q_ARG(QVariant, QVariant::fromValue(*ZorvaneQrPayload::parse(personalQr)))));
        QVERIFY(validate->isEnabled());
        w.inDialog(dialog, "organization-withdrawal-amount")->setProperty("text", amount);
        QVERIFY(w.shot(QStringLiteral("organization-withdrawal"), dark, 900));
        QML_VERIFY_NO_WARNINGS(w.harness);
        const int loads = w.f.service().countOf("GET", "/v1/organizations/o1/transactions");
        QVERIFY(QMetaObject::invokeMethod(validate, "clicked"));
        // The withdrawal reports through this outcome and not through notices, so each text can
        // stand beside the field it is about.
        MoneyStepOutcome *outcome = w.state->withdrawalOutcome();
        if (!goes) {
            // Told at the amount, before any review; the dialog keeps it.
            QTRY_COMPARE(outcome->amountText(), QStringLiteral("Saisissez un montant valide et vérifiez le compte connecté."));
            // No review was shown, so the amount was refused ahead of both the review and the PIN.
            QVERIFY(w.reviewed.isEmpty());
            QVERIFY(dialog->property("opened").toBool());
            QCOMPARE(w.inDialog(dialog, "organization-withdrawal-amount")->property("text").toString(), amount);
            // Still busy, since the dialog is still open; the mark ends with the dialog and not
            // with the refusal.
            QVERIFY(w.state->movementBusy());
            QVERIFY(w.f.service().requestsTo("POST", "/v1/organizations/o1/withdrawal").isEmpty());
            QVERIFY(w.shot(QStringLiteral("organization-withdrawal-refused"), dark, 900));
            QML_VERIFY_NO_WARNINGS(w.harness);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w.state->movementBusy(), 15000);
        QCOMPARE(outcome->text(), QStringLiteral("Retrait enregistre"));
        QVERIFY(notices.isEmpty());
        QTRY_VERIFY(!dialog->property("opened").toBool());
        // Reviewed in full: who receives, the organisation's account that
        // pays, no fee.
        for (const char *line : {"Montant : 25,50 USD", "Frais : 0,00 USD", "Total débité : 25,50 USD",
                                 "Organisation : Ecole Amani"})
            QVERIFY2(w.reviewed.contains(QString::fromUtf8(line)), qPrintable(w.reviewed.join(u'\n')));
        // All the posts are fetched, not just the first, to show that one press of the button gave
        // one withdrawal.
        const QList<RecordedRequest> sent = w.f.service().requestsTo("POST", "/v1/organizations/o1/withdrawal");
        QCOMPARE(sent.size(), 1);
        // The typed "25,5" is sent as the number 25.5. The comparison stops at the key of the
        // recipient, whose id is not fixed by this test.
        QVERIFY2(sent.first().body.startsWith("{\"amount\":25.5,\"currency\":\"USD\",\"related_user_id\":"),
                 sent.first().body.constData());
        QCOMPARE(sent.first().json().value("qr_payload").toString(), personalQr);
        QVERIFY(!sent.first().json().contains("reference"));
        // One reload of the movements after the payment, so that the new one shows without leaving
        // the page.
        QCOMPARE(w.f.service().countOf("GET", "/v1/organizations/o1/transactions"), loads + 1);
        QVERIFY(button->isEnabled());
        QML_VERIFY_NO_WARNINGS(w.harness);
    }

    // The receive dialog leads to the two routes, the id one segment.
    void receive()
    {
        Workspace w;
        QVERIFY(w.f.started);
        QVERIFY(w.open(false));
        // The state only asks for a route by signal, so both requests can be made in a row here
        // while the page stays where it is.
        QSignalSpy routes(w.state, &OrganizationDetailScreenState::navigate);
        w.state->receiveBy(QStringLiteral("pay"));
        w.state->receiveBy(QStringLiteral("qr"));
        QCOMPARE(routes.at(0).at(0).toString(), QStringLiteral("/public-institutions/o1"));
        QCOMPARE(routes.at(1).at(0).toString(), QStringLiteral("/organizations/o1/collection-space"));
        QObject *dialog = w.dialog("organization-receive-dialog");
        QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(w.shot(QStringLiteral("organization-receive"), false, 700));
        QML_VERIFY_NO_WARNINGS(w.harness);
    }

    // The addresses a document opens at.
    void documentAddress_data()
    {
        QTest::addColumn<QString>("address");
        // An empty result stands for an address that is not opened.
        QTest::addColumn<QString>("opened");
        QTest::newRow("relative") << "files/a.pdf" << "http://svc.test/api/files/a.pdf";
        QTest::newRow("rooted") << "/files/a.pdf" << "http://svc.test/api/files/a.pdf";
        QTest::newRow("https") << "https://docs.cd/x.pdf" << "https://docs.cd/x.pdf";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("script") << "javascript:alert(1)" << "";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        // It begins with "http" but has another scheme, so testing the first letters is not
        // enough: the scheme has to match as a whole.
        QTest::newRow("http lookalike") << "httpx://evil/x" << "";
    }
    void documentAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        // A static function with the base address passed in, so the rule can be tested without a
        // page or a service.
        QCOMPARE(OrganizationDetailScreenState::documentUrl(address, QStringLiteral("http://svc.test/api")).toString(),
                 opened);
    }

    // Documents: the checklist and its pill, the history capped at 12, a
    // file over 10 Mo refused before reading, a picked PDF uploaded
    // without the link, a rejection needing its reason.
    void documents_data() { themes_data(); }
    void documents()
    {
        QFETCH(bool, dark);
        Workspace w;
        QVERIFY(w.f.started);
        QJsonArray events;
        // Fifteen events against a cap of twelve. The first two have types and dates of their own,
        // since their rows are read one by one below.
        for (int i = 0; i < 15; ++i)
            events.append(QJsonObject{{"event_type", i == 0 ? "document_rejected" : i == 1 ? "approved" : "note"},
                                      {"created_at", i == 1 ? "2026-11-17T17:12:59.515Z" : "2026-12-01"}});
        w.f.service().on("GET", "/v1/organizations/o1/validation-events", FakeResponse::json({{"events", events}}));
        // The values come in the loose forms the page must cope with: a flag written "YES ", a
        // flag of 0, a total given as text and a count of 2.7.
        w.f.service().on("GET", "/v1/organizations/o1/documents", FakeResponse::json({
            {"documents", QJsonArray{QJsonObject{{"document_id", "doc1"}, {"document_type", "tax"}, {"status", "expired"},
                                                 {"file_url", "files/a.pdf"}, {"rejection_reason", "Illisible"}},
                                     QJsonObject{{"title", "Sans id"}}}},
            {"required_documents", QJsonArray{QJsonObject{{"label", "RCCM"}, {"status", "verified"}},
                                              QJsonObject{{"label", "Licence"}, {"required", "YES "}},
                                              QJsonObject{{"label", "Logo"}, {"required", 0}, {"status", "pending"}}}},
            {"document_summary", QJsonObject{{"required_total", "3"}, {"required_verified", 2.7}}}}));
        QVERIFY(w.open(dark));
        QTRY_COMPARE(w.state->documentRows().size(), 2);
        QTRY_COMPARE(w.state->eventRows().size(), 12);
        QVariantList docs = w.state->documentRows();
        QCOMPARE(rowAt(docs, 0).value("title").toString(), QStringLiteral("Document"));
        // The type is put into words, and a missing reference is said instead of leaving the line
        // cut short. The missing title became the plain word Document in the same way.
        QCOMPARE(rowAt(docs, 0).value("subtitle").toString(), QStringLiteral("Fiscal - sans reference"));
        QCOMPARE(rowAt(docs, 0).value("statusRole").toString(), QStringLiteral("secondary"));
        // A document without any status reads as one that still needs attention, whereas an
        // expired one gets the quieter colour.
        QCOMPARE(rowAt(docs, 1).value("statusRole").toString(), QStringLiteral("warning"));
        const QVariantList checklist = w.state->checklistRows();
        QCOMPARE(rowAt(checklist, 1).value("statusText").toString(), QStringLiteral("Manquant"));
        // The flag "YES " counts as true: neither the capitals nor the trailing space matter.
        QVERIFY(rowAt(checklist, 1).value("required").toBool());
        QVERIFY(!rowAt(checklist, 2).value("required").toBool());
        // The count 2.7 is cut to 2 and not rounded to 3. Rounding up would show 3/3 and call an
        // incomplete file complete.
        QCOMPARE(w.state->checklistPill().value("text").toString(), QStringLiteral("2/3 requis"));
        QCOMPARE(w.state->checklistPill().value("role").toString(), QStringLiteral("warning"));
        QCOMPARE(w.state->eventRows().size(), 12);
        // A date without a time is shown without one, and an event that names nobody is put down
        // to the system.
        QCOMPARE(rowAt(w.state->eventRows(), 0).value("footer").toString(), QStringLiteral("Systeme - 01/12/2026"));
        // A word outside the table and a service timestamp, as a person reads them.
        QCOMPARE(rowAt(w.state->eventRows(), 1).value("title").toString(), QStringLiteral("Approuvé"));
        // 17:12 in UTC is 18:12 in Kinshasa, one hour ahead; the seconds are dropped.
        QCOMPARE(rowAt(w.state->eventRows(), 1).value("footer").toString(), QStringLiteral("Systeme - 17/11/2026 18:12"));
        w.page->setProperty("tab", 5);
        QVERIFY(w.shot(QStringLiteral("organization-documents"), dark, 1400));

        // The state asks for the opening by signal instead of calling the browser, so a refused
        // address shows as a signal that never came.
        QSignalSpy opened(w.state, &OrganizationDetailScreenState::openExternally);
        w.state->openDocument(QStringLiteral("javascript:alert(1)"));
        QVERIFY(opened.isEmpty());
        w.state->openDocument(QStringLiteral("https://docs.cd/a.pdf"));
        QCOMPARE(opened.size(), 1);

        QTemporaryDir dir;
        QFile big(dir.filePath(QStringLiteral("gros.pdf")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // The size is set without writing any content, which is enough because the file has to be
        // refused by its size: 11 × 1024 × 1024 bytes.
        QVERIFY(big.resize(11 * 1024 * 1024));
        big.close();
        QFile small(dir.filePath(QStringLiteral("statuts.pdf")));
        QVERIFY(small.open(QIODevice::WriteOnly));
        // A text the test can find again in the body of the upload, to show that the content of
        // the file went and not just its name.
        small.write("%PDF-1.4 statuts");
        small.close();

        QObject *dialog = w.dialog("organization-document-dialog");
        QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(QMetaObject::invokeMethod(dialog, "choose", Q_ARG(QVariant, QUrl::fromLocalFile(big.fileName()))));
        QCOMPARE(dialog->property("fileError").toString(),
                 QStringLiteral("Le fichier dépasse 10 Mo. Choisissez un fichier plus léger."));
        // No name is kept for the refused file, so saving now could not send it. The error does
        // not block the dialog either: the smaller file is taken next.
        QVERIFY(dialog->property("fileName").toString().isEmpty());
        QVERIFY(w.shot(QStringLiteral("organization-document-too-large"), dark, 900));
        QVERIFY(QMetaObject::invokeMethod(dialog, "choose", Q_ARG(QVariant, QUrl::fromLocalFile(small.fileName()))));
        // The title takes the name of the chosen file when nothing was typed.
        QCOMPARE(w.inDialog(dialog, "organization-document-title")->property("text").toString(),
                 QStringLiteral("statuts.pdf"));
        QSignalSpy notices(w.state, &OrganizationDetailScreenState::notice);
        QVERIFY(QMetaObject::invokeMethod(w.inDialog(dialog, "organization-document-save"), "clicked"));
        QTRY_VERIFY_WITH_TIMEOUT(notices.size() == 1, 15000);
        QCOMPARE(notices.takeFirst().at(0).toString(), QStringLiteral("Document uploade"));
        const RecordedRequest upload = w.f.service().requestsTo("POST", "/v1/organizations/o1/documents").first();
        QVERIFY(upload.body.contains("%PDF-1.4 statuts"));
        // The file goes as a part of a form with its name, so the raw body is searched here
        // instead of being parsed as JSON.
        QVERIFY(upload.body.contains("filename=\"statuts.pdf\""));
        QVERIFY(!upload.body.contains("file_url"));
        // An 11 Mo file given straight to the state is refused too.
        w.state->addDocumentEntry(QStringLiteral("tax"), QString(), QString(), QString(), QString(),
                                  QUrl::fromLocalFile(big.fileName()));
        // Read without waiting, so the refusal has to come within the call. This check stands
        // apart from the one in the dialog and holds for callers that do not go through it.
        QCOMPARE(notices.takeFirst().at(0).toString(),
                 QStringLiteral("Le fichier dépasse 10 Mo. Choisissez un fichier plus léger."));
        QCOMPARE(w.f.service().countOf("POST", "/v1/organizations/o1/documents"), 1);

        // A rejection waits for its reason.
        QObject *reason = w.dialog("organization-reason-dialog");
        QVERIFY(QMetaObject::invokeMethod(reason, "openFor", Q_ARG(QVariant, "doc1")));
        QTRY_VERIFY(reason->property("opened").toBool());
        // Spaces only must count as no reason: the dialog tells it at the field and does not send
        // the rejection.
        w.inDialog(reason, "organization-reason-text")->setProperty("text", "   ");
        QVERIFY(QMetaObject::invokeMethod(w.inDialog(reason, "organization-reason-save"), "clicked"));
        QCOMPARE(w.inDialog(reason, "organization-reason-text")->property("errorText").toString(),
                 QStringLiteral("Motif obligatoire"));
        w.inDialog(reason, "organization-reason-text")->setProperty("text", " Copie floue ");
        QVERIFY(QMetaObject::invokeMethod(w.inDialog(reason, "organization-reason-save"), "clicked"));
        QTRY_VERIFY_WITH_TIMEOUT(notices.size() == 1, 15000);
        // The reason is sent without its outer spaces, together with the status, so a document is
        // never marked rejected without saying why.
        QCOMPARE(w.f.service().requestsTo("PUT", "/v1/organizations/o1/documents/doc1").first().json(),
                 (QJsonObject{{"status", "rejected"}, {"rejection_reason", "Copie floue"}}));
        QML_VERIFY_NO_WARNINGS(w.harness);
    }

    // The publication dialog starts from the record and sends its six keys.
    void publication_data() { themes_data(); }
    void publication()
    {
        QFETCH(bool, dark);
        Workspace w;
        QVERIFY(w.f.started);
        QVERIFY(w.open(dark));
        QSignalSpy notices(w.state, &OrganizationDetailScreenState::notice);
        w.state->act(QStringLiteral("publication"));
        QObject *dialog = w.dialog("organization-publication-dialog");
        QTRY_VERIFY(dialog->property("opened").toBool());
        // The record holds the text "yes" and the box is ticked; the public flag is missing from
        // the record and reads as off.
        QVERIFY(w.inDialog(dialog, "organization-publication-payments")->property("checked").toBool());
        QVERIFY(!w.inDialog(dialog, "organization-publication-public")->property("checked").toBool());
        QVERIFY(w.shot(QStringLiteral("organization-publication"), dark, 900));
        QVERIFY(QMetaObject::invokeMethod(w.inDialog(dialog, "organization-publication-save"), "clicked"));
        QTRY_VERIFY_WITH_TIMEOUT(notices.size() == 1, 15000);
        QCOMPARE(notices.first().at(0).toString(), QStringLiteral("Parametres mis a jour"));
        const RecordedRequest sent = w.f.service().requestsTo("PUT", "/v1/organizations/o1").first();
        // The whole body is compared, so the order of the keys counts. Empty texts are sent here,
        // unlike in the withdrawal: that way a phone number or an address can also be cleared.
        QCOMPARE(sent.body, QByteArray("{\"can_receive_payments\":true,\"is_public_institution\":false,"
                                       "\"contact_email\":\"ecole@amani.cd\",\"contact_phone\":\"\",\"website_url\":\"\","
                                       "\"logo_url\":\"\"}"));
        QML_VERIFY_NO_WARNINGS(w.harness);
    }
};

// The page needs a GUI application to be drawn, even offscreen, unlike the holder's own tests. The
// moc file is included because the test class is declared in this source file.
QTEST_MAIN(TestOrganizationWorkspaceQml)
#include "tst_organization_workspace_qml.moc"
