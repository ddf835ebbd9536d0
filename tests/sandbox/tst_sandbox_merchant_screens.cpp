// The merchant's point of sale through the real pages against the real
// sandbox program: Boutique Kivu (boutique@, with a second factor) sees its
// requests and totals and makes a 12,50 USD request with its PIN; Amani
// pays it at the checkout; the boutique sees it paid and opens its customer
// receipt with its confirmed actions; it creates a key, whose secret shows
// once, and revokes it. Bintou registers a commerce whose confirmation's
// answer is lost: the pending registration kept in the keyring resumes with
// the same quote and key, and one profile is made. Root buys a deal of the
// boutique at the checkout; the boutique sees the paid order to hand over,
// records Amani's pick-up from her pasted code, publishes a deal and
// withdraws it with its PIN, and reads root's reward code from a picture
// with the counter's scanner. Root cancels an order he did not pay.

#include "support/http_client_test_access.h"
#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog_state.h"
#include "professional/merchant/merchant_api_keys_screen_state.h"
#include "professional/merchant/merchant_collection_screen_state.h"
#include "professional/merchant/merchant_extras_screen_state.h"
#include "professional/merchant/merchant_registration_screen_state.h"
#include "professional/organizations/entity_creation_review.h"
#include "personal/history/transactions_screen_state.h"
#include "personal/payments/checkout_screen_state.h"
#include "foundation/scanner/desktop_qr_input_state.h"
#include "personal/transfers/qr_code_image.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/signin/login_screen_state.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace sandbox_demo;

// Signs in through the sign-in screen, with the code the sandbox sent when
// the user has a second factor.
bool signInWithCode(SandboxScreens &screens, const Demo &who)
{
    // The app may still be on its way to the sign-in page, after its start or a sign-out, so the
    // page is waited for before it is looked up.
    if (!QTest::qWaitFor([&] { return screens.location() == u"/login"; }, zorvane::testing::waitBudget(30000)))
        return false;
    // The sign-in page goes once the session opens: it is only read while
    // it is still there.
    QPointer<LoginScreenState> login = screens.waitForShown<LoginScreenState>();
    if (!login)
        return false;
    login->setEmail(who.email);
    login->signIn(password);
    // The pointer is tested first: it turns null when the page is destroyed, and the short-circuit
    // then keeps twoFactorRequired() from being called on a page that is gone.
    const auto waitingForCode = [&] { return login && screens.location() == u"/login" && login->twoFactorRequired(); };
    // The wait ends in three ways: the page is destroyed, the location changes, or a code is asked
    // for. The first two mean that the password was enough. Without the third, a user with a
    // second factor would wait until the time ran out.
    if (!QTest::qWaitFor([&] { return !login || screens.location() != u"/login" || waitingForCode(); }, zorvane::testing::waitBudget(30000)))
        return false;
    if (waitingForCode()) {
        // The code is read only once the page asks for it. The boutique signs in several times in
        // this class, and an earlier read could return the code of a previous sign-in.
        const std::optional<QString> code = screens.sandbox().lastCode(who.email);
        if (!code)
            return false;
        login->setCode(*code);
        // The second attempt repeats the password, now with the code set on the page; the code
        // does not replace it.
        login->signIn(password);
    }
    // The app opens home, or the page the session was on before.
    return QTest::qWaitFor([&] { return !screens.location().isEmpty() && screens.location() != u"/login"; }, zorvane::testing::waitBudget(30000));
}

// Opens, in the history, the detail of the first entry of the given kind
// and waits for its receipt; nullptr when it never comes.
TransactionsScreenState *historyDetailOf(SandboxScreens &screens, const QString &kind)
{
    // The caller must already be signed in as the user whose history is wanted. The page comes
    // back with the detail still open, so the caller closes it with closeDetail().
    auto *history = screens.open<TransactionsScreenState>(QStringLiteral("/transactions"));
    if (!history)
        return nullptr;
    // The position is worked out again at each call because the list can change while it loads.
    // The first match wins, and -1 says that no entry of this kind is shown yet.
    const auto rowOf = [&] {
        const QList<Transaction> shown = history->shownEntries();
        for (int i = 0; i < shown.size(); ++i)
            if (shown.at(i).operationTypeText() == kind)
                return i;
        return -1;
    };
    // Finding the row is not enough: the page must also say that its rows can be tapped, or
    // openDetail() would be called too early.
    if (!QTest::qWaitFor([&] { return history->rowsTappable() && rowOf() >= 0; }, zorvane::testing::waitBudget(15000)))
        return nullptr;
    history->openDetail(rowOf());
    // The detail can open before its receipt has arrived, so both are waited for; callers read the
    // lines of the receipt straight away.
    if (!QTest::qWaitFor([&] { return history->detailOpen() && !history->receiptLines().isEmpty(); }, zorvane::testing::waitBudget(15000)))
        return nullptr;
    return history;
}

// Needs a running app. The end of logout() does not mean that the app has moved yet, so the
// sign-in page is waited for; the next sign-in starts from there.
bool signOut(SandboxScreens &screens)
{
    auto *auth = screens.app()->holderAs<AuthProvider>(HolderSlot::auth);
    if (!auth)
        return false;
    runTask(auth->logout());
    return QTest::qWaitFor([&] { return screens.location() == u"/login"; }, zorvane::testing::waitBudget(30000));
}

} // namespace

