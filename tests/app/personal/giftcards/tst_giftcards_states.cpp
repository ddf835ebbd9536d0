// The gift pages' states over the fake wallet service with the real
// money-accounts and financial-intent holders: the purchase by amount (one
// intent under a lost answer), the contact's check and a changed product
// quote, an account switch during the review, the gift's page as
// beneficiary and as donor, its private QR guarded by the session, the
// merchant's scan of a QR that is not a gift, the three first pages applied
// together or not at all, and the product form's checks and key.

#include "giftcards_fixture.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "personal/contacts/contact_intents.h"
#include "personal/giftcards/gift_card_detail_screen_state.h"
#include "personal/giftcards/gift_cards_screen_state.h"
#include "personal/giftcards/gift_merchant_states.h"
#include "personal/giftcards/gift_products_state.h"
#include "personal/giftcards/gift_purchase_state.h"
#include "personal/giftcards/gift_texts.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/receipts/confirmed_receipt.h"

#include <QSignalSpy>

using namespace GiftFixture;

namespace {

// Opens the gift list's state on the fixture's session. The page's state and its purchase hold
// their step dialogs separately, so both get the fixture's review and PIN; with the first alone, a
// purchase would have no answer to its review. Tests declare the fixture before the state, so the
// state is destroyed first.
std::unique_ptr<GiftCardsScreenState> openList(Fixture &fx)
{
    auto state = std::make_unique<GiftCardsScreenState>(fx.context());
    state->setStepDialogs(fx.stepReview(), moneyStepPinOf(fx.pinAsk()));
    state->purchase()->setStepDialogs(fx.stepReview(), moneyStepPinOf(fx.pinAsk()));
    return state;
}

// Opens the page of one gift. The PIN is plugged in twice because it is asked by two routes:
// through the guard, and through the money step that follows a review.
std::unique_ptr<GiftCardDetailScreenState> openGift(Fixture &fx)
{
    auto state = std::make_unique<GiftCardDetailScreenState>(fx.context());
    state->setGiftId(giftId);
    state->guard()->setPinAsk(fx.pinAsk());
    state->setStepDialogs(fx.stepReview(), moneyStepPinOf(fx.pinAsk()));
    return state;
}

// A quote that agrees with itself: 10.50 plus a fee of 0 makes 10.50 debited. Inserting under an
// existing key replaces its value, so a row changes just what it names: an extra amount of "25.00"
// takes the place of "10.50", and the rest stays valid.
QJsonObject purchaseQuote(const QJsonObject &extra = {})
{
    QJsonObject q{{"quote_id", "q-1"},
                  {"expires_at", "2099-03-01T10:15:00Z"},
                  {"merchant_id", "m-1"},
                  {"merchant_name", "Boutique Kivu"},
                  {"beneficiary_account_id", "acc-b"},
                  {"beneficiary_display_name", "Bintou Kalala"},
                  {"beneficiary_account_label", "Compte principal"},
                  {"beneficiary_account_masked", "243•••••••••025"},
                  {"source_account_id", "acc-01"},
                  {"source_account_number", "243000000000101"},
                  {"amount", "10.50"},
                  {"fee_amount", "0"},
                  {"total_debited", "10.50"},
                  {"currency", "USD"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        q.insert(it.key(), it.value());
    return q;
}

// Opens the purchase, picks the first row of the picker, checks the
// beneficiary and ticks the terms.
bool fillPurchase(GiftCardsScreenState &state, bool productMode, const QString &amount = QString())
{
    // The picker lists partners when productMode is false, and products when it is true. A false
    // result from this helper means that some step did not get through, not which one.
    state.create(productMode);
    GiftPurchaseState *form = state.purchase();
    if (!form->isOpen())
        return false;
    form->choosePartner();
    // Waits until the list has loaded as well as opened; choosing row 0 of a list still loading
    // would pick nothing.
    if (!QTest::qWaitFor([&] { return state.picker()->isOpen() && !state.picker()->loading(); }, zorvane::testing::waitBudget(5000)))
        return false;
    state.picker()->choose(0);
    // Until a choice is taken, the label is a prompt beginning with "Choisir", so its change is
    // the sign that the row was applied.
    if (!QTest::qWaitFor([&] { return !form->partnerLabel().startsWith(u"Choisir"); }, zorvane::testing::waitBudget(5000)))
        return false;
    // Left alone in product mode, where the amount comes from the chosen product's price.
    if (!amount.isEmpty())
        form->setAmountText(amount);
    // A number already filled in, such as a contact's, is kept.
    if (form->beneficiaryNumber().isEmpty())
        form->setBeneficiaryNumber(QStringLiteral("243000000000025"));
    form->previewBeneficiary();
    // busy() also falls back to false after a check that failed, so checked() is read afterwards
    // to tell the two apart.
    if (!QTest::qWaitFor([&] { return !form->busy(); }, zorvane::testing::waitBudget(5000)) || !form->checked())
        return false;
    form->setTermsAccepted(true);
    return form->canSubmit();
}

} // namespace

class TestGiftCardsStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void purchaseByAmountUnderALostAnswer()
    {
        Fixture fx;
        QVERIFY(fx.started);
        fx.serveLists();
        // The answer to the first confirmation is lost. The purchase has to get through all the
        // same, by asking again under the same key and without paying twice.
        fx.desk.drops = 1;
        fx.service().on("GET", "/v1/gift-cards/partners",
                        ok(QJsonObject{{"partners", QJsonArray{QJsonObject{{"merchant_id", "m-1"}, {"business_name", "Boutique Kivu"},
                                                                          {"city", "Goma"}, {"account_masked", "243•••033"}}}}}));
        fx.service().on("GET", "/v1/gift-cards/beneficiary", ok(beneficiaryCheck()));
        fx.service().on("POST", "/v1/gift-cards/purchase/quote", ok(purchaseQuote()));
        auto state = openList(fx);
        QTRY_VERIFY(!state->guard()->loading());
        // Installed before submit(), since a signal emitted earlier would not be recorded. Its
        // argument is the id of the gift to open.
        QSignalSpy opened(state.get(), &GiftCardsScreenState::openRequested);
        // The amount is followed through its three forms: typed "10,5", sent as "10.50" in the
        // quote's body, shown as "10,50 USD" in the review.
        QVERIFY(fillPurchase(*state, false, QStringLiteral("10,5")));
        QCOMPARE(state->purchase()->beneficiaryText(),
                 QStringLiteral("Titulaire bénéficiaire (nom du profil) : Bintou Kalala\nLibellé du compte : Compte principal\n"
                                "Compte : 243•••••••••025"));
        QCOMPARE(fx.service().requestsTo("GET", "/v1/gift-cards/beneficiary").first().rawQuery,
                 QByteArray("account=243000000000025&currency=USD"));
        state->purchase()->submit();
        // A longer wait than the default, because the lost answer has to be noticed and followed
        // up before the page can move on.
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 10000);
        QCOMPARE(opened.first().first().toString(), giftId);
        const QJsonObject quoteBody = fx.service().requestsTo("POST", "/v1/gift-cards/purchase/quote").first().json();
        QCOMPARE(quoteBody.value("amount").toString(), QStringLiteral("10.50"));
        // Compared as a JSON value, so the boolean true is required; the text "true" would not
        // pass.
        QCOMPARE(quoteBody.value("accept_terms"), QJsonValue(true));
        QCOMPARE(quoteBody.value("terms_version").toString(), QStringLiteral("gift-cards-v1"));
        QCOMPARE(quoteBody.value("source_account_id").toString(), QStringLiteral("acc-01"));
        // A purchase by amount leaves the key out of the body, rather than sending it empty.
        QVERIFY(!quoteBody.contains("product_id"));
        // One title in the list although the answer was lost: following up does not put the review
        // before the user a second time. The list of PIN titles below shows the same for the PIN.
        QCOMPARE(fx.reviewTitles, QStringList{"Vérifier le cadeau à financer"});
        QVERIFY2(fx.reviewTexts.first().startsWith("Partenaire : Boutique Kivu\nBénéficiaire (nom du profil) : Bintou Kalala\n"),
                 qPrintable(fx.reviewTexts.first()));
        // The quote expires at 10:15 UTC and Kinshasa is one hour ahead, hence 11:15. The year
        // 2099 keeps the quote valid whenever the test runs.
        QVERIFY2(fx.reviewTexts.first().contains("\nCompte source : 243 000000000101\nMontant : 10,50 USD\n"
                                                  "Frais : 0,00 USD\nTotal débité : 10,50 USD\n"
                                                  "Devis valable jusqu’au : 01/03/2099 11:15 (Kinshasa)\n"),
                 qPrintable(fx.reviewTexts.first()));
        QCOMPARE(fx.pinTitles, QStringList{"Financer le bon cadeau"});
        // The card keeps the screens' words, then restates the review.
        QVERIFY(fx.pinSubtitles.first().startsWith(QStringLiteral("Confirmez cette action avec votre PIN de transaction.\n")));
        QVERIFY(fx.pinSubtitles.first().contains(QStringLiteral("Bénéficiaire (nom du profil) Bintou Kalala")));
        // One operation: every submission under one key, carrying only the quote.
        QCOMPARE(fx.desk.executions.size(), 1);
        // The desk's sent list holds the submissions and its executions list what was carried out.
        // There may be several of the former for one of the latter, so the path and the quote are
        // checked on each submission.
        for (const RecordedRequest &sent : fx.desk.sent) {
            QCOMPARE(sent.path, QByteArray("/v1/gift-cards/purchase/confirm"));
            QCOMPARE(sent.json().value("quote_id").toString(), QStringLiteral("q-1"));
        }
        // Told once, with its receipt (by the page here: no shell carries it
        // to the gift's page).
        QCOMPARE(state->purchase()->outcome()->text(), QStringLiteral("Bon cadeau financé."));
        QVERIFY(state->purchase()->outcome()->hasReceipt());
        QCOMPARE(state->purchase()->outcome()->receipt().value<ConfirmedReceipt>().title(), QStringLiteral("Bon cadeau financé"));
        // A success closes the form by itself; the refusals tested further down leave it open.
        QVERIFY(!state->purchase()->isOpen());
    }

