// The trust-payment pages against the real sandbox program: Amani opens her
// rice campaign from its link, contributes the rest of the target with her
// PIN (the campaign is then funded with Bintou's share), orders and closes
// it; then she blocks 15 USD in escrow for Bintou, Bintou declares the
// handover, and Amani accepts the receipt, which releases the money; last
// she reads her loans and the terms of the one she offered Bintou.

#include "sandbox/sandbox_screens.h"
#include "sandbox/place_watch.h"

#include "foundation/auth/pin_dialog_state.h"
#include "foundation/shell/wallet_app.h"
#include "personal/trust/debt_screen_state.h"
#include "personal/trust/escrow_screen_state.h"
#include "personal/trust/group_purchases_screen_state.h"
#include "personal/trust/trust_payment_provider.h"
#include "widgets/scroll_reveal.h"

#include <QQuickItem>
#include <QTest>

namespace {

using namespace sandbox_demo;

const QString riceCampaign = QStringLiteral("7a5e3c10-0001-4b00-8000-000000000001");

} // namespace

class TestSandboxTrustScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("trust")};

    TrustPaymentProvider *holder() const
    {
        return screens_.app()->holderAs<TrustPaymentProvider>(HolderSlot::trustPayments);
    }

    static QVariantMap cardOf(const QVariantList &cards, const QString &key, const QString &id)
    {
        for (const QVariant &card : cards) {
            if (card.toMap().value(key).toString() == id)
                return card.toMap();
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void aGroupPurchaseFromItsLink()
    {
        auto *page = screens_.open<GroupPurchasesScreenState>(QStringLiteral("/group-purchases?campaign=") + riceCampaign);
        QVERIFY2(page, qPrintable(screens_.location()));
        // The link opens the campaign's sheet with Bintou's share.
        QVERIFY2(QTest::qWaitFor([&] { return !page->sheet().isEmpty(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->campaign() + u'|' + page->feedback() + u'|' + screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Sacs de riz pour la rentrée")), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("60,00 USD")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("campaign"));

        // "Contribuer" on the campaign's sheet opens the contribution sheet
        // over it; its "Continuer" shows the review, then the PIN, whose
        // digits come from the keyboard (the sheets closing beneath leave
        // the keys with the PIN pad).
        QQuickItem *root = screens_.window()->contentItem();
        QQuickItem *contribute = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (contribute = SandboxScreens::itemNamed(root, QStringLiteral("group-purchase-sheet-contribute"))); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(QMetaObject::invokeMethod(contribute, "clicked"));
        QQuickItem *amount = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (amount = SandboxScreens::itemNamed(root, QStringLiteral("group-purchase-contribution-amount"))); }, zorvane::testing::waitBudget(15000)));
        amount->setProperty("text", QStringLiteral("240"));
        SandboxScreens::itemNamed(root, QStringLiteral("group-purchase-contribution-quantity"))->setProperty("text", QStringLiteral("8"));
        QVERIFY(QMetaObject::invokeMethod(SandboxScreens::itemNamed(root, QStringLiteral("group-purchase-contribution-continue")), "clicked"));
        // The keys stay in the review while the sheets beneath close (they
        // hand the focus back to the campaign's sheet, whose "Annuler"
        // cancels the campaign).
        QObject *review = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            review = root->findChild<QObject *>(QStringLiteral("operation-review"));
            return review && review->property("opened").toBool();
        }, zorvane::testing::waitBudget(15000)));
        QTest::qWait(400);
        QQuickItem *reviewContent = qvariant_cast<QQuickItem *>(review->property("contentItem"));
        QQuickItem *reviewFrame = reviewContent ? reviewContent->parentItem() : nullptr;
        bool keysInReview = false;
        for (QQuickItem *up = screens_.window()->activeFocusItem(); up && reviewFrame; up = up->parentItem())
            keysInReview = keysInReview || up == reviewFrame;
        QVERIFY2(keysInReview, qPrintable(screens_.window()->activeFocusItem()
                                               ? screens_.window()->activeFocusItem()->objectName() : QStringLiteral("none")));
        const QString reviewed = screens_.continueReview(
            {QStringLiteral("Montant : 240,00 USD"), QStringLiteral("Total débité : 240,00 USD"),
             QStringLiteral("Bénéficiaire : Achat groupé Sacs de riz pour la rentrée"), QStringLiteral("Compte débité : ")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        PinDialogState *pinDialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (pinDialog = screens_.shown<PinDialogState>()) && pinDialog->shown(); }, zorvane::testing::waitBudget(15000)));
        QTest::qWait(400); // the sheets beneath finish closing
        for (const QChar digit : pin)
            QTest::keyClick(screens_.window(), digit.toLatin1());
        // The sheet stayed open until the contribution went through, then
        // closed; the page tells it once.
        QVERIFY2(QTest::qWaitFor([&] { return page->outcome()->actionText() == u"Contribution ajoutee a l achat groupe."; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->outcome()->text() + u' ' + screens_.screenText()));
        QVERIFY(page->feedback().isEmpty());
        QVERIFY(QTest::qWaitFor(
            [&] { return cardOf(page->cards(), QStringLiteral("campaignId"), riceCampaign).value("statusLabel").toString() == QStringLiteral("Finance"); },
            zorvane::testing::waitBudget(15000)));
        // The sheet belongs to the page, which holds the state.
        QObject *sheet = page->parent() ? page->parent()->findChild<QObject *>(QStringLiteral("group-purchase-detail-sheet"))
                                        : nullptr;
        QVERIFY(sheet);
        QMetaObject::invokeMethod(sheet, "close");
        QVERIFY(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }, zorvane::testing::waitBudget(15000)));

        page->order(cardOf(page->cards(), QStringLiteral("campaignId"), riceCampaign).value("campaign").toMap());
        QVERIFY2(screens_.waitForText(QStringLiteral("Achat groupe marque comme commande.")),
                 qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return !page->busy(); }, zorvane::testing::waitBudget(15000)));
        page->complete(cardOf(page->cards(), QStringLiteral("campaignId"), riceCampaign).value("campaign").toMap());
        QVERIFY2(screens_.waitForText(QStringLiteral("Achat groupe cloture.")), qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor(
            [&] { return cardOf(page->cards(), QStringLiteral("campaignId"), riceCampaign).value("statusLabel").toString() == QStringLiteral("Cloture"); },
            zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.showsText(QStringLiteral("300,00 USD / 300,00 USD")));
        screens_.screenshot(QStringLiteral("closed"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void anEscrowWithBintou()
    {
        auto *page = screens_.open<EscrowScreenState>(QStringLiteral("/escrow"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Téléphone Tecno Spark 10")), qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return page->canCreate(); }, zorvane::testing::waitBudget(15000)));
        QTRY_VERIFY_WITH_TIMEOUT(!page->busy(), 15000);
        // Amani's escrows as seeded (the disputed ones root reviews among them).
        const qsizetype before = page->cards().size();
        page->setTitle(QStringLiteral("Chaussures de sport"));
        // A typo in the e-mail: the service's read names nobody; refused
        // beside the field, once, before any review or PIN.
        page->typeBeneficiary(QStringLiteral("bintuo@demo.zorvane.cd"));
        page->setAmount(QStringLiteral("15"));
        QVERIFY(screens_.click(QStringLiteral("Bloquer les fonds")));
        QVERIFY2(QTest::qWaitFor([&] { return page->outcome()->recipientText() == MoneyStepOutcome::unknownRecipientText; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->outcome()->text() + u' ' + screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return page->canCreate(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(!screens_.shown<PinDialogState>());
        QObject *review = screens_.window()->contentItem()->findChild<QObject *>(QStringLiteral("operation-review"));
        QVERIFY(!review || !review->property("opened").toBool());
        QVERIFY(page->feedback().isEmpty());
        QVERIFY(page->holderError().isEmpty());
        QVERIFY(!screens_.showsText(QStringLiteral("Attention")));
        QCOMPARE(screens_.timesShown(MoneyStepOutcome::unknownRecipientText), 1);
        screens_.screenshot(QStringLiteral("escrow-typo"));
        page->typeBeneficiary(bintou.email);
        QVERIFY(screens_.click(QStringLiteral("Bloquer les fonds")));
        const QString reviewed = screens_.continueReview(
            {QStringLiteral("Montant bloqué : 15,00 USD"), QStringLiteral("Total débité : 15,00 USD"),
             QStringLiteral("Bénéficiaire : Bintou Kalala · ") + bintou.accountNumber, QStringLiteral("Compte débité : ")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(screens_.waitForText(QStringLiteral("Fonds bloques. Le sequestre est maintenant actif.")),
                 qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return page->cards().size() == before + 1 && !page->busy(); }, zorvane::testing::waitBudget(15000)));
        const QString created = page->cards().first().toMap().value(QStringLiteral("escrowId")).toString();
        screens_.screenshot(QStringLiteral("escrow-created"));

        // Bintou, the seller, declares the handover from her own session.
        SandboxClient seller(screens_.sandbox().baseUrl());
        seller.signIn(bintou);
        seller.bindMoneyContext();
        runTask(seller.wallet.confirmEscrowDelivery(created, pin));

        page->refresh();
        QVERIFY(QTest::qWaitFor(
            [&] { return cardOf(page->cards(), QStringLiteral("escrowId"), created).value("showReceipt").toBool(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(QTest::qWaitFor([&] { return !page->busy(); }, zorvane::testing::waitBudget(15000)));
        const auto focusedText = [&] {
            QQuickItem *focused = screens_.window()->activeFocusItem();
            return focused ? focused->property("text").toString() : QString();
        };
        // A wrong PIN: told once, in the escrow's own card, and the keys go
        // back to the card's button. Nothing moves under the pointer
        // meanwhile: neither the page (scrolled to its top for a holder's
        // error shown a moment) nor the card's buttons (pushed down by the
        // refusal told above them).
        QQuickItem *accept = nullptr;
        {
            QList<QQuickItem *> buttons;
            SandboxScreens::collectNamed(screens_.window()->contentItem(), QStringLiteral("escrow-receipt"), buttons);
            for (QQuickItem *button : buttons) {
                for (QQuickItem *up = button; up && !accept; up = up->parentItem()) {
                    if (up->property("card").toMap().value(QStringLiteral("escrowId")).toString() == created)
                        accept = button;
                }
            }
        }
        QVERIFY(accept && accept->isVisible());
        ScrollReveal::revealAllAround(accept, 16);
        QVERIFY(QTest::qWaitFor([&] { return screens_.outOfSight(accept).isEmpty(); }, zorvane::testing::waitBudget(3000)));
        // Pressed where the person sees it; from the PIN on, it stays there.
        QTest::mouseClick(screens_.window(), Qt::LeftButton, Qt::KeyboardModifiers(),
                          accept->mapToScene(QPointF(accept->width() / 2, accept->height() / 2)).toPoint());
        const QString wrongReview = screens_.continueReview({QStringLiteral("Montant libéré")});
        QVERIFY2(wrongReview.isEmpty(), qPrintable(wrongReview));
        QVERIFY(QTest::qWaitFor([&] { return screens_.shown<PinDialogState>() != nullptr; }, zorvane::testing::waitBudget(15000)));
        PlaceWatch stays(accept);
        QVERIFY(screens_.typePin(QStringLiteral("9999")));
        QVERIFY2(QTest::qWaitFor([&] {
            return page->cardOutcome()->refused()
                   && !cardOf(page->cards(), QStringLiteral("escrowId"), created).value("toldText").toString().isEmpty();
        }, zorvane::testing::waitBudget(15000)), qPrintable(page->cardOutcome()->text() + u' ' + screens_.screenText()));
        const QString wrongPin = page->cardOutcome()->text();
        QVERIFY2(QTest::qWaitFor([&] { return focusedText() == u"Accepter la réception"; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(focusedText()));
        QVERIFY2(QTest::qWaitFor([&] { return screens_.showsText(wrongPin); }, zorvane::testing::waitBudget(5000)),
                 qPrintable(screens_.screenText()));
        zorvane::testing::drainEvents();
        QVERIFY2(stays.moved().isEmpty(), qPrintable(stays.moved()));
        QCOMPARE(screens_.timesShown(wrongPin), 1);
        QVERIFY(!screens_.showsText(QStringLiteral("Erreur")));
        QVERIFY(page->holderError().isEmpty());
        QVERIFY2(screens_.gapBetween(wrongPin, QStringLiteral("Accepter la réception")) >= 0
                     && screens_.gapBetween(wrongPin, QStringLiteral("Accepter la réception")) < 120,
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("escrow-wrong-pin"));
        QVERIFY(screens_.click(QStringLiteral("Accepter la réception")));
        // The shared review says what goes to whom, from the held funds.
        const QString released = screens_.continueReview(
            {QStringLiteral("Montant libéré"), QStringLiteral("Frais"), QStringLiteral("Total débité"),
             QStringLiteral("Versé à"), QStringLiteral("Bintou Kalala"), QStringLiteral("Fonds bloqués")});
        QVERIFY2(released.isEmpty(), qPrintable(released));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(screens_.waitForText(QStringLiteral("Réception confirmée. Les fonds ont été transférés au vendeur.")),
                 qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor(
            [&] { return cardOf(page->cards(), QStringLiteral("escrowId"), created).value("statusLabel").toString() == QStringLiteral("Libere"); },
            zorvane::testing::waitBudget(15000)));
        // After success the keys are on the card's "Reçu"; the wrong PIN is
        // not told any more.
        QVERIFY2(QTest::qWaitFor([&] {
            QQuickItem *focused = screens_.window()->activeFocusItem();
            return focused && focused->objectName() == u"escrow-card-told-receipt";
        }, zorvane::testing::waitBudget(15000)), qPrintable(focusedText()));
        QVERIFY(!screens_.showsText(wrongPin));
        QCOMPARE(screens_.timesShown(QStringLiteral("Réception confirmée. Les fonds ont été transférés au vendeur.")), 1);
        screens_.screenshot(QStringLiteral("escrow-released"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Amani's loans: the one she offered Bintou, the one Bintou lent her,
    // and the terms of the offer opened by its id.
    void loansAndTheirTerms()
    {
        auto *list = screens_.open<DebtScreenState>(QStringLiteral("/debts"));
        QVERIFY2(list, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return list->cards().size() == 2; }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(screens_.waitForText(QStringLiteral("Vous prêtez · En attente d’accord")), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Vous empruntez · En cours")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("debts"));

        auto *detail = screens_.open<DebtScreenState>(QStringLiteral("/debts/") + offeredLoan);
        QVERIFY2(detail, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return detail->page() == QStringLiteral("detail") && !detail->loading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(screens_.waitForText(QStringLiteral("Motif · Stock de la boutique")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("debt-offer"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxTrustScreens)
#include "tst_sandbox_trust_screens.moc"