// The slots form one story on one app and one sandbox, run in the order they are declared. Each
// leaves its session, payments, deals and orders to the next, and many expected counts include
// what earlier slots made. Moving, removing or running a slot alone changes the counts and often
// the signed-in user that later ones rely on.
class TestSandboxMerchantScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("merchant")};
    // The payment code of the request made in the first slot; the customer pays with it and the
    // boutique then finds its row by it. It stays empty if that slot fails early.
    QString code_;

private Q_SLOTS:
    void initTestCase() { QVERIFY(screens_.start()); }
    void cleanupTestCase() { screens_.stop(); }

    void theBoutiqueMakesARequest()
    {
        QVERIFY2(signInWithCode(screens_, boutique), qPrintable(screens_.location()));
        auto *pos = screens_.open<MerchantCollectionScreenState>(QStringLiteral("/merchant/encaissement"));
        QVERIFY2(pos, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return pos->loaded() && !pos->loading(); }, zorvane::testing::waitBudget(15000)), qPrintable(pos->errorText()));
        // The sandbox starts with four requests for this shop. The new one makes five below,
        // without the page being opened again, and the counter still says five once it is paid.
        QCOMPARE(pos->payments().size(), 4);
        QVERIFY(screens_.waitForText(QStringLiteral("Mini-POS paiement")));
        QVERIFY(screens_.showsText(QStringLiteral("Amani Mukendi")));
        QVERIFY(screens_.showsText(QStringLiteral("15 000,00 FC")));
        screens_.screenshot(QStringLiteral("point-of-sale"));

        // The amount is typed with a decimal comma, as a user would, and comes back on the page as
        // 12,50 USD.
        pos->setAmount(QStringLiteral("12,50"));
        pos->setReference(QStringLiteral("CMD-2001"));
        pos->createRequest();
        // createRequest() does not finish by itself: the request waits for the PIN, so the result
        // can be looked for only after this line.
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return pos->hasRequest() && !pos->creating(); }, zorvane::testing::waitBudget(15000)), qPrintable(pos->errorText()));
        code_ = pos->requestCode();
        QVERIFY(code_.startsWith(u"MP"));
        // The QR text and the link are both built on the same code, which is also what the
        // checkout page is opened with in the next slot.
        QCOMPARE(pos->qrText(), QStringLiteral("ZORVANE:MERCHANT:") + code_);
        QCOMPARE(pos->paymentLink(), QStringLiteral("/zorvane/checkout/") + code_);
        QCOMPARE(pos->payments().size(), 5);
        QVERIFY(screens_.waitForText(QStringLiteral("QR marchand")));
        QVERIFY(screens_.showsText(QStringLiteral("12,50 USD")));
        // The page shows the request it made: no notice of a write left
        // "en attente" beside it.
        QTest::qWait(300);
        // An absence cannot be waited for: a check made at once would pass before the notice had
        // time to appear. The short wait above lets the event loop run first.
        QVERIFY2(!screens_.showsText(QStringLiteral("Opération en attente")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("request-qr"));

        // Her registration form shows the commerce she has, and sends nothing.
        auto *form = screens_.open<MerchantRegistrationScreenState>(QStringLiteral("/merchant/register"));
        QVERIFY2(form, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Commerce déjà enregistré")), qPrintable(screens_.screenText()));
        QCOMPARE(form->texts().value(QStringLiteral("business_name")).toString(), QStringLiteral("Boutique Kivu"));
        QCOMPARE(form->texts().value(QStringLiteral("address_line")).toString(), QStringLiteral("Avenue du Commerce 12, Gombe"));
        // The name is read from the field on the screen as well as from the page's state: the
        // state could hold the right name while the field stayed empty.
        QQuickItem *name = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("merchant-registration-business_name"));
        QVERIFY(name);
        QCOMPARE(name->property("text").toString(), QStringLiteral("Boutique Kivu"));
        QQuickItem *submit = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("merchant-registration-submit"));
        // The item must exist and be disabled; looking for it first keeps a renamed button from
        // passing as a disabled one.
        QVERIFY(submit && !submit->isEnabled());
        screens_.screenshot(QStringLiteral("registered-commerce"));
    }

    void amaniPaysAtTheCheckout()
    {
        // Qt Test goes on to this slot even when the previous one failed. Stopping here gives a
        // clear cause instead of a checkout opened without a code.
        QVERIFY(!code_.isEmpty());
        QVERIFY(signOut(screens_));
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
        auto *checkout = screens_.open<CheckoutScreenState>(QStringLiteral("/checkout/") + code_);
        QVERIFY2(checkout, qPrintable(screens_.location()));
        // The page becomes payable once the request has been read from the service; pay() is not
        // called before that.
        QVERIFY2(QTest::qWaitFor([&] { return checkout->payable(); }, zorvane::testing::waitBudget(15000)), qPrintable(checkout->bannerMessage()));
        QVERIFY(screens_.waitForText(QStringLiteral("Boutique Kivu")));
        screens_.screenshot(QStringLiteral("checkout"));
        checkout->pay();
        // The shared review: the amount, the fee the payer pays, the total,
        // the merchant and the account debited.
        const QString reviewed = screens_.continueReview(
            {QStringLiteral("Bénéficiaire : Boutique Kivu"), QStringLiteral("Frais : 0,00 USD"),
             QStringLiteral("Total débité : 12,50 USD"), QStringLiteral("Compte débité")});
        // An empty text means that the review showed the expected lines and was continued;
        // otherwise the text says what went wrong and becomes the failure message. The PIN is
        // typed only after this step.
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return checkout->completed(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(checkout->outcome()->text() + u' ' + checkout->bannerMessage()));
        // Told once on the page, with its receipt.
        QVERIFY(screens_.waitForText(QStringLiteral("Reçu")));
        screens_.screenshot(QStringLiteral("checkout-paid"));
        checkout->finish();

        // Her history tells the payment with whom she paid, the order, and
        // the amount and fee as the checkout showed them; its receipt opens.
        TransactionsScreenState *history = historyDetailOf(screens_, QStringLiteral("merchant_payment"));
        QVERIFY2(history, qPrintable(screens_.screenText()));
        // Each text is a label followed by its value, so an amount shown under the wrong label
        // fails. The payer's fee is zero, which is why the amount paid and the total debited are
        // both 12,50 USD; the fee of 1 % shows on the shop's side only.
        for (const QString &shown : {QStringLiteral("Type Paiement marchand"), QStringLiteral("Payé par Amani Mukendi"),
                                     QStringLiteral("Commerce Boutique Kivu"), QStringLiteral("Référence commande CMD-2001"),
                                     QStringLiteral("Montant payé 12,50 USD"), QStringLiteral("Frais 0,00 USD"),
                                     QStringLiteral("Total débité 12,50 USD")})
            QVERIFY2(screens_.waitForText(shown), qPrintable(shown + u'\n' + screens_.screenText()));
        // Checked after the waits above, when the detail is known to be drawn; earlier, the word
        // could be absent simply because nothing was shown yet.
        QVERIFY2(!screens_.showsText(QStringLiteral("Litige")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("history-payment"));
        QVERIFY(screens_.click(QStringLiteral("Reçu")));
        // The button is clicked by its visible label, so this covers the path from the screen to
        // the page's state, not just the state.
        QVERIFY(QTest::qWaitFor([&] { return history->receiptDialogOpen(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY2(screens_.waitForText(QStringLiteral("Reçu du paiement")), qPrintable(screens_.screenText()));
        // The payer is named on the receipt as the history names him.
        QVERIFY2(screens_.showsText(QStringLiteral("Amani Mukendi")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("history-payment-receipt"));
        history->closeReceiptDialog();
        history->closeDetail();
    }

    void theBoutiqueSeesItPaidAndItsReceipt()
    {
        QVERIFY(signOut(screens_));
        QVERIFY2(signInWithCode(screens_, boutique), qPrintable(screens_.location()));
        auto *pos = screens_.open<MerchantCollectionScreenState>(QStringLiteral("/merchant/encaissement"));
        QVERIFY2(pos, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return pos->loaded() && !pos->loading(); }, zorvane::testing::waitBudget(15000)), qPrintable(pos->errorText()));
        // The row is looked up by its payment code because its place in the list is not assumed.
        // The same index then serves paymentRows(), payments() and showReceipt(), which must keep
        // the same order.
        int row = -1;
        for (int i = 0; i < pos->paymentRows().size(); ++i) {
            if (pos->paymentRows().at(i).value(u"payment_code").scalarText() == code_)
                row = i;
        }
        QVERIFY(row >= 0);
        QVERIFY(pos->payments().at(row).toMap().value(QStringLiteral("paid")).toBool());
        QCOMPARE(pos->countText(), QStringLiteral("5"));
        QCOMPARE(pos->grossText(), QStringLiteral("53,00 USD"));
        // Its row names what Amani paid, the fee kept (1 %) and what the shop
        // was credited, as the service counted them.
        const QString settlement = QStringLiteral("Payé par le client : 12,50 USD · Frais retenus : 0,13 USD · Net crédité : 12,37 USD");
        // The fee is 1 % of 12,50, that is 0,125, shown as 0,13; the net is 12,50 less the rounded
        // fee, 12,37. Taking the net from the unrounded fee would give 12,375 and could make the
        // three figures disagree by a cent.
        QVERIFY2(screens_.waitForText(settlement), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("payment-received"));
        pos->showReceipt(row);
        QVERIFY(screens_.waitForText(QStringLiteral("Recu client")));
        QVERIFY(screens_.showsText(QStringLiteral("CMD-2001")));
        // The type held is checked, not just that something is there: an empty variant or one of
        // another type cannot be converted and fails.
        QVERIFY(pos->confirmedReceipt().canConvert<ConfirmedReceipt>());
        QVERIFY(pos->receiptCurrent());
        QVERIFY(screens_.showsText(QStringLiteral("Imprimer")));
        screens_.screenshot(QStringLiteral("receipt"));
        pos->closeReceipt();

        // The shop's history: who paid, for which order, what the customer
        // paid, what the shop received and the fee kept from it (1 % of
        // 12,50 USD).
        TransactionsScreenState *history = historyDetailOf(screens_, QStringLiteral("merchant_payment"));
        QVERIFY2(history, qPrintable(screens_.screenText()));
        for (const QString &shown : {QStringLiteral("Payé par Amani Mukendi"), QStringLiteral("Référence commande CMD-2001"),
                                     QStringLiteral("Montant payé par le client 12,50 USD"),
                                     QStringLiteral("Montant reçu 12,37 USD"), QStringLiteral("Frais retenus 0,13 USD")})
            QVERIFY2(screens_.waitForText(shown), qPrintable(shown + u'\n' + screens_.screenText()));
        screens_.screenshot(QStringLiteral("history-payment-received"));
        history->closeDetail();
        // Warnings collected while the pages were shown fail the slot too, and their text is
        // printed; a page can look right and still have a broken binding.
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void theBoutiqueCreatesAndRevokesAKey()
    {
        // There is no sign-in here: the boutique's session from the previous slot is still open.
        auto *keys = screens_.open<MerchantApiKeysScreenState>(QStringLiteral("/merchant/api-keys"));
        QVERIFY2(keys, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return keys->loaded() && !keys->loading(); }, zorvane::testing::waitBudget(15000)), qPrintable(keys->errorText()));
        QCOMPARE(keys->keyRows().size(), 1);
        QVERIFY(screens_.waitForText(QStringLiteral("Boutique en ligne")));
        QVERIFY(screens_.showsText(QStringLiteral("https://boutique-kivu.example.cd/zorvane/webhook")));
        screens_.screenshot(QStringLiteral("api-keys"));

        // Payment notifications go only to an absolute https address on a
        // named host: the service refuses the others, and the page says so.
        for (const QString &address : {QStringLiteral("http://boutique"), QStringLiteral("https://boutique"),
                                       QStringLiteral("http://boutique-kivu.example.cd/zorvane/webhook")}) {
            // The first address has neither https nor a full host name, the second lacks only the
            // full name, and the third lacks only https. Each rule is thus also tested alone.
            keys->openWebhook();
            QVERIFY(keys->webhookOpen());
            keys->setWebhookUrlInput(address);
            keys->confirmWebhook(QString());
            QVERIFY2(screens_.waitForText(QStringLiteral("Adresse du webhook invalide : indiquez une adresse https complète.")),
                     qPrintable(address + u'\n' + screens_.screenText()));
            // The refused write has to be over before the stored address is read and before the
            // next pass opens the dialog again.
            QVERIFY2(QTest::qWaitFor([&] { return !keys->busy() && !keys->loading(); }, zorvane::testing::waitBudget(15000)), qPrintable(address));
            // A refusal must keep the former address, not clear it or show the one just typed.
            QCOMPARE(keys->webhookUrl(), QStringLiteral("https://boutique-kivu.example.cd/zorvane/webhook"));
            QVERIFY(!screens_.showsText(QStringLiteral("Webhook mis a jour")));
        }
        screens_.screenshot(QStringLiteral("webhook-refused"));

        keys->openCreate();
        QVERIFY(keys->createOpen());
        keys->toggleScope(QStringLiteral("payment-link:create"));
        screens_.screenshot(QStringLiteral("new-key"));
        keys->confirmCreate();
        QVERIFY2(QTest::qWaitFor([&] { return keys->secretOpen() && !keys->busy(); }, zorvane::testing::waitBudget(15000)), qPrintable(keys->errorText()));
        // The secret is copied while its dialog is open, since the text is needed again after
        // closeSecret() to check that it has gone from the screen.
        const QString secret = keys->secret();
        QVERIFY(secret.startsWith(u"zv_test_"));
        QVERIFY(screens_.waitForText(QStringLiteral("Secret affiche une seule fois")));
        screens_.screenshot(QStringLiteral("key-secret"));
        keys->closeSecret();
        QVERIFY(!keys->secretOpen());
        // One key was there at the start and one has been made.
        QCOMPARE(keys->keyRows().size(), 2);
        // The list shows the key's short form only.
        QVERIFY(!screens_.screenText().contains(secret));

        keys->askRevoke(0);
        QVERIFY(keys->revokeOpen());
        keys->confirmRevoke();
        // The revocation is judged by the number of active keys, read once the list is loaded
        // again, not by the number of rows.
        QVERIFY2(QTest::qWaitFor([&] { return !keys->busy() && keys->loaded() && keys->activeCount() == 1; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(keys->errorText()));
        QCOMPARE(keys->keyCountText(), QStringLiteral("1/2 cles"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void rootBuysADeal()
    {
        QVERIFY(signOut(screens_));
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
        auto *deals = screens_.open<MerchantExtrasScreenState>(QStringLiteral("/merchant-extras"));
        QVERIFY2(deals, qPrintable(screens_.location()));
        // The sandbox starts with two deals on sale. Waiting for the count as well as for the end
        // of loading keeps an empty list, before the first answer, from passing.
        QVERIFY2(QTest::qWaitFor([&] { return !deals->loading() && deals->records().size() == 2; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(deals->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Panier de fruits du samedi")));
        QVERIFY(screens_.showsText(QStringLiteral("65 000,00 FC · 19 disponible(s)")));
        screens_.screenshot(QStringLiteral("deals"));
        deals->selectSection(QStringLiteral("challenges"));
        // A challenge is counted through cards() where deals and orders are counted through
        // records(); a wait on the wrong list would tell nothing about this section.
        QVERIFY2(QTest::qWaitFor([&] { return !deals->loading() && deals->cards().size() == 1; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(deals->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Un sac de sucre de 5 kg")));
        QVERIFY2(screens_.pastTheRightEdge().isEmpty(), qPrintable(screens_.pastTheRightEdge()));
        screens_.screenshot(QStringLiteral("challenges"));
        // Root's card is ready: its reward code shows, counting down.
        deals->showCode(0, true);
        // The code comes from the service, so it is not there as soon as showCode() returns.
        QVERIFY2(QTest::qWaitFor([&] { return deals->codeOpen(); }, zorvane::testing::waitBudget(15000)), qPrintable(deals->errorText()));
        QVERIFY(MerchantExtrasScreenState::isHandOffCode(deals->codePayload()));
        QVERIFY(screens_.waitForText(QStringLiteral("Présentez ce code au marchand.")));
        screens_.screenshot(QStringLiteral("reward-code"));
        deals->closeCode();
        QVERIFY(QTest::qWaitFor([&] { return !deals->loading() && !deals->busy(); }, zorvane::testing::waitBudget(15000)));
        deals->selectSection(QStringLiteral("offers"));
        // buy() takes a position in the records shown. The deals must therefore be back in place
        // before it is called, after the visit to the challenges.
        QVERIFY(QTest::qWaitFor([&] { return !deals->loading() && deals->records().size() == 2; }, zorvane::testing::waitBudget(15000)));

        deals->buy(0);
        // buy() leads to the checkout by itself once the order is prepared, so the page is waited
        // for here and not opened by its address.
        auto *checkout = screens_.waitForShown<CheckoutScreenState>();
        QVERIFY2(checkout, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return checkout->payable(); }, zorvane::testing::waitBudget(15000)), qPrintable(checkout->bannerMessage()));
        checkout->pay();
        // Only the labels are checked here; the amounts of the shared review are checked in the
        // payment of the boutique's request.
        const QString reviewed = screens_.continueReview({QStringLiteral("Total débité"), QStringLiteral("Compte débité")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return checkout->completed(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(checkout->outcome()->text() + u' ' + checkout->bannerMessage()));
        checkout->finish();

        // The page is opened again and the pointer replaced: the checkout took the place of the
        // former page, which may no longer exist.
        deals = screens_.open<MerchantExtrasScreenState>(QStringLiteral("/merchant-extras"));
        QVERIFY(deals);
        deals->selectSection(QStringLiteral("orders"));
        QVERIFY2(QTest::qWaitFor([&] { return !deals->loading() && deals->records().size() == 1; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(deals->errorText()));
        // A paid order that has not been handed over has the status completed, which the page
        // shows as "Payée". It becomes delivered only when the shop records the pick-up.
        QCOMPARE(deals->records().first().value(u"status").scalarText(), QStringLiteral("completed"));
        QVERIFY(screens_.waitForText(QStringLiteral("Payée")));
        screens_.screenshot(QStringLiteral("my-orders"));
    }

    void theBoutiqueSeesItsPaidOrders()
    {
        QVERIFY(signOut(screens_));
        QVERIFY2(signInWithCode(screens_, boutique), qPrintable(screens_.location()));
        auto *manage = screens_.open<MerchantExtrasScreenState>(QStringLiteral("/merchant-extras/manage"));
        QVERIFY2(manage, qPrintable(screens_.location()));
        // The same state class serves customers and shops; the address ending in /manage is what
        // makes it the shop's view.
        QVERIFY(manage->manage());
        QVERIFY(screens_.waitForText(QStringLiteral("Offres et défis du commerce")));
        manage->selectSection(QStringLiteral("orders"));
        // Two paid orders are expected: the one root has just bought and Amani's, which the
        // sandbox holds from the start.
        QVERIFY2(QTest::qWaitFor([&] { return !manage->loading() && manage->records().size() == 2; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(manage->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Retraits payés")));
        screens_.screenshot(QStringLiteral("paid-orders"));

        // Amani shows the pick-up code of her basket; the boutique pastes it.
        SandboxClient amaniApp(screens_.sandbox().baseUrl());
        // The customer signs in through a client of her own, so that the app on the screen keeps
        // the boutique's session.
        amaniApp.signIn(amani);
        const HttpResponse mine = runTask(amaniApp.http.get(QStringLiteral("/v1/merchant-extras/orders")));
        const QString orderId = mine.data.value(u"orders").elements().front().value(u"order_id").scalarText();
        QVERIFY(!orderId.isEmpty());
        const HttpResponse shown = runTask(HttpClientTestAccess::post(amaniApp.http, 
            QStringLiteral("/v1/merchant-extras/orders/") + orderId + QStringLiteral("/pickup-code"), OrderedJson::object()));
        const QString code = shown.data.value(u"qr_payload").scalarText();
        QVERIFY(MerchantExtrasScreenState::isHandOffCode(code));
        // The same code in lower case is turned down at once, so letter case counts. Spaces and a
        // line break around it are accepted on the next line, because pasted text often carries
        // them.
        QVERIFY(!manage->handOff(code.toLower()));
        QVERIFY(manage->handOff(QStringLiteral("  ") + code + QStringLiteral("\n")));
        QVERIFY(QTest::qWaitFor([&] { return manage->confirmOpen(); }, zorvane::testing::waitBudget(15000)));
        // The customer's name is shown before anything is recorded, so the person at the counter
        // can compare it with who is there.
        QVERIFY(manage->confirmText().contains(QStringLiteral("Amani Mukendi")));
        screens_.screenshot(QStringLiteral("hand-off"));
        manage->answerConfirm(true);
        QVERIFY(screens_.typePin(pin));
        // The preview kept for the hand-off must be gone too: while it is there, the pick-up is
        // not finished even if the page is idle.
        QVERIFY2(QTest::qWaitFor([&] { return !manage->busy() && !manage->loading() && !manage->hasLastPreview(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(manage->errorText()));
        // The result is read again from the customer's session, which shows that the service
        // recorded it and not just that the shop's page says so.
        const HttpResponse after = runTask(amaniApp.http.get(QStringLiteral("/v1/merchant-extras/orders")));
        bool delivered = false;
        // The array is kept in a variable so that it lives for the whole loop. Up to C++20, a
        // temporary inside the range expression can be destroyed before the first pass.
        const OrderedJson orders = after.data.value(u"orders");
        for (const OrderedJson &order : orders.elements())
            delivered = delivered || (order.value(u"order_id").scalarText() == orderId && order.value(u"status").scalarText() == u"delivered");
        QVERIFY2(delivered, after.data.serialize().constData());
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void theBoutiquePublishesAndWithdrawsADeal()
    {
        auto *manage = screens_.open<MerchantExtrasScreenState>(QStringLiteral("/merchant-extras/manage"));
        QVERIFY2(manage, qPrintable(screens_.location()));
        manage->selectSection(QStringLiteral("offers"));
        // The section is part of the condition because the boutique's orders also number two: the
        // count alone could be true before the deals have replaced them.
        QVERIFY2(QTest::qWaitFor([&] { return !manage->loading() && !manage->busy() && manage->section() == u"offers"
                                              && manage->records().size() == 2; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(manage->errorText()));
        manage->openPublication();
        MerchantPublicationForm *form = manage->publication();
        QVERIFY(form->isOpen());
        QVERIFY(screens_.waitForText(QStringLiteral("Préparez le stock annoncé.")));
        // No date is set here, so the publication goes out with the dates the form proposes. The
        // count field is the stock of a deal: 12 is shown below as 12 disponible(s).
        form->setText(QStringLiteral("title"), QStringLiteral("Pagne wax 6 yards"));
        form->setText(QStringLiteral("details"), QStringLiteral("Pagne imprimé, coton, 6 yards."));
        form->setText(QStringLiteral("location"), QStringLiteral("Boutique Kivu, avenue du Commerce 12"));
        form->setText(QStringLiteral("amount"), QStringLiteral("25,50"));
        form->setText(QStringLiteral("count"), QStringLiteral("12"));
        form->setCurrency(QStringLiteral("USD"));
        screens_.screenshot(QStringLiteral("publication"));
        // The publication reaches the service, its answer is lost: the PIN
        // dialog says it in the merchant service's words and stays open;
        // the PIN typed again sends the same key, and the service makes
        // one deal.
        const int droppedBefore = screens_.proxy().dropped();
        // Must be set before the submission. The text is matched against the request line, and the
        // HTTP after the path ends it: a call to a longer path such as /offers/ followed by an id
        // and /close does not match.
        screens_.proxy().dropAnswerOnce(QByteArrayLiteral("/v1/merchant-extras/offers HTTP"));
        manage->submitPublication();
        QVERIFY(screens_.typePin(pin));
        // The counter covers the whole run, so it is compared with its value before the call. This
        // proves that the answer was dropped and that the error below is not some other refusal.
        QVERIFY(QTest::qWaitFor([&] { return screens_.proxy().dropped() == droppedBefore + 1; }, zorvane::testing::waitBudget(15000)));
        auto *pinDialog = screens_.waitForShown<PinDialogState>();
        QVERIFY(pinDialog);
        QVERIFY2(QTest::qWaitFor([&] {
                     return pinDialog->errorText() == u"Service marchand indisponible. Réessayez.";
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(pinDialog->errorText()));
        // The form must keep its content behind the dialog, since the second attempt sends it
        // again.
        QVERIFY(form->isOpen());
        screens_.screenshot(QStringLiteral("publication-answer-lost"));
        // The dialog clears the refused digits before it takes new ones.
        QVERIFY(QTest::qWaitFor([&] { return pinDialog->digitCount() == 0 && !pinDialog->validating(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.typePin(pin));
        // Three records are the two former deals and one new; had the second attempt not been
        // recognised as a repeat, there would be four.
        QVERIFY2(QTest::qWaitFor([&] { return !form->isOpen() && !manage->busy() && !manage->loading()
                                              && manage->records().size() == 3; }, zorvane::testing::waitBudget(20000)),
                 qPrintable(form->dateError() + manage->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("25,50 USD · 12 disponible(s)")));
        screens_.screenshot(QStringLiteral("published"));
        // The shop's own deals: the two it had and one new.
        int made = 0;
        for (const OrderedJson &deal : manage->records())
            made += deal.value(u"title").scalarText() == u"Pagne wax 6 yards" ? 1 : 0;
        QCOMPARE(made, 1);

        // The new deal is found by its title, since its place in the list is not assumed.
        int index = -1;
        for (int i = 0; i < manage->records().size(); ++i) {
            if (manage->records().at(i).value(u"title").scalarText() == u"Pagne wax 6 yards")
                index = i;
        }
        QVERIFY(index >= 0);
        // Withdrawing takes two steps before the service is called: a confirmation that says what
        // will stop, then the PIN.
        manage->withdraw(index);
        QVERIFY(manage->confirmOpen());
        QVERIFY(screens_.waitForText(QStringLiteral("Les ventes s’arrêtent.")));
        screens_.screenshot(QStringLiteral("withdraw"));
        manage->answerConfirm(true);
        QVERIFY(screens_.typePin(pin));
        // The index is used again after the list has been reloaded, so this relies on a withdrawn
        // deal staying in the shop's list at the same place. The idle checks come first so that
        // the record is not read during a reload.
        QVERIFY2(QTest::qWaitFor([&] { return !manage->busy() && !manage->loading()
                                              && manage->records().at(index).value(u"closed").toBool(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(manage->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Offre terminée")));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void theBoutiqueScansRootsRewardCode()
    {
        SandboxClient rootApp(screens_.sandbox().baseUrl());
        // Root's reward code is asked for through a separate client, as his own phone would do,
        // while the boutique stays signed in on the screen.
        rootApp.signIn(root);
        const HttpResponse cards = runTask(rootApp.http.get(QStringLiteral("/v1/merchant-extras/cards")));
        const QString cardId = cards.data.value(u"cards").elements().front().value(u"card_id").scalarText();
        QVERIFY(!cardId.isEmpty());
        const HttpResponse shown = runTask(HttpClientTestAccess::post(rootApp.http, 
            QStringLiteral("/v1/merchant-extras/cards/") + cardId + QStringLiteral("/reward-code"), OrderedJson::object()));
        const QString code = shown.data.value(u"qr_payload").scalarText();
        QVERIFY(MerchantExtrasScreenState::isHandOffCode(code));

        auto *manage = screens_.open<MerchantExtrasScreenState>(QStringLiteral("/merchant-extras/manage"));
        QVERIFY2(manage, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return !manage->loading() && !manage->busy(); }, zorvane::testing::waitBudget(15000)));
        manage->openScanner();
        QVERIFY(manage->scannerOpen());
        QQuickItem *camera = nullptr;
        // The camera item appears some time after the scanner opens, so the search is repeated.
        // The single equals sign is meant: it keeps the item found, and the pointer then serves as
        // the condition.
        QVERIFY(QTest::qWaitFor([&] {
            return (camera = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("zorvane-qr-camera")));
        }, zorvane::testing::waitBudget(10000)));
        // The state is taken from the item's property; the cast gives null if the property is
        // missing or of another type, hence the check that follows.
        auto *input = camera->property("inputState").value<DesktopQrInputState *>();
        QVERIFY(input);
        screens_.screenshot(QStringLiteral("scanner"));
        // The customer's phone, photographed at the counter.
        QTemporaryDir dir;
        // The folder is deleted when the slot ends, so the picture exists for as long as the
        // scanner may read it.
        const QString picture = dir.filePath(QStringLiteral("recompense.png"));
        QVERIFY(QrCodeImage::render(code, 480).save(picture));
        // Reading from a file goes through the scanner's own input without needing a camera on the
        // machine that runs the test.
        input->importImagePath(picture);
        // The scanner closes by itself once it has read a code, and the confirmation opens in its
        // place; nobody calls handOff() here, unlike in the pasted code's test.
        QVERIFY(QTest::qWaitFor([&] { return !manage->scannerOpen() && manage->confirmOpen(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(manage->confirmText().contains(QStringLiteral("Un sac de sucre de 5 kg")));
        screens_.screenshot(QStringLiteral("reward-hand-off"));
        manage->answerConfirm(true);
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !manage->busy() && !manage->loading() && !manage->hasLastPreview(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(manage->errorText()));
        const HttpResponse after = runTask(rootApp.http.get(QStringLiteral("/v1/merchant-extras/cards")));
        // The status is read from root's session: the card counts as delivered only if the service
        // recorded the hand-off.
        QCOMPARE(after.data.value(u"cards").elements().front().value(u"status").scalarText(), QStringLiteral("delivered"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void rootCancelsAnUnpaidOrder()
    {
        QVERIFY(signOut(screens_));
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
        auto *deals = screens_.open<MerchantExtrasScreenState>(QStringLiteral("/merchant-extras"));
        QVERIFY2(deals, qPrintable(screens_.location()));
        // The shop listed three deals after its publication, yet root sees two: a withdrawn deal
        // stays in the shop's list but is not offered to customers.
        QVERIFY2(QTest::qWaitFor([&] { return !deals->loading() && deals->records().size() == 2; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(deals->errorText()));
        int rice = -1;
        for (int i = 0; i < deals->records().size(); ++i) {
            if (deals->records().at(i).value(u"title").scalarText() == u"Sac de riz 25 kg")
                rice = i;
        }
        QVERIFY(rice >= 0);
        // Buying already creates an order and its payment request, before anything is paid; that
        // is the order cancelled below.
        deals->buy(rice);
        auto *checkout = screens_.waitForShown<CheckoutScreenState>();
        QVERIFY2(checkout, qPrintable(screens_.location()));
        // Seeing the request payable first makes the last check of this slot a real change, from
        // payable to cancelled.
        QVERIFY2(QTest::qWaitFor([&] { return checkout->payable(); }, zorvane::testing::waitBudget(15000)), qPrintable(checkout->bannerMessage()));

        // Root leaves the checkout without paying, then cancels the order.
        deals = screens_.open<MerchantExtrasScreenState>(QStringLiteral("/merchant-extras"));
        QVERIFY(deals);
        deals->selectSection(QStringLiteral("orders"));
        // One order is root's earlier purchase, already paid, and the other is the one just left
        // unpaid.
        QVERIFY2(QTest::qWaitFor([&] { return !deals->loading() && deals->records().size() == 2; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(deals->errorText()));
        int pending = -1;
        for (int i = 0; i < deals->records().size(); ++i) {
            // The earlier order is completed, so the pending status singles out the new one.
            if (deals->records().at(i).value(u"status").scalarText() == u"pending")
                pending = i;
        }
        QVERIFY(pending >= 0);
        QVERIFY(screens_.waitForText(QStringLiteral("En attente de paiement")));
        // Cancelling asks for a confirmation but no PIN, so none is typed after the answer.
        deals->cancelOrder(pending);
        QVERIFY(deals->confirmOpen());
        QVERIFY(screens_.waitForText(QStringLiteral("Seules les commandes en attente de paiement peuvent être annulées.")));
        screens_.screenshot(QStringLiteral("cancel-order"));
        deals->answerConfirm(true);
        // The cancelled order stays in the list at the same index, and its payment code is read
        // from there afterwards.
        QVERIFY2(QTest::qWaitFor([&] { return !deals->busy() && !deals->loading()
                                              && deals->records().at(pending).value(u"status").scalarText() == u"cancelled"; },
                                 zorvane::testing::waitBudget(15000)),
                 qPrintable(deals->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Commande annulée")));
        screens_.screenshot(QStringLiteral("order-cancelled"));
        // The checkout of a cancelled order no longer takes a payment.
        const QString code = deals->records().at(pending).value(u"payment_code").scalarText();
        SandboxClient rootApp(screens_.sandbox().baseUrl());
        rootApp.signIn(root);
        const HttpResponse page = runTask(rootApp.http.get(QStringLiteral("/v1/merchant/payment/") + code + QStringLiteral("/checkout")));
        QCOMPARE(page.data.value(u"payment").value(u"status").scalarText(), QStringLiteral("cancelled"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void bintouRegistersACommerceOnce()
    {
        QVERIFY(signOut(screens_));
        QVERIFY2(screens_.signIn(bintou), qPrintable(screens_.location()));
        auto *form = screens_.open<MerchantRegistrationScreenState>(QStringLiteral("/merchant/register"));
        QVERIFY2(form, qPrintable(screens_.location()));
        // canSubmit() says that the form is ready, not that it is filled in: it is true here while
        // the name is still empty, and the submission below is then stopped by the field's own
        // check.
        QVERIFY(QTest::qWaitFor([&] { return form->canSubmit(); }, zorvane::testing::waitBudget(15000)));
        QStringList notices;
        connect(form, &MerchantRegistrationScreenState::notice, this,
                [&notices](const QString &text, bool) { notices.append(text); });
        form->submit();
        // The error is there as soon as submit() returns, with no wait, and the review is not
        // opened.
        QCOMPARE(form->errors().value(QStringLiteral("business_name")).toString(), QStringLiteral("Champ requis"));
        form->setText(QStringLiteral("business_name"), QStringLiteral("Épicerie Bintou"));
        form->setText(QStringLiteral("city"), QStringLiteral("Kinshasa"));
        form->setText(QStringLiteral("phone"), QStringLiteral("+243810000002"));
        form->setBusinessType(QStringLiteral("restaurant"));
        screens_.screenshot(QStringLiteral("registration"));

        // The confirmation reaches the service, its answer is lost.
        const int lostBefore = screens_.proxy().dropped();
        // Set before submit(), though the matching call is made only when the review is confirmed.
        // The path is matched up to HTTP, so what submit() needs to open the review still gets its
        // answer.
        screens_.proxy().dropAnswerOnce(QByteArrayLiteral("/v1/merchant/register HTTP"));
        form->submit();
        EntityCreationReview *review = form->reviewState();
        QVERIFY2(QTest::qWaitFor([&] { return review->review().value(QStringLiteral("open")).toBool(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(notices.join(u'\n')));
        QVERIFY(screens_.waitForText(QStringLiteral("Confirmer la création")));
        screens_.screenshot(QStringLiteral("registration-review"));
        // The PIN is given to the review itself here; the separate PIN dialog of the other pages
        // is not used.
        review->confirm(pin);
        QVERIFY(QTest::qWaitFor([&] { return !form->busy(); }, zorvane::testing::waitBudget(20000)));
        // One more dropped answer proves that the registration was sent and its answer lost.
        // Without this check, a refusal made before sending would look the same, since the page
        // stays in place in both cases.
        QCOMPARE(screens_.proxy().dropped(), lostBefore + 1);
        QCOMPARE(screens_.location(), QStringLiteral("/merchant/register"));

        // Reopened: the pending registration resumes with its quote and key.
        form->setText(QStringLiteral("business_name"), QStringLiteral("Autre nom"));
        // Another name has just been typed on purpose. The review must still show "Épicerie
        // Bintou", the name of the pending registration: taking the new text would start a second
        // registration while the first may already have gone through.
        form->submit();
        QVERIFY(QTest::qWaitFor([&] { return review->review().value(QStringLiteral("open")).toBool(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(review->review().value(QStringLiteral("title")).toString(), QStringLiteral("Vérifier la création en attente"));
        QCOMPARE(review->review().value(QStringLiteral("name")).toString(), QStringLiteral("Épicerie Bintou"));
        screens_.screenshot(QStringLiteral("registration-resumed"));
        review->confirm(pin);
        // Leaving the page is the sign of success, as the lost answer left the app on it.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() != u"/merchant/register"; }, zorvane::testing::waitBudget(20000)),
                 qPrintable(screens_.location()));
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        // The app must learn the new user type in the session already open; Bintou does not sign
        // in again before opening the merchant's page.
        QVERIFY(QTest::qWaitFor([&] { return auth->userTypeText() == u"merchant"; }, zorvane::testing::waitBudget(15000)));

        auto *pos = screens_.open<MerchantCollectionScreenState>(QStringLiteral("/merchant/encaissement"));
        QVERIFY2(pos, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return pos->loaded() && !pos->loading(); }, zorvane::testing::waitBudget(15000)), qPrintable(pos->errorText()));
        // A new commerce starts without payments, and the page says so instead of showing an
        // error.
        QVERIFY(pos->payments().isEmpty());
        QVERIFY(screens_.waitForText(QStringLiteral("Aucun encaissement")));
        screens_.screenshot(QStringLiteral("new-merchant"));
        SandboxClient client(screens_.sandbox().baseUrl());
        client.signIn(bintou);
        // The name is read from the service itself, through a new session: it is the one first
        // sent, so the text typed before the second attempt left no trace.
        const OrderedJson settings = runTask(client.wallet.merchantPortalSettings());
        QCOMPARE(settings.value(u"data").value(u"business_name").scalarText(), QStringLiteral("Épicerie Bintou"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxMerchantScreens)
#include "tst_sandbox_merchant_screens.moc"
