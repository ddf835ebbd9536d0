// The money road of a shared expense over the fake wallet service, with the
// real money-accounts and financial-intent holders: the declaration body in
// its order (equal and custom), the bad inputs of the form, the four intent
// paths and bodies, a payment whose answer is lost (one execution, the
// journal on the test keyring), an expired or unreadable quote, an account
// switch with the review open (nothing sent), and the creator's plain
// reconfirmation with his PIN.

#include "expense_fixture.h"

#include "personal/contacts/contact_intents.h"
#include "personal/expenses/sharemix_create_state.h"
#include "personal/expenses/sharemix_detail_screen_state.h"
#include "personal/expenses/sharemix_flow.h"
#include "personal/expenses/sharemix_screen_state.h"
#include "support/test_keychain.h"
#include "foundation/wallet/wallet_provider.h"

#include <QSignalSpy>

using namespace ExpenseFixture;
using SavingsFixture::Fixture;

namespace {

// The route that turns an account number into a person. Tests change its answer between two calls
// to play different people.
const QByteArray lookupPath = "/v1/shared-expenses/participant";

// The defaults describe the person who can join the split; other arguments let the lookup answer
// with a different account. The mask follows the number: one ending in 0777 gives ••••0777.
QJsonObject bintou(const QString &accountId = QStringLiteral("acc-b"),
                   const QString &number = QStringLiteral("243000000000777"))
{
    return QJsonObject{{"account_id", accountId},         {"account_number", number},
                       {"display_name", "Bintou Diallo"}, {"account_masked", "••••" + number.right(4)},
                       {"account_label", "Courant"}};
}

// The list page asks for its expenses on its own, so a test that builds it needs this route even
// when it looks at the form alone.
void serveLists(Fixture &fx)
{
    fx.service().on("GET", "/v1/shared-expenses/mine", ok(QJsonObject{{"expenses", QJsonArray{}}, {"has_more", false}}));
}

// The returned function keeps a reference to the fixture, so the fixture must outlive the state it
// is given to. It counts the requests and keeps the last title, which lets a test tell that no PIN
// was asked from a PIN asked for the wrong action.
GroupFinanceGuard::PinAsk pinOf(Fixture &fx)
{
    return [&fx](QString title, QString) -> QCoro::Task<std::optional<QString>> {
        ++fx.pinAsked;
        fx.pinTitle = title;
        if (fx.whilePin)
            fx.whilePin();
        // Read after the `whilePin` hook has run, so a hook can still change what the prompt will
        // answer.
        std::optional<QString> answer = fx.pinAnswer;
        co_return answer;
    };
}

// The form of `list`, open, with Bintou identified.
ShareMixCreateState *openForm(Fixture &fx, ShareMixScreenState &list)
{
    // The form belongs to the list state, so the returned pointer is valid as long as `list`
    // lives. Null means that the form did not open, that the lookup took too long, or that it did
    // not end with two people.
    ShareMixCreateState *form = list.form();
    form->setPinAsk(pinOf(fx));
    // An empty reference opens the form without a contact to look up.
    list.create(QString());
    if (!form->isOpen())
        return nullptr;
    // The blanks are deliberate: the query checked in declaresAnExpense shows the number without
    // them.
    form->setReference(QStringLiteral(" 243000000000777 "));
    form->addPerson();
    // addPerson() starts a lookup that ends later. Two people are the creator, present from the
    // start, and Bintou.
    if (!QTest::qWaitFor([form] { return !form->busy(); }, zorvane::testing::waitBudget(5000)) || form->peopleCount() != 2)
        return nullptr;
    return form;
}

// The share's payment answered here: its review taken as read (after
// `whileReview`, counted in `reviews`), its PIN card as the guard's PIN is.
void scriptStep(Fixture &fx, ShareMixDetailScreenState &state, std::shared_ptr<int> reviews = {},
                std::function<void()> whileReview = {})
{
    // A later call replaces the dialogs of an earlier one. openDetail() installs a version without
    // a counter, so a test that wants to count or interrupt calls this again after it and before
    // pay(). The counter is shared because the dialog function keeps its own hold on it.
    state.setStepDialogs(
        [reviews, whileReview](QObject *, OperationReview, QString) -> QCoro::Task<bool> {
            if (reviews)
                ++*reviews;
            if (whileReview)
                whileReview();
            // The review is accepted even when `whileReview` has just changed the world, so a stop
            // after it has to come from the state itself.
            co_return true;
        },
        [&fx](QObject *, QString title, QString, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
            // Uses the same counter and title as pinOf(), so a test reads one place whichever of
            // the two prompts was used. The `whilePin` hook is not run here.
            ++fx.pinAsked;
            fx.pinTitle = title;
            std::optional<QString> answer = fx.pinAnswer;
            co_return answer;
        });
}

// Gives back a state with its expense loaded and its accounts ready, or null when that takes too
// long; callers check for null before using it. `payments` may hold entries that are no objects,
// to test how they are read.
std::unique_ptr<ShareMixDetailScreenState> openDetail(Fixture &fx, const QJsonObject &e,
                                                     const QJsonArray &payments = {})
{
    fx.service().on("GET", expensePath, ok(e));
    fx.service().on("GET", expensePath + "/payments",
                    ok(QJsonObject{{"payments", payments}, {"has_more", false}}));
    auto state = std::make_unique<ShareMixDetailScreenState>(contextOf(fx));
    state->guard()->setPinAsk(pinOf(fx));
    scriptStep(fx, *state);
    // Setting the id starts the loading, so the routes, the PIN prompt and the dialogs are put in
    // place before it.
    state->setExpenseId(expenseId);
    // Both conditions are needed, as the expense and the money accounts arrive through separate
    // requests.
    if (!QTest::qWaitFor([&] { return state->hasExpense() && !state->guard()->loading(); }, zorvane::testing::waitBudget(5000)))
        return nullptr;
    return state;
}

} // namespace

