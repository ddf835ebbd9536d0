// The tontine pages against the real sandbox program, on the shared screens
// fixture: Amani signs in, finds her running group with Bintou from the home
// tile's route, opens it and its report, creates a new group through the creation
// form's rules (a refused form sends nothing), then joins Bintou's public
// group by pasting its invitation text; a payment QR is refused before
// anything is sent. Bintou then sees Amani's request as its manager.
// Back in her running group, Amani pays her contribution through the
// sheet and the PIN, which makes the cycle ready, borrows from the group's
// cash (the payout it can no longer cover is refused before any PIN),
// repays it, pays the cycle out to herself, and moves Bintou up the payout
// order; every movement of the cash is listed with what it left.

#include "sandbox/sandbox_screens.h"
#include "sandbox/place_watch.h"

#include "personal/tontines/tontine_detail_screen_state.h"
#include "personal/tontines/tontine_provider.h"
#include "personal/tontines/tontines_screen_state.h"

#include "foundation/shell/wallet_app.h"
#include "platform/file_selector.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <QQuickItem>
#include <QTest>

#include <functional>

namespace {

using namespace sandbox_demo;

const QString matongeId = QStringLiteral("7d1e0000-0019-4a00-8000-000000000001");
const QString kalalaInvitation = QStringLiteral("zorvane:tontine:7d1e0000-0019-4a00-8000-000000000002");

} // namespace

// The file picker as the walk answers it: the next path it was given.
class WalkFileSelector : public FileSelector
{
    Q_OBJECT
public:
    using FileSelector::FileSelector;
    QString next;
    QCoro::Task<QString> openFile(FileSelectorRequest) override
    {
        const QString chosen = std::exchange(next, QString());
        co_return chosen;
    }
    QCoro::Task<QString> saveFile(FileSelectorRequest) override
    {
        const QString chosen = std::exchange(next, QString());
        co_return chosen;
    }
};

class TestSandboxTontinesScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("tontines")};

    TontineProvider *holder() const { return screens_.app()->holderAs<TontineProvider>(HolderSlot::tontines); }

    QQuickItem *named(const char *objectName) const
    {
        QQuickItem *found = nullptr;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (found || !item)
                return;
            if (item->objectName() == QLatin1String(objectName) && item->isVisible()) {
                found = item;
                return;
            }
            const QList<QQuickItem *> children = item->childItems();
            for (QQuickItem *child : children)
                walk(child);
        };
        walk(screens_.window()->contentItem());
        return found;
    }

    static bool enabled(const TontineDetailScreenState *detail, const QString &key)
    {
        const QVariantList buttons = detail->panelButtons();
        for (const QVariant &b : buttons)
            if (b.toMap().value(QStringLiteral("key")).toString() == key)
                return b.toMap().value(QStringLiteral("enabled")).toBool();
        return false;
    }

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

    void openingHerGroupFromHome()
    {
        // Home's service grid offers the tile; its route is the list.
        QVERIFY2(screens_.waitForText(QStringLiteral("Tontines")), qPrintable(screens_.screenText()));
        TontinesScreenState *list = screens_.open<TontinesScreenState>(QStringLiteral("/tontines"));
        QVERIFY2(list, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Likilimba Matonge")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("25,00 USD par membre - 2 membres")));
        QVERIFY(screens_.showsText(QStringLiteral("A payer: 25,00")));
        // Her neighbours' group and her credit group.
        QCOMPARE(list->activeCount(), 2);
        screens_.screenshot(QStringLiteral("list"));

        TontineDetailScreenState *detail =
            screens_.open<TontineDetailScreenState>(QStringLiteral("/tontines/") + matongeId);
        QVERIFY2(detail, qPrintable(screens_.location()));
        QCOMPARE(detail->tontineId(), matongeId);
        QVERIFY(QTest::qWaitFor([&] { return detail->hasRecord(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(detail->detailsVisible());
        QVERIFY(detail->viewerManages());
        const QVariantList members = detail->list(QStringLiteral("members"));
        QCOMPARE(members.size(), 2);
        QCOMPARE(members.at(1).toMap().value(QStringLiteral("display_name")).toString(), QStringLiteral("Bintou Kalala"));
        QVERIFY(screens_.showsText(QStringLiteral("Likilimba Matonge")));
        screens_.screenshot(QStringLiteral("detail"));

        detail->showReport();
        QVERIFY2(QTest::qWaitFor([&] { return detail->reportOpen(); }, zorvane::testing::waitBudget(15000)), qPrintable(holder()->errorText()));
        QCOMPARE(detail->reportFileName(), QStringLiteral("rapport_likilimba_matonge.csv"));
        QVERIFY(detail->reportText().contains(QStringLiteral("Bintou Kalala;member;active")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Rapport genere")), qPrintable(screens_.screenText()));
        QTest::qWait(500); // the sheet slides in
        screens_.screenshot(QStringLiteral("report"));
        detail->closeReport();
        QVERIFY(QTest::qWaitFor([&] { return !detail->flowRunning(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void creatingAGroup()
    {
        TontinesScreenState *list = screens_.open<TontinesScreenState>(QStringLiteral("/tontines"));
        QVERIFY2(list, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return list->groupCount() == 2 && !list->flowRunning(); }, zorvane::testing::waitBudget(15000)));

        list->startCreation();
        QVERIFY(list->flowRunning());
        QVariantMap form = list->creationDefaults();
        // Refused by the form's rules: nothing reaches the service.
        form.insert(QStringLiteral("contribution"), QStringLiteral("12.34567"));
        QVERIFY(!list->submitCreation(form));
        QCOMPARE(list->createErrors().value(QStringLiteral("name")).toString(), QStringLiteral("Champ requis"));
        QCOMPARE(list->createErrors().value(QStringLiteral("contribution")).toString(),
                 QStringLiteral("Montant positif, quatre décimales maximum"));
        screens_.screenshot(QStringLiteral("create-refused"));

        form.insert(QStringLiteral("name"), QStringLiteral("Caisse des commerçants"));
        form.insert(QStringLiteral("contribution"), QStringLiteral("1 500"));
        form.insert(QStringLiteral("currency"), QStringLiteral("CDF"));
        form.insert(QStringLiteral("cycleCount"), QStringLiteral("4"));
        QVERIFY2(list->submitCreation(form), qPrintable(QStringList(list->createErrors().keys()).join(u',')));

        // The new group opens at once, its creator as its owner (the page
        // of the seeded group may still be leaving).
        TontineDetailScreenState *detail = nullptr;
        QVERIFY2(QTest::qWaitFor([&] {
                     detail = screens_.shown<TontineDetailScreenState>();
                     return detail && detail->tontineId() != matongeId && !detail->tontineId().isEmpty();
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return detail->hasRecord(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(holder()->errorText() + u' ' + detail->tontineId() + u' ' + holder()->currentTontineIdText()
                            + u' ' + QString::number(detail->pageCurrent()) + QString::number(detail->flowRunning())));
        QCOMPARE(detail->title(), QStringLiteral("Caisse des commerçants"));
        QCOMPARE(detail->statusLabel(), QStringLiteral("Ouverte"));
        QCOMPARE(detail->record().value(QStringLiteral("contribution_amount")).toString(), QStringLiteral("1500.0000"));
        QCOMPARE(detail->record().value(QStringLiteral("cycle_count")).toInt(), 4);
        QVERIFY(detail->viewerManages());
        screens_.screenshot(QStringLiteral("created"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void joiningByPastedInvitation()
    {
        TontinesScreenState *list = screens_.open<TontinesScreenState>(QStringLiteral("/tontines"));
        QVERIFY2(list, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return list->groupCount() == 3 && !list->flowRunning(); }, zorvane::testing::waitBudget(15000)));

        // Bintou's payment code is no invitation.
        list->joinWith(QStringLiteral("ZORVANE:USER:V3:5a1c0d2e-0002-4a00-8000-000000000002:243000000000025:3"));
        QVERIFY2(screens_.waitForText(QStringLiteral("QR tontine invalide.")), qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return !list->flowRunning(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(list->groupCount(), 3);
        QVERIFY(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("QR tontine invalide.")); }, zorvane::testing::waitBudget(10000)));

        QStringList notices;
        connect(list, &TontinesScreenState::notice, this,
                [&notices](const QString &text, bool failure) { notices.append(text + (failure ? u'!' : u'.')); });
        list->joinWith(kalalaInvitation);
        // The page's notice; the feedback host shows the service's own
        // outcome of the request in its place.
        QTRY_COMPARE(notices, QStringList{QStringLiteral("Demande envoyee au gestionnaire..")});
        QVERIFY2(screens_.waitForText(QStringLiteral("Demande envoyée au gestionnaire.")),
                 qPrintable(screens_.screenText()));
        // The list is reloaded: the group is there, its chip open.
        QVERIFY2(screens_.waitForText(QStringLiteral("Épargne scolaire Kalala")), qPrintable(screens_.screenText()));
        QCOMPARE(list->groupCount(), 4);
        screens_.screenshot(QStringLiteral("joined"));

        // A second request for the same group is the service's refusal.
        QVERIFY(QTest::qWaitFor([&] { return !list->flowRunning(); }, zorvane::testing::waitBudget(5000)));
        list->joinWith(kalalaInvitation);
        QVERIFY2(screens_.waitForText(QStringLiteral("Votre demande d’adhésion attend déjà le gestionnaire.")),
                 qPrintable(screens_.screenText()));

        // Bintou, its manager, sees the request among the members.
        SandboxClient manager(screens_.sandbox().baseUrl());
        manager.signIn(bintou);
        const HttpResponse answer =
            runTask(manager.http.get(QStringLiteral("/v1/tontines/7d1e0000-0019-4a00-8000-000000000002")));
        bool pending = false;
        const OrderedJson members = answer.data.value(u"members");
        for (const OrderedJson &member : members.elements())
            pending = pending || (member.value(u"user_id").toString() == amani.id
                                  && member.value(u"status").toString() == u"pending");
        QVERIFY(pending);
        // Amani's new group is private: it does not exist for Bintou, and
        // the service refuses a group of more than 200 members.
        const QString created = holder()->tontines().first().toMap().value(QStringLiteral("tontine_id")).toString();
        bool refused = false;
        try {
            runTask(manager.wallet.tontineDetail(created));
        } catch (const WalletException &e) {
            refused = e.statusCode() == 404;
        }
        QVERIFY(refused);
        OrderedJson tooBig = OrderedJson::object({
            {QStringLiteral("name"), OrderedJson(QStringLiteral("Trop grande"))},
            {QStringLiteral("tontine_type"), OrderedJson(QStringLiteral("rotating"))},
            {QStringLiteral("contribution_amount"), OrderedJson(QStringLiteral("5.0000"))},
            {QStringLiteral("currency"), OrderedJson(QStringLiteral("USD"))},
            {QStringLiteral("max_members"), OrderedJson::integer(201)},
        });
        refused = false;
        try {
            runTask(manager.wallet.createTontine(std::move(tooBig)));
        } catch (const WalletException &e) {
            refused = e.statusCode() == 400;
        }
        QVERIFY(refused);
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void payingAndPayingOutTheCycle()
    {
        TontineDetailScreenState *detail =
            screens_.open<TontineDetailScreenState>(QStringLiteral("/tontines/") + matongeId);
        QVERIFY2(detail, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return detail->hasRecord() && detail->tontineId() == matongeId; }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(screens_.waitForText(QStringLiteral("Cycle 1 - Amani")), qPrintable(screens_.screenText()));
        QVERIFY(enabled(detail, QStringLiteral("pay")));
        QVERIFY(!enabled(detail, QStringLiteral("payout")));
        QStringList notices;
        connect(detail, &TontineDetailScreenState::notice, this,
                [&notices](const QString &text, bool failure) { notices.append(text + (failure ? u'!' : u'.')); });

        detail->panelAction(QStringLiteral("pay"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Reste a payer: 25,00 USD")), qPrintable(screens_.screenText()));
        QQuickItem *amount = named("tontine-amount-field");
        QVERIFY(amount);
        QCOMPARE(amount->property("text").toString(), QStringLiteral("25"));
        // The sheet opens with the keys in its amount field.
        QVERIFY(QTest::qWaitFor([&] { return amount->hasActiveFocus(); }, zorvane::testing::waitBudget(15000)));
        screens_.screenshot(QStringLiteral("contribution-sheet"));
        QVERIFY(QMetaObject::invokeMethod(named("tontine-amount-submit"), "clicked"));
        // Every money step: its review first, the PIN only after "Continuer".
        const QString contributionReview = screens_.continueReview(
            {QStringLiteral("Montant : 25,00 USD"), QStringLiteral("Total débité : 25,00 USD"),
             QStringLiteral("Bénéficiaire : Caisse de la tontine Likilimba Matonge"), QStringLiteral("Compte débité : ")});
        QVERIFY2(contributionReview.isEmpty(), qPrintable(contributionReview));
        // A wrong PIN: refused by the service, the sheet comes back with the
        // amount typed, the keys in its field; the refusal is told once, in
        // the sheet beside its button, never on the page behind it. The
        // page behind does not move meanwhile (scrolled to its top as the
        // keys fell to its first control between the PIN and the sheet).
        QQuickItem *payButton = named("tontine-panel-pay");
        QVERIFY(payButton);
        PlaceWatch pageStays(payButton);
        // The person works from the keyboard: what takes the keys is
        // brought into view.
        QTest::keyClick(screens_.window(), Qt::Key_Shift);
        QVERIFY(screens_.typePin(QStringLiteral("0000")));
        QVERIFY2(QTest::qWaitFor([&] {
            QQuickItem *field = named("tontine-amount-field");
            QQuickItem *refusal = named("tontine-amount-refusal");
            return field && refusal && detail->outcome()->refused() && field->property("text").toString() == u"25"
                   && field->hasActiveFocus();
        }, zorvane::testing::waitBudget(15000)), qPrintable(detail->outcome()->text() + u' ' + screens_.screenText()));
        zorvane::testing::drainEvents();
        QVERIFY2(pageStays.moved().isEmpty(), qPrintable(pageStays.moved()));
        const QString wrongPin = detail->outcome()->text();
        QVERIFY(!wrongPin.isEmpty());
        QCOMPARE(named("tontine-amount-refusal")->property("message").toString(), wrongPin);
        QCOMPARE(screens_.timesShown(wrongPin), 1);
        QVERIFY(!named("tontine-detail-outcome"));
        QVERIFY(named("tontine-amount-field")->property("errorText").toString().isEmpty());
        QVERIFY(holder()->errorText().isEmpty());
        QVERIFY(notices.isEmpty());
        QTest::qWait(500); // the sheet slides in
        QCOMPARE(screens_.timesShown(wrongPin), 1);
        screens_.screenshot(QStringLiteral("contribution-wrong-pin"));
        // More than is due: refused under the field before any review, the
        // sheet asked again at once stays a modal sheet that the person's
        // clicks in it never close, with the keys in its field.
        named("tontine-amount-field")->setProperty("text", QStringLiteral("30"));
        QVERIFY(screens_.clickNamed(QStringLiteral("tontine-amount-submit")));
        const QString overDue = QStringLiteral("Le montant dépasse le reste à payer de la cotisation (25,00 USD).");
        QVERIFY2(QTest::qWaitFor([&] {
            QQuickItem *field = named("tontine-amount-field");
            return field && field->property("errorText").toString() == overDue && field->hasActiveFocus()
                   && field->property("text").toString() == u"30";
        }, zorvane::testing::waitBudget(15000)), qPrintable(detail->outcome()->text() + u' ' + screens_.screenText()));
        QCOMPARE(screens_.timesShown(overDue), 1);
        QVERIFY(!named("tontine-amount-refusal"));
        QVERIFY(!screens_.showsText(wrongPin));
        QVERIFY(screens_.clickNamed(QStringLiteral("tontine-amount-field")));
        QVERIFY(named("tontine-amount-field"));
        named("tontine-amount-field")->setProperty("text", QStringLiteral("25"));
        QVERIFY(screens_.clickNamed(QStringLiteral("tontine-amount-submit")));
        const QString afterOver = screens_.continueReview({QStringLiteral("Montant : 25,00 USD")});
        QVERIFY2(afterOver.isEmpty(), qPrintable(afterOver));
        // The wrong PIN once more: told once again in the sheet, its field
        // as typed.
        QVERIFY(screens_.typePin(QStringLiteral("0000")));
        QVERIFY2(QTest::qWaitFor([&] {
            QQuickItem *field = named("tontine-amount-field");
            return field && named("tontine-amount-refusal") && field->hasActiveFocus();
        }, zorvane::testing::waitBudget(15000)), qPrintable(detail->outcome()->text() + u' ' + screens_.screenText()));
        QCOMPARE(screens_.timesShown(wrongPin), 1);
        // Return in the amount field pays, as its button does.
        {
            QQuickItem *field = named("tontine-amount-field");
            QVERIFY(field && field->window());
            field->forceActiveFocus(Qt::TabFocusReason);
            QVERIFY(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, zorvane::testing::waitBudget(15000)));
            QTest::keyClick(field->window(), Qt::Key_Return);
        }
        const QString again = screens_.continueReview({QStringLiteral("Montant : 25,00 USD")});
        QVERIFY2(again.isEmpty(), qPrintable(again));
        QVERIFY(screens_.typePin(pin));
        // One text: the money step's outcome as the page tells it, with its
        // receipt; no notice of the shell's and no band beside it.
        QVERIFY2(QTest::qWaitFor([&] { return detail->outcome()->actionText() == u"Cotisation enregistrée."; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(detail->outcome()->text() + u' ' + holder()->errorText() + u' ' + screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return !detail->flowRunning(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(detail->stickyNotice().isEmpty(), qPrintable(detail->stickyNotice()));
        QVERIFY(detail->outcome()->hasReceipt());
        QVERIFY(notices.isEmpty());
        QVERIFY(holder()->errorText().isEmpty());
        // Bintou had paid her part: the cycle is ready for its payout.
        QVERIFY(QTest::qWaitFor([&] { return enabled(detail, QStringLiteral("payout")); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(!enabled(detail, QStringLiteral("pay")));
        screens_.screenshot(QStringLiteral("contribution-paid"));

        // A loan from the group's cash, approved at once by its manager,
        // paid out and repaid through its financial intent.
        detail->createRequest();
        QVERIFY2(screens_.waitForText(QStringLiteral("Demande interne")), qPrintable(screens_.screenText()));
        // The next step makes the contribution's outcome past: it is not
        // told again beside the new dialog, its receipt still within reach.
        // (The page hears of the dismissal once the event loop turns.)
        QVERIFY2(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("Cotisation enregistrée.")); },
                                 zorvane::testing::waitBudget(5000)),
                 qPrintable(screens_.screenText()));
        QVERIFY(detail->outcome()->hasReceipt());
        QVERIFY(QMetaObject::invokeMethod(named("tontine-request-type"), "activated", Q_ARG(int, 2)));
        QVERIFY(QTest::qWaitFor([&] { return named("tontine-request-count") != nullptr; }, zorvane::testing::waitBudget(15000)));
        named("tontine-request-amount")->setProperty("text", QStringLiteral("20"));
        named("tontine-request-title")->setProperty("text", QStringLiteral("Stock du marché"));
        named("tontine-request-auto")->setProperty("checked", true);
        screens_.screenshot(QStringLiteral("loan-request"));
        QVERIFY(QMetaObject::invokeMethod(named("tontine-request-submit"), "clicked"));
        QVERIFY2(QTest::qWaitFor([&] { return notices.contains(QStringLiteral("Demande envoyee..")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(notices.join(u'|') + u' ' + holder()->errorText()));
        QVERIFY(QTest::qWaitFor([&] { return !detail->requestRows().isEmpty() && !detail->flowRunning(); }, zorvane::testing::waitBudget(15000)));
        QVariantMap loan = detail->requestRows().first().toMap();
        QCOMPARE(loan.value(QStringLiteral("status")).toString(), QStringLiteral("approved"));
        detail->payRequest(loan.value(QStringLiteral("record")).toMap());
        const QString loanReview = screens_.continueReview(
            {QStringLiteral("Montant : 20,00 USD"), QStringLiteral("Frais : 0,00 USD"),
             QStringLiteral("Bénéficiaire : Amani Mukendi"),
             QStringLiteral("Compte débité : Caisse de la tontine Likilimba Matonge")});
        QVERIFY2(loanReview.isEmpty(), qPrintable(loanReview));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return detail->outcome()->actionText() == u"Demande payée."; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(detail->outcome()->text() + u' ' + holder()->errorText()));
        QVERIFY(QTest::qWaitFor([&] {
            return !detail->flowRunning() && detail->requestRows().first().toMap().value(QStringLiteral("canRepay")).toBool();
        }, zorvane::testing::waitBudget(15000)));
        loan = detail->requestRows().first().toMap();
        // The cash: 50 collected, 20 lent, 30 left, each movement listed.
        QVERIFY(QTest::qWaitFor([&] { return detail->movementRows().size() == 3; }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(detail->summary().value(QStringLiteral("collected")).toString(), QStringLiteral("50,00 USD"));
        QCOMPARE(detail->summary().value(QStringLiteral("cash")).toString(), QStringLiteral("30,00 USD"));
        QCOMPARE(detail->summary().value(QStringLiteral("loanLine")).toString(),
                 QStringLiteral("Demandes payées par la caisse : 20,00 USD · prêts remboursés : 0,00 USD · reste dû à la caisse : 20,00 USD"));
        QStringList movements;
        for (const QVariant &row : detail->movementRows())
            movements.append(row.toMap().value(QStringLiteral("title")).toString() + u' '
                             + row.toMap().value(QStringLiteral("amount")).toString());
        QCOMPARE(movements, (QStringList{QStringLiteral("Prêt interne payé - Amani Mukendi \u221220,00 USD"),
                                         QStringLiteral("Cotisation du cycle 1 - Amani Mukendi +25,00 USD"),
                                         QStringLiteral("Cotisation du cycle 1 - Bintou Kalala +25,00 USD")}));
        QVERIFY2(screens_.waitForText(QStringLiteral("Mouvements de caisse")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("cash-after-loan"));

        // The cycle's 50 USD are more than the cash holds: refused before
        // any review or PIN, in the service's words.
        const qsizetype told = notices.size();
        detail->panelAction(QStringLiteral("payout"));
        const QString shortCash = QStringLiteral("La caisse de la tontine ne contient que 30,00 USD : le versement du cycle 1"
                                                 " de 50,00 USD n’est pas possible. Des prêts internes restent à rembourser.");
        QVERIFY2(QTest::qWaitFor([&] { return detail->outcome()->actionText() == shortCash; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(detail->outcome()->text()));
        QVERIFY(detail->outcome()->refused());
        QVERIFY(QTest::qWaitFor([&] { return !detail->flowRunning(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(notices.size(), told);
        QVERIFY(holder()->errorText().isEmpty());
        QVERIFY2(screens_.waitForText(shortCash), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("payout-refused-before-pin"));
        QVERIFY(!screens_.showsText(QStringLiteral("Vérifier le versement")));
        QVERIFY(!screens_.showsText(QStringLiteral("PIN versement")));
        QCOMPARE(detail->summary().value(QStringLiteral("paidOut")).toString(), QStringLiteral("0,00 USD"));

        // Her proof: a real PNG picked, sent, then opened from the list.
        QTemporaryDir dir;
        QByteArray png;
        {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        QFile proof(dir.filePath(QStringLiteral("facture.png")));
        QVERIFY(proof.open(QIODevice::WriteOnly) && proof.write(png) == png.size());
        proof.close();
        WalkFileSelector files;
        FileSelector *system = screens_.app()->fileSelector();
        UrlLauncher *launcher = screens_.app()->urlLauncher();
        screens_.app()->setPlatformServices(&files, launcher);
        files.next = proof.fileName();
        detail->uploadRequestAttachment(loan.value(QStringLiteral("record")).toMap());
        const bool added = QTest::qWaitFor([&] { return notices.contains(QStringLiteral("Justificatif ajoute..")); }, zorvane::testing::waitBudget(15000));
        screens_.app()->setPlatformServices(system, launcher);
        QVERIFY2(added, qPrintable(notices.join(u'|') + u' ' + holder()->errorText()));
        QVERIFY(QTest::qWaitFor([&] { return !detail->flowRunning() && detail->attachmentRows().size() == 1; }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(detail->requestRows().first().toMap().value(QStringLiteral("attachments")).toInt(), 1);
        detail->openAttachment(detail->attachmentRows().first().toMap().value(QStringLiteral("record")).toMap());
        QVERIFY(QTest::qWaitFor([&] { return detail->preview()->isOpen(); }, zorvane::testing::waitBudget(15000)));
        screens_.screenshot(QStringLiteral("proof"));
        detail->preview()->close();
        QVERIFY(QTest::qWaitFor([&] { return !detail->flowRunning() && detail->pageCurrent(); }, zorvane::testing::waitBudget(15000)));

        detail->repayRequest(loan.value(QStringLiteral("record")).toMap());
        QVERIFY2(screens_.waitForText(QStringLiteral("Reste a rembourser")), qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return named("tontine-amount-submit") != nullptr; }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(named("tontine-amount-field")->property("text").toString(), QStringLiteral("20"));
        // More than the loan owes is refused under the field, the sheet open.
        named("tontine-amount-field")->setProperty("text", QStringLiteral("25"));
        QVERIFY(QMetaObject::invokeMethod(named("tontine-amount-submit"), "clicked"));
        // Refused before the review: the sheet again, the refusal under its
        // field.
        QVERIFY2(QTest::qWaitFor([&] {
            QQuickItem *field = named("tontine-amount-field");
            return field && field->property("errorText").toString() == u"Le montant dépasse le reste à rembourser (20,00 USD).";
        }, zorvane::testing::waitBudget(15000)), qPrintable(detail->outcome()->text() + u' ' + screens_.screenText()));
        QVERIFY(!screens_.showsText(QStringLiteral("Vérifier le remboursement")));
        QTest::qWait(400); // the sheet slides in
        named("tontine-amount-field")->setProperty("text", QStringLiteral("20"));
        QVERIFY(QMetaObject::invokeMethod(named("tontine-amount-submit"), "clicked"));
        const QString repayReview = screens_.continueReview({QStringLiteral("Montant : 20,00 USD")});
        QVERIFY2(repayReview.isEmpty(), qPrintable(repayReview));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] {
            return !detail->flowRunning() && detail->requestRows().first().toMap().value(QStringLiteral("status")).toString() == u"repaid";
        }, zorvane::testing::waitBudget(15000)), qPrintable(notices.join(u'|') + u' ' + holder()->errorText()));
        QVERIFY2(detail->stickyNotice().isEmpty(), qPrintable(detail->stickyNotice()));
        screens_.screenshot(QStringLiteral("loan-repaid"));

        detail->panelAction(QStringLiteral("payout"));
        const QString payoutReview = screens_.continueReview(
            {QStringLiteral("Montant : 50,00 USD"), QStringLiteral("Bénéficiaire : Amani Mukendi"),
             QStringLiteral("Compte débité : Caisse de la tontine Likilimba Matonge")});
        QVERIFY2(payoutReview.isEmpty(), qPrintable(payoutReview));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return detail->outcome()->actionText() == u"Tontine versée."; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(detail->outcome()->text() + u' ' + holder()->errorText()));
        QVERIFY(QTest::qWaitFor([&] { return !detail->flowRunning() && !detail->payoutRows().isEmpty(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(detail->payoutRows().first().toMap().value(QStringLiteral("title")).toString(),
                 QStringLiteral("Amani Mukendi - cycle 1"));
        QCOMPARE(detail->cycleRows().at(1).toMap().value(QStringLiteral("status")).toString(), QStringLiteral("collecting"));
        QVERIFY(!enabled(detail, QStringLiteral("payout")));
        QCOMPARE(detail->summary().value(QStringLiteral("paidOut")).toString(), QStringLiteral("50,00 USD"));
        QCOMPARE(detail->summary().value(QStringLiteral("cash")).toString(), QStringLiteral("0,00 USD"));
        QVERIFY(QTest::qWaitFor([&] { return detail->movementRows().size() == 5; }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(detail->movementRows().first().toMap().value(QStringLiteral("title")).toString(),
                 QStringLiteral("Versement du cycle 1 - Amani Mukendi"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Versements")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("paid-out"));

        // Bintou moves up: the whole order is sent, the owner stays.
        detail->moveMember(1, -1);
        QVERIFY2(QTest::qWaitFor([&] { return notices.contains(QStringLiteral("Ordre de passage modifie..")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(notices.join(u'|')));
        QVERIFY(QTest::qWaitFor([&] {
            return detail->memberRows().value(0).toMap().value(QStringLiteral("name")).toString() == u"Bintou Kalala";
        }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // An auction group as the service runs it: Bintou bids for the cycle
    // being collected, Amani awards it, and the cycle goes to Bintou.
    void auctionBids()
    {
        SandboxClient owner(screens_.sandbox().baseUrl());
        owner.signIn(amani);
        SandboxClient member(screens_.sandbox().baseUrl());
        member.signIn(bintou);
        OrderedJson body = OrderedJson::object({
            {QStringLiteral("name"), OrderedJson(QStringLiteral("Enchères du marché"))},
            {QStringLiteral("tontine_type"), OrderedJson(QStringLiteral("auction"))},
            {QStringLiteral("contribution_amount"), OrderedJson(QStringLiteral("10.0000"))},
            {QStringLiteral("currency"), OrderedJson(QStringLiteral("USD"))},
            {QStringLiteral("max_members"), OrderedJson::integer(4)},
        });
        const OrderedJson created = runTask(owner.wallet.createTontine(std::move(body)));
        const QString id = created.value(u"tontine").value(u"tontine_id").toString();
        QVERIFY(!id.isEmpty());
        OrderedJson add = OrderedJson::object({{QStringLiteral("user"), OrderedJson(bintou.accountNumber)},
                                               {QStringLiteral("role"), OrderedJson(QStringLiteral("member"))}});
        runTask(owner.wallet.addTontineMember(id, std::move(add)));
        runTask(owner.wallet.activateTontine(id, OrderedJson::object()));
        runTask(member.wallet.createTontineBid(id, std::nullopt, QStringLiteral("3")));
        const OrderedJson detail = runTask(owner.wallet.tontineDetail(id));
        const OrderedJson bids = detail.value(u"bids");
        QCOMPARE(bids.elements().size(), std::size_t(1));
        const OrderedJson bid = bids.elements().front();
        QCOMPARE(bid.value(u"member_name").toString(), QStringLiteral("Bintou Kalala"));
        QCOMPARE(bid.value(u"bid_amount").toString(), QStringLiteral("3.0000"));
        runTask(owner.wallet.resolveTontineBid(id, bid.value(u"cycle_id").toString(), bid.value(u"bid_id").toString()));
        const OrderedJson after = runTask(owner.wallet.tontineDetail(id));
        const OrderedJson cycles = after.value(u"cycles");
        QCOMPARE(cycles.elements().front().value(u"beneficiary_name").toString(), QStringLiteral("Bintou Kalala"));
        const OrderedJson afterBids = after.value(u"bids");
        QCOMPARE(afterBids.elements().front().value(u"status").toString(), QStringLiteral("won"));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxTontinesScreens)
#include "tst_sandbox_tontines_screens.moc"