    // Two places where a purchase stops. The first row fails at the beneficiary's check, so its
    // quote stays empty; the product rows pass the check and fail on what the quote says.
    void purchaseRefusals_data()
    {
        QTest::addColumn<bool>("productMode");
        QTest::addColumn<QString>("checkedNumber");
        QTest::addColumn<QJsonObject>("quote");
        QTest::addColumn<QString>("error");
        QTest::newRow("the contact's account differs") << false << "243000000000033" << QJsonObject{}
                                                       << "Le compte confirmé ne correspond pas au contact. Actualisez Contacts et sélectionnez-le à nouveau.";
        // The totals agree with each other, 25.00 plus 0.50 makes 25.50, so the sum is not what is
        // refused: a product is bought at its price, and a fee on top counts as a changed product.
        QTest::newRow("a fee on the product") << true << "243000000000025"
                                              << purchaseQuote({{"product", product()}, {"amount", "25.00"}, {"total_debited", "25.50"},
                                                                {"fee_amount", "0.50"}})
                                              << QString(GiftPurchaseState::changedProductText);
        // The price is right and there is no fee; the product's id alone differs from the chosen
        // one, and that is enough to refuse.
        QTest::newRow("another product") << true << "243000000000025"
                                         << purchaseQuote({{"product", QJsonObject{{"product_id", "other"}}}, {"amount", "25.00"},
                                                           {"total_debited", "25.00"}})
                                         << QString(GiftPurchaseState::changedProductText);
    }

    void purchaseRefusals()
    {
        QFETCH(bool, productMode);
        QFETCH(QString, checkedNumber);
        QFETCH(QJsonObject, quote);
        QFETCH(QString, error);
        Fixture fx;
        QVERIFY(fx.started);
        fx.serveLists();
        fx.service().on("GET", "/v1/gift-cards/partners",
                        ok(QJsonObject{{"partners", QJsonArray{QJsonObject{{"merchant_id", "m-1"}, {"business_name", "Boutique Kivu"}}}}}));
        fx.service().on("GET", "/v1/gift-cards/products", ok(QJsonObject{{"products", QJsonArray{product()}}}));
        fx.service().on("GET", "/v1/gift-cards/beneficiary", ok(beneficiaryCheck(checkedNumber)));
        fx.service().on("POST", "/v1/gift-cards/purchase/quote", ok(quote));
        auto state = openList(fx);
        // The contact travels with the user and the session generation it was picked under,
        // besides the account number. It is set before the first load is over, so the purchase can
        // open from it once the lists have arrived.
        if (!productMode)
            state->setContact(QVariant::fromValue(
                ContactPaymentIntent(QStringLiteral("user-1"), fx.session.auth->sessionGeneration(), QStringLiteral("243000000000025"))));
        QTRY_VERIFY(!state->guard()->loading());
        if (!productMode) {
            // The contact's purchase opens by itself, once.
            QTRY_VERIFY(state->purchase()->isOpen());
            QCOMPARE(state->purchase()->beneficiaryNumber(), QStringLiteral("243000000000025"));
            state->purchase()->choosePartner();
            QTRY_VERIFY(state->picker()->isOpen() && !state->picker()->loading());
            state->picker()->choose(0);
            state->purchase()->setAmountText(QStringLiteral("10"));
            state->purchase()->previewBeneficiary();
            QTRY_VERIFY(!state->purchase()->busy());
            // The check itself succeeded but names an account ending in 033, where the contact's
            // ends in 025. Without this comparison the gift would go to an account the user did
            // not pick.
            QVERIFY(!state->purchase()->checked());
            QCOMPARE(state->purchase()->errorText(), error);
            // The partner and the amount are filled in, yet the failed check blocks the
            // submission.
            QVERIFY(!state->purchase()->canSubmit());
            return;
        }
        QVERIFY(fillPurchase(*state, true));
        // No amount was passed to fillPurchase: the 25.00 was taken from the product.
        QCOMPARE(state->purchase()->amountText(), QStringLiteral("25.00"));
        state->purchase()->submit();
        QTRY_VERIFY(!state->purchase()->busy());
        // Refused before any review, the form kept.
        QVERIFY(state->purchase()->outcome()->refused());
        QCOMPARE(state->purchase()->outcome()->text(), error);
        QVERIFY(state->purchase()->isOpen());
        QVERIFY(fx.reviewTitles.isEmpty());
        // Nothing reached the desk, and with no review there was no PIN either: the quote is
        // compared with the chosen product before the user is asked anything.
        QVERIFY(fx.desk.sent.isEmpty());
        QCOMPARE(fx.service().requestsTo("POST", "/v1/gift-cards/purchase/quote").first().json().value("product_id").toString(),
                 productId);
    }

