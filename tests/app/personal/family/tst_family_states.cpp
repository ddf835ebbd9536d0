// The family pages' states over the fake wallet service with the real
// money-accounts and financial-intent holders: the households tabs and
// their paging, invitations, creation, the household as owner and member,
// each decision's intent, the payment (also under a lost answer with the
// journal on the keyring), context changes during the review, expired
// quotes, and a household that is no longer the user's.

#include "family_fixture.h"

#include "foundation/auth/auth_provider.h"
#include "personal/contacts/contact_intents.h"
#include "personal/family/family_budget_state.h"
#include "personal/family/family_create_state.h"
#include "personal/family/family_detail_screen_state.h"
#include "personal/family/family_invite_state.h"
#include "personal/family/family_request_state.h"
#include "personal/family/family_screen_state.h"
#include "personal/family/family_texts.h"
#include "support/test_keychain.h"

#include <QRegularExpression>
#include <QSignalSpy>

using namespace FamilyFixture;

namespace {

// Builds `count` households with consecutive ids: households(0, 100) runs from f0 to f99, which is
// a full page of 100.
QJsonArray households(int from, int count)
{
    QJsonArray list;
    for (int i = from; i < from + count; ++i)
        list.append(household(QStringLiteral("f%1").arg(i)));
    return list;
}

// Opens the tabs' state with the fixture's dialogs in place. Routes should be registered before
// this call, as the state reads its lists by itself; callers then wait for the guard to stop
// loading. The state uses the fixture's context, so it must be destroyed before the fixture, which
// declaring it later ensures.
std::unique_ptr<FamilyScreenState> openHouseholds(Fixture &fx)
{
    auto state = std::make_unique<FamilyScreenState>(fx.context());
    state->setStepDialogs(fx.stepReview(), fx.stepPin());
    return state;
}

// The same for one household. The state needs its id before it has something to read, and the
// fixture's dialogs replace the real ones before the first action of a test.
std::unique_ptr<FamilyDetailScreenState> openHousehold(Fixture &fx)
{
    auto state = std::make_unique<FamilyDetailScreenState>(fx.context());
    state->setFamilyId(familyId);
    state->setStepDialogs(fx.stepReview(), fx.stepPin());
    return state;
}

// The intents sent to `path`.
QList<RecordedRequest> intentsTo(Fixture &fx, const QString &path)
{
    // The path must match in full, so "/v1/families" finds the creation of a household and leaves
    // out the actions sent below one.
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : fx.desk.sent) {
        if (request.path == path.toUtf8())
            found.append(request);
    }
    return found;
}

// The keys of the body journalled for the newest intent (the journal keeps
// its canonical form, keys sorted).
QStringList journalledKeys(Fixture &fx)
{
    // Looks among the active intents first and then in the archive, because an intent that has
    // been settled may no longer be active. With the single intent these tests create, the front
    // of the joined list is that one wherever it was found.
    std::vector<FinancialIntent> intents = runTask(fx.journal->activeForActor(QStringLiteral("user-1")));
    const FinancialIntentHistoryPage archived = runTask(fx.journal->archivedForActor(QStringLiteral("user-1")));
    intents.insert(intents.end(), archived.intents.begin(), archived.intents.end());
    // front() on an empty vector is undefined, so a test that journalled nothing gets an empty
    // list and fails on a readable comparison.
    if (intents.empty())
        return {};
    QStringList keys;
    for (const OrderedJson::Member &member : intents.front().body().members())
        keys.append(member.first);
    keys.sort();
    return keys;
}

QStringList sorted(QStringList keys)
{
    keys.sort();
    return keys;
}

// The keys sent, sorted.
QStringList sentKeys(const RecordedRequest &request)
{
    // Sorted like journalledKeys(), so that the two can be compared without depending on the order
    // of the fields.
    QStringList keys = request.json().keys();
    keys.sort();
    return keys;
}

// Adds the two fields that accompany a submission and are absent from the journalled body.
// Comparing both lists in a test thus also shows that the PIN is not written to the journal. For
// example {"quote_id"} becomes {"idempotency_key", "quote_id", "transaction_pin"}.
QStringList sortedWithSubmission(QStringList keys)
{
    keys << QStringLiteral("idempotency_key") << QStringLiteral("transaction_pin");
    keys.sort();
    return keys;
}

} // namespace

class TestFamilyStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Covers the first read of the three tabs with malformed entries among them, one further page
    // of households, and the full text of a receipt card.
    void householdsTabsAndPaging()
    {
        Fixture fx;
        QVERIFY(fx.started);
        fx.service().on("GET", "/v1/families/mine", [](const RecordedRequest &request) {
            // One route answers both pages and tells them apart by the offset asked for. The
            // second answer has no has_more, which ends the paging.
            const int offset = request.query().queryItemValue("offset").toInt();
            // The next page repeats f99 and repeats f100 inside itself.
            return offset == 0 ? ok(QJsonObject{{"families", households(0, 100)}, {"has_more", true}})
                               : ok(QJsonObject{{"families", QJsonArray{household("f99"), household("f100"),
                                                                         household("f100"), household("f101")}}});
        });
        // A null list is an empty tab and not an error, and has_more as a text does not count as
        // true.
        fx.service().on("GET", "/v1/families/invitations",
                        ok(QJsonObject{{"invitations", QJsonValue()}, {"has_more", "true"}}));
        // Of the three entries the one object is kept, and has_more as a number does not count as
        // true either.
        fx.service().on("GET", "/v1/families/receipts",
                        ok(QJsonObject{{"receipts", QJsonArray{receiptItem(), 7, "texte"}}, {"has_more", 1}}));
        auto state = openHouseholds(fx);
        QTRY_VERIFY(!state->guard()->loading());
        QCOMPARE(state->items(0).size(), 100);
        QVERIFY(state->items(1).isEmpty());
        QCOMPARE(state->items(2).size(), 1);
        QCOMPARE(state->hasMoreFlags(), (QVariantList{true, false, false}));
        // The next page is asked from offset=100, the number of households held. It brings 4
        // entries, of which f99 is already held and one f100 is a repeat, so 100 + 2 = 102 remain
        // and f101 is last.
        state->loadMore(0);
        QTRY_VERIFY(!state->loadingMore());
        QCOMPARE(state->items(0).size(), 102);
        QCOMPARE(state->items(0).last().value(u"family_id").toString(), QStringLiteral("f101"));
        QVERIFY(!state->hasMore(0));
        QCOMPARE(fx.service().requestsTo("GET", "/v1/families/mine").last().rawQuery, QByteArray("offset=100&limit=100"));

        const QVariantMap card = state->receipts().first().toMap();
        // The order of these lines is part of what is tested. Amounts go through
        // FamilyTexts::money(), so the expectation follows its spacing. The month shown is 2026-11
        // although the payment is dated 01/12/2026: the two are separate facts, and the month must
        // not be worked out from the date.
        QCOMPARE(card.value("lines").toStringList(), (QStringList{
            QStringLiteral("Foyer Mukendi · ") + FamilyTexts::money(OrderedJson(QStringLiteral("20.00")), "USD"),
            "Montant versé à Bintou Kabila", "Libellé du compte : Épargne",
            "Noms issus des profils actuels des titulaires.", "Catégorie : Santé · Mois : 2026-11 (Kinshasa)",
            "Compte destinataire : 243000000000002", "Compte responsable : 243•••001",
            QStringLiteral("Frais : ") + FamilyTexts::money(OrderedJson(QStringLiteral("0")), "USD"),
            "Versé le 01/12/2026 00:30 (Kinshasa)", "Référence : 9E8D7C6B"}));
        QVERIFY(card.value("hasReceipt").toBool());
    }

    // Both states opened on a session that is restored but still locked. Loading has to end all
    // the same, or the pages would wait for ever, and no list or household may be asked of the
    // service.
    void signedOutSendsNothing()
    {
        SessionHolderFixture session;
        QVERIFY(session.start(QStringLiteral("user-1"))); // restored, locked
        // Just the session holder and the client are filled in; the rest of the context keeps its
        // defaults, so the states must also cope with a context that has no accounts or intents.
        FamilyContext context;
        context.auth = session.auth.get();
        context.client = &session.client;
        FamilyScreenState list(context);
        FamilyDetailScreenState detail(context);
        detail.setFamilyId(familyId);
        QTRY_VERIFY(!list.guard()->loading() && !detail.guard()->loading());
        QVERIFY(!list.canCreate());
        QVERIFY(!list.canAnswer());
        QVERIFY(!detail.hasDetail());
        QCOMPARE(session.service.countOf("GET", "/v1/families/mine"), 0);
        QCOMPARE(session.service.countOf("GET", "/v1/families/" + familyId.toUtf8()), 0);
    }

    // A contact handed over by another page counts when three things hold: it was chosen by the
    // signed-in user, in the current session, and its reference has 15 digits. An empty `expected`
    // means that the contact is ignored.
    void contactReference_data()
    {
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("sameEpoch");
        QTest::addColumn<QString>("expected");
        QTest::newRow("this session") << "user-1" << "243100000000017" << true << "243100000000017";
        QTest::newRow("another user") << "user-2" << "243100000000017" << true << "";
        QTest::newRow("an older session") << "user-1" << "243100000000017" << false << "";
        // "24310000000001" has 14 digits, one short of an account number.
        QTest::newRow("fourteen digits") << "user-1" << "24310000000001" << true << "";
        QTest::newRow("a name") << "user-1" << "Grâce" << true << "";
    }

    void contactReference()
    {
        QFETCH(QString, actor);
        QFETCH(QString, reference);
        QFETCH(bool, sameEpoch);
        QFETCH(QString, expected);
        Fixture fx;
        QVERIFY(fx.started);
        fx.service().on("GET", "/v1/families/mine",
                        ok(QJsonObject{{"families", QJsonArray{household("f-own", true), household("f-member", false)}}}));
        fx.service().on("GET", "/v1/families/invitations", ok(QJsonObject{}));
        fx.service().on("GET", "/v1/families/receipts", ok(QJsonObject{}));
        auto state = openHouseholds(fx);
        // The contact carries the generation of the session it was chosen in. Adding 1 gives a
        // number that differs from the current one, which is enough for the contact to be refused.
        const qint64 epoch = fx.session.auth->sessionGeneration() + (sameEpoch ? 0 : 1);
        // Handed over before the first read has ended, as it would be when a page is opened for a
        // contact.
        state->setContact(QVariant::fromValue(ContactPaymentIntent(actor, epoch, reference)));
        QTRY_VERIFY(!state->guard()->loading());
        QCOMPARE(state->contactReference(), expected);
        // With an accepted contact the list narrows from the two households served to one; with an
        // ignored contact both stay.
        QCOMPARE(state->households().size(), expected.isEmpty() ? 2 : 1);
    }

    // The two answers to an invitation share one path and differ by the action sent and the words
    // shown. Note the names: accepting sends "accept", refusing sends "decline_invitation".
    void invitations_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reviewTitle");
        QTest::addColumn<QString>("pinTitle");
        QTest::addColumn<QString>("receiptTitle");
        QTest::newRow("accept") << true << "accept" << "Accepter cette invitation ?" << "Rejoindre le foyer" << "Invitation acceptée";
        QTest::newRow("decline") << false << "decline_invitation" << "Refuser cette invitation ?" << "Refuser l’invitation"
                                 << "Invitation refusée";
    }

    // Answers a plain invitation from its review to the reloaded lists, after checking that one
    // which needs renewed consent cannot be accepted.
    void invitations()
    {
        QFETCH(bool, accept);
        QFETCH(QString, action);
        QFETCH(QString, reviewTitle);
        QFETCH(QString, pinTitle);
        QFETCH(QString, receiptTitle);
        Fixture fx;
        QVERIFY(fx.started);
        QJsonObject invitation = household();
        invitation.insert("membership_id", "m-1");
        // A copy taken once the first membership id is set, then given its own id and the consent
        // flag. It comes second in the list, hence index 1 below.
        QJsonObject renewed = invitation;
        renewed.insert("membership_id", "m-2");
        renewed.insert("consent_required", true);
        fx.service().on("GET", "/v1/families/mine", ok(QJsonObject{}));
        fx.service().on("GET", "/v1/families/invitations", ok(QJsonObject{{"invitations", QJsonArray{invitation, renewed}}}));
        fx.service().on("GET", "/v1/families/receipts", ok(QJsonObject{}));
        auto state = openHouseholds(fx);
        QTRY_VERIFY(!state->guard()->loading());

        // An invitation to renew can only be declined.
        state->answer(1, true);
        // answer() returns before its work is done. Without some turns of the event loop the check
        // below would pass even if a review were about to open.
        QTest::qWait(50);
        QVERIFY(fx.reviewTitles.isEmpty());

        // Run as a task to its end, so what follows can be read without waiting, apart from the
        // reload that comes after it.
        runTask(state->invitation(state->items(1).first(), accept));
        QCOMPARE(fx.reviewTitles, QStringList{reviewTitle});
        QVERIFY(fx.reviewTexts.first().startsWith(
            "Foyer : Foyer Mukendi\nResponsable (nom du profil) : Amani Mukendi\nLibellé du compte : Compte principal\nDevise : USD\n\n"));
        // Accepting shows the rules of the household as its last paragraph, while refusing says
        // that nothing is paid and no access is given.
        QVERIFY(fx.reviewTexts.first().endsWith(accept ? FamilyTexts::rulesText
                                                       : "Refuser ne déclenche aucun versement et n’accorde aucun accès au foyer."));
        QCOMPARE(fx.pinTitles, QStringList{pinTitle});
        const QList<RecordedRequest> sent = intentsTo(fx, "/v1/families/" + familyId + "/actions");
        QCOMPARE(sent.size(), 1);
        // The journal holds the decision itself; the request holds the same fields plus the key
        // and the PIN of the submission.
        QCOMPARE(journalledKeys(fx), sorted({"family_id", "action"}));
        QCOMPARE(sentKeys(sent.first()), sortedWithSubmission({"family_id", "action"}));
        QCOMPARE(sent.first().json().value("action").toString(), action);
        // It moves no money: told once on the page, with no receipt.
        QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Success);
        QCOMPARE(state->outcome()->text(), receiptTitle + u'.');
        QVERIFY(!state->outcome()->hasReceipt());
        // One read when the page opened and one after the answer: the lists are read again because
        // the invitation has left them. The reload may still be running here, hence the wait.
        QTRY_COMPARE(fx.service().countOf("GET", "/v1/families/invitations"), 2);
        QVERIFY(!state->guard()->busy());
        QCOMPARE(fx.intents->followUpCount(), 0);
    }

    // Fills the form in an order that shows when the confirmation of the rules is withdrawn, then
    // submits it and follows the body sent, the words told and the signal that opens the new
    // household.
    void creation()
    {
        Fixture fx;
        QVERIFY(fx.started);
        fx.service().on("GET", "/v1/families/mine", ok(QJsonObject{}));
        fx.service().on("GET", "/v1/families/invitations", ok(QJsonObject{}));
        fx.service().on("GET", "/v1/families/receipts", ok(QJsonObject{}));
        auto state = openHouseholds(fx);
        QTRY_VERIFY(!state->guard()->loading());
        FamilyCreateState *form = state->creation();
        // Replaces the fixture's PIN step by one that joins the title and the subtitle with a bar,
        // so that one comparison covers both.
        state->setStepDialogs(fx.stepReview(), [&fx](QObject *, QString title, QString subtitle, std::function<bool()>)
                                                   -> QCoro::Task<std::optional<QString>> {
            fx.pinTitles.append(title + u'|' + subtitle);
            co_return fx.pinAnswer;
        });
        state->create();
        QVERIFY(form->isOpen());
        QVERIFY(form->isCurrent());
        QCOMPARE(form->title(), QStringLiteral("Créer un foyer Famille"));
        // Only the two personal accounts; the active one is proposed.
        QCOMPARE(form->sources().size(), 2);
        // Each account read as its number is written everywhere else: grouped.
        QCOMPARE(form->sources().at(0).toMap().value(QStringLiteral("label")).toString(),
                 QStringLiteral("Compte principal · 243 000000000101"));
        QCOMPARE(form->sourceAccountId(), QStringLiteral("acc-01"));
        // A name made of spaces is no name: even with the rules confirmed the form cannot be
        // submitted.
        form->setName(QStringLiteral("   "));
        form->setRulesConfirmed(true);
        QVERIFY(!form->canSubmit());
        form->setName(QStringLiteral("  Foyer Mukendi  "));
        // The rules were confirmed for the earlier values, so a change of name, of source account
        // or of currency withdraws the confirmation. A caller therefore has to confirm last, as
        // this test does after each edit.
        QVERIFY(!form->rulesConfirmed());
        form->setRulesConfirmed(true);
        // The second of the two sources, acc-02, in place of the active acc-01. It is the account
        // found later in the review and in the body.
        form->chooseSource(1);
        QVERIFY(!form->rulesConfirmed());
        form->setRulesConfirmed(true);
        form->setCurrency(QStringLiteral("CDF"));
        QVERIFY(!form->rulesConfirmed());
        form->setRulesConfirmed(true);
        QVERIFY(form->canSubmit());

        // Connected before the submit, because the signal is emitted while doSubmit() runs and
        // would otherwise be missed.
        QSignalSpy opened(state.get(), &FamilyScreenState::openRequested);
        runTask(form->doSubmit());
        QCOMPARE(fx.reviewTitles, QStringList{"Vérifier le foyer"});
        QVERIFY2(fx.reviewTexts.first().startsWith(
                     // (Account numbers are written in groups, as the banner writes them.)
                     "Nom : Foyer Mukendi\nDevise fixe : CDF\nCompte source responsable fixe : Épargne · 243 000000000102\n\n"),
                 qPrintable(fx.reviewTexts.first()));
        // The card restates the review it follows.
        QCOMPARE(fx.pinTitles, QStringList{"Créer mon foyer|Confirmez avec votre PIN de transaction.\nNom Foyer Mukendi · "
                                           "Devise fixe CDF · Compte source responsable fixe Épargne · 243 000000000102"});
        const QList<RecordedRequest> sent = intentsTo(fx, "/v1/families");
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json();
        // The spaces typed around the name are gone from the body, as they were from the review.
        QCOMPARE(body.value("name").toString(), QStringLiteral("Foyer Mukendi"));
        QCOMPARE(body.value("source_account_id").toString(), QStringLiteral("acc-02"));
        QCOMPARE(body.value("currency").toString(), QStringLiteral("CDF"));
        QCOMPARE(body.value("accept_terms").toBool(), true);
        QCOMPARE(body.value("terms_version").toString(), QStringLiteral("family-v1"));
        QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Success);
        QCOMPARE(state->outcome()->text(), QStringLiteral("Foyer créé, aucun versement."));
        QVERIFY(!state->outcome()->hasReceipt());
        QVERIFY(!form->isOpen());
        // Emitted once, with the id of the household just created, so that the page can open it.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toString(), familyId);
    }

    void detailAsOwnerAndMember_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::newRow("owner") << true;
        QTest::newRow("member") << false;
    }

    // Reads one household in both roles and compares what each may do. An owner pays or declines a
    // request, a member cancels or reconfirms their own.
    void detailAsOwnerAndMember()
    {
        QFETCH(bool, owner);
        Fixture fx;
        QVERIFY(fx.started);
        // The budgets are served without their month, yet the title must still read 2026-12: it
        // cannot depend on that one field. The replacement comes after serveHousehold(), which
        // serves the same path.
        QJsonObject noPeriod = budgets();
        noPeriod.remove("period_key");
        serveHousehold(fx.service(), detail(owner),
                       QJsonArray{request(), request("r-consent", true), request("r-paid", false, "paid")},
                       QJsonArray{receiptItem()});
        fx.service().on("GET", "/v1/families/" + familyId.toUtf8() + "/budgets", ok(noPeriod));
        auto state = openHousehold(fx);
        QTRY_VERIFY(!state->guard()->loading());
        QVERIFY(state->hasDetail());
        QCOMPARE(state->title(), QStringLiteral("Foyer Mukendi"));
        QCOMPARE(state->isOwner(), owner);
        QCOMPARE(state->budgetTitle(), QStringLiteral("Plafonds et montants versés · 2026-12 (Kinshasa)"));
        const QVariantList lines = state->budgetLines();
        // One line for a category, then one for a member, in that order.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first().toMap().value("title").toString(), QStringLiteral("Alimentation"));
        QCOMPARE(lines.last().toMap().value("title").toString(), QStringLiteral("Bintou Kabila"));

        // The four members stand for four situations: the owner, who cannot be revoked; an active
        // member, who can be revoked but not renewed; an invited one whose invitation can be
        // renewed; and one who has left and can no longer be revoked.
        const QVariantList members = state->members();
        QCOMPARE(members.size(), 4);
        QCOMPARE(members.at(0).toMap().value("lines").toStringList().last(), QStringLiteral("Responsable fixe"));
        QVERIFY(!members.at(0).toMap().value("canRevoke").toBool());
        QVERIFY(members.at(1).toMap().value("canRevoke").toBool());
        QVERIFY(!members.at(1).toMap().value("canRenew").toBool());
        QVERIFY(members.at(2).toMap().value("canRenew").toBool());
        QCOMPARE(members.at(2).toMap().value("lines").toStringList().at(1), QStringLiteral("Libellé du compte non renseigné"));
        QCOMPARE(members.at(3).toMap().value("lines").toStringList().last(), QStringLiteral("Foyer quitté"));
        QVERIFY(!members.at(3).toMap().value("canRevoke").toBool());

        // The cards keep the order in which the requests were served: plain, awaiting consent,
        // paid.
        const QVariantList requests = state->requestCards();
        const QVariantMap plain = requests.at(0).toMap();
        const QVariantMap consent = requests.at(1).toMap();
        const QVariantMap paid = requests.at(2).toMap();
        QCOMPARE(plain.value("lines").toStringList().first(), QStringLiteral("Alimentation · Mois 2026-12 (Kinshasa)"));
        QCOMPARE(plain.value("canPay").toBool(), owner);
        QCOMPARE(plain.value("canDecline").toBool(), owner);
        QCOMPARE(plain.value("canCancel").toBool(), !owner);
        QVERIFY(!plain.value("canReauthorize").toBool());
        // payEnabled is checked here and not canPay: a request awaiting consent cannot be paid in
        // either role.
        QVERIFY(!consent.value("payEnabled").toBool());
        QCOMPARE(consent.value("canDecline").toBool(), owner);
        QCOMPARE(consent.value("canReauthorize").toBool(), !owner);
        QVERIFY(consent.value("lines").toStringList().contains(
            "Le membre doit reconfirmer cette demande après la protection ou la récupération de son compte."));
        QVERIFY(!paid.value("canPay").toBool() && !paid.value("canDecline").toBool() && !paid.value("canCancel").toBool());
        QCOMPARE(paid.value("lines").toStringList().last(), QStringLiteral("Versement confirmé"));

        // A request to pay that needs its member's consent sends nothing.
        state->pay(1);
        // Leaves time for a quote to be asked before counting that none was.
        QTest::qWait(50);
        QCOMPARE(fx.service().countOf("POST", "/v1/families/" + familyId.toUtf8() + "/requests/r-consent/payment/quote"), 0);
    }

    // One row for each decision on an existing request, member or household. `index` points into
    // the lists served by decisions() for kinds 0 and 1 and has no effect when leaving. `keys` is
    // the exact set of fields of the body: the id of a request or of a membership is there only
    // when the decision is about one.
    void decisions_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::addColumn<int>("kind"); // 0 request, 1 member, 2 leave
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QStringList request{"family_id", "action", "request_id"};
        const QStringList member{"family_id", "action", "membership_id"};
        QTest::newRow("decline") << true << 0 << 0 << "decline_request" << request << "Refuser cette demande ?"
                                 << "Aucun fonds ne sera versé. Les versements précédents resteront conservés.";
        QTest::newRow("cancel") << false << 0 << 0 << "cancel_request" << request << "Annuler ma demande ?"
                                << "Cette demande ne pourra plus être versée. Aucun fonds ne sera débité.";
        // Index 1 is the request that needs its member's consent, the one a member may reconfirm.
        QTest::newRow("reauthorize") << false << 0 << 1 << "reauthorize_request" << request << "Reconfirmer ma demande ?"
                                     << "Le montant, le mois et le destinataire restent fixés. Cette action ne verse aucun fonds.";
        // Index 2 is Joël, who is still invited; the next row uses index 1, Bintou, who is active.
        QTest::newRow("renew") << true << 1 << 2 << "renew_invitation" << member << "Renouveler cette invitation ?"
                               << "Joël Tshimanga devra accepter à nouveau avec son PIN avant de rejoindre le foyer.";
        QTest::newRow("revoke") << true << 1 << 1 << "revoke" << member << "Révoquer cet accès ?"
                                << "Bintou Kabila perdra son accès au foyer. Les demandes en attente seront annulées, et les reçus déjà versés resteront accessibles à leurs parties.";
        QTest::newRow("leave") << false << 2 << 0 << "leave" << QStringList{"family_id", "action"} << "Quitter ce foyer ?"
                               << "Les demandes en attente seront annulées. Les versements déjà faits et vos reçus seront conservés.";
    }

    // Runs a decision through review, PIN and sending, then checks what the page does next, which
    // differs between leaving and the other decisions.
    void decisions()
    {
        QFETCH(bool, owner);
        QFETCH(int, kind);
        QFETCH(int, index);
        QFETCH(QString, action);
        QFETCH(QStringList, keys);
        QFETCH(QString, title);
        QFETCH(QString, message);
        Fixture fx;
        QVERIFY(fx.started);
        serveHousehold(fx.service(), detail(owner), QJsonArray{request(), request("r-consent", true)});
        auto state = openHousehold(fx);
        QTRY_VERIFY(!state->guard()->loading());
        // Listens from before the decision, so an early signal is not lost and its absence in the
        // other rows means something.
        QSignalSpy left(state.get(), &FamilyDetailScreenState::left);
        const QByteArray detailPath = "/v1/families/" + familyId.toUtf8();
        // The reads already made are counted first, so the checks at the end are about those
        // caused by the decision.
        const int loads = fx.service().countOf("GET", detailPath);
        if (kind == 0)
            state->decideRequest(index, action);
        else if (kind == 1)
            state->decideMember(index, action);
        else
            state->leave();
        // The three methods start their work and return, so the test waits until the outcome is
        // told and the step has ended.
        QTRY_VERIFY(state->outcome()->shown() && !state->outcome()->busy());
        QCOMPARE(fx.reviewTitles, QStringList{title});
        QCOMPARE(fx.reviewTexts, QStringList{message});
        QCOMPARE(fx.pinTitles, QStringList{title});
        // The PIN card repeats the message of the review under its own sentence, so the user still
        // sees what is being confirmed.
        QCOMPARE(fx.pinSubtitles, QStringList{QStringLiteral("Confirmez cette action avec votre PIN de transaction.\n") + message});
        const QList<RecordedRequest> sent = intentsTo(fx, "/v1/families/" + familyId + "/actions");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(journalledKeys(fx), sorted(keys));
        QCOMPARE(sentKeys(sent.first()), sortedWithSubmission(keys));
        QCOMPARE(sent.first().json().value("action").toString(), action);
        QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Success);
        QCOMPARE(state->outcome()->text(), QStringLiteral("Modification Famille confirmée."));
        QVERIFY(!state->outcome()->hasReceipt());
        // After leaving, the page signals that the user has left and must not read the household
        // again, as they are no longer one of its members. The other decisions change what is
        // displayed, so they cause exactly one more read.
        if (kind == 2) {
            QTRY_COMPARE(left.size(), 1);
            // The absence of a read can be checked only after giving it time to happen.
            QTest::qWait(50);
            QCOMPARE(fx.service().countOf("GET", detailPath), loads);
        } else {
            QTRY_COMPARE(fx.service().countOf("GET", detailPath), loads + 1);
            QVERIFY(left.isEmpty());
        }
        // The reload keeps the guard busy a little longer than the decision itself, hence a wait.
        QTRY_VERIFY(!state->guard()->busy());
    }

    // A payment whose answer is lost after the service carried it out: one
    // execution, the outcome found by its key, the journal on the keyring.
    void paymentUnderALostAnswer()
    {
        // Declared before the fixture, which keeps a plain pointer to the store, so the store is
        // destroyed last.
        std::unique_ptr<KeychainSecureStore> store = keychain(QStringLiteral("family"));
        // The test fails where no Secret Service can be reached; it is not skipped.
        QVERIFY2(store, "the Secret Service is not available");
        Fixture fx(store.get());
        QVERIFY(fx.started);
        // Loses one answer after the payment was carried out. The page then knows neither success
        // nor failure and has to find out without paying again.
        fx.desk.drops = 1;
        serveHousehold(fx.service(), detail(true), QJsonArray{request()});
        const QByteArray quotePath = "/v1/families/" + familyId.toUtf8() + "/requests/" + requestId.toUtf8() + "/payment/quote";
        fx.service().on("POST", quotePath, ok(quote()));
        auto state = openHousehold(fx);
        QTRY_VERIFY(!state->guard()->loading());
        // Takes the record itself where pay() takes an index, and runs to the end, so the outcome
        // below needs no waiting.
        runTask(state->payRequest(state->requestRecords().first()));
        QCOMPARE(fx.service().requestsTo("POST", quotePath).first().body, QByteArray("{}"));
        QCOMPARE(fx.reviewTitles, QStringList{"Vérifier le versement au membre"});
        // Reviewed in full: who receives as the quote names them, the fixed
        // accounts, the amount, its fee and the total debited.
        // (Account numbers are written in groups, as the banner writes them.)
        const QString review = fx.reviewTexts.first();
        // Removes plain, no-break and narrow no-break spaces from both sides, so "243
        // 000000000002" equals "243000000000002" and the comparison does not depend on how numbers
        // are grouped. The review is used unsqueezed for the checks that follow.
        const auto squeezed = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("[ \\x{00A0}\\x{202F}]"))); };
        QVERIFY2(squeezed(review).startsWith(squeezed(
                     "Foyer : Foyer Mukendi\nMembre (nom du profil) : Bintou Kabila\n"
                     "Compte destinataire fixe : 243000000000002\nCompte responsable fixe : 243000000000101\n"
                     "Mois de la demande : 2026-12 (Kinshasa)\nCatégorie : Alimentation\nMontant versé : ")),
                 qPrintable(review));
        // Looked for by their labels alone, as the amounts come from the quote served by the
        // fixture.
        QVERIFY2(review.contains("\nFrais : ") && review.contains("\nTotal débité : "), qPrintable(review));
        QVERIFY2(review.endsWith("\n\nLibellé du compte : Épargne\nCe versement est une allocation Famille, sans preuve d’achat "
                                 "du membre. Les plafonds et le mois seront revérifiés par le serveur.\nDevis valable jusqu’au "
                                 "01/03/2099 11:15 (Kinshasa)."),
                 qPrintable(review));
        QCOMPARE(fx.pinTitles, QStringList{"Confirmer ce versement Famille"});
        const QString confirmPath = "/v1/families/" + familyId + "/requests/" + requestId + "/payment/confirm";
        const QList<RecordedRequest> sent = intentsTo(fx, confirmPath);
        // One request in spite of the lost answer: the payment was not submitted a second time.
        QCOMPARE(sent.size(), 1);
        // The journalled body is the quote's id alone. The amount and the accounts are fixed by
        // the quote and are not sent again.
        QCOMPARE(journalledKeys(fx), QStringList{"quote_id"});
        QCOMPARE(sentKeys(sent.first()), sortedWithSubmission({"quote_id"}));
        // One key was executed, and its count is 1. A retry under a new key would add an entry,
        // and a second run under the same key would raise the count.
        QCOMPARE(fx.desk.executions.size(), 1);
        QCOMPARE(fx.desk.executions.begin().value(), 1);
        // Found by its key: told paid once on the page, with its receipt.
        QVERIFY2(state->outcome()->tone() == OperationFeedbackTone::Success, qPrintable(state->outcome()->text()));
        QVERIFY(state->outcome()->hasReceipt());
        QCOMPARE(state->outcome()->receiptView()->title, QStringLiteral("Versement Famille · Foyer Mukendi"));
        QVERIFY2(!state->guard()->hasFeedback(), qPrintable(state->guard()->errorValue()));
        // The result was told on the page, so nothing is left for the user to follow up elsewhere.
        QCOMPARE(fx.intents->followUpCount(), 0);
        QVERIFY(!state->guard()->busy() && !state->outcome()->busy());
    }

    // Two ways for the context to change while the review is open. In both, a confirmation given
    // for the old context must have no effect.
    void contextMovesDuringTheReview_data()
    {
        QTest::addColumn<int>("change"); // 0 account switch, 1 lock
        QTest::newRow("active account switched") << 0;
        QTest::newRow("session locked") << 1;
    }

    // Pays a request and changes the context from within the review, which the fixture then
    // confirms as if nothing had happened.
    void contextMovesDuringTheReview()
    {
        QFETCH(int, change);
        Fixture fx;
        QVERIFY(fx.started);
        serveHousehold(fx.service(), detail(true), QJsonArray{request()});
        fx.service().on("POST", "/v1/families/" + familyId.toUtf8() + "/requests/" + requestId.toUtf8() + "/payment/quote",
                        ok(quote()));
        auto state = openHousehold(fx);
        QTRY_VERIFY(!state->guard()->loading());
        // Called by the fixture while the review is displayed and before it is answered. In the
        // first case the refresh is run to its end here, so the change is known when the
        // confirmation arrives.
        fx.whileReview = [&fx, change] {
            if (change == 0) {
                fx.serveAccounts(QStringLiteral("acc-02"), 4);
                runTask(fx.accounts->refresh(false));
            } else {
                fx.session.auth->lock();
            }
        };
        runTask(state->payRequest(state->requestRecords().first()));
        // Confirmed after the change: no PIN, nothing sent, nothing told.
        QCOMPARE(fx.reviewTitles, QStringList{"Vérifier le versement au membre"});
        QCOMPARE(fx.pinAsked, 0);
        QVERIFY(fx.desk.sent.isEmpty());
        QVERIFY(!state->outcome()->shown());
        QVERIFY(!state->guard()->busy() && !state->outcome()->busy());
        // The page stays silent as well: a step dropped because the context moved is not reported
        // as an error.
        QVERIFY(!state->guard()->hasFeedback());
    }

    // A date in the past and two texts that are no date. An expiry that cannot be read must not
    // pass for one that is still to come.
    void expiredQuotes_data()
    {
        QTest::addColumn<QString>("expiresAt");
        QTest::addColumn<QString>("shown");
        QTest::newRow("past") << "2025-03-01T10:15:00Z" << "01/03/2025 11:15";
        QTest::newRow("unreadable") << "demain" << "—";
        QTest::newRow("empty") << "" << "—";
    }

    // The quote is asked for and answered, then refused on its expiry, before the user sees a
    // review or is asked for a PIN.
    void expiredQuotes()
    {
        QFETCH(QString, expiresAt);
        QFETCH(QString, shown);
        Fixture fx;
        QVERIFY(fx.started);
        serveHousehold(fx.service(), detail(true), QJsonArray{request()});
        fx.service().on("POST", "/v1/families/" + familyId.toUtf8() + "/requests/" + requestId.toUtf8() + "/payment/quote",
                        ok(quote(expiresAt)));
        auto state = openHousehold(fx);
        QTRY_VERIFY(!state->guard()->loading());
        runTask(state->payRequest(state->requestRecords().first()));
        // A quote that is over or unreadable is refused before its review.
        Q_UNUSED(shown)
        QVERIFY(fx.reviewTitles.isEmpty());
        // Refused, and not merely cancelled: the user is told that the quote has expired.
        QVERIFY(state->outcome()->refused());
        QCOMPARE(state->outcome()->text(), MoneyStepOutcome::expiredText);
        QCOMPARE(fx.pinAsked, 0);
        QVERIFY(fx.desk.sent.isEmpty());
        QVERIFY(!state->guard()->busy());
    }

    // `dropped` tells whether the household already displayed must disappear. The 404 and the 403
    // mean that the user has lost it; a gateway error or a malformed answer says nothing about
    // that, so the data stays on the page under the message.
    void failures_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("message");
        QTest::newRow("404") << FakeResponse::json(404, {{"success", false}, {"error", "Foyer introuvable."}}) << true << "Foyer introuvable.";
        QTest::newRow("403") << FakeResponse::json(403, {{"success", false}, {"message", "Accès refusé."}}) << true << "Accès refusé.";
        QTest::newRow("HTML 502") << FakeResponse::raw(502, "<html>Bad gateway</html>", "text/html") << false
                                  << "Connexion interrompue. Vérifiez le résultat avant de recommencer.";
        QTest::newRow("data a list") << FakeResponse::json({{"success", true}, {"data", QJsonArray{}}}) << false
                                     << "Les informations du foyer sont incomplètes.";
    }

    // Loads the household properly first, so that there is something to keep or to clear, then
    // replaces the route by the failing answer and reads again.
    void failures()
    {
        QFETCH(FakeResponse, response);
        QFETCH(bool, dropped);
        QFETCH(QString, message);
        Fixture fx;
        QVERIFY(fx.started);
        serveHousehold(fx.service(), detail(true), QJsonArray{request()});
        auto state = openHousehold(fx);
        QTRY_VERIFY(!state->guard()->loading());
        QVERIFY(state->hasDetail());
        fx.service().on("GET", "/v1/families/" + familyId.toUtf8(), response);
        state->load();
        QTRY_VERIFY(!state->guard()->loading());
        QCOMPARE(state->guard()->errorValue(), message);
        // The detail and its requests go together: both are cleared or both are kept.
        QCOMPARE(state->hasDetail(), !dropped);
        QCOMPARE(state->requestRecords().isEmpty(), dropped);
    }

    // The rules for a typed amount: comma or point, spaces between groups, at most 14 digits
    // before the decimals and two decimals that count, no sign. The result always has a point and
    // two decimals, so "12,5" gives "12.50".
    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowZero");
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::newRow("comma") << "12,5" << false << "12.50";
        QTest::newRow("grouped") << "1 000" << false << "1000.00";
        // Zeros at the end do not count as decimals: "12.3400" is 12.34, while "12.345" is refused
        // and not rounded.
        QTest::newRow("trailing zeros") << "12.3400" << false << "12.34";
        QTest::newRow("third decimal") << "12.345" << false << "";
        QTest::newRow("negative") << "-5" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("fourteen digits") << "12345678901234" << false << "12345678901234.00";
        QTest::newRow("fifteen digits") << "123456789012345" << false << "";
        // Zero is refused for an amount to pay or to ask for, and allowed where the caller says
        // so, as for a limit.
        QTest::newRow("zero refused") << "0" << false << "";
        QTest::newRow("zero allowed") << "0" << true << "0.00";
    }

    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(bool, allowZero);
        QFETCH(QString, expected);
        // A refused amount has no value, which value_or() turns into the empty text used in the
        // table.
        QCOMPARE(FamilyTexts::amount(text, allowZero).value_or(QString()), expected);
    }

    // One row is sent and three are stopped in the form. In each of the three a single field is
    // wrong, and the other must show no error.
    void fundsRequest_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("amountError");
        QTest::addColumn<QString>("reasonError");
        QTest::newRow("sent") << "45,5" << "  Frais de transport  " << "" << "";
        QTest::newRow("three decimals") << "12.345" << "Courses" << "Montant positif, deux décimales maximum." << "";
        QTest::newRow("zero") << "0" << "Courses" << "Montant positif, deux décimales maximum." << "";
        QTest::newRow("reason of spaces") << "10" << "   " << "" << "Indiquez le motif.";
    }

    // Fills the form while askFunds() is waiting for it. The edits are made from the form's own
    // signal, because runTask() does not return until the form has been dealt with.
    void fundsRequest()
    {
        QFETCH(QString, amount);
        QFETCH(QString, reason);
        QFETCH(QString, amountError);
        QFETCH(QString, reasonError);
        Fixture fx;
        QVERIFY(fx.started);
        QJsonObject member = detail(false);
        member.insert("period_key", "2027-01"); // the budget map's month is the one sent
        // The account set here is the destination found in the body: the form does not ask the
        // member for it.
        member.insert("reference_account_id", "acc-02");
        serveHousehold(fx.service(), member);
        auto state = openHousehold(fx);
        QTRY_VERIFY(!state->guard()->loading());
        FamilyRequestState *form = state->fundsRequest();
        const bool valid = amountError.isEmpty() && reasonError.isEmpty();
        // The connection is shared with the lambda so that the lambda can cut it; it cannot be
        // captured by value, as connect() has not returned when the lambda is created.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(form, &FamilyRequestState::changed, form, [form, amount, reason, valid, connection] {
            if (!form->isOpen())
                return;
            // Cut before the form is edited, because the edits emit the same signal and would fill
            // and submit the form again.
            QObject::disconnect(*connection);
            // Queued, so the edits run once the emission that announced the opening has returned.
            QMetaObject::invokeMethod(form, [form, amount, reason, valid] {
                form->setAmountText(amount);
                form->setReason(reason);
                form->chooseCategory(1);
                form->submit();
                // An invalid submit leaves the form open. Without this close askFunds() would go
                // on waiting and the test would hang.
                if (!valid)
                    form->close();
            }, Qt::QueuedConnection);
        });
        runTask(state->askFunds());
        // Read after the form has closed; the errors of the last submit are still there.
        QCOMPARE(form->amountError(), amountError);
        QCOMPARE(form->reasonError(), reasonError);
        const QList<RecordedRequest> sent = intentsTo(fx, "/v1/families/" + familyId + "/requests");
        if (!valid) {
            QVERIFY(sent.isEmpty());
            QVERIFY(fx.reviewTitles.isEmpty());
            return;
        }
        QCOMPARE(fx.reviewTitles, QStringList{"Vérifier ma demande de fonds"});
        QVERIFY2(fx.reviewTexts.first().contains("\nCatégorie : Transport\nMotif : Frais de transport\nMois fixé : 2026-12 (Kinshasa), expiration à sa fin.\n"),
                 qPrintable(fx.reviewTexts.first()));
        QCOMPARE(fx.pinTitles, QStringList{"Envoyer ma demande de fonds"});
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json();
        // Typed as "45,5" and sent as "45.50". The category at index 1 is sent as "transport", and
        // the reason has lost its outer spaces.
        QCOMPARE(body.value("amount").toString(), QStringLiteral("45.50"));
        QCOMPARE(body.value("period_key").toString(), QStringLiteral("2026-12"));
        QCOMPARE(body.value("category").toString(), QStringLiteral("transport"));
        QCOMPARE(body.value("destination_account_id").toString(), QStringLiteral("acc-02"));
        QCOMPARE(body.value("reason").toString(), QStringLiteral("Frais de transport"));
        QCOMPARE(journalledKeys(fx), sorted({"family_id", "amount", "period_key", "category", "destination_account_id", "reason"}));
        QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Success);
        QCOMPARE(state->outcome()->text(), QStringLiteral("Demande envoyée, aucun versement."));
        QVERIFY(!state->outcome()->hasReceipt());
    }

    // The owner's limits: every category gets a field (health starts at
    // 0.00 with no entry), only active members do; the decision carries the
    // budget map's month, and an invalid field sends nothing.
    void budgetForm_data()
    {
        // `health` and `bintou` are typed as they stand. Zero is a valid limit, an empty field is
        // not, and one wrong field is enough to stop the whole form.
        QTest::addColumn<bool>("activeMembers");
        QTest::addColumn<QString>("health");
        QTest::addColumn<QString>("bintou");
        QTest::addColumn<bool>("valid");
        QTest::newRow("sent") << true << "12,5" << "0" << true;
        QTest::newRow("no active member") << false << "1 000" << "" << true;
        QTest::newRow("three decimals") << true << "12.345" << "10" << false;
        QTest::newRow("negative member") << true << "10" << "-5" << false;
        QTest::newRow("empty") << true << "" << "10" << false;
        QTest::newRow("fifteen digits") << true << "123456789012345" << "10" << false;
    }

    // Opens the limits, notes the fields as they are proposed, edits them, and compares the review
    // and the body with the two sets of values.
    void budgetForm()
    {
        QFETCH(bool, activeMembers);
        QFETCH(QString, health);
        QFETCH(QString, bintou);
        QFETCH(bool, valid);
        Fixture fx;
        QVERIFY(fx.started);
        QJsonObject owner = detail(true);
        if (!activeMembers) {
            // QJsonArray is a value: the change is made on a copy, which has to be put back into
            // the household.
            QJsonArray members = owner.value("members").toArray();
            members.removeAt(1); // Bintou; Joël stays invited
            owner.insert("members", members);
        }
        serveHousehold(fx.service(), owner);
        auto state = openHousehold(fx);
        QTRY_VERIFY(!state->guard()->loading());
        FamilyBudgetState *form = state->budgetForm();
        QVariantList categories;
        QVariantList members;
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(form, &FamilyBudgetState::changed, form, [&, form, connection] {
            if (!form->isOpen())
                return;
            QObject::disconnect(*connection);
            // Copied at the opening, before the edits, so the proposed values can be checked once
            // the form has closed.
            categories = form->categoryFields();
            members = form->memberFields();
            QMetaObject::invokeMethod(form, [&, form] {
                // Index 2 among the categories is health; index 0 among the members is Bintou, the
                // one active member, so that field exists in the rows where she was kept.
                form->setFieldText(false, 2, health);
                if (activeMembers)
                    form->setFieldText(true, 0, bintou);
                form->submit();
                if (!valid)
                    form->close();
            }, Qt::QueuedConnection);
        });
        state->editBudgets();
        // editBudgets() opens the form and returns. The form closes after a valid submit, or
        // through close() in the invalid rows.
        QTRY_VERIFY(!form->isOpen());
        QStringList starts;
        for (const QVariant &field : categories)
            starts << field.toMap().value("key").toString() + "=" + field.toMap().value("text").toString();
        // Six categories in a fixed order. Groceries has a limit already, and the five others
        // start at 0.00.
        QCOMPARE(starts, QStringList({"groceries=200.00", "transport=0.00", "health=0.00", "housing=0.00",
                                      "education=0.00", "other=0.00"}));
        // A member who is merely invited gets no field, so removing Bintou leaves none even though
        // Joël is still in the list.
        QCOMPARE(members.size(), activeMembers ? 1 : 0);
        if (activeMembers)
            QCOMPARE(members.first().toMap().value("label").toString(), QStringLiteral("Plafond membre Bintou Kabila"));
        if (!valid) {
            QTest::qWait(50);
            QVERIFY(fx.desk.sent.isEmpty());
            QVERIFY(fx.reviewTitles.isEmpty());
            return;
        }
        QTRY_VERIFY(state->outcome()->shown() && !state->outcome()->busy());
        QCOMPARE(state->outcome()->text(), QStringLiteral("Modification Famille confirmée."));
        QCOMPARE(fx.reviewTitles, QStringList{"Confirmer les plafonds mensuels ?"});
        QCOMPARE(fx.pinTitles, QStringList{"Confirmer les plafonds mensuels ?"});
        // The review writes the amounts with a comma and grouped, whereas the body has "12.50" and
        // "1000.00".
        const QString healthText = activeMembers ? QStringLiteral("12,50") : QStringLiteral("1 000,00");
        // Without an active member the paragraph of members is empty, and the blank lines around
        // it remain.
        const QString memberLines = activeMembers ? QStringLiteral("Bintou Kabila : 0,00 USD") : QString();
        const QString expected = "Mois : 2026-12 (Kinshasa)\n\nAlimentation : 200,00 USD\nTransport : 0,00 USD\nSanté : "
            + healthText + " USD\nLogement : 0,00 USD\nÉducation : 0,00 USD\nAutre : 0,00 USD\n\n" + memberLines
            + "\n\nCes plafonds limitent uniquement les montants versés avec Famille.";
        QVERIFY2(fx.reviewTexts.first().startsWith(expected), qPrintable(fx.reviewTexts.first()));
        const QList<RecordedRequest> sent = intentsTo(fx, "/v1/families/" + familyId + "/actions");
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json();
        QCOMPARE(body.value("action").toString(), QStringLiteral("set_budgets"));
        QCOMPARE(body.value("period_key").toString(), QStringLiteral("2026-12"));
        const QJsonArray sentCategories = body.value("categories").toArray();
        // The six limits are sent each time, including those left as they were.
        QCOMPARE(sentCategories.size(), 6);
        QCOMPARE(sentCategories.at(2).toObject(),
                 QJsonObject({{"category", "health"}, {"amount", activeMembers ? "12.50" : "1000.00"}}));
        const QJsonArray sentMembers = body.value("members").toArray();
        QCOMPARE(sentMembers.size(), activeMembers ? 1 : 0);
        if (activeMembers)
            QCOMPARE(sentMembers.first().toObject(), QJsonObject({{"membership_id", "m-bintou"}, {"amount", "0.00"}}));
        QCOMPARE(journalledKeys(fx), sorted({"family_id", "action", "period_key", "categories", "members"}));
    }

    // The invitation: a typed account is identified before the decision; a
    // short number asks nothing; a contact's lookup that answers another
    // account is refused; a lookup that fails keeps the dialog open.
    void invitation_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("fromContact");
        QTest::addColumn<QString>("answered"); // the answer's account number; empty: the service fails
        QTest::addColumn<QString>("error");
        QTest::newRow("typed") << "243000000000777" << false << "243000000000777" << "";
        QTest::newRow("contact") << "243100000000017" << true << "243100000000017" << "";
        QTest::newRow("fourteen digits") << "24300000000077" << false << "243000000000777" << "Compte Zorvane à 15 chiffres requis.";
        QTest::newRow("contact answers another account") << "243100000000017" << true << "243000000000777"
                                                         << "Le compte identifié ne correspond pas au contact.";
        QTest::newRow("refused") << "243000000000777" << false << "" << "Compte introuvable.";
    }

    // Goes through the lookup and then either stays in the dialog or submits, according to the
    // row.
    void invitation()
    {
        QFETCH(QString, reference);
        QFETCH(bool, fromContact);
        QFETCH(QString, answered);
        QFETCH(QString, error);
        Fixture fx;
        QVERIFY(fx.started);
        serveHousehold(fx.service(), detail(true));
        if (answered.isEmpty()) {
            // An empty `answered` makes the service refuse the lookup, so the text shown is the
            // service's own.
            fx.service().on("GET", "/v1/families/participant",
                            FakeResponse::json(404, {{"success", false}, {"error", "Compte introuvable."}}));
        } else {
            fx.service().on("GET", "/v1/families/participant",
                            ok(QJsonObject{{"account_id", "acc-joel"}, {"account_number", answered},
                                           {"display_name", "Joël Tshimanga"}, {"account_masked", "243•••777"},
                                           {"account_label", "Compte principal"}}));
        }
        auto state = openHousehold(fx);
        if (fromContact) {
            // Carries the current user and generation, which contactReference() shows to be needed
            // for a contact to count.
            state->setContact(QVariant::fromValue(
                ContactPaymentIntent(QStringLiteral("user-1"), fx.session.auth->sessionGeneration(), reference)));
        }
        QTRY_VERIFY(!state->guard()->loading());
        FamilyInviteState *form = state->invitation();
        state->invite();
        QVERIFY(form->isOpen());
        // With a contact nothing is typed and lookup() is not called here: invite() looks the
        // contact up by itself.
        if (!fromContact) {
            form->setReference(reference);
            form->lookup();
        }
        // Waits for a result, a person or an error. The end of the lookup alone would not do,
        // since a short number starts none.
        QTRY_VERIFY(!form->lookingUp() && (form->identified() || !form->errorText().isEmpty()));
        QCOMPARE(form->errorText(), error);
        // A number with 14 digits is refused in the form, so the service is not asked at all.
        const bool sized = reference.size() == 15;
        QCOMPARE(fx.service().countOf("GET", "/v1/families/participant"), sized ? 1 : 0);
        if (sized) {
            const QList<RecordedRequest> asked = fx.service().requestsTo("GET", "/v1/families/participant");
            QVERIFY(!asked.isEmpty());
            QCOMPARE(asked.first().query().queryItemValue("account"), reference);
            // The currency of the household goes with the number.
            QCOMPARE(asked.first().query().queryItemValue("currency"), QStringLiteral("USD"));
        }
        if (!error.isEmpty()) {
            QVERIFY(!form->identified());
            // Submitting with nobody identified must have no effect: the dialog stays open and no
            // review follows.
            form->submit();
            QVERIFY(form->isOpen());
            form->close();
            QTRY_VERIFY(!form->isOpen());
            QTest::qWait(50);
            QVERIFY(fx.desk.sent.isEmpty());
            QVERIFY(fx.reviewTitles.isEmpty());
            return;
        }
        // With a person identified, submit() leads on to the review, the PIN and the sending.
        form->submit();
        QTRY_VERIFY(state->outcome()->shown() && !state->outcome()->busy());
        QCOMPARE(state->outcome()->text(), QStringLiteral("Modification Famille confirmée."));
        QCOMPARE(fx.reviewTitles, QStringList{"Inviter ce membre ?"});
        QCOMPARE(fx.reviewTexts, QStringList{"Titulaire (nom du profil) : Joël Tshimanga\nCompte : 243•••777\n"
                                             "Libellé du compte : Compte principal\nCette personne doit accepter avec "
                                             "son PIN avant d’accéder au foyer. Elle ne pourra pas débiter votre compte."});
        const QList<RecordedRequest> sent = intentsTo(fx, "/v1/families/" + familyId + "/actions");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().value("action").toString(), QStringLiteral("invite"));
        // The id comes from the lookup's answer; the number that was typed is not part of the
        // body.
        QCOMPARE(sent.first().json().value("account_id").toString(), QStringLiteral("acc-joel"));
        QCOMPARE(sentKeys(sent.first()), sortedWithSubmission({"family_id", "action", "account_id"}));
    }

    // Every write of the family pages that moves no money, refused by the
    // service: told once in the service's words, in the refusal tone, with
    // no receipt and nothing read as done; a form keeps what was typed.
    void writesRefused_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("creation") << "creation";
        QTest::newRow("invitation answered") << "invitation";
        QTest::newRow("request declined") << "decision";
        QTest::newRow("funds asked") << "funds";
        QTest::newRow("limits set") << "limits";
        QTest::newRow("member invited") << "invite";
    }

    // Carries out the write named by the row against a service that refuses it. Creation, the
    // answer to an invitation and the declined request run on to the common checks at the end; the
    // three others return earlier, because their refusal is told in their form and the page's
    // outcome stays hidden.
    void writesRefused()
    {
        QFETCH(QString, write);
        const QString said = QStringLiteral("Ce foyer n’accepte plus de changement ce mois-ci.");
        Fixture fx;
        QVERIFY(fx.started);
        // Set before any write is made; the reads are served by their own routes and succeed.
        fx.desk.refusal = qMakePair(422, QJsonObject{{"success", false}, {"error", said}, {"error_code", "family_locked"}});
        // A plain pointer to the outcome of whichever state the row opens. `list` and `page` live
        // to the end of the test, so it stays valid.
        MoneyStepOutcome *outcome = nullptr;
        std::unique_ptr<FamilyScreenState> list;
        std::unique_ptr<FamilyDetailScreenState> page;
        if (write == u"creation" || write == u"invitation") {
            QJsonObject invitation = household();
            invitation.insert("membership_id", "m-1");
            fx.service().on("GET", "/v1/families/mine", ok(QJsonObject{}));
            fx.service().on("GET", "/v1/families/invitations", ok(QJsonObject{{"invitations", QJsonArray{invitation}}}));
            fx.service().on("GET", "/v1/families/receipts", ok(QJsonObject{}));
            list = openHouseholds(fx);
            QTRY_VERIFY(!list->guard()->loading());
            outcome = list->outcome();
            if (write == u"creation") {
                list->create();
                FamilyCreateState *form = list->creation();
                form->setName(QStringLiteral("Foyer Mukendi"));
                form->setRulesConfirmed(true);
                QVERIFY(form->canSubmit());
                runTask(form->doSubmit());
                // The dialog stays open as typed, the refusal in it.
                QVERIFY(form->isOpen() && form->isCurrent());
                QCOMPARE(form->name(), QStringLiteral("Foyer Mukendi"));
                QVERIFY(form->rulesConfirmed());
            } else {
                // Accepts the invitation, which the service refuses; there is no form to come back
                // to, so the page tells it.
                runTask(list->invitation(list->items(1).first(), true));
            }
        } else {
            // Asking for funds is what a member does; the three other writes in this branch are
            // the owner's.
            const bool owner = write == u"decision" || write == u"limits" || write == u"invite";
            serveHousehold(fx.service(), detail(owner), QJsonArray{request()});
            fx.service().on("GET", "/v1/families/participant",
                            ok(QJsonObject{{"account_id", "acc-joel"}, {"account_number", "243000000000777"},
                                           {"display_name", "Joël Tshimanga"}, {"account_masked", "243•••777"}}));
            page = openHousehold(fx);
            QTRY_VERIFY(!page->guard()->loading());
            outcome = page->outcome();
            if (write == u"limits") {
                FamilyBudgetState *form = page->budgetForm();
                page->editBudgets();
                QVERIFY(form->isOpen());
                // Index 1 is transport. The text must come back as "40" and not as "40.00": the
                // form keeps what was typed and not the amount read from it.
                form->setFieldText(false, 1, QStringLiteral("40"));
                form->submit();
                // Refused: the limits open again as typed, the refusal told
                // there once and not on the page behind them.
                QTRY_VERIFY_WITH_TIMEOUT(form->isOpen() && !form->refusalText().isEmpty(), zorvane::testing::waitBudget(10000));
                QCOMPARE(form->refusalText(), said);
                QCOMPARE(form->categoryFields().at(1).toMap().value("text").toString(), QStringLiteral("40"));
                QVERIFY(!outcome->shown());
                form->close();
                // The step ends once its reopened form is closed, so `busy` is awaited after
                // close().
                QTRY_VERIFY(!outcome->busy());
                QCOMPARE(fx.desk.sent.size(), 1);
                return;
            }
            if (write == u"invite") {
                FamilyInviteState *form = page->invitation();
                page->invite();
                QVERIFY(form->isOpen());
                form->setReference(QStringLiteral("243000000000777"));
                form->lookup();
                QTRY_VERIFY(form->identified());
                form->submit();
                // Refused: the dialog opens again with the person
                // identified, the refusal told there once.
                QTRY_VERIFY_WITH_TIMEOUT(form->isOpen() && form->errorText() == said, zorvane::testing::waitBudget(10000));
                QVERIFY(form->identified());
                QCOMPARE(form->reference(), QStringLiteral("243000000000777"));
                QVERIFY(!outcome->shown());
                form->close();
                QTRY_VERIFY(!outcome->busy());
                QCOMPARE(fx.desk.sent.size(), 1);
                return;
            }
            if (write == u"decision") {
                page->decideRequest(0, QStringLiteral("decline_request"));
                // The decision has no form, so it ends with its outcome shown on the page.
                QTRY_VERIFY(outcome->shown() && !outcome->busy());
            } else {
                FamilyRequestState *form = page->fundsRequest();
                int opened = 0;
                connect(form, &FamilyRequestState::changed, form, [form, &opened] {
                    // Skips the signals of a closed form and those that come once the amount is in
                    // place. The refused form opens again with "45,5" still typed, and without
                    // this test it would be filled and sent again without end.
                    if (!form->isOpen() || form->amountText() == u"45,5")
                        return;
                    ++opened;
                    QMetaObject::invokeMethod(form, [form] {
                        form->setAmountText(QStringLiteral("45,5"));
                        form->setReason(QStringLiteral("Frais de transport"));
                        form->submit();
                    }, Qt::QueuedConnection);
                });
                page->requestFunds();
                // Refused: the form opens again as it was typed, the
                // refusal told there once and not on the page behind it.
                QTRY_VERIFY_WITH_TIMEOUT(form->isOpen() && !form->refusalText().isEmpty(), zorvane::testing::waitBudget(10000));
                // The form was filled once: its second opening, after the refusal, did not trigger
                // another submission.
                QCOMPARE(opened, 1);
                QCOMPARE(form->amountText(), QStringLiteral("45,5"));
                QCOMPARE(form->reason(), QStringLiteral("Frais de transport"));
                QCOMPARE(form->refusalText(), said);
                QVERIFY(!outcome->shown());
                // An edit takes the refusal away.
                form->setReason(QStringLiteral("Frais de transport du mois"));
                QVERIFY(form->refusalText().isEmpty());
                form->close();
                QTRY_VERIFY(!outcome->busy());
                // A single request, so neither the reopening nor the edit of the reason sent
                // anything.
                QCOMPARE(fx.desk.sent.size(), 1);
                return;
            }
        }
        // Reached by creation, the answered invitation and the declined request. One attempt was
        // made, told as a refusal, with no receipt and nothing to follow up.
        QCOMPARE(fx.desk.sent.size(), 1);
        QVERIFY(outcome->refused());
        QCOMPARE(outcome->text(), said);
        QVERIFY(!outcome->hasReceipt());
        QCOMPARE(fx.intents->followUpCount(), 0);
    }

    // A lookup answered after the typed number changed is dropped.
    void invitationDropsAnAnswerForAnotherNumber()
    {
        Fixture fx;
        QVERIFY(fx.started);
        serveHousehold(fx.service(), detail(true));
        // The answer is held back for 200 ms, which leaves time to change the number while the
        // lookup is under way.
        fx.service().on("GET", "/v1/families/participant",
                        ok(QJsonObject{{"account_id", "acc-joel"}, {"account_number", "243000000000777"},
                                       {"display_name", "Joël Tshimanga"}, {"account_masked", "243•••777"}})
                            .withDelay(200));
        auto state = openHousehold(fx);
        QTRY_VERIFY(!state->guard()->loading());
        FamilyInviteState *form = state->invitation();
        state->invite();
        form->setReference(QStringLiteral("243000000000777"));
        form->lookup();
        // The lookup is already marked as running when lookup() returns, so the edit that follows
        // does fall in the middle of it.
        QVERIFY(form->lookingUp());
        form->setReference(QStringLiteral("243000000000778"));
        // The answer names 243000000000777 while the field now ends in 778. It must neither
        // identify that person for another number nor leave an error behind.
        QTRY_VERIFY(!form->lookingUp());
        QVERIFY(!form->identified());
        QVERIFY(form->errorText().isEmpty());
        form->close();
        QTRY_VERIFY(!form->isOpen());
    }

    // Moves the page from one household to another. What belonged to the first must be gone at
    // once, or its requests could be acted on under the second.
    void anotherHouseholdClearsThePage()
    {
        Fixture fx;
        QVERIFY(fx.started);
        serveHousehold(fx.service(), detail(true), QJsonArray{request()});
        auto state = openHousehold(fx);
        QTRY_VERIFY(!state->guard()->loading());
        QVERIFY(state->hasDetail());
        // Delayed so that the new household cannot have arrived when the page is checked: an empty
        // page here comes from setFamilyId() itself and not from an answer.
        fx.service().on("GET", "/v1/families/other", ok(household("other")).withDelay(200));
        state->setFamilyId(QStringLiteral("other"));
        QVERIFY(!state->hasDetail());
        QVERIFY(state->requestRecords().isEmpty());
    }
};


QTEST_MAIN(TestFamilyStates)
#include "tst_family_states.moc"
