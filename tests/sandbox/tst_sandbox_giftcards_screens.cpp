// Gift cards through the real pages against the real sandbox program:
// Amani offers Bintou a gift at Boutique Kivu, the answer of its funding
// lost once on the way back (one debit all the same); Bintou then finds it
// with the seeded gift, shows her private QR, pays the pending request of
// Boutique Kivu from the gift's reserved balance and sees its receipt;
// Boutique Kivu reads that gift's code, asks a payment (a write that moves
// no money) and cancels it.

#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "personal/giftcards/gift_card_detail_screen_state.h"
#include "personal/giftcards/gift_cards_screen_state.h"
#include "personal/giftcards/gift_merchant_states.h"
#include "personal/giftcards/gift_purchase_state.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "sandbox/sandbox_client.h"
#include "foundation/shell/wallet_app.h"
#include "support/task_runner.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace sandbox_demo;

namespace {

// Used to open the gift's page directly by its route. It has to be the id of a gift that the
// sandbox program seeds for Bintou with one waiting request.
const QString seededGift = QStringLiteral("91f70000-0003-4a00-8000-000000000003");

// An exact decimal text in units of 1/10 000.
qint64 units(const QString &text)
{
    // Works on the text with integers only, so no floating-point rounding can hide a small
    // difference between two balances. "12.5" splits into "12" and "5"; a text without a point,
    // such as "20", is all whole part.
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    QString decimals = point < 0 ? QString() : text.mid(point + 1);
    // Padding and then cutting gives exactly four digits: "5" becomes "50000" and then "5000".
    // Digits after the fourth are dropped, not rounded.
    decimals = (decimals + QStringLiteral("0000")).left(4);
    // For "12.5" this gives 12 * 10000 + 5000 = 125000. A text that is no number counts as 0, so a
    // missing balance shows up as a failed comparison.
    return whole.toLongLong() * 10000 + decimals.toLongLong();
}

// Reads the USD balance through a client with its own sign-in, apart from the session in the
// window. The figure is therefore what the service holds and not what a page displays. Calling it
// before and after an operation gives the exact debit.
qint64 usdUnits(const QString &baseUrl, const Demo &who)
{
    SandboxClient client(baseUrl);
    client.signIn(who);
    client.bindMoneyContext();
    return units(client.exactBalance(QStringLiteral("USD")));
}

} // namespace

// Follows gift cards through three users in one window, one slot each, in declaration order. Later
// slots rely on earlier ones: Bintou's count of received gifts includes the one Amani has just
// offered, and Boutique Kivu can only scan the code kept in giftCode_. Each slot after the first
// logs the previous user out before signing in the next. Forms, picker and QR are states held by
// the list or the gift's page; the texts they lead to are then looked for in the window.
class TestSandboxGiftCardsScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("giftcards")};

    // The private QR's code of the seeded gift, as Bintou showed it.
    QString giftCode_;

