// The agency desk's ways as agence@ finds them, against the real sandbox
// program: its counters and routes named whole; the dashboard leads to the
// national transfer; an international
// transfer sent for a customer is paid out at the counter through "Retrait
// intl": a wrong pick-up code shows its refusal and nothing of the
// transfer, the code its sender was notified of shows the amount to hand
// over and the beneficiary, then the review, then the PIN; the agency is
// credited its amount once and the Transferts tab names it by its
// reference with its fee; a second payout of it is refused with its reason
// shown once, in the dialog; the dashboard reads its figures again when
// shown again.

#include "support/http_client_test_access.h"
#include "sandbox/sandbox_screens.h"

#include "professional/agencydesk/agency_dashboard_screen_state.h"
#include "professional/structures/agency_admin_screen_state.h"
#include "foundation/shell/app_router.h"
#include "personal/transfers/transfer_screen_state.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QQuickWindow>
#include <QTest>

#include <functional>

namespace {

using namespace sandbox_demo;

const QString payingAgency = QStringLiteral("a9e10000-0001-4a00-8000-000000000001");

QQuickItem *shownItemIn(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible())
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = shownItemIn(child, name))
            return found;
    }
    return nullptr;
}

// The quick action card of the dashboard that shows `label`.
QQuickItem *quickAction(QQuickItem *root, const QString &label)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->property("label").toString() == label && root->metaObject()->indexOfSignal("tapped()") >= 0)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = quickAction(child, label))
            return found;
    }
    return nullptr;
}

// The visible text item that shows `text`.
QQuickItem *labelShowing(QQuickItem *root, const QString &text)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->property("truncated").isValid() && root->property("text").toString() == text)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = labelShowing(child, text))
            return found;
    }
    return nullptr;
}

// The texts a dialog shows (its visible items under its content).
QStringList dialogTexts(QObject *dialog)
{
    QStringList texts;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *at) {
        if (!at || !at->isVisible())
            return;
        const QVariant text = at->property("text");
        if (text.typeId() == QMetaType::QString && !text.toString().isEmpty())
            texts.append(text.toString());
        for (QQuickItem *child : at->childItems())
            collect(child);
    };
    collect(dialog ? dialog->property("contentItem").value<QQuickItem *>() : nullptr);
    return texts;
}

} // namespace

class TestSandboxAgencyDeskWaysScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("agency-desk-ways")};

    QQuickItem *item(const QString &name) const { return shownItemIn(screens_.window()->contentItem(), name); }

    // "Retrait intl", then the transfer's reference and a code, then
    // "Vérifier le transfert".
    QObject *lookUp(AgencyDashboardScreenState *page, const QString &reference, const QString &code)
    {
        QObject *dialog = page->parent() ? page->parent()->findChild<QObject *>(QStringLiteral("agency-payout-dialog")) : nullptr;
        if (!dialog)
            return nullptr;
        if (!dialog->property("opened").toBool()) {
            QQuickItem *payout = quickAction(screens_.window()->contentItem(), QStringLiteral("Retrait intl"));
            if (!payout || !QMetaObject::invokeMethod(payout, "tapped")
                || !QTest::qWaitFor([&] { return dialog->property("opened").toBool() && item(QStringLiteral("payout-code")); },
                                    zorvane::testing::waitBudget(5000))) {
                qWarning("[walk] no payout dialog: %s", qPrintable(screens_.screenText()));
                return nullptr;
            }
        }
        QObject *fields = dialog->property("dialogState").value<QObject *>();
        if (!fields)
            return nullptr;
        fields->setProperty("transferId", reference);
        fields->setProperty("pickupCode", code);
        if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Vérifier le transfert")); }, zorvane::testing::waitBudget(5000))) {
            qWarning("[walk] no Vérifier le transfert: %s", qPrintable(screens_.screenText()));
            return nullptr;
        }
        return fields;
    }

    // The transfer found: "Confirmer le retrait", the review (before any
    // PIN, with what is handed over and to whom), then the PIN.
    bool confirmPayout(const QString &reference)
    {
        if (!screens_.click(QStringLiteral("Confirmer le retrait"))) {
            qWarning("[walk] no Confirmer le retrait: %s", qPrintable(screens_.screenText()));
            return false;
        }
        const QString reviewed = screens_.continueReview({QStringLiteral("Montant à remettre : 30,00 USD"),
                                                          QStringLiteral("Bénéficiaire : Marie Kabila"),
                                                          QStringLiteral("Référence : ") + reference});
        if (!reviewed.isEmpty()) {
            qWarning("[walk] %s", qPrintable(reviewed));
            return false;
        }
        if (!screens_.waitForText(QStringLiteral("PIN Retrait International")) || !screens_.typePin(pin)) {
            qWarning("[walk] no PIN: %s", qPrintable(screens_.screenText()));
            return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(agence, QStringLiteral("/agency")), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void dashboardLeadsToTheNationalTransfer()
    {
        auto *page = screens_.open<AgencyDashboardScreenState>(QStringLiteral("/agency"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return page->content() == AgencyDashboardScreenState::Tabs && !page->loading(); },
                                zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Actions rapides")));
        page->setProperty("tab", QStringLiteral("locations"));
        QVERIFY(screens_.waitForText(QStringLiteral("Guichet Bruxelles")));
        // Names with room to spare are shown whole.
        for (const QString &name : {QStringLiteral("Guichet Bruxelles"), QStringLiteral("Kinshasa • Goma")}) {
            QQuickItem *label = labelShowing(screens_.window()->contentItem(), name);
            QVERIFY2(label, qPrintable(name));
            QVERIFY2(QTest::qWaitFor([&] { return label->width() > 0 && !label->property("truncated").toBool(); }, zorvane::testing::waitBudget(5000)),
                     qPrintable(name));
        }
        screens_.screenshot(QStringLiteral("locations"));
        page->setProperty("tab", QStringLiteral("overview"));
        QVERIFY(screens_.waitForText(QStringLiteral("Actions rapides")));
        QQuickItem *national = quickAction(screens_.window()->contentItem(), QStringLiteral("Transfert national"));
        QVERIFY2(national, qPrintable(screens_.screenText()));
        QVERIFY(QMetaObject::invokeMethod(national, "tapped"));
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() == u"/agency/transfer"; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.location()));
        QVERIFY(screens_.waitForShown<TransferScreenState>());
        screens_.screenshot(QStringLiteral("national"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void internationalTransferPaidOutAtTheCounter()
    {
        // Bintou sends 30 USD to Marie Kabila in Brussels at the agency's counter.
        SandboxClient desk(screens_.sandbox().baseUrl());
        qDebug("[walk] signing in");
        desk.signIn(agence);
        qDebug("[walk] signed in");
        OrderedJson body = OrderedJson::object({
            {QStringLiteral("agency_id"), OrderedJson(payingAgency)},
            {QStringLiteral("source_identifier"), OrderedJson(bintou.accountNumber)},
            {QStringLiteral("sender_pin"), OrderedJson(pin)},
            {QStringLiteral("recipient_name"), OrderedJson(QStringLiteral("Marie Kabila"))},
            {QStringLiteral("origin_city"), OrderedJson(QStringLiteral("Kinshasa"))},
            {QStringLiteral("destination_city"), OrderedJson(QStringLiteral("Bruxelles"))},
            {QStringLiteral("destination_country"), OrderedJson(QStringLiteral("BE"))},
            {QStringLiteral("amount"), OrderedJson::integer(30)},
            {QStringLiteral("currency"), OrderedJson(QStringLiteral("USD"))},
            {QStringLiteral("pin"), OrderedJson(pin)},
            {QStringLiteral("idempotency_key"), OrderedJson(QStringLiteral("desk-ways-intl-1"))},
        });
        HttpResponse sent;
        try {
            sent = runTask(HttpClientTestAccess::post(desk.http, QStringLiteral("/v1/agency/international-transfer"), body));
        } catch (const WalletException &e) {
            QFAIL(qPrintable(e.message()));
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        const QString id = sent.data.value(u"transfer_id").toString();
        const QString code = sent.data.value(u"pickup_code").toString();
        QVERIFY2(!id.isEmpty() && !code.isEmpty(), sent.rawBody.constData());
        // The reference Bintou was notified of, with the code.
        const QString reference = id.left(8).toUpper();
        SandboxClient sender(screens_.sandbox().baseUrl());
        sender.signIn(bintou);
        const HttpResponse inbox = runTask(sender.http.get(QStringLiteral("/v1/notifications")));
        QVERIFY2(QString::fromUtf8(inbox.rawBody).contains(QStringLiteral("Référence %1, code de retrait %2").arg(reference, code)),
                 inbox.rawBody.constData());

        auto *page = screens_.open<AgencyDashboardScreenState>(QStringLiteral("/agency"));
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([&] { return page->content() == AgencyDashboardScreenState::Tabs && !page->loading(); },
                                zorvane::testing::waitBudget(15000)));
        const QString before = page->balanceText();

        // A wrong code: its refusal, once, and nothing of the transfer.
        const QString wrong = code == u"11111111" ? QStringLiteral("22222222") : QStringLiteral("11111111");
        QObject *fields = lookUp(page, reference, wrong);
        QVERIFY(fields);
        QVERIFY2(screens_.waitForText(QStringLiteral("Code de retrait incorrect."), 20000), qPrintable(screens_.screenText()));
        QTest::qWait(500);
        QCOMPARE(screens_.timesShown(QStringLiteral("Code de retrait incorrect.")), 1);
        QVERIFY(!fields->property("found").toBool());
        QVERIFY(!item(QStringLiteral("payout-found")));
        QObject *dialog = fields->parent();
        const QStringList refusedShows = dialogTexts(dialog);
        for (const QString &hidden : {QStringLiteral("Marie Kabila"), QStringLiteral("30,00 USD"),
                                      QStringLiteral("Montant à remettre"), QStringLiteral("Confirmer le retrait")})
            QVERIFY2(!refusedShows.contains(hidden), qPrintable(refusedShows.join(u'|')));
        QVERIFY2(refusedShows.contains(QStringLiteral("Code de retrait incorrect.")), qPrintable(refusedShows.join(u'|')));
        screens_.screenshot(QStringLiteral("payout-wrong-code"));

        // The code the sender was notified of: the amount to hand over and
        // the beneficiary, before anything is confirmed.
        QVERIFY(lookUp(page, reference, code) == fields);
        QVERIFY2(QTest::qWaitFor([&] { return fields->property("found").toBool(); }, zorvane::testing::waitBudget(20000)), qPrintable(screens_.screenText()));
        const QStringList foundShows = dialogTexts(dialog);
        for (const QString &shown : {QStringLiteral("Montant à remettre"), QStringLiteral("30,00 USD"),
                                     QStringLiteral("Bénéficiaire"), QStringLiteral("Marie Kabila")})
            QVERIFY2(foundShows.contains(shown), qPrintable(foundShows.join(u'|')));
        QQuickItem *amount = item(QStringLiteral("payout-amount"));
        QVERIFY(amount);
        QCOMPARE(amount->property("value").toString(), QStringLiteral("30,00 USD"));
        QCOMPARE(item(QStringLiteral("payout-beneficiary"))->property("value").toString(), QStringLiteral("Marie Kabila"));
        QVERIFY(!screens_.showsText(QStringLiteral("Code de retrait incorrect.")));
        QCOMPARE(page->balanceText(), before);
        screens_.screenshot(QStringLiteral("payout-found"));

        QVERIFY(confirmPayout(reference));
        QVERIFY2(QTest::qWaitFor([&] { return item(QStringLiteral("payout-transfer")) == nullptr; }, zorvane::testing::waitBudget(20000)),
                 qPrintable(screens_.screenText()));
        // Told once by the page under the dialog, with what to hand over
        // and the receipt.
        QVERIFY2(screens_.waitForText(QStringLiteral("Retrait international confirmé. Remettez 30,00 USD à Marie Kabila (BE).")),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Reçu")));
        // One message, the payout's own: let any notice arrive, then read.
        QTest::qWait(500);
        QVERIFY2(!screens_.showsText(QStringLiteral("Opération confirmée.")), qPrintable(screens_.screenText()));
        QCOMPARE(screens_.timesShown(QStringLiteral("Remettez 30,00 USD à Marie Kabila (BE).")), 1);
        screens_.screenshot(QStringLiteral("paid-out"));
        page->closeMessage();
        // The agency holds the 30 USD it handed out in cash.
        QVERIFY2(QTest::qWaitFor([&] { return page->balanceText() != before && !page->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->balanceText()));

        // The Transferts tab names it by its reference, with its fee and
        // where it went.
        page->setProperty("tab", QStringLiteral("transfers"));
        QVERIFY(screens_.waitForText(QStringLiteral("Marie Kabila")));
        const QVariantList rows = page->transfers();
        QVariantList detail;
        QVariantMap tile;
        for (const QVariant &row : rows) {
            for (const QVariant &line : row.toMap().value("detailRows").toList()) {
                if (line.toMap().value("value").toString() == reference) {
                    detail = row.toMap().value("detailRows").toList();
                    tile = row.toMap();
                }
            }
        }
        // Bintou's money passed through the agency (whose balance kept only
        // its share of the fee): neither "-" nor red, in the list and its
        // detail.
        QCOMPARE(tile.value("amount").toString(), QStringLiteral("30,00"));
        QVERIFY(tile.value("through").toBool());
        screens_.screenshot(QStringLiteral("transfers-tab"));
        QMap<QString, QString> lines;
        for (const QVariant &line : detail)
            lines.insert(line.toMap().value("label").toString(), line.toMap().value("value").toString());
        QCOMPARE(lines.value("Frais"), QStringLiteral("0,75 USD"));
        QCOMPARE(lines.value("Montant"), QStringLiteral("30,00 USD"));
        QCOMPARE(lines.value("Destination"), QStringLiteral("BE"));
        QCOMPARE(lines.value("Bénéficiaire"), QStringLiteral("Marie Kabila"));
        QCOMPARE(lines.value("Statut"), QStringLiteral("Payé"));
        page->setProperty("tab", QStringLiteral("overview"));
        QVERIFY(screens_.waitForText(QStringLiteral("Actions rapides")));

        // Paid once: its look-up is refused, its reason shown once.
        QVERIFY(lookUp(page, reference, code));
        QVERIFY2(screens_.waitForText(QStringLiteral("Ce transfert a déjà été payé."), 20000),
                 qPrintable(screens_.screenText()));
        QVERIFY(item(QStringLiteral("payout-transfer")));
        // Let any notice arrive, then count what the agent reads.
        QTest::qWait(500);
        QCOMPARE(screens_.timesShown(QStringLiteral("Ce transfert a déjà été payé.")), 1);
        QVERIFY2(!screens_.showsText(QStringLiteral("Opération refusée")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("paid-twice"));
        QVERIFY(screens_.click(QStringLiteral("Annuler")));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // The fee grid says what the service takes of every route's fee
    // ("Zorvane 10%"): the agency's balance receives the rest of an
    // international transfer's fee, as the ledger moves it.
    void theFeeIsSharedAsTheGridSays()
    {
        auto *admin = screens_.open<AgencyAdminScreenState>(QStringLiteral("/agency/admin"));
        QVERIFY(admin);
        QVERIFY(QTest::qWaitFor([&] { return !admin->syncing() && screens_.showsText(QStringLiteral("Frais par pays")); },
                                zorvane::testing::waitBudget(15000)));
        const QRegularExpression share(QStringLiteral("Zorvane (\\d+)%"));
        QRegularExpressionMatch said;
        QVERIFY2(QTest::qWaitFor([&] { return (said = share.match(screens_.screenText())).hasMatch(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("fee-grid"));
        const qint64 servicePercent = said.captured(1).toLongLong();
        QVERIFY(servicePercent > 0 && servicePercent < 100);

        SandboxClient desk(screens_.sandbox().baseUrl());
        desk.signIn(agence);
        const auto agencyBalance = [&desk] {
            const HttpResponse board = runTask(desk.http.get(QStringLiteral("/v1/agency/dashboard")));
            return balanceUnits(board.data.value(u"agency").value(u"current_balance").toString());
        };
        const qint64 before = agencyBalance();
        // 40 USD to Brussels at the route's 2.5 %: a fee of 1,00 USD.
        OrderedJson body = OrderedJson::object({
            {QStringLiteral("agency_id"), OrderedJson(payingAgency)},
            {QStringLiteral("source_identifier"), OrderedJson(agence.accountNumber)},
            {QStringLiteral("recipient_name"), OrderedJson(QStringLiteral("Marie Kabila"))},
            {QStringLiteral("origin_city"), OrderedJson(QStringLiteral("Kinshasa"))},
            {QStringLiteral("destination_city"), OrderedJson(QStringLiteral("Bruxelles"))},
            {QStringLiteral("destination_country"), OrderedJson(QStringLiteral("BE"))},
            {QStringLiteral("amount"), OrderedJson::integer(40)},
            {QStringLiteral("currency"), OrderedJson(QStringLiteral("USD"))},
            {QStringLiteral("pin"), OrderedJson(pin)},
            {QStringLiteral("idempotency_key"), OrderedJson(QStringLiteral("desk-ways-grid-1"))},
        });
        HttpResponse sent;
        try {
            sent = runTask(HttpClientTestAccess::post(desk.http, QStringLiteral("/v1/agency/international-transfer"), body));
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        const qint64 fee = balanceUnits(sent.data.value(u"fee_amount").toString());
        QCOMPARE(fee, qint64(10000));
        const qint64 cent = 100;
        QCOMPARE(agencyBalance() - before, fee * (100 - servicePercent) / 100 / cent * cent);
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void shortBalanceRefusedOnceInTheFundingDialog()
    {
        auto *page = screens_.open<AgencyDashboardScreenState>(QStringLiteral("/agency"));
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([&] { return page->content() == AgencyDashboardScreenState::Tabs && !page->loading(); },
                                zorvane::testing::waitBudget(15000)));
        page->openFunding();
        page->setFundingAmount(QStringLiteral("900000"));
        QVERIFY(screens_.waitForText(QStringLiteral("Alimenter agence")));
        // Said at the field as typed; pressed, the step refuses it there,
        // in the same words, before any review or PIN.
        QVERIFY2(QTest::qWaitFor([&] { return !page->fundingAmountError().isEmpty(); }, zorvane::testing::waitBudget(20000)), qPrintable(screens_.screenText()));
        QVERIFY2(page->fundingAmountError().startsWith(QStringLiteral("Solde insuffisant : disponible ")),
                 qPrintable(page->fundingAmountError()));
        QVERIFY(screens_.click(QStringLiteral("Debiter mon compte")));
        QVERIFY(QTest::qWaitFor([&] { return page->fundingOutcome()->refused(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY2(page->fundingOutcome()->amountText().startsWith(QStringLiteral("Solde insuffisant : disponible ")),
                 qPrintable(page->fundingOutcome()->amountText()));
        QVERIFY(!screens_.showsText(QStringLiteral("Vérifier l’alimentation")));
        // Let any notice arrive, then count what the owner reads.
        QTest::qWait(500);
        screens_.screenshot(QStringLiteral("funding-refused"));
        QCOMPARE(screens_.timesShown(page->fundingAmountError()), 1);
        QVERIFY2(!screens_.showsText(QStringLiteral("Opération refusée")), qPrintable(screens_.screenText()));
        page->closeFunding();
    }

    void dashboardReadsItsFiguresAgainWhenShownAgain()
    {
        auto *page = screens_.open<AgencyDashboardScreenState>(QStringLiteral("/agency"));
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([&] { return page->content() == AgencyDashboardScreenState::Tabs && !page->loading(); },
                                zorvane::testing::waitBudget(15000)));
        const QString before = page->balanceText();
        // Money moved while another page is open: the owner funds the
        // agency with 5 USD from his wallet.
        screens_.router()->push(QStringLiteral("/agency/revenue"));
        QVERIFY(QTest::qWaitFor([&] { return screens_.location() == u"/agency/revenue"; }, zorvane::testing::waitBudget(15000)));
        SandboxClient owner(screens_.sandbox().baseUrl());
        owner.signIn(agence);
        const OrderedJson funding = OrderedJson::object({
            {QStringLiteral("agency_id"), OrderedJson(payingAgency)},
            {QStringLiteral("amount"), OrderedJson::integer(5)},
            {QStringLiteral("currency"), OrderedJson(QStringLiteral("USD"))},
            {QStringLiteral("pin"), OrderedJson(pin)},
            // A money write carries its key, as the client's own sends do.
            {QStringLiteral("idempotency_key"), OrderedJson(QStringLiteral("desk-ways-funding-1"))},
        });
        try {
            runTask(HttpClientTestAccess::post(owner.http, QStringLiteral("/v1/agency/fund-from-wallet"), funding));
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        // Back on the dashboard, without its refresh button.
        screens_.router()->pop();
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() == u"/agency"; }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->balanceText() != before && !page->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->balanceText()));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxAgencyDeskWaysScreens)
#include "tst_sandbox_agency_desk_ways_screens.moc"