class TestShareMixFlows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // `participants` is JSON text in the exact order of its keys, because it is pasted into the
    // expected body.
    void declaresAnExpense_data()
    {
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("shares");
        QTest::addColumn<QByteArray>("participants");
        QTest::addColumn<QString>("totalSent");
        // The equal mode sends the people without amounts. The total loses its grouping and gets
        // two decimals: "1 234,5" becomes "1234.50".
        QTest::newRow("equal, grouped with a comma")
            << false << "1 234,5" << QStringList{} << QByteArray(R"([{"account_id":"acc-01"},{"account_id":"acc-b"}])")
            << "1234.50";
        // The custom mode sends an amount per person, and the share typed "5,00" leaves as "5.00".
        QTest::newRow("custom, a comma share")
            << true << "10" << QStringList{"5.00", "5,00"}
            << QByteArray(R"([{"account_id":"acc-01","amount":"5.00"},{"account_id":"acc-b","amount":"5.00"}])")
            << "10.00";
    }

    // Follows a declaration from the typed fields to the request: the form is filled, the review
    // confirmed, the PIN given, and the body compared with one written out by hand.
    void declaresAnExpense()
    {
        QFETCH(bool, custom);
        QFETCH(QString, total);
        QFETCH(QStringList, shares);
        QFETCH(QByteArray, participants);
        QFETCH(QString, totalSent);
        Fixture fx;
        QVERIFY(fx.started);
        ExpenseDesk desk;
        desk.install(fx);
        serveLists(fx);
        fx.service().on("GET", lookupPath, ok(bintou()));
        ShareMixScreenState list(contextOf(fx));
        QTRY_VERIFY(!list.guard()->loading());
        ShareMixCreateState *form = openForm(fx, list);
        QVERIFY2(form, qPrintable(list.form()->errorText()));
        // Proves two things at once: the blanks around the number are gone, and the lookup is made
        // in the expense's currency.
        QCOMPARE(fx.service().requestsTo("GET", lookupPath).first().rawQuery,
                 QByteArray("account=243000000000777&currency=USD"));
        // The creator is the first person of the list and is shown by a masked account.
        QCOMPARE(form->people().first().toMap().value("nameLine").toString(), QStringLiteral("Vous · Amani · ••••0101"));
        form->setTitle(QStringLiteral("  Dîner au fleuve "));
        form->setTotal(total);
        form->setCustom(custom);
        for (int i = 0; i < shares.size(); ++i)
            form->setShare(i, shares.at(i));
        // Ticked last, because an edit of the form takes the tick away again.
        form->setConfirmed(true);
        QVERIFY(form->canSubmit());

        QString reviewed;
        // Attached before submit(), since the action waits for the next change that finds the
        // review open. The text is saved first, as confirming moves the flow on.
        whenOpen<ShareMixReviewState>(form->flow()->review(), [&reviewed](ShareMixReviewState *r) {
            reviewed = r->message();
            r->confirm();
        });
        QStringList receiptLines;
        // A declaration ends with lines to read but without a receipt, and closing them lets the
        // flow finish.
        whenOpen<ShareMixReceiptState>(form->flow()->receipt(), [&receiptLines](ShareMixReceiptState *r) {
            receiptLines = r->lines();
            QVERIFY(!r->hasReceipt());
            r->close();
        });
        // Taken before submit(), because the form is closed by the end of it. Without amounts an
        // empty list is passed.
        const QByteArray declaredBody = form->body(form->amounts().value_or(QStringList())).serialize();
        QSignalSpy declared(&list, &ShareMixScreenState::declared);
        form->submit();
        QTRY_COMPARE(declared.count(), 1);
        // "e-new" is the id the desk gives to a declaration, so it can come from nowhere but the
        // service's answer.
        QCOMPARE(declared.first().first().toString(), QStringLiteral("e-new"));
        QVERIFY(!form->isOpen());
        QCOMPARE(fx.pinTitle, QStringLiteral("Déclarer le partage de dépense"));
        QVERIFY(reviewed.startsWith(QStringLiteral("Dîner au fleuve\nTotal : ")));
        QVERIFY2(reviewed.contains(QStringLiteral("Vous : Amani · ••••0101 : ")), qPrintable(reviewed));
        QCOMPARE(receiptLines.value(0).isEmpty(), false);
        // The expense by its title, never by its id.
        QVERIFY2(receiptLines.contains(QStringLiteral("Partage : Dîner au fleuve")), qPrintable(receiptLines.join(u'|')));
        QVERIFY(!receiptLines.join(u'|').contains(QStringLiteral("e-new")));

        QCOMPARE(desk.sent.size(), 1);
        QCOMPARE(desk.sent.first().path, QByteArray("/v1/shared-expenses"));
        // Written out as text so that the comparison with the form's own body also checks the
        // order of the keys.
        const QByteArray expected = "{\"title\":\"Dîner au fleuve\",\"description\":\"\",\"total_amount\":\""
            + totalSent.toUtf8() + "\",\"currency\":\"USD\",\"mode\":\"" + (custom ? "custom" : "equal")
            + "\",\"destination_account_id\":\"acc-01\",\"participants\":" + participants
            + ",\"accept_terms\":true,\"terms_version\":\"shared-expenses-v1\"}";
        QCOMPARE(declaredBody, expected);
        QJsonObject wire = desk.sent.first().json;
        // The key and the PIN are added on the way out and are not part of the form's body. They
        // are removed before the rest is compared as an object, where order does not count.
        wire.remove(QStringLiteral("idempotency_key"));
        wire.remove(QStringLiteral("transaction_pin"));
        QCOMPARE(wire, QJsonDocument::fromJson(expected).object());
        QCOMPARE(desk.sent.first().json.value("transaction_pin").toString(), QStringLiteral("9173"));
        // Nothing is left to be followed up once the answer has been received.
        QCOMPARE(fx.intents->followUpCount(), 0);
    }

    void refusesBadDeclarations_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QStringList>("shares");
        QTest::addColumn<QString>("totalError");
        QTest::addColumn<QString>("error");
        // The two error columns separate a total that cannot be read, told beside its field, from
        // a total that is fine but cannot be shared, told for the whole form.
        const QString bad = ShareMixCreateState::totalInvalidText;
        QTest::newRow("three decimals") << "10.005" << false << QStringList{} << bad << "";
        QTest::newRow("exponent") << "1e3" << false << QStringList{} << bad << "";
        QTest::newRow("zero") << "0" << false << QStringList{} << bad << "";
        QTest::newRow("negative") << "-1" << false << QStringList{} << bad << "";
        QTest::newRow("fifteen digits") << "100000000000000" << false << QStringList{} << bad << "";
        // One cent is a valid amount, so the field has no error, but it cannot give two people a
        // cent each.
        QTest::newRow("too small for a cent each") << "0.01" << false << QStringList{} << ""
                                                   << ShareMixCreateState::equalText;
        // 5.00 and 4.99 make 9.99, one cent short; the next row makes 10.01, one cent over. The
        // shares must match the total exactly.
        QTest::newRow("shares short of the total") << "10.00" << true << QStringList{"5.00", "4.99"} << ""
                                                   << ShareMixCreateState::customText;
        QTest::newRow("shares over the total") << "10.00" << true << QStringList{"5.00", "5.01"} << ""
                                               << ShareMixCreateState::customText;
    }

    void refusesBadDeclarations()
    {
        QFETCH(QString, total);
        QFETCH(bool, custom);
        QFETCH(QStringList, shares);
        QFETCH(QString, totalError);
        QFETCH(QString, error);
        Fixture fx;
        QVERIFY(fx.started);
        ExpenseDesk desk;
        desk.install(fx);
        serveLists(fx);
        fx.service().on("GET", lookupPath, ok(bintou()));
        ShareMixScreenState list(contextOf(fx));
        QTRY_VERIFY(!list.guard()->loading());
        ShareMixCreateState *form = openForm(fx, list);
        QVERIFY(form);
        form->setTitle(QStringLiteral("Taxi"));
        form->setTotal(total);
        form->setCustom(custom);
        for (int i = 0; i < shares.size(); ++i)
            form->setShare(i, shares.at(i));
        // With the box ticked, a missing confirmation cannot be what stops the form.
        form->setConfirmed(true);
        form->submit();
        QCOMPARE(form->totalError(), totalError);
        QCOMPARE(form->errorText(), error);
        // The refusal comes before the review, and so before the PIN and the request.
        QVERIFY(!form->flow()->review()->isOpen());
        QCOMPARE(fx.pinAsked, 0);
        QVERIFY(desk.sent.isEmpty());
    }

    // Who may join the split: 15 digits, never twice, never the creator,
    // the contact's own account, in the expense's currency; every edit
    // unticks the confirmation.
    void identifiesPeople()
    {
        Fixture fx;
        QVERIFY(fx.started);
        serveLists(fx);
        ShareMixScreenState list(contextOf(fx));
        QTRY_VERIFY(!list.guard()->loading());
        ShareMixCreateState *form = list.form();
        // The service answers with the number ending in 888 although the contact's number ends in
        // 777. The form has to notice this instead of adding whoever was found.
        fx.service().on("GET", lookupPath, ok(bintou(QStringLiteral("acc-b"), QStringLiteral("243000000000888"))));
        list.create(QStringLiteral("243000000000777"));
        QVERIFY(form->isOpen());
        // The contact is looked up by itself after the first frame; the
        // account found is another one.
        QTRY_COMPARE(fx.service().countOf("GET", lookupPath), 1);
        QTRY_VERIFY(!form->busy());
        QCOMPARE(form->errorText(), ShareMixCreateState::mismatchText);
        QCOMPARE(form->peopleCount(), 1);

        // Fourteen digits, one too few. The unchanged count of lookups shows that the form refuses
        // it without asking the service.
        form->setReference(QStringLiteral("24300000000012"));
        form->addPerson();
        QCOMPARE(form->errorText(), ShareMixCreateState::referenceText);
        QCOMPARE(fx.service().countOf("GET", lookupPath), 1);

        // A lookup that answers the creator's own account.
        fx.service().on("GET", lookupPath, ok(bintou(QStringLiteral("acc-01"), QStringLiteral("243000000000101"))));
        form->setReference(QStringLiteral("243000000000101"));
        form->addPerson();
        QTRY_VERIFY(!form->busy());
        // The creator is already in the split, so his own account is reported as a duplicate like
        // one added twice.
        QCOMPARE(form->errorText(), ShareMixCreateState::duplicateText);
        QCOMPARE(form->peopleCount(), 1);

        fx.service().on("GET", lookupPath, ok(bintou()));
        form->setReference(QStringLiteral("243000000000777"));
        form->addPerson();
        QTRY_VERIFY(!form->busy());
        QCOMPARE(form->peopleCount(), 2);
        // The input is emptied once the person has been added; typing the same number again is
        // then refused, and the list stays at two.
        QVERIFY(form->reference().isEmpty());
        form->setReference(QStringLiteral("243000000000777"));
        form->addPerson();
        QTRY_VERIFY(!form->busy());
        QCOMPARE(form->errorText(), ShareMixCreateState::duplicateText);
        QCOMPARE(form->peopleCount(), 2);

        // Each edit is preceded by a new tick, so each check shows that this very edit removed it.
        form->setConfirmed(true);
        form->setDescription(QStringLiteral("x"));
        QVERIFY(!form->confirmed());
        form->setConfirmed(true);
        form->setCustom(true);
        QVERIFY(!form->confirmed());
        form->setConfirmed(true);
        form->removePerson(0); // the creator stays
        QCOMPARE(form->peopleCount(), 2);
        // Removing the first person is refused, and as nothing changed the confirmation stays.
        QVERIFY(form->confirmed());

        // A change of currency removes everyone but the creator and gives
        // the contact's number back to the input.
        form->setReference(QString());
        // The people were looked up in the old currency, so they cannot be kept: of two people the
        // creator remains, and the tick is gone with the other.
        form->setCurrency(QStringLiteral("CDF"));
        QCOMPARE(form->peopleCount(), 2 - 1);
        QVERIFY(!form->confirmed());
        QCOMPARE(form->errorText(), ShareMixCreateState::currencyChangedText);
        form->setReference(QStringLiteral("243000000000777"));
        form->addPerson();
        QTRY_VERIFY(!form->busy());
        // The lookup after the change carries the new currency, so it is taken from the form at
        // the time of the request.
        QCOMPARE(fx.service().requestsTo("GET", lookupPath).last().rawQuery,
                 QByteArray("account=243000000000777&currency=CDF"));
        form->close();
        QVERIFY(!form->isOpen());
    }

    // A contact handed over by the contacts page opens the form only while
    // it is of this very session.
    void contactIntents()
    {
        Fixture fx;
        QVERIFY(fx.started);
        serveLists(fx);
        ShareMixScreenState list(contextOf(fx));
        QTRY_VERIFY(!list.guard()->loading());
        // The generation marks one session of the same user. An intent has to match both the user
        // and this number.
        const qint64 generation = fx.session.auth->sessionGeneration();
        const QString number = QStringLiteral("243000000000777");
        // Varies the two values that decide whether the intent is accepted; the number and the
        // name stay the same, so a refusal is due to one of those two.
        auto intent = [&](const QString &actor, qint64 g) {
            return QVariant::fromValue(ContactPaymentIntent(actor, g, number, QStringLiteral("u-b"),
                                                            QStringLiteral("Bintou"), number));
        };
        QCOMPARE(list.contactReference(intent(QStringLiteral("user-1"), generation)), number);
        QCOMPARE(list.contactReference(intent(QStringLiteral("user-2"), generation)), QString());
        QCOMPARE(list.contactReference(intent(QStringLiteral("user-1"), generation - 1)), QString());
        // A bare number is refused even though it is the right one, since it does not say whose
        // session it came from.
        QCOMPARE(list.contactReference(QVariant(number)), QString());
        // The intent accepted at the start is tried again after the lock and gives nothing.
        fx.session.auth->lock();
        QCOMPARE(list.contactReference(intent(QStringLiteral("user-1"), generation)), QString());
    }

    void theFourIntents_data()
    {
        // Three of the intents are run here; the declaration has its own test above. `bodyKey` and
        // `bodyValue` name one field that ties the request to its quote, share or expense, and
        // `receipt` marks the row that moves money.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("bodyKey");
        QTest::addColumn<QString>("bodyValue");
        QTest::addColumn<QString>("pinTitle");
        QTest::addColumn<bool>("receipt");
        QTest::newRow("pay") << "participant" << expensePath + "/participants/" + myPart.toUtf8() + "/payment/confirm"
                             << "quote_id" << "q-77" << "Payer ma part Sharemix" << true;
        QTest::newRow("decline") << "participant" << expensePath + "/participants/" + myPart.toUtf8() + "/decline"
                                 << "participant_id" << myPart << "Refuser ma part Sharemix" << false;
        QTest::newRow("close") << "creator" << expensePath + "/close" << "expense_id" << expenseId
                               << "Clôturer ce partage" << false;
    }

    // Builds its state by hand instead of through openDetail(), because the wallet must be in the
    // context before the state is constructed.
    void theFourIntents()
    {
        QFETCH(QString, role);
        QFETCH(QByteArray, path);
        QFETCH(QString, bodyKey);
        QFETCH(QString, bodyValue);
        QFETCH(QString, pinTitle);
        QFETCH(bool, receipt);
        Fixture fx;
        QVERIFY(fx.started);
        ExpenseDesk desk;
        desk.install(fx);
        // The quote expires ten minutes from now, which leaves it valid for the whole test.
        fx.service().on("POST", expensePath + "/participants/" + myPart.toUtf8() + "/payment/quote",
                        ok(quote(QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODate))));
        fx.service().on("GET", "/wallet/balance",
                        FakeResponse::json({{"success", true}, {"balances", QJsonObject{{"USD", "100.00"}}}}));
        // Declared before the state that uses it, so it is destroyed after it; the context holds a
        // plain pointer.
        WalletProvider wallet(fx.intents.get(), nullptr, fx.session.client, nullptr,
                              [] { return QDateTime::currentDateTimeUtc(); }, std::chrono::milliseconds(2000));
        ExpenseContext context = contextOf(fx);
        context.wallet = &wallet;
        fx.service().on("GET", expensePath, ok(expense(role)));
        fx.service().on("GET", expensePath + "/payments", ok(QJsonObject{{"payments", QJsonArray{}}, {"has_more", false}}));
        auto state = std::make_unique<ShareMixDetailScreenState>(context);
        state->guard()->setPinAsk(pinOf(fx));
        scriptStep(fx, *state);
        state->setExpenseId(expenseId);
        QTRY_VERIFY(state->hasExpense() && !state->guard()->loading());
        // The first account is proposed, and choosing another takes the consent back, so it has to
        // be given again before a quote can be asked. The request checked further down must name
        // acc-02.
        whenOpen<ShareMixSourceState>(state->sourceDialog(), [](ShareMixSourceState *s) {
            QCOMPARE(s->source(), QStringLiteral("acc-01"));
            s->setConsent(true);
            s->choose(QStringLiteral("acc-02")); // unticks
            QVERIFY(!s->canQuote());
            s->setConsent(true);
            s->quote();
        });
        // Serves the refusal and the closing. The review of a payment is answered by the dialogs
        // of scriptStep() instead.
        whenOpen<ShareMixReviewState>(state->flow()->review(), [](ShareMixReviewState *r) {
            QVERIFY(r->canConfirm());
            r->confirm();
        });
        bool hadReceipt = false;
        whenOpen<ShareMixReceiptState>(state->flow()->receipt(), [&hadReceipt](ShareMixReceiptState *r) {
            hadReceipt = r->hasReceipt();
            r->close();
        });
        if (role == u"creator")
            state->closeRemaining();
        else if (path.endsWith("/decline"))
            state->decline();
        else
            state->pay();
        // Waits for a request or for a refusal, whichever comes first, so a failure is reported
        // with its text instead of running into the time limit.
        QTRY_VERIFY(desk.sent.size() == 1 || state->guard()->hasFeedback() || state->outcome()->refused());
        QVERIFY2(desk.sent.size() == 1, qPrintable(state->guard()->errorValue() + state->outcome()->text()));
        // The first GET is the opening of the page, the second the reload after the result.
        QTRY_COMPARE(fx.service().countOf("GET", expensePath), 2); // reloaded after the result
        QTRY_VERIFY(!state->guard()->busy());
        QCOMPARE(desk.sent.first().path, path);
        QCOMPARE(desk.sent.first().json.value(bodyKey).toString(), bodyValue);
        QCOMPARE(fx.pinTitle, pinTitle);
        // The share paid is told on the page, with its receipt.
        QCOMPARE(hadReceipt || state->outcome()->hasReceipt(), receipt);
        // The balance is read again once after a payment only (asked before
        // the page reloads, so already seen here).
        QCOMPARE(fx.service().countOf("GET", "/wallet/balance"), receipt ? 1 : 0);
        // Shows that the account chosen last, not the one proposed first, is the one quoted.
        if (receipt)
            QCOMPARE(fx.service().requestsTo("POST", expensePath + "/participants/" + myPart.toUtf8() + "/payment/quote")
                         .first().json().value("source_account_id").toString(),
                     QStringLiteral("acc-02"));
        QCOMPARE(fx.intents->followUpCount(), 0);
        QVERIFY2(!state->guard()->hasFeedback(), qPrintable(state->guard()->errorValue()));
    }

    // The payment's answer is lost after the service carried it out: it is
    // found by its key, never sent a second time; the journal lives on the
    // test keyring.
    void aPaymentUnderALostAnswer()
    {
        // Declared before the fixture, which gets a plain pointer to it, so it is destroyed after
        // it. A null store means there is no keyring to test against, and the test fails with that
        // reason.
        std::unique_ptr<KeychainSecureStore> store = keychain(QStringLiteral("sharemix"));
        QVERIFY2(store, "the Secret Service is not available");
        Fixture fx(store.get());
        QVERIFY(fx.started);
        ExpenseDesk desk;
        desk.install(fx);
        // The desk carries the payment out and files its answer, then drops the connection for
        // this one request.
        desk.drops = 1;
        fx.service().on("POST", expensePath + "/participants/" + myPart.toUtf8() + "/payment/quote",
                        ok(quote(QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODate))));
        auto state = openDetail(fx, expense(QStringLiteral("participant")));
        QVERIFY(state);
        whenOpen<ShareMixSourceState>(state->sourceDialog(), [](ShareMixSourceState *s) {
            s->setConsent(true);
            s->quote();
        });
        state->pay();
        // QTRY_VERIFY gives up after five seconds by default. Here the request must first fail and
        // the result then be found by its key, so the limit is longer.
        QTRY_VERIFY_WITH_TIMEOUT(state->outcome()->shown() && !state->outcome()->busy(), 15000);
        QTRY_VERIFY(!state->guard()->busy());
        // One request under one key. A retry with the same key would make this 2, and a retry with
        // a new key would add an entry to `executions`.
        QCOMPARE(desk.sent.size(), 1);
        QCOMPARE(desk.executions.size(), 1);
        QCOMPARE(desk.executions.begin().value(), 1);
        // Found by its key: told paid once, with its receipt.
        QVERIFY2(state->outcome()->tone() == OperationFeedbackTone::Success, qPrintable(state->outcome()->text()));
        QVERIFY(state->outcome()->hasReceipt());
        // The journal has no open entry left once the result is known.
        QCOMPARE(fx.intents->followUpCount(), 0);
    }

    // One row can be paid; the others must stop early. The expiry is a JSON value because a
    // missing key and a wrong type are cases of their own.
    void quotesThatCannotBeConfirmed_data()
    {
        QTest::addColumn<QJsonValue>("expiresAt");
        QTest::addColumn<bool>("confirmable");
        QTest::newRow("future") << QJsonValue(QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODate)) << true;
        QTest::newRow("past") << QJsonValue(QStringLiteral("2020-01-01T10:00:00Z")) << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("not a date") << QJsonValue(QStringLiteral("demain")) << false;
        // A JSON number is not accepted as an expiry, which has to be a date written as text.
        QTest::newRow("a number") << QJsonValue(1893456000) << false;
    }

    void quotesThatCannotBeConfirmed()
    {
        QFETCH(QJsonValue, expiresAt);
        QFETCH(bool, confirmable);
        Fixture fx;
        QVERIFY(fx.started);
        ExpenseDesk desk;
        desk.install(fx);
        fx.service().on("POST", expensePath + "/participants/" + myPart.toUtf8() + "/payment/quote", ok(quote(expiresAt)));
        auto state = openDetail(fx, expense(QStringLiteral("participant")));
        QVERIFY(state);
        // Installed after openDetail(), whose own dialogs do not count reviews.
        auto reviews = std::make_shared<int>(0);
        scriptStep(fx, *state, reviews);
        whenOpen<ShareMixSourceState>(state->sourceDialog(), [](ShareMixSourceState *s) {
            s->setConsent(true);
            s->quote();
        });
        state->pay();
        // The refusal is shown through the same outcome as a result, so this wait ends for the
        // good quote and the bad ones alike.
        QTRY_VERIFY(state->outcome()->shown() && !state->outcome()->busy());
        // A quote that is over or unreadable is refused before its review.
        QCOMPARE(*reviews, confirmable ? 1 : 0);
        QCOMPARE(state->outcome()->refused(), !confirmable);
        if (!confirmable)
            QCOMPARE(state->outcome()->text(), ShareMixReviewState::expiredText);
        QTRY_VERIFY(!state->guard()->busy());
        // A good quote gives one review, one PIN and one request; a bad one gives none of the
        // three.
        QCOMPARE(fx.pinAsked, confirmable ? 1 : 0);
        QCOMPARE(desk.sent.size(), confirmable ? 1 : 0);
    }

    // The active account changes while the review is open: it turns stale,
    // cannot be confirmed, and nothing is sent.
    void anAccountSwitchWithTheReviewOpen()
    {
        Fixture fx;
        QVERIFY(fx.started);
        ExpenseDesk desk;
        desk.install(fx);
        fx.service().on("POST", expensePath + "/participants/" + myPart.toUtf8() + "/payment/quote",
                        ok(quote(QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODate))));
        auto state = openDetail(fx, expense(QStringLiteral("participant")));
        QVERIFY(state);
        auto reviews = std::make_shared<int>(0);
        // The same user is bound again with the next session epoch, so the user's name alone
        // cannot show the switch. It happens inside the review, before the scripted dialog answers
        // yes.
        scriptStep(fx, *state, reviews, [&fx] {
            fx.accounts->bindActor(QStringLiteral("user-1"), false, false, fx.session.client.sessionEpoch() + 1);
        });
        whenOpen<ShareMixSourceState>(state->sourceDialog(), [](ShareMixSourceState *s) {
            s->setConsent(true);
            s->quote();
        });
        state->pay();
        // The review is awaited first, because an idle state alone could also mean that the
        // payment had not begun.
        QTRY_COMPARE(*reviews, 1);
        QTRY_VERIFY(!state->outcome()->busy() && !state->guard()->busy());
        // Confirmed after the switch: no PIN, nothing sent, nothing told.
        QCOMPARE(fx.pinAsked, 0);
        // The dialog said yes, so the stop comes from the state noticing that the accounts are no
        // longer those of the review.
        QVERIFY(desk.sent.isEmpty());
        QVERIFY(!state->outcome()->shown());
    }

    // A switch while the declaration form is open makes it stale for good.
    void anAccountSwitchWithTheFormOpen()
    {
        Fixture fx;
        QVERIFY(fx.started);
        serveLists(fx);
        fx.service().on("GET", lookupPath, ok(bintou()));
        ShareMixScreenState list(contextOf(fx));
        QTRY_VERIFY(!list.guard()->loading());
        ShareMixCreateState *form = openForm(fx, list);
        QVERIFY(form);
        QCOMPARE(form->dialogTitle(), QStringLiteral("Déclarer une dépense"));
        // Binding the same user with the next epoch is enough to make the open form stale.
        fx.accounts->bindActor(QStringLiteral("user-1"), false, false, fx.session.client.sessionEpoch() + 1);
        // The accounts finish loading first, so the form is shown to stay stale even with fresh
        // accounts at hand.
        QTRY_VERIFY(!fx.accounts->isLoading());
        QVERIFY(!form->isCurrent());
        QCOMPARE(form->dialogTitle(), ShareMixReviewState::staleTitle);
        // The form is filled in and ticked, with two people and a total that can be shared, so its
        // staleness is what keeps it from being submitted.
        form->setTitle(QStringLiteral("Taxi"));
        form->setTotal(QStringLiteral("10"));
        form->setConfirmed(true);
        QVERIFY(!form->canSubmit());
        // Called although canSubmit() is false: the method has to refuse by itself and not rely on
        // a disabled button.
        form->submit();
        QVERIFY(!form->flow()->review()->isOpen());
    }

    // The creator's reconfirmation is a plain request with the PIN.
    void theCreatorReconfirms()
    {
        Fixture fx;
        QVERIFY(fx.started);
        QJsonObject e = expense(QStringLiteral("creator"));
        // Replaces the false set by the builder; for the creator this brings up the
        // reconfirmation.
        e.insert(QStringLiteral("creator_consent_required"), true);
        fx.service().on("POST", expensePath + "/reauthorize", ok(QJsonObject{{"expense_id", "e1"}}));
        auto state = openDetail(fx, e);
        QVERIFY(state);
        QVERIFY(state->view().value("showReauthorize").toBool());
        state->reauthorize();
        QTRY_COMPARE(fx.service().countOf("POST", expensePath + "/reauthorize"), 1);
        QTRY_VERIFY(!state->guard()->busy());
        // Copied, because the list it comes from is a temporary.
        const RecordedRequest sent = fx.service().requestsTo("POST", expensePath + "/reauthorize").first();
        // The bytes are compared whole, so the PIN is the one field sent: there is no idempotency
        // key, unlike in the four intents.
        QCOMPARE(sent.body, QByteArray(R"({"transaction_pin":"9173"})"));
        QCOMPARE(fx.pinTitle, QStringLiteral("Reconfirmer mon partage"));
        QVERIFY(!state->flow()->review()->isOpen());
    }

    // Pages of payments merged by operation id; no personal account: only
    // the notice.
    void paymentsAndMissingAccounts()
    {
        Fixture fx;
        QVERIFY(fx.started);
        // The second entry is a number, not a payment. It is skipped and does not spoil the page,
        // which leaves one record.
        auto state = openDetail(fx, expense(QStringLiteral("participant")),
                                QJsonArray{payment("4f0c5b1e-8a0d-4d5c-9f7e-000000000001"), 3});
        QVERIFY(state);
        QCOMPARE(state->paymentRecords().size(), 1);
        QVERIFY(state->paymentCards().first().toMap().value("hasReceipt").toBool());
        // The next page repeats the known payment and holds a new one twice, so three entries add
        // one record to the first. `has_more` is the text "true", not a boolean, and is read as no
        // further page.
        fx.service().on("GET", expensePath + "/payments",
                        ok(QJsonObject{{"payments", QJsonArray{payment("4f0c5b1e-8a0d-4d5c-9f7e-000000000001"),
                                                               payment("4f0c5b1e-8a0d-4d5c-9f7e-000000000002"),
                                                               payment("4f0c5b1e-8a0d-4d5c-9f7e-000000000002")}},
                                       {"has_more", "true"}}));
        state->loadMore();
        QTRY_VERIFY(!state->loadingMore());
        QCOMPARE(state->paymentRecords().size(), 2);
        QVERIFY(!state->hasMore());
        // The offset is the number of records kept, 1, and not the two entries of the first page.
        QCOMPARE(fx.service().requestsTo("GET", expensePath + "/payments").last().query().queryItemValue("offset"),
                 QStringLiteral("1"));

        const QJsonObject firm = SavingsFixture::account(QStringLiteral("acc-03"), QStringLiteral("Boutique"),
                                                         QStringLiteral("enterprise"));
        // The service now knows the enterprise account alone, which cannot pay a share.
        fx.service().on("GET", "/v1/money/bootstrap",
                        FakeResponse::json(envelope(QJsonObject{
                            {"accounts", QJsonArray{firm}},
                            {"context", QJsonObject{{"active_account_id", "acc-03"}, {"context_version", 4},
                                                    {"account", firm}}}})));
        // Run to its end, so pay() already sees the new accounts. It then shows a notice and does
        // not open the choice of account.
        runTask(fx.accounts->refresh(false));
        state->pay();
        QCOMPARE(state->guard()->noticeText(), ShareMixDetailScreenState::noAccountText);
        QVERIFY(!state->sourceDialog()->isOpen());
    }

    // `partStatus` is the state of the user's own share, and `consent` means that the creator has
    // to reconfirm first. A pending share on an open expense keeps its actions while payments are
    // suspended, but cannot be paid.
    void whoSeesWhichAction_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("expenseStatus");
        QTest::addColumn<QString>("partStatus");
        QTest::addColumn<bool>("consent");
        QTest::addColumn<bool>("partActions");
        QTest::addColumn<bool>("canPay");
        QTest::addColumn<bool>("close");
        QTest::newRow("participant, pending") << "participant" << "open" << "pending" << false << true << true << false;
        QTest::newRow("participant, paid") << "participant" << "open" << "paid" << false << false << false << false;
        QTest::newRow("participant, declined") << "participant" << "open" << "declined" << false << false << false << false;
        QTest::newRow("closed expense") << "participant" << "closed" << "pending" << false << false << false << false;
        QTest::newRow("settled expense") << "participant" << "settled" << "pending" << false << false << false << false;
        QTest::newRow("payments suspended") << "participant" << "open" << "pending" << true << true << false << false;
        QTest::newRow("creator, open") << "creator" << "open" << "own" << false << false << false << true;
        QTest::newRow("creator, closed") << "creator" << "closed" << "own" << false << false << false << false;
    }

    void whoSeesWhichAction()
    {
        QFETCH(QString, role);
        QFETCH(QString, expenseStatus);
        QFETCH(QString, partStatus);
        QFETCH(bool, consent);
        QFETCH(bool, partActions);
        QFETCH(bool, canPay);
        QFETCH(bool, close);
        Fixture fx;
        QVERIFY(fx.started);
        QJsonObject e = expense(role, expenseStatus);
        e.insert(QStringLiteral("creator_consent_required"), consent);
        const QString mine = role == u"creator" ? creatorPart : myPart;
        // Replaces the builder's list: the user's own share takes the status of the row, the other
        // person's keeps its usual one.
        e.insert(QStringLiteral("participants"),
                 QJsonArray{participant(creatorPart, mine == creatorPart ? partStatus : QStringLiteral("own")),
                            participant(myPart, mine == myPart ? partStatus : QStringLiteral("pending"))});
        auto state = openDetail(fx, e);
        QVERIFY(state);
        const QVariantMap view = state->view();
        QCOMPARE(view.value("showPartActions").toBool(), partActions);
        QCOMPARE(view.value("canPay").toBool(), canPay);
        QCOMPARE(view.value("showClose").toBool(), close);
        // No row combines the creator with a required consent, so this expects false throughout;
        // theCreatorReconfirms covers the true case.
        QCOMPARE(view.value("showReauthorize").toBool(), consent && role == u"creator");
        // Even where no action is offered, the page has a text for the status of the user's share.
        QVERIFY(view.value("myPartStatus").toString().length() > 0);
    }
};

Q_DECLARE_METATYPE(QJsonValue)

QTEST_GUILESS_MAIN(TestShareMixFlows)
#include "tst_sharemix_flows.moc"