private Q_SLOTS:
    void initTestCase()
    {
        // When this fails QtTest skips the three slots, so they can take a running sandbox and a
        // signed-in Amani for granted.
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    // Runs once after the last slot, whatever the slots' results, and ends the session they all
    // shared.
    void cleanupTestCase() { screens_.stop(); }

    void amaniOffersAGiftOnce()
    {
        GiftCardsScreenState *list = screens_.open<GiftCardsScreenState>(QStringLiteral("/gift-cards"));
        QVERIFY2(list, qPrintable(screens_.location()));
        // items(1) holds the gifts she offered, two before this purchase. The count also tells
        // that the list has really arrived, which the end of loading alone would not if the
        // reading had failed.
        QVERIFY2(QTest::qWaitFor([&] { return !list->guard()->loading() && list->items(1).size() == 2; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(list->guard()->errorValue()));
        // The page holds its state: its "Offerts" tab.
        QVERIFY(list->parent() && list->parent()->setProperty("tab", 1));
        QVERIFY(screens_.waitForText(QStringLiteral("Bénéficiaire : Bintou Kalala")));
        // Its buttons stand inside the narrow window, "Commerçant : demander
        // un paiement" on two lines.
        QVERIFY2(screens_.pastTheRightEdge().isEmpty(), qPrintable(screens_.pastTheRightEdge()));
        screens_.screenshot(QStringLiteral("offered"));

        // Taken before the form opens, so the difference computed at the end covers everything the
        // purchase does to her balance.
        const qint64 before = usdUnits(screens_.sandbox().baseUrl(), amani);
        list->create(false);
        GiftPurchaseState *form = list->purchase();
        QVERIFY(QTest::qWaitFor([&] { return form->isOpen(); }, zorvane::testing::waitBudget(15000)));
        form->choosePartner();
        // The picker opens before its partners have arrived. choose(0) further down takes a
        // position in that list, so the list has to be loaded first.
        QVERIFY(QTest::qWaitFor([&] { return list->picker()->isOpen() && !list->picker()->loading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Boutique Kivu")));
        screens_.screenshot(QStringLiteral("partners"));
        list->picker()->choose(0);
        form->setBeneficiaryNumber(bintou.accountNumber);
        form->previewBeneficiary();
        // The account number has to be resolved to a holder before the gift can be submitted. The
        // name shown below comes from this check, since only the number was given.
        QVERIFY2(QTest::qWaitFor([&] { return !form->busy() && form->checked(); }, zorvane::testing::waitBudget(15000)), qPrintable(form->errorText()));
        form->setAmountText(QStringLiteral("20"));
        form->setMessage(QStringLiteral("Pour ton panier du samedi."));
        form->setTermsAccepted(true);
        // Partner, checked beneficiary, amount, message and accepted terms are all in place by
        // now. Asking here separates a form that is still incomplete from a submission that fails.
        QVERIFY(form->canSubmit());
        QVERIFY(screens_.waitForText(QStringLiteral("Titulaire bénéficiaire (nom du profil) : Bintou Kalala")));
        screens_.screenshot(QStringLiteral("purchase"));
        // Armed before the submission so that the funding's confirmation is the call that loses
        // its answer. The service has then received and handled the request while the app hears
        // nothing back and has to find out the result. Only one answer is dropped, so the next one
        // gets through.
        screens_.proxy().dropAnswerOnce("/gift-cards/purchase/confirm");
        form->submit();
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Vérifier le cadeau à financer"), QStringLiteral("Bénéficiaire (nom du profil)"),
             QStringLiteral("Bintou Kalala"), QStringLiteral("Compte source"), QStringLiteral("Total débité")},
            QStringLiteral("Confirmer et saisir mon PIN"));
        // The PIN is typed only after the review has shown who receives the gift, the source
        // account and the total debited.
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.waitForText(QStringLiteral("Confirmez cette action avec votre PIN de transaction.")));
        QVERIFY(screens_.typePin(pin));
        // The form closes and the gift's page opens, which tells the
        // funding once with its receipt.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location().startsWith(u"/gift-cards/"); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(screens_.location() + u' ' + form->outcome()->text()));
        // Proves that the answer was really lost. Without this check a confirmation sent by
        // another route would let the slot pass while testing nothing but the ordinary case.
        QCOMPARE(screens_.proxy().dropped(), 1);
        QVERIFY(!form->isOpen());
        QVERIFY(screens_.waitForText(QStringLiteral("Bon cadeau financé.")));
        QVERIFY(screens_.showsText(QStringLiteral("Reçu")));
        {
            // The receipt is read from the form's outcome, which keeps it after the form has
            // closed and the gift's page has taken its place.
            const ConfirmedReceipt record = form->outcome()->receiptView()->record.value<ConfirmedReceipt>();
            QCOMPARE(record.payer(), std::optional<QString>(QStringLiteral("Amani Mukendi")));
            QCOMPARE(record.payee(), std::optional<QString>(QStringLiteral("Bintou Kalala")));
            QVERIFY(record.date().has_value());
        }
        // Exactly 200000 units, that is 20 USD, may have left the account. A second debit after
        // the lost answer would make 400000, and an added fee would show as well. The LL suffix
        // gives both sides the same type, as QCOMPARE requires.
        QCOMPARE(before - usdUnits(screens_.sandbox().baseUrl(), amani), 20 * 10000LL);
        // The new gift's id is known only through the page the purchase led to, so the current
        // location is opened again to get that page's state.
        auto *gift = screens_.open<GiftCardDetailScreenState>(screens_.location());
        QVERIFY(gift);
        QVERIFY(QTest::qWaitFor([&] { return gift->hasDetail() && !gift->guard()->loading(); }, zorvane::testing::waitBudget(15000)));
        // Amani paid for the gift but does not hold it: the same kind of page has to treat her as
        // the giver and Bintou, in the next slot, as the beneficiary.
        QVERIFY(!gift->isBeneficiary());
        QVERIFY(screens_.waitForText(QStringLiteral("Le cadeau appartient au bénéficiaire.")));
        screens_.screenshot(QStringLiteral("offered-gift"));
    }

    void bintouPaysTheSeededRequest()
    {
        // Amani's session is still open in the shared window and is closed through the app's
        // AuthProvider before Bintou signs in.
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(bintou), qPrintable(screens_.location()));
        GiftCardsScreenState *list = screens_.open<GiftCardsScreenState>(QStringLiteral("/gift-cards"));
        QVERIFY2(list, qPrintable(screens_.location()));
        // items(0) holds the gifts received. The three include the one Amani offered in the
        // previous slot, so this count fails when the slot runs alone.
        QVERIFY2(QTest::qWaitFor([&] { return !list->guard()->loading() && list->items(0).size() == 3; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(list->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Solde réservé : ")));
        screens_.screenshot(QStringLiteral("received"));

        auto *gift = screens_.open<GiftCardDetailScreenState>(QStringLiteral("/gift-cards/") + seededGift);
        QVERIFY2(gift, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return gift->hasDetail() && !gift->guard()->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(gift->guard()->errorValue()));
        QVERIFY(gift->isBeneficiary());
        // With a single request on the gift, pay(0) below can only mean the one from Boutique
        // Kivu.
        QCOMPARE(gift->requestRecords().size(), 1);
        QVERIFY(screens_.waitForText(QStringLiteral("À confirmer par le bénéficiaire")));
        screens_.screenshot(QStringLiteral("gift"));
        gift->showQr();
        QVERIFY(QTest::qWaitFor([&] { return gift->qr()->isOpen(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(gift->qr()->payload().startsWith(u"ZORVANE:GIFT:V1:"));
        // The payload is the fixed prefix followed by the gift's code, and only the code is kept.
        // The prefix is measured and not counted by hand, so a changed text needs to be changed
        // here and in the check above alike.
        giftCode_ = gift->qr()->payload().mid(QStringLiteral("ZORVANE:GIFT:V1:").size());
        QVERIFY(screens_.waitForText(QStringLiteral("Mon QR cadeau privé")));
        // Without a camera at the partner: the card's code leaves through
        // the secret clipboard, for the partner's scanner to paste.
        QVERIFY(screens_.click(QStringLiteral("Copier le code du bon")));
        // The copied text is set by the click on the button, so it is awaited before the clipboard
        // is read. The clipboard must hold the whole payload, prefix included, unlike giftCode_.
        QVERIFY(QTest::qWaitFor([&] { return !gift->qr()->copiedText().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(QGuiApplication::clipboard()->text(), gift->qr()->payload());
        screens_.screenshot(QStringLiteral("qr"));
        gift->qr()->close();
        // There is no wait here: closing the QR has to forget the copied text at once.
        QVERIFY(gift->qr()->copiedText().isEmpty());

        // The balance before paying, 40 USD or 400000 units. The last check of this slot reads it
        // again after the payment and expects 120000 less, which leaves 28 USD on the gift.
        const qint64 reservedBefore = units(gift->detail()->value(u"balance").toString());
        QCOMPARE(reservedBefore, 40 * 10000LL);
        gift->pay(0);
        // The shared review of a money step, then its PIN card, which
        // keeps the gift's words and restates the review.
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Vérifier le paiement cadeau"), QStringLiteral("Partenaire"), QStringLiteral("Boutique Kivu"),
             QStringLiteral("Total débité du bon"), QStringLiteral("Bon débité")},
            QStringLiteral("Confirmer et saisir mon PIN"));
        // The review has to name the gift as what is debited, and not an account, before the PIN
        // is given.
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.waitForText(QStringLiteral("Confirmez cette action avec votre PIN de transaction.")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return gift->outcome()->hasReceipt() && !gift->outcome()->busy(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(gift->outcome()->text() + gift->guard()->errorValue()));
        // Told once on the page, in the service's words.
        QCOMPARE(gift->outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY2(gift->outcome()->text().contains(QStringLiteral("réglé par le bon cadeau")),
                 qPrintable(gift->outcome()->text()));
        // The same sentence could also appear in a second place, such as the page's feedback;
        // being shown twice is as much a failure as not being shown.
        QCOMPARE(screens_.timesShown(gift->outcome()->text()), 1);
        {
            // Who paid and who received, the date, no operation id in full.
            const ReceiptView shown = *gift->outcome()->receiptView();
            // Looks for the first two groups of a UUID with their hyphens, wherever they stand in
            // the receipt's details, so a short reference without them is accepted.
            static const QRegularExpression uuid(QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-"));
            QVERIFY2(!uuid.match(shown.detailText).hasMatch(), qPrintable(shown.detailText));
            const ConfirmedReceipt record = shown.record.value<ConfirmedReceipt>();
            QCOMPARE(record.payer(), std::optional<QString>(QStringLiteral("Bintou Kalala")));
            QCOMPARE(record.payee(), std::optional<QString>(QStringLiteral("Boutique Kivu")));
            QVERIFY(record.date().has_value());
        }
        screens_.screenshot(QStringLiteral("receipt"));
        // The list is tested for emptiness before first() is called, because it may be empty while
        // the page reloads and first() needs at least one element. The status turning to "paid"
        // shows that the gift was read again after the payment.
        QVERIFY2(QTest::qWaitFor([&] {
                     return !gift->guard()->busy() && !gift->guard()->loading() && !gift->requestRecords().isEmpty()
                         && gift->requestRecords().first().value(u"status").toString() == u"paid";
                 }, zorvane::testing::waitBudget(30000)),
                 qPrintable(gift->guard()->errorValue()));
        QVERIFY(!gift->guard()->hasFeedback());
        QVERIFY(screens_.waitForText(QStringLiteral("Paiement confirmé")));
        QVERIFY(screens_.showsText(QStringLiteral("Paiement chez le partenaire")));
        screens_.screenshot(QStringLiteral("paid"));
        // The partner was paid from the gift's reserved balance, nothing else.
        QCOMPARE(reservedBefore - units(gift->detail()->value(u"balance").toString()), 12 * 10000LL);
    }

    // Boutique Kivu reads the gift's code: a request above what the gift
    // allows is refused in its dialog, once, the amount kept; the next one
    // is reviewed, confirmed under the PIN card that restates it, and told
    // on the page once the dialog closed (nothing debited); then cancelled
    // from its status, told there too. Neither offers a receipt.
    void boutiqueRequestsThenCancels()
    {
        // Stops with a plain message when the previous slot did not get as far as showing the QR;
        // otherwise an empty code would be scanned and the failure would appear much later.
        QVERIFY2(!giftCode_.isEmpty(), "the gift's code was not shown");
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(boutique), qPrintable(screens_.location()));
        GiftCardsScreenState *list = screens_.open<GiftCardsScreenState>(QStringLiteral("/gift-cards"));
        QVERIFY2(list, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return !list->guard()->loading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(list->beginScan());
        // Hands over the result of a scan directly, so no camera is needed: the kind of code and
        // the code without its prefix, as the previous slot stored it.
        list->scanned(QStringLiteral("gift_card"), giftCode_);
        GiftMerchantRequestState *form = list->merchantRequest();
        // The form opens only once the code has been resolved to a gift. If that fails the reason
        // is on the list's guard, hence its error in the message.
        QVERIFY2(QTest::qWaitFor([&] { return form->isOpen(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(list->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Demander un paiement cadeau")));

        // The gift has 28 USD left after Bintou's payment (40 - 12), so a request for 500 must be
        // refused while the 5 asked afterwards fits.
        const QString tooMuch = QStringLiteral("Le montant dépasse ce que le bon permet de demander.");
        form->setAmountText(QStringLiteral("500"));
        form->submit();
        // The refusal comes straight after the submission, before any review or PIN, and is told
        // by the form's own outcome since the dialog stays open.
        QVERIFY2(QTest::qWaitFor([&] { return form->outcome()->refused() && !form->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(form->outcome()->text()));
        QVERIFY(screens_.waitForText(tooMuch));
        QCOMPARE(screens_.timesShown(tooMuch), 1);
        QVERIFY(form->isOpen());
        QCOMPARE(form->amountText(), QStringLiteral("500"));
        screens_.screenshot(QStringLiteral("request-refused"));

        form->setAmountText(QStringLiteral("5"));
        // Editing the amount has to clear the earlier refusal immediately. Left in place, it would
        // stand next to an amount it does not concern.
        QVERIFY(!form->outcome()->shown());
        form->submit();
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Vérifier la demande commerçant"), QStringLiteral("Boutique Kivu"),
             QStringLiteral("Montant demandé"), QStringLiteral("5,00 USD"),
             QStringLiteral("Créer cette demande ne débite aucun fonds.")},
            QStringLiteral("Confirmer et saisir mon PIN"));
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        // The PIN card joins label and value in one text, "Montant demandé 5,00 USD", where the
        // review is searched for the two separately.
        QVERIFY(screens_.waitForText(QStringLiteral("Partenaire Boutique Kivu")));
        QVERIFY(screens_.waitForText(QStringLiteral("Montant demandé 5,00 USD")));
        QVERIFY(screens_.typePin(pin));
        // After success the result moves from the form to the list: the dialog closes and the
        // list's outcome tells it. Waiting for both avoids reading the list's outcome before it
        // has been filled.
        QVERIFY2(QTest::qWaitFor([&] { return !form->isOpen() && list->outcome()->shown() && !list->outcome()->busy(); },
                                 zorvane::testing::waitBudget(30000)),
                 qPrintable(list->outcome()->text() + list->guard()->errorValue()));
        const QString sent = QStringLiteral("Demande envoyée, aucun débit.");
        QCOMPARE(list->outcome()->text(), sent);
        QVERIFY(!list->outcome()->refused());
        QVERIFY(!list->outcome()->hasReceipt());
        QVERIFY(screens_.waitForText(sent));
        QCOMPARE(screens_.timesShown(sent), 1);
        screens_.screenshot(QStringLiteral("request-sent"));

        // Its status, from the merchant's requests: cancelled.
        QVERIFY(QTest::qWaitFor([&] {
            // merchantStatus(0) below takes the first request, so the wait lasts until the
            // reloaded list has one and it is pending. Emptiness is tested first because first()
            // needs an element.
            return !list->guard()->loading() && !list->items(GiftCardsScreenState::Requests).isEmpty()
                && list->items(GiftCardsScreenState::Requests).first().value(u"status").toString() == u"pending";
        }, zorvane::testing::waitBudget(15000)));
        list->merchantStatus(0);
        GiftRequestStatusState *status = list->requestStatus();
        // No wait is needed, as the dialog opens at once on a record already loaded. A pending
        // request has to offer its cancellation.
        QVERIFY(status->isOpen() && status->canCancel());
        status->cancel();
        const QString cancelReview = screens_.reviewBeforePin(
            {QStringLiteral("Annuler ma demande commerçant ?"), QStringLiteral("5,00 USD"),
             QStringLiteral("Cette annulation ne débite aucun fonds.")},
            QStringLiteral("Confirmer et saisir mon PIN"));
        // Cancelling goes through the same review and PIN as creating the request, even though
        // neither debits anything.
        QVERIFY2(cancelReview.isEmpty(), qPrintable(cancelReview));
        QVERIFY(screens_.waitForText(QStringLiteral("Montant 5,00 USD")));
        QVERIFY(screens_.typePin(pin));
        // As with the request itself, the dialog closes and the list's outcome tells the result.
        QVERIFY2(QTest::qWaitFor([&] { return !status->isOpen() && !list->outcome()->busy(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(list->outcome()->text()));
        QCOMPARE(list->outcome()->text(), QStringLiteral("Demande annulée."));
        QCOMPARE(list->outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(screens_.waitForText(QStringLiteral("Demande annulée.")));
        QVERIFY(QTest::qWaitFor([&] {
            // The cancelled request stays first in the merchant's list with its new status; it
            // does not disappear.
            return !list->guard()->loading()
                && list->items(GiftCardsScreenState::Requests).first().value(u"status").toString() == u"cancelled";
        }, zorvane::testing::waitBudget(15000)));
        screens_.screenshot(QStringLiteral("request-cancelled"));
        // The last check of the last slot, so the pages of all three users have been shown by
        // then.
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

// Supplies the program's main for this class; the moc file follows because the Q_OBJECT class is
// defined in this source file and not in a header.
ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxGiftCardsScreens)
#include "tst_sandbox_giftcards_screens.moc"