    // Both "10" and the decimal comma of "10,5" are accepted. Zero, a negative amount, words, and
    // a third decimal as in "10,555" are refused; the last is not rounded.
    void amountChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("10") << "10" << true;
        QTest::newRow("10,5") << "10,5" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("three decimals") << "10,555" << false;
        QTest::newRow("negative") << "-1" << false;
        QTest::newRow("text") << "dix" << false;
    }

    void amountChecks()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        Fixture fx;
        QVERIFY(fx.started);
        fx.serveLists();
        auto state = openList(fx);
        QTRY_VERIFY(!state->guard()->loading());
        state->create(false);
        state->purchase()->setAmountText(typed);
        // The error text doubles as the verdict: empty means accepted. The check follows the
        // typing, with no submission needed.
        QCOMPARE(state->purchase()->amountError().isEmpty(), accepted);
    }

    void accountSwitchDuringTheReview()
    {
        Fixture fx;
        QVERIFY(fx.started);
        fx.serveGift(gift(), QJsonArray{request()});
        // The quote belongs to one request of one gift, so both ids are in the path.
        const QByteArray quotePath = "/v1/gift-cards/" + giftId.toUtf8() + "/requests/" + requestId.toUtf8() + "/quote";
        fx.service().on("POST", quotePath,
                        ok(QJsonObject{{"quote_id", "q-7"}, {"expires_at", "2099-03-01T10:15:00Z"}, {"merchant_name", "Boutique Kivu"},
                                       {"amount", "12.00"}, {"fee_amount", "0"}, {"total_debited", "12.00"},
                                       {"remaining_balance", "16.00"}, {"currency", "USD"}}));
        auto state = openGift(fx);
        QTRY_VERIFY(state->hasDetail() && !state->guard()->loading());
        // The fixture runs this hook while the review is on screen, the moment when the user has
        // read one account's figures and another account becomes current.
        fx.whileReview = [&] { fx.switchAccount(); };
        // Awaits the whole step through runTask, so the checks below look at its final state and
        // not at one still moving.
        runTask(state->quoted(state->requestRecords().first()));
        // The account moved under the review: no PIN, nothing sent, nothing
        // told.
        QCOMPARE(fx.reviewTitles, QStringList{"Vérifier le paiement cadeau"});
        QCOMPARE(fx.pinAsked, 0);
        QVERIFY(fx.desk.sent.isEmpty());
        // A step that is abandoned still has to release the outcome and the guard; a busy flag
        // left up would block the page's next action.
        QVERIFY(!state->outcome()->busy());
        QVERIFY(!state->outcome()->shown());
        QVERIFY(!state->guard()->busy());
    }

    void beneficiaryPaysARequest()
    {
        Fixture fx;
        QVERIFY(fx.started);
        // The movements differ in their reference: a UUID for the first, the text "sans-ref" for
        // the second. The cards below offer a receipt for the first and none for the second.
        fx.serveGift(gift(), QJsonArray{request(), request(QStringLiteral("r-done"), QStringLiteral("paid"))},
                     QJsonArray{movement(QStringLiteral("4f0c5b1e-8a0d-4d5c-9f7e-0123456789ab")), movement(QStringLiteral("sans-ref"), "redeem")});
        const QByteArray quotePath = "/v1/gift-cards/" + giftId.toUtf8() + "/requests/" + requestId.toUtf8() + "/quote";
        // The figures fit together: 12.00 paid leaves 16.00, out of the 28.00 that the return test
        // quotes as the whole balance.
        fx.service().on("POST", quotePath,
                        ok(QJsonObject{{"quote_id", "q-7"}, {"expires_at", "2099-03-01T10:15:00Z"}, {"merchant_name", "Boutique Kivu"},
                                       {"amount", "12.00"}, {"fee_amount", "0"}, {"total_debited", "12.00"},
                                       {"remaining_balance", "16.00"}, {"currency", "USD"}}));
        auto state = openGift(fx);
        QTRY_VERIFY(state->hasDetail() && !state->guard()->loading());
        QVERIFY(state->isBeneficiary());
        const QVariantList cards = state->requestCards();
        // The paid request stays in the list as history; its card is not pending, so the page can
        // tell which one still waits for an answer.
        QCOMPARE(cards.size(), 2);
        QVERIFY(cards.at(0).toMap().value("pending").toBool());
        QVERIFY(!cards.at(1).toMap().value("pending").toBool());
        const QVariantList movements = state->movementCards();
        QVERIFY(movements.at(0).toMap().value("hasReceipt").toBool());
        QVERIFY(!movements.at(1).toMap().value("hasReceipt").toBool());
        runTask(state->quoted(state->requestRecords().first()));
        QCOMPARE(fx.reviewTitles, QStringList{"Vérifier le paiement cadeau"});
        // The review in the gift's own words, whole.
        QCOMPARE(fx.reviewTexts.first(),
                 QStringLiteral("Partenaire : Boutique Kivu\nMontant à payer : 12,00 USD\nFrais : 0,00 USD\n"
                                "Total débité du bon : 12,00 USD\nSolde réservé après paiement : 16,00 USD\n"
                                "Bon débité : Bon cadeau Boutique Kivu\n"
                                "Devis valable jusqu’au : 01/03/2099 11:15 (Kinshasa)\n"
                                "Vous confirmez ce paiement sur votre appareil. Le commerçant ne peut pas le déclencher "
                                "seul."));
        QCOMPARE(fx.pinTitles, QStringList{"Confirmer mon paiement cadeau"});
        // The card keeps the screens' words, then restates the review.
        QCOMPARE(fx.pinSubtitles, QStringList{QStringLiteral("Confirmez cette action avec votre PIN de transaction.\n"
                                                             "Montant à payer 12,00 USD · Frais 0,00 USD · Total débité "
                                                             "du bon 12,00 USD · Partenaire Boutique Kivu · Bon débité "
                                                             "Bon cadeau Boutique Kivu")});
        // With no answer lost, one submission is enough. It goes to the confirm path beside the
        // quote's and refers to the quote by its id.
        QCOMPARE(fx.desk.sent.size(), 1);
        QCOMPARE(fx.desk.sent.first().path, "/v1/gift-cards/" + giftId.toUtf8() + "/requests/" + requestId.toUtf8() + "/confirm");
        QCOMPARE(fx.desk.sent.first().json().value("quote_id").toString(), QStringLiteral("q-7"));
        // Told once by the page, with its receipt.
        QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Success);
        QCOMPARE(state->outcome()->text(), QStringLiteral("Paiement cadeau confirmé."));
        QVERIFY(state->outcome()->hasReceipt());
        QCOMPARE(state->outcome()->receipt().value<ConfirmedReceipt>().title(), QStringLiteral("Paiement cadeau confirmé"));
        // Reloaded after the payment.
        QTRY_VERIFY(!state->guard()->loading());
        // The gift's detail was read once on opening, and a second time after the payment so that
        // the balance shown is the new one.
        QTRY_COMPARE(fx.service().countOf("GET", "/v1/gift-cards/" + giftId.toUtf8()), 2);
    }

    // The whole balance back to the donor: the review names his account
    // and its holder; a refusal of the quote is told before any review.
    void beneficiaryReturnsTheBalance_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("returned") << false;
        QTest::newRow("nothing left to return") << true;
    }

    void beneficiaryReturnsTheBalance()
    {
        QFETCH(bool, refused);
        Fixture fx;
        QVERIFY(fx.started);
        fx.serveGift(gift());
        const QByteArray quotePath = "/v1/gift-cards/" + giftId.toUtf8() + "/return/quote";
        // The refusal is an answer to the quote, the earliest step, so the refused row can check
        // that neither a review nor a PIN follows. The other row lets the quote through.
        if (refused)
            fx.service().on("POST", quotePath,
                            FakeResponse::json(409, {{"success", false},
                                                     {"error", "Ce bon cadeau n’a plus de solde à retourner."},
                                                     {"error_code", "gift_not_active"}}));
        else
            fx.service().on("POST", quotePath,
                            ok(QJsonObject{{"quote_id", "q-r"}, {"expires_at", QDateTime::currentDateTimeUtc().addSecs(900).toString(Qt::ISODate)},
                                           {"amount", "28.00"}, {"currency", "USD"},
                                           {"destination_account_number", "243000000000101"},
                                           {"destination_display_name", "Amani Mukendi"}}));
        auto state = openGift(fx);
        QTRY_VERIFY(state->hasDetail() && !state->guard()->loading());
        // With no request given, the same step returns the balance instead of paying; no amount is
        // passed, since the quote decides it.
        runTask(state->quoted(std::nullopt));
        if (refused) {
            QVERIFY(fx.reviewTitles.isEmpty());
            QCOMPARE(fx.pinAsked, 0);
            QVERIFY(state->outcome()->refused());
            QCOMPARE(state->outcome()->text(), QStringLiteral("Ce bon cadeau n’a plus de solde à retourner."));
            QVERIFY(fx.desk.sent.isEmpty());
            return;
        }
        QCOMPARE(fx.reviewTitles, QStringList{"Retourner le solde au donateur ?"});
        // The quote carries no fee and no total, yet the review states both: the missing fee is
        // shown as 0,00 USD and the total as the 28,00 USD returned.
        QVERIFY2(fx.reviewTexts.first().startsWith(
                     QStringLiteral("Retour de tout le solde restant : 28,00 USD\nCompte d’origine du donateur : "
                                    "243 000000000101\nTitulaire (nom du profil) : Amani Mukendi\nFrais : 0,00 USD\n"
                                    "Total débité : 28,00 USD\nBon débité : Bon cadeau Boutique Kivu")),
                 qPrintable(fx.reviewTexts.first()));
        QCOMPARE(fx.pinTitles, QStringList{"Retourner le solde restant"});
        QVERIFY(fx.pinSubtitles.first().startsWith(QStringLiteral("Confirmez cette action avec votre PIN de transaction.\n")));
        QVERIFY(fx.pinSubtitles.first().contains(QStringLiteral("Titulaire (nom du profil) Amani Mukendi")));
        QCOMPARE(fx.desk.sent.size(), 1);
        // The return has a confirm path of its own under the gift, with no request id in it.
        QCOMPARE(fx.desk.sent.first().path, "/v1/gift-cards/" + giftId.toUtf8() + "/return/confirm");
        QCOMPARE(state->outcome()->text(), QStringLiteral("Solde retourné au donateur."));
        QVERIFY(state->outcome()->hasReceipt());
    }

    // Refusing a request moves no money: the review says so, the PIN card
    // restates it, and the door's outcome is told on the request's card
    // with no receipt.
    void beneficiaryRefusesARequest()
    {
        Fixture fx;
        QVERIFY(fx.started);
        fx.serveGift(gift(), QJsonArray{request()});
        auto state = openGift(fx);
        QTRY_VERIFY(state->hasDetail() && !state->guard()->loading());
        // No quote route is registered: refusing a request goes straight from the review to the
        // PIN and the desk.
        runTask(state->cancel(state->requestRecords().first()));
        QCOMPARE(fx.reviewTitles, QStringList{"Refuser cette demande ?"});
        QCOMPARE(fx.reviewTexts.first(), QStringLiteral("Boutique Kivu demande 12,00 USD. Refuser ne débite aucun fonds."));
        QCOMPARE(fx.pinTitles, QStringList{"Refuser la demande commerçant"});
        QCOMPARE(fx.pinSubtitles.first(), QStringLiteral("Confirmez cette action avec votre PIN de transaction.\n"
                                                         "Boutique Kivu demande 12,00 USD. Refuser ne débite aucun fonds."));
        QCOMPARE(fx.desk.sent.size(), 1);
        // The same /cancel ending is used when a merchant withdraws a request; what differs here
        // is the wording, "refusée" and not "annulée".
        QVERIFY(fx.desk.sent.first().path.endsWith("/cancel"));
        QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Success);
        QCOMPARE(state->outcome()->text(), QStringLiteral("Demande refusée."));
        QVERIFY(!state->outcome()->hasReceipt());
        // The page can tell an outcome in two places. Here it belongs to the request's card, and
        // returnTold() has to stay false or the same sentence would show twice.
        QVERIFY(state->requestCards().first().toMap().value("told").toBool());
        QVERIFY(!state->returnTold());
        QVERIFY(!state->guard()->busy());
    }

    void donorActsOnNothing()
    {
        Fixture fx;
        QVERIFY(fx.started);
        fx.serveGift(gift(false), QJsonArray{request()});
        auto state = openGift(fx);
        QTRY_VERIFY(state->hasDetail() && !state->guard()->loading());
        QVERIFY(!state->isBeneficiary());
        // The donor's page does not even ask for the requests, rather than loading them and hiding
        // them.
        QCOMPARE(fx.service().countOf("GET", "/v1/gift-cards/" + giftId.toUtf8() + "/requests"), 0);
        QVERIFY(state->requestRecords().isEmpty());
        const QStringList lines = state->tile().value("lines").toStringList();
        // The donor's tile leaves out the reserved balance.
        QVERIFY(!lines.join(u'\n').contains(u"Solde réservé"));
        // Called directly, as if a button had been left on the page: the state itself has to turn
        // the donor away, whatever the QML shows.
        state->returnBalance();
        state->showQr();
        QVERIFY(!state->qr()->isOpen());
        QCOMPARE(fx.service().requestsTo("POST", "/v1/gift-cards/" + giftId.toUtf8() + "/return/quote").size(), 0);
    }

    // The three payloads are a readable gift QR, a QR of another kind around the same token, and
    // no payload at all. The token being well formed is not enough; the prefix decides.
    void privateQr_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a gift QR") << QStringLiteral("ZORVANE:GIFT:V1:") + token << true;
        QTest::newRow("a ticket QR") << QStringLiteral("ZORVANE:TICKET:V1:") + token << false;
        QTest::newRow("absent") << QString() << false;
    }

    void privateQr()
    {
        QFETCH(QString, payload);
        QFETCH(bool, shown);
        Fixture fx;
        QVERIFY(fx.started);
        QJsonObject g = gift();
        // The absent row removes the key, so the state meets a gift without the field and not one
        // with an empty text.
        if (payload.isEmpty())
            g.remove("qr_payload");
        else
            g.insert("qr_payload", payload);
        fx.serveGift(g);
        auto state = openGift(fx);
        QTRY_VERIFY(state->hasDetail() && !state->guard()->loading());
        state->showQr();
        QCOMPARE(state->qr()->isOpen(), shown);
        if (!shown) {
            // The user is told why nothing opened, through the guard's notice.
            QCOMPARE(state->guard()->noticeText(), GiftCardDetailScreenState::qrUnreadableText);
            return;
        }
        QCOMPARE(state->qr()->payload(), payload);
        QCOMPARE(state->qr()->title(), QStringLiteral("Mon QR cadeau privé"));
        fx.switchAccount();
        // The dialog was opened under the earlier account. After the switch it gives out an empty
        // payload and another title, so the private code cannot be scanned under somebody else's
        // session.
        QVERIFY(state->qr()->payload().isEmpty());
        QCOMPARE(state->qr()->title(), QStringLiteral("Session modifiée"));
    }

    void consentBlocksPaymentsNotTheReturn()
    {
        Fixture fx;
        QVERIFY(fx.started);
        // The third argument marks the gift as waiting for a new consent. Paying and showing the
        // QR are then held back, while returning the balance stays open.
        fx.serveGift(gift(true, QStringLiteral("active"), true), QJsonArray{request()});
        fx.service().on("POST", "/v1/gift-cards/" + giftId.toUtf8() + "/return/quote",
                        ok(QJsonObject{{"quote_id", "q-r"}, {"amount", "28.00"}, {"currency", "USD"}}));
        // Reviews would be declined. None is expected, and this keeps a review that appeared by
        // mistake from leading on to a PIN and a payment.
        fx.confirmReviews = false;
        auto state = openGift(fx);
        QTRY_VERIFY(state->hasDetail() && !state->guard()->loading());
        state->pay(0);
        state->showQr();
        QVERIFY(!state->qr()->isOpen());
        // The payment is stopped before its quote is even asked.
        QCOMPARE(fx.service().countOf("POST", "/v1/gift-cards/" + giftId.toUtf8() + "/requests/" + requestId.toUtf8() + "/quote"), 0);
        state->returnBalance();
        // A quote that came without its expiry can never be confirmed: it
        // is refused before any review.
        QTRY_VERIFY(state->outcome()->refused());
        QCOMPARE(state->outcome()->text(), MoneyStepOutcome::expiredText);
        QVERIFY(fx.reviewTitles.isEmpty());
        QCOMPARE(fx.pinAsked, 0);
        // The refusal can be visible slightly before the step has ended, so its end is waited for
        // too.
        QTRY_VERIFY(!state->outcome()->busy());
        QVERIFY(fx.desk.sent.isEmpty());
    }

    void scanOfAnotherQrSendsNothing()
    {
        Fixture fx;
        QVERIFY(fx.started);
        fx.serveLists();
        auto state = openList(fx);
        QTRY_VERIFY(!state->guard()->loading());
        QVERIFY(state->beginScan());
        // The token is the same one that works further down; the form of code, "ticket", is what
        // gets it turned away, before the wallet service hears of it.
        runTask(state->doScan(QStringLiteral("ticket"), token));
        QCOMPARE(state->guard()->noticeText(), GiftCardsScreenState::notGiftText);
        QCOMPARE(fx.service().countOf("POST", "/v1/gift-card-requests/preview"), 0);
        QVERIFY(!state->merchantRequest()->isOpen());
        // A gift QR prepares the request.
        fx.service().on("POST", "/v1/gift-card-requests/preview",
                        ok(QJsonObject{{"merchant_name", "Boutique Kivu"}, {"beneficiary_display_name", "Bintou Kalala"},
                                       {"currency", "USD"}}));
        // A scan is begun anew before each result is handed over, after a rejected one as well.
        QVERIFY(state->beginScan());
        runTask(state->doScan(QStringLiteral("gift_card"), token));
        QCOMPARE(fx.service().requestsTo("POST", "/v1/gift-card-requests/preview").first().json().value("gift_token").toString(), token);
        QVERIFY(state->merchantRequest()->isOpen());
        QVERIFY(state->merchantRequest()->isCurrent());
        // Zero is well formed but not positive, so the form stays open and cannot be submitted.
        state->merchantRequest()->setAmountText(QStringLiteral("0"));
        QVERIFY(!state->merchantRequest()->canSubmit());
        QCOMPARE(state->merchantRequest()->amountError(), QStringLiteral("Montant positif, deux décimales maximum."));
    }

    // The merchant's request moves no money: its review says so, its PIN
    // card restates it, the door's outcome is told once (in the dialog,
    // kept as typed, while it refuses; on the page once a success closed
    // it), with no receipt; a write not confirmed is "à vérifier" under
    // the intent's key, which the journal keeps.
    void merchantRequestOutcomes_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<OperationFeedbackTone::Tone>("tone");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("closed");
        // The request waits for its beneficiary: held, in the page's words.
        QTest::newRow("sent") << "applied" << OperationFeedbackTone::Pending << "Demande envoyée, aucun débit." << true;
        QTest::newRow("refused by the service") << "refused" << OperationFeedbackTone::Error
                                                << "Une demande est déjà en attente pour ce bon." << false;
        // A warning and not an error: a lost answer leaves open whether the request was created,
        // so the text speaks of a check under way.
        QTest::newRow("answer lost") << "lost" << OperationFeedbackTone::Warning
                                     << "Vérification en cours. Zorvane consultera le résultat de cette demande." << false;
        QTest::newRow("quote refused") << "quote" << OperationFeedbackTone::Error << "Bon cadeau épuisé." << false;
        QTest::newRow("no transaction PIN") << "nopin" << OperationFeedbackTone::Error
                                            << QString(GroupFinanceGuard::pinMissingText) << false;
    }

    void merchantRequestOutcomes()
    {
        QFETCH(QString, answer);
        QFETCH(OperationFeedbackTone::Tone, tone);
        QFETCH(QString, told);
        QFETCH(bool, closed);
        Fixture fx;
        QVERIFY(fx.started);
        fx.serveLists();
        fx.service().on("POST", "/v1/gift-card-requests/preview",
                        ok(QJsonObject{{"merchant_name", "Boutique Kivu"}, {"beneficiary_display_name", "Bintou Kalala"},
                                       {"beneficiary_account_label", "Compte principal"},
                                       {"beneficiary_account_masked", "243•••••••••025"}, {"currency", "USD"}}));
        if (answer == u"quote")
            fx.service().on("POST", "/v1/gift-card-requests/quote",
                            FakeResponse::json(422, {{"success", false}, {"error", "Bon cadeau épuisé."},
                                                     {"error_code", "gift_exhausted"}}));
        // Valid a quarter of an hour from the clock the run reads.
        const QString expiresAt =
            QDateTime::currentDateTimeUtc().addSecs(900).toString(Qt::ISODate);
        // The no-PIN row gets the good quote too, so the missing PIN is the one thing that can
        // stop it.
        if (answer != u"quote")
            fx.service().on("POST", "/v1/gift-card-requests/quote",
                            ok(QJsonObject{{"quote_id", "rq-1"}, {"amount", "12.00"}, {"currency", "USD"},
                                           {"expires_at", expiresAt}}));
        // The quote passes and the confirmation is refused, so this row goes through the review
        // and the PIN before it is told no.
        if (answer == u"refused")
            fx.desk.refusal = qMakePair(422, QJsonObject{{"success", false},
                                                         {"error", "Une demande est déjà en attente pour ce bon."},
                                                         {"error_code", "request_pending"}});
        if (answer == u"lost") {
            fx.desk.drops = 1;
            // The purchase test sets drops alone and ends in a success. With unknown set as well,
            // the outcome stays open: one submission, and an intent left in the journal for
            // follow-up.
            fx.desk.unknown = true;
        }
        if (answer == u"nopin") {
            fx.service().on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", false}}));
            // The session read its PIN status earlier, so the new answer has to be fetched before
            // the form is used; registering the route alone would change nothing.
            runTask(fx.session.auth->refreshTransactionPinStatus());
        }
        auto state = openList(fx);
        QTRY_VERIFY(!state->guard()->loading());
        QVERIFY(state->beginScan());
        runTask(state->doScan(QStringLiteral("gift_card"), token));
        GiftMerchantRequestState *form = state->merchantRequest();
        QVERIFY(form->isOpen());
        form->setAmountText(QStringLiteral("12"));
        QVERIFY(form->canSubmit());
        runTask(form->doSubmit());
        QTRY_VERIFY_WITH_TIMEOUT(!form->busy(), zorvane::testing::waitBudget(10000));
        // The typed "12" is sent with two decimals. This is checked in each row, the no-PIN one
        // included: the quote is asked before the missing PIN ends the step.
        QCOMPARE(fx.service().requestsTo("POST", "/v1/gift-card-requests/quote").first().json().value("amount").toString(),
                 QStringLiteral("12.00"));
        QCOMPARE(state->outcome()->tone(), tone);
        QCOMPARE(state->outcome()->text(), told);
        QVERIFY(!state->outcome()->hasReceipt());
        QCOMPARE(form->isOpen(), !closed);
        if (answer == u"quote" || answer == u"nopin") {
            // Refused before any review: nothing asked, nothing sent.
            QVERIFY(fx.reviewTitles.isEmpty());
            QCOMPARE(fx.pinAsked, 0);
            QVERIFY(fx.desk.sent.isEmpty());
            // What was typed survives the refusal, so the merchant does not have to begin again.
            QCOMPARE(form->amountText(), QStringLiteral("12"));
            return;
        }
        QCOMPARE(fx.reviewTitles, QStringList{"Vérifier la demande commerçant"});
        // The expiry depends on the clock of the run, so that part is built with the same
        // formatter the page uses; the rest is compared literally. The fee is written as a bare 0,
        // because the request takes no money.
        QCOMPARE(fx.reviewTexts.first(),
                 QStringLiteral("Partenaire : Boutique Kivu\nBénéficiaire (nom du profil) : Bintou Kalala\n"
                                "Libellé du compte : Compte principal\nCompte : 243•••••••••025\n"
                                "Montant demandé : 12,00 USD\nFrais : 0\nDevis valable jusqu’au : ")
                     + GiftTexts::date(OrderedJson(expiresAt))
                     + QStringLiteral(" (Kinshasa)\nCréer cette demande ne débite aucun fonds. Le bénéficiaire devra la "
                                      "confirmer avec son PIN sur son appareil. La demande reste valable 15 minutes."));
        QCOMPARE(fx.pinTitles, QStringList{"Envoyer la demande au bénéficiaire"});
        // The card restates what the review said, on one line.
        const QString subtitle = fx.pinSubtitles.first();
        QVERIFY2(subtitle.startsWith(QStringLiteral("Confirmez cette action avec votre PIN de transaction.\n"
                                                    "Partenaire Boutique Kivu · Bénéficiaire (nom du profil) Bintou Kalala")),
                 qPrintable(subtitle));
        // The PIN card drops the colons and line breaks of the review and joins its entries with a
        // middle dot.
        QVERIFY2(subtitle.contains(QStringLiteral("Montant demandé 12,00 USD · Frais 0")), qPrintable(subtitle));
        QVERIFY(fx.desk.sent.size() >= 1);
        QCOMPARE(fx.desk.sent.first().path, QByteArray("/v1/gift-card-requests/confirm"));
        QCOMPARE(fx.desk.sent.first().json().value("quote_id").toString(), QStringLiteral("rq-1"));
        if (answer == u"lost") {
            // Never a refusal: the intent stays in the journal under its key.
            QVERIFY(!state->outcome()->refused());
            // Unlike a purchase whose answer was lost, nothing is sent again here: the single
            // submission waits in the journal, and a second request to the beneficiary is avoided.
            QCOMPARE(fx.desk.sent.size(), 1);
            QVERIFY(fx.intents->followUpCount() >= 1);
        }
        if (!closed) {
            // The form is kept as typed, the outcome told once, in it.
            QCOMPARE(form->amountText(), QStringLiteral("12"));
            // The dialog still belongs to the running session, so another try from it remains
            // possible.
            QVERIFY(form->isCurrent());
        }
    }

    void firstPagesTogetherOrNotAtAll()
    {
        Fixture fx;
        QVERIFY(fx.started);
        fx.serveLists(QJsonArray{gift()}, QJsonArray{gift(false)}, QJsonArray{request()});
        auto state = openList(fx);
        QTRY_VERIFY(!state->guard()->loading());
        QCOMPARE(state->items(0).size(), 1);
        QCOMPARE(state->items(2).size(), 1);
        // The requests come as an object where a list is expected, which makes reading them fail,
        // while the two gift lists now answer correctly with nothing in them.
        fx.service().on("GET", "/v1/gift-card-requests/mine", ok(QJsonObject{{"requests", QJsonObject{{"request_id", "x"}}}}));
        fx.service().on("GET", "/v1/gift-cards/mine", ok(QJsonObject{{"gifts", QJsonArray{}}}));
        state->load();
        QTRY_VERIFY(!state->guard()->loading());
        QCOMPARE(state->guard()->errorValue(), QStringLiteral("Connexion impossible. Réessayez après vérification."));
        // Had the good answers been applied on their own, the received gifts would have dropped to
        // 0. Still 1 in each tab shows that the failed reload left the former pages whole.
        QCOMPARE(state->items(0).size(), 1);
        QCOMPARE(state->items(1).size(), 1);
        QCOMPARE(state->items(2).size(), 1);
    }

    // The merchant's list says until when a pending request holds, and
    // that it ran out once its time passed, the list unchanged.
    void merchantRequestsSayTheirEnd()
    {
        Fixture fx;
        QVERIFY(fx.started);
        QJsonObject soon = request(QStringLiteral("r-soon"));
        // Near enough to run out during the test, and far enough to be read as valid first. The
        // ISO form drops the milliseconds, so between one and two seconds remain.
        soon.insert("expires_at", QDateTime::currentDateTimeUtc().addSecs(2).toString(Qt::ISODate));
        QJsonObject over = request(QStringLiteral("r-over"));
        // Its status is still pending in the data; the date, a minute ago, is what makes it
        // expired on the page.
        over.insert("expires_at", QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODate));
        fx.serveLists({}, {}, QJsonArray{soon, over, request(QStringLiteral("r-paid"), QStringLiteral("paid"))});
        auto state = openList(fx);
        QTRY_VERIFY(!state->guard()->loading());
        // Reads the cards again on each call, so that the wait below sees the text as it changes.
        const auto subtitles = [&] {
            QStringList out;
            for (const QVariant &card : state->requestCards())
                out << card.toMap().value("subtitle").toString();
            return out;
        };
        QStringList shown = subtitles();
        QCOMPARE(shown.size(), 3);
        QVERIFY2(shown.at(0).contains(u"À confirmer par le bénéficiaire · valable jusqu’au "), qPrintable(shown.at(0)));
        QVERIFY2(shown.at(1).endsWith(u"Demande expirée"), qPrintable(shown.at(1)));
        // A paid request shows its status and no end date, since it no longer waits for anything.
        QVERIFY2(shown.at(2).endsWith(u"Paiement confirmé"), qPrintable(shown.at(2)));
        // Once its time passes, the page is told and the row says so.
        QSignalSpy changed(state.get(), &GiftCardsScreenState::changed);
        // Both halves are needed. The text alone could change merely because the test reads it
        // again; the signal shows that the page is told to redraw with no reload asked for.
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0 && subtitles().at(0).endsWith(u"Demande expirée"), 6000);
    }

    void merchantRequestStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("cancellable");
        QTest::newRow("pending") << "pending" << true;
        QTest::newRow("paid") << "paid" << false;
        // Statuses are matched exactly: with a capital letter the request is not taken as pending,
        // so it cannot be cancelled. An unfamiliar status offers no action rather than a wrong
        // one.
        QTest::newRow("Pending") << "Pending" << false;
    }

    void merchantRequestStatus()
    {
        QFETCH(QString, status);
        QFETCH(bool, cancellable);
        Fixture fx;
        QVERIFY(fx.started);
        QJsonObject row = request(requestId, status);
        // Without the two names the dialog has to fall back to its own words, "Partenaire Zorvane"
        // and "Titulaire non renseigné", instead of showing empty labels.
        row.remove("merchant_name");
        row.remove("beneficiary_display_name");
        fx.serveLists({}, {}, QJsonArray{row});
        auto state = openList(fx);
        QTRY_VERIFY(!state->guard()->loading());
        state->merchantStatus(0);
        GiftRequestStatusState *dialog = state->requestStatus();
        QVERIFY(dialog->isCurrent());
        QCOMPARE(dialog->canCancel(), cancellable);
        QCOMPARE(dialog->lines().first(), QStringLiteral("Partenaire Zorvane"));
        QVERIFY(dialog->lines().at(1).startsWith(u"Bénéficiaire (nom du profil) : Titulaire non renseigné\n"));
        if (!cancellable)
            return;
        runTask(dialog->doCancel());
        QCOMPARE(fx.reviewTitles, QStringList{"Annuler ma demande commerçant ?"});
        QCOMPARE(fx.reviewTexts.first(), QStringLiteral("Montant : 12,00 USD\nCette annulation ne débite aucun fonds. "
                                                        "Un paiement déjà confirmé ne peut pas être annulé ici."));
        QCOMPARE(fx.pinTitles, QStringList{"Annuler ma demande"});
        // The PIN card restates the amount and leaves out the explanatory sentences of the review.
        QCOMPARE(fx.pinSubtitles.first(),
                 QStringLiteral("Confirmez cette action avec votre PIN de transaction.\nMontant 12,00 USD"));
        QCOMPARE(fx.desk.sent.size(), 1);
        QCOMPARE(fx.desk.sent.first().path, "/v1/gift-card-requests/" + requestId.toUtf8() + "/cancel");
        // The request's id is sent in the body as well as in the path.
        QCOMPARE(fx.desk.sent.first().json().value("request_id").toString(), requestId);
        // A write that moves no money: told on the page once the dialog
        // closed, with no receipt.
        QVERIFY(!dialog->isOpen());
        QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Success);
        QCOMPARE(state->outcome()->text(), QStringLiteral("Demande annulée."));
        QVERIFY(!state->outcome()->hasReceipt());
    }

    void ownProducts()
    {
        Fixture fx;
        QVERIFY(fx.started);
        fx.serveLists();
        // Two products that differ in id and in is_active; the live one also has 12 left, which
        // its row has to show.
        QJsonObject withdrawn = product();
        withdrawn.insert("product_id", "p-old");
        withdrawn.insert("is_active", false);
        QJsonObject live = product();
        live.insert("is_active", true);
        live.insert("quantity_remaining", 12);
        bool merchant = false;
        // The handler captures the flag by reference and reads it at each request, so flipping it
        // later changes the next answer without registering the route again.
        fx.service().on("GET", "/v1/gift-cards/products", [&](const RecordedRequest &) {
            return ok(QJsonObject{{"products", merchant ? QJsonArray{live, withdrawn, live} : QJsonArray{}},
                                  {"merchants", merchant ? QJsonArray{QJsonObject{{"merchant_id", "m-1"}, {"business_name", "Boutique Kivu"}}}
                                                         : QJsonArray{}}});
        });
        auto state = openList(fx);
        QTRY_VERIFY(!state->guard()->loading());
        GiftProductsState *products = state->products();
        state->manageProducts();
        QTRY_VERIFY(products->isOpen() && !products->loading());
        QCOMPARE(fx.service().requestsTo("GET", "/v1/gift-cards/products").last().rawQuery, QByteArray("own=1&offset=0&limit=100"));
        // No merchant came back, so there is nobody to publish for, and the empty text gives that
        // reason rather than saying the catalogue is empty.
        QVERIFY(!products->canPublish());
        QCOMPARE(products->emptyText(),
                 QStringLiteral("La publication de produits est réservée aux propriétaires d’un commerce actif."));
        merchant = true;
        products->load(false);
        QTRY_VERIFY(!products->loading());
        QVERIFY(products->canPublish());
        // A repeated row is dropped, yet the offset counts every row received.
        QCOMPARE(products->products().size(), 2);
        // The service sent live, withdrawn, live: two products are held and the offset is 3.
        // Continuing from 2 would ask again for a row already received.
        QCOMPARE(products->offset(), 3);
        const QVariantList rows = products->rows();
        QVERIFY(rows.at(0).toMap().value("subtitle").toString().endsWith(u"12 disponible(s)"));
        QVERIFY(rows.at(1).toMap().value("subtitle").toString().endsWith(u"Retiré du catalogue"));
        // A withdrawn product cannot be withdrawn again; a live one asks first.
        products->closeProduct(1);
        QVERIFY(products->withdrawTitle().isEmpty());
        // Row 0 is the live product. This call asks for the confirmation and sends nothing;
        // confirmWithdraw() sends.
        products->closeProduct(0);
        QCOMPARE(products->withdrawTitle(), QStringLiteral("Retirer « Panier de fruits » du catalogue ?"));
        fx.service().on("POST", "/v1/gift-cards/products/" + productId.toUtf8() + "/close", ok(QJsonObject{}));
        products->confirmWithdraw();
        QTRY_VERIFY(!products->loading());
        // One POST for the live product's id, none for the refused attempt on the withdrawn one.
        QCOMPARE(fx.service().countOf("POST", "/v1/gift-cards/products/" + productId.toUtf8() + "/close"), 1);
    }

    // Each faulty row breaks a single field, and the test joins the three field errors into one
    // text, so a second field complaining without cause would show as well.
    void productForm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("error");
        QTest::newRow("blank name") << "   " << "5" << "1" << "Indiquez le nom du produit.";
        QTest::newRow("zero price") << "Panier" << "0" << "1" << "Indiquez un prix positif.";
        QTest::newRow("three decimals") << "Panier" << "1,555" << "1" << "Indiquez un prix positif.";
        QTest::newRow("quantity 0") << "Panier" << "5" << "0" << "Indiquez une quantité de 1 à 10 000.";
        QTest::newRow("quantity 10 001") << "Panier" << "5" << "10001" << "Indiquez une quantité de 1 à 10 000.";
        // A quantity has to be a whole number; 1.5 is refused, not cut to 1.
        QTest::newRow("quantity 1.5") << "Panier" << "5" << "1.5" << "Indiquez une quantité de 1 à 10 000.";
        // The upper bound itself is accepted, and the spaces around the name are there to be
        // trimmed.
        QTest::newRow("quantity 10 000") << "  Panier  " << "5" << "10000" << "";
    }

    void productForm()
    {
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, error);
        // The form is tested alone, with no page and no wallet service: publishing is a function
        // the test supplies.
        GiftProductFormState form(nullptr);
        QList<OrderedJson> bodies;
        int failures = 1;
        GiftProductFormState::Publish publish = [&](OrderedJson body) -> QCoro::Task<void> {
            // Recorded before the throw, so the failed attempt and the repeated one can be
            // compared. With failures at 1, the first call finds 1 and throws; the second finds 0
            // and succeeds.
            bodies.append(body);
            if (failures-- > 0)
                throw WalletException(QStringLiteral("Service indisponible."));
            co_return;
        };
        const QList<OrderedJson> merchants{*OrderedJson::parse(R"({"merchant_id":"m-1","business_name":"Boutique Kivu"})")};
        // The task starts at once and then waits for the user, so it is kept in a variable while
        // the fields are filled in. It has to finish before the test returns, because publish and
        // bodies are locals it refers to.
        QCoro::Task<bool> running = form.run(merchants, publish);
        form.setName(name);
        form.setInstructions(QStringLiteral(" Au comptoir "));
        form.setPrice(price);
        form.setQuantity(quantity);
        form.submit();
        const QString shown = form.nameError() + form.priceError() + form.quantityError();
        QCOMPARE(shown, error);
        if (!error.isEmpty()) {
            QVERIFY(bodies.isEmpty());
            // Closing is what ends the waiting task, with false for "nothing published". The task
            // can be moved but not copied, hence the std::move.
            form.close();
            QVERIFY(!runTask(std::move(running)));
            return;
        }
        // A failed publication, then the same body again: the key is the
        // door's, kept for the intent; the form only names where it goes.
        QTRY_VERIFY(!form.busy());
        QCOMPARE(form.errorText(), QStringLiteral("Service indisponible."));
        form.submit();
        // True from the task means that the second attempt went through.
        QVERIFY(runTask(std::move(running)));
        QCOMPARE(bodies.size(), 2);
        // The key has to be present with a null value. Looking up the value alone could not tell a
        // null from a missing field, so find() is asked first.
        QVERIFY(bodies.at(0).find(u"idempotency_key") && bodies.at(0).value(u"idempotency_key").isNull());
        // Serialised, the two attempts are identical, so the repeat is the same operation and not
        // a second product.
        QCOMPARE(bodies.at(1).serialize(), bodies.at(0).serialize());
        QCOMPARE(bodies.at(0).value(u"name").toString(), QStringLiteral("Panier"));
        QCOMPARE(bodies.at(0).value(u"pickup_instructions").toString(), QStringLiteral("Au comptoir"));
        // The price becomes the text "5.00" while the quantity stays a JSON number: serialised, it
        // reads 10000 without quotes.
        QCOMPARE(bodies.at(0).value(u"amount").toString(), QStringLiteral("5.00"));
        QCOMPARE(QString::fromUtf8(bodies.at(0).value(u"quantity").serialize()), QStringLiteral("10000"));
    }
};

QTEST_MAIN(TestGiftCardsStates)
#include "tst_giftcards_states.moc"
