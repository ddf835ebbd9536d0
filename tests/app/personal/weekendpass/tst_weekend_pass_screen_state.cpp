// The weekend pass page over the fake wallet service: loading and paging
// (the asked pass first once its page is held, no row twice, the "mine"
// offset by the longer list), the session guard (a lock empties the page
// and its keys; a dialog then shows "La session a changé." and what it
// gives is not used), the purchase's money step (reviewed in full, one
// intent even when its answer is lost, told once with its receipt, a
// refusal told in the choice opened again), the refund's and the
// redemption's money steps (quote, shared review, what the PIN card
// restates), the kept keys
// of an acceptance, a cancellation and a creation, the entitlement QR's
// countdown and the scanner.

#include "weekend_pass_fixture.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "personal/weekendpass/weekend_pass_service.h"

#include <QSignalSpy>

using namespace WeekendPassFixture;

namespace {

// Numbers the rows from 1, and the same number goes into the row's id and its title. A test can
// therefore ask for `uuid(22)` and look for "Pass 22". A count of 0 gives an empty array.
QJsonArray passes(int count)
{
    QJsonArray list;
    for (int i = 1; i <= count; ++i)
        list.append(pass(i, QStringLiteral("Pass %1").arg(i)));
    return list;
}

// Reads `cards()`, the rows in the order they are shown, and not `listOf()`. That makes a pass
// moved to the front visible to the test. A card without a title adds an empty string, so
// positions in the result still match those of the cards.
QStringList cardTitles(const WeekendPassScreenState &page)
{
    QStringList titles;
    for (const QVariant &card : page.cards())
        titles << card.toMap().value("title").toString();
    return titles;
}

// Loading and busy are two separate states, and both must be over before a test acts again. Many
// waits join this with an expected result, since an idle page alone does not prove that the
// awaited change has arrived.
bool idle(const WeekendPassScreenState &page)
{
    return !page.loading() && !page.busy();
}

} // namespace

// Qt Test runs the private slots one by one. Every scenario builds its own `World`, so no request
// count, clock or session passes from one to the next. What the service must answer at first is
// set before `w.page()`, because the page loads by itself once made. Changes made later are seen
// after a `reload()` or the next request.
class TestWeekendPassScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first scenario. Test mode sends `QStandardPaths` to separate folders,
    // so files written during the run do not mix with the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void askedPassComesFirstOnceItsPageIsHeld()
    {
        World w;
        QVERIFY(w.f.started);
        // 25 rows against a page of 20: the first page holds passes 1 to 20 and the second 21 to
        // 25. Pass 22 is thus out of reach until the second page is read.
        w.catalogue = passes(25);
        auto page = w.page();
        page->setPass(uuid(22));
        QTRY_VERIFY(idle(*page) && page->listOf(0).size() == 20);
        QVERIFY(page->hasMore());
        // The asked pass is not held yet, so the order of the service stands and no empty card
        // takes its place.
        QCOMPARE(cardTitles(*page).first(), QStringLiteral("Pass 1"));
        page->loadMore();
        QTRY_VERIFY(idle(*page) && page->listOf(0).size() == 25);
        const QStringList titles = cardTitles(*page);
        // The pass is moved, not copied: the total stays at 25 and "Pass 22" is found once. A copy
        // put in front would give 26 titles.
        QCOMPARE(titles.size(), 25);
        QCOMPARE(titles.first(), QStringLiteral("Pass 22"));
        QCOMPARE(titles.count(QStringLiteral("Pass 22")), 1);
        QVERIFY(!page->hasMore());
        const QList<RecordedRequest> asked = w.f.service().requestsTo("GET", "/v1/weekend-passes");
        // The offset is the number of rows already held (20), not a page number.
        QCOMPARE(asked.last().query().queryItemValue("offset"), QStringLiteral("20"));
    }

    void mineOffsetFollowsTheLongerList()
    {
        World w;
        // One answer carries both orders and offers, and one offset serves both lists. With 3
        // orders and 5 offers held, the next page is asked at max(3, 5) = 5. An offset of 3 would
        // bring offers 4 and 5 a second time.
        w.orders = QJsonArray{order(1), order(2), order(3)};
        w.offers = passes(5);
        w.mineMore = true;
        w.canPublish = true;
        auto page = w.page();
        QTRY_VERIFY(idle(*page) && page->listOf(1).size() == 3);
        QCOMPARE(page->listOf(2).size(), 5);
        // The tab is chosen before paging, because `hasMore()` and `loadMore()` are to work on
        // "mine" here and not on the catalogue.
        page->setTab(1);
        QVERIFY(page->hasMore());
        page->loadMore();
        QTRY_VERIFY(idle(*page) && page->listOf(1).size() == 6);
        const QList<RecordedRequest> asked = w.f.service().requestsTo("GET", "/v1/weekend-passes/mine");
        QCOMPARE(asked.last().query().queryItemValue("offset"), QStringLiteral("5"));
        // Paging "mine" asks no catalogue page.
        QCOMPARE(w.catalogueAsked, 1);
    }

    void emptyTabsAndFailures()
    {
        World w;
        w.catalogue = QJsonArray{};
        w.orders = QJsonArray{};
        auto page = w.page();
        QTRY_VERIFY(idle(*page));
        // Each tab has its own empty text. The third one explains how to get access, as this user
        // may not publish.
        QCOMPARE(page->emptyText(), QStringLiteral("Aucun pass en vente pour le moment."));
        page->setTab(1);
        QCOMPARE(page->emptyText(), QStringLiteral("Vos pass achetés apparaîtront ici."));
        page->setTab(2);
        QCOMPARE(page->emptyText(),
                 QStringLiteral("Un profil marchand actif donne accès à la création et à la validation des offres."));
        QVERIFY(!page->canPublish());
        // A failed reload keeps what is shown, with the service's text.
        w.catalogue = passes(2);
        page->reload();
        QTRY_VERIFY(idle(*page) && page->listOf(0).size() == 2);
        // The queued answer serves one request, and only "mine" fails in this reload. The
        // catalogue read just before must stay at its 2 rows: a failure in one list may not empty
        // another.
        w.f.service().enqueue("GET", "/v1/weekend-passes/mine",
                              FakeResponse::json(503, {{"success", false}, {"error", "Service en maintenance."}}));
        page->reload();
        QTRY_VERIFY(idle(*page) && !page->errorText().isEmpty());
        QCOMPARE(page->errorText(), QStringLiteral("Service en maintenance."));
        QCOMPARE(page->listOf(0).size(), 2);
    }

    void aLockEmptiesThePage()
    {
        World w;
        w.offers = QJsonArray{pass(7)};
        w.canPublish = true;
        auto page = w.page();
        QTRY_VERIFY(idle(*page) && page->listOf(2).size() == 1);
        // The answer is dropped rather than refused, so the page cannot know whether the
        // cancellation went through. The lock then meets a page that still holds rows, an error
        // and an unsettled attempt.
        w.f.service().enqueue("POST", ("/v1/weekend-passes/" + uuid(7) + "/cancel").toUtf8(), FakeResponse::dropped());
        page->cancelOffer(0);
        QTRY_VERIFY(idle(*page) && !page->errorText().isEmpty());
        // Read after the load and right before the lock, so the difference of 1 counts the lock
        // alone.
        const qint64 before = page->sessionGeneration();
        w.f.session.auth->lock();
        QTRY_VERIFY(!page->signedIn());
        QVERIFY(page->listOf(2).isEmpty());
        QCOMPARE(page->sessionGeneration(), before + 1);
        QVERIFY(page->cards().isEmpty());
    }

    void purchaseIsOneIntentEvenWhenItsAnswerIsLost()
    {
        World w;
        // The quote adds up as 50.0000 + 0.5000 = 50.5000. The service sends four decimals with a
        // point, while the page shows two with a comma: "0,50 USD" and "50,50 USD".
        w.serveQuote(QStringLiteral("purchase"),
                     QJsonObject{{"quote_id", "q-1"}, {"pass_id", uuid(1)}, {"title", "Week-end au lac"},
                                 {"amount", "50.0000"}, {"currency", "USD"}, {"source_account_label", "Compte principal"},
                                 {"source_account_number", "243000000000101"}, {"fee_amount", "0.5000"},
                                 {"total_debited", "50.5000"}});
        // One answer to the confirmation is lost, which is the case where a careless repeat would
        // charge twice.
        w.drops = 1;
        auto page = w.page();
        QTRY_VERIFY(idle(*page) && page->listOf(0).size() == 1);
        page->buy(0);
        WeekendPassDialog *dialog = page->dialog();
        QTRY_VERIFY(dialog->kind() == WeekendPassDialog::Account);
        QCOMPARE(dialog->title(), QStringLiteral("Acheter Week-end au lac"));
        QCOMPARE(dialog->choices().size(), 2);
        QCOMPARE(dialog->choice(), 0); // the active account
        QVERIFY(dialog->message().endsWith(WeekendPassScreenState::termsText));
        QVERIFY(dialog->refusalText().isEmpty());
        // Moves away from the preselected account. Had the choice stayed at 0, a page that ignored
        // it and sent the active account would pass the check on `acc-02` below.
        dialog->setChoice(1);
        dialog->confirm();
        QTRY_VERIFY2(idle(*page) && page->outcome()->shown(), qPrintable(page->errorText()));
        // Reviewed in full before the PIN: the pass, the quote's fee and
        // total, the merchants it is held for and the account debited.
        QCOMPARE(w.reviewed.size(), 1);
        // The account shown is the one named by the quote, "Compte principal", although the second
        // account was chosen in the dialog. The review repeats what the service is about to debit,
        // not what the dialog remembers.
        for (const QString &part : {QStringLiteral("Week-end au lac"), QStringLiteral("Frais"), QStringLiteral("0,50 USD"),
                                    QStringLiteral("Total débité"), QStringLiteral("50,50 USD"),
                                    QStringLiteral("Marchands partenaires"), QStringLiteral("Boutique Kivu"),
                                    QStringLiteral("Compte principal · 243 000000000101")})
            QVERIFY2(w.reviewed.first().contains(part), qPrintable(part + u'\n' + w.reviewed.first()));
        // The lost answer is recovered without asking for the PIN a second time.
        QCOMPARE(w.pinAsked, 1);
        QCOMPARE(w.pinTitle, QStringLiteral("Payer le pass"));
        QVERIFY2(w.pinSubtitle.contains(QStringLiteral("Total débité 50,50 USD"))
                     && w.pinSubtitle.contains(QStringLiteral("Marchands partenaires Boutique Kivu")),
                 qPrintable(w.pinSubtitle));
        // The account and the accepted terms travel with the quote request, before any money
        // moves. The terms version is sent as a string, "1", not as a number.
        const QJsonObject quoteBody = w.f.service().requestsTo("POST", "/v1/weekend-passes/purchase/quote").first().json();
        QCOMPARE(quoteBody.value("source_account_id").toString(), QStringLiteral("acc-02"));
        QCOMPARE(quoteBody.value("accept_terms").toBool(), true);
        QCOMPARE(quoteBody.value("terms_version").toString(), QStringLiteral("1"));
        // Counts what was carried out, not what was sent: the confirmation may be repeated, but
        // with the same quote it has to count as one purchase.
        QCOMPARE(w.executions.size(), 1);
        QCOMPARE(w.confirms.first().value("quote_id").toString(), QStringLiteral("q-1"));
        // Told once by the page, with its receipt; the choice does not open
        // again and the lists are read again.
        QCOMPARE(page->outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(page->outcome()->hasReceipt());
        QVERIFY(!dialog->isOpen());
        // The first load asks the catalogue once, so a count of 2 or more shows it was read again
        // after the purchase. The check is a lower bound, so further reads do not fail it.
        QTRY_VERIFY(idle(*page) && w.catalogueAsked >= 2);
        QVERIFY(page->errorText().isEmpty());
    }

    // A refusal the client knows before the PIN (the quote refused) and
    // one after it (a wrong PIN): the choice opens again as it was, with
    // the refusal told in it once, and a new confirmation is a new quote.
    void aRefusedPurchaseOpensTheChoiceAgain()
    {
        World w;
        // The queued 409 answers the first quote request. The quote served next answers the one
        // after it, so both confirmations in this scenario meet a different reply.
        w.f.service().enqueue("POST", "/v1/weekend-passes/purchase/quote",
                              FakeResponse::json(409, QJsonObject{{"success", false}, {"error", "Ce pass n’est plus en vente."}}));
        w.serveQuote(QStringLiteral("purchase"),
                     QJsonObject{{"quote_id", "q-3"}, {"pass_id", uuid(1)}, {"title", "Week-end au lac"},
                                 {"amount", "50.0000"}, {"currency", "USD"}, {"source_account_label", "Épargne"},
                                 {"source_account_number", "243000000000102"}, {"fee_amount", "0"},
                                 {"total_debited", "50.0000"}});
        auto page = w.page();
        QTRY_VERIFY(idle(*page) && page->listOf(0).size() == 1);
        page->buy(0);
        WeekendPassDialog *dialog = page->dialog();
        QTRY_VERIFY(dialog->kind() == WeekendPassDialog::Account);
        dialog->setChoice(1);
        dialog->confirm();
        // The kind alone proves nothing, since the dialog was already an `Account` one before the
        // confirmation. The refusal text is what shows that the choice has come back.
        QTRY_VERIFY(dialog->kind() == WeekendPassDialog::Account && !dialog->refusalText().isEmpty());
        QCOMPARE(dialog->refusalText(), QStringLiteral("Ce pass n’est plus en vente."));
        QCOMPARE(dialog->choice(), 1); // as it was
        // The quote itself was refused, so there was nothing to review and no reason to ask for a
        // PIN.
        QCOMPARE(w.pinAsked, 0);
        QVERIFY(w.reviewed.isEmpty());
        QVERIFY(page->outcome()->refused());
        // The refusal is told inside the choice. The page's own error line stays empty, or the
        // user would read the same text twice.
        QVERIFY(page->errorText().isEmpty());

        w.f.service().enqueue("POST", "/v1/weekend-passes/purchase/confirm",
                              FakeResponse::json(403, QJsonObject{{"success", false}, {"error", "PIN de transaction incorrect."}}));
        // Confirmed again without touching the choice, which shows that the reopened dialog still
        // works and is not just a display of the refusal.
        dialog->confirm();
        // The PIN count is part of the wait because the first refusal text could satisfy the rest
        // of the condition at once, before the second attempt has run.
        QTRY_VERIFY(dialog->kind() == WeekendPassDialog::Account && !dialog->refusalText().isEmpty() && w.pinAsked == 1);
        QCOMPARE(dialog->choice(), 1);
        QVERIFY(page->outcome()->refused());
        QVERIFY(page->errorText().isEmpty());
        // One quote for each confirmation: after a wrong PIN the earlier quote is not used again.
        QCOMPARE(w.f.service().requestsTo("POST", "/v1/weekend-passes/purchase/quote").size(), 2);
        // Leaving the choice takes its refusal away: nothing is left told.
        dialog->close();
        QTRY_VERIFY(idle(*page));
        QVERIFY(!page->outcome()->busy());
        QVERIFY(!page->outcome()->shown());
    }

    void aLockDuringThePinSendsNothing()
    {
        World w;
        // The quote has no fee and no total. The page fills them in for the PIN card: a fee of
        // 0,00 USD and a total equal to the amount, 10,00 USD.
        w.serveQuote(QStringLiteral("refund"), QJsonObject{{"quote_id", "q-2"}, {"pass_id", uuid(1)}, {"order_id", uuid(101)},
                                                         {"title", "Week-end au lac"}, {"amount", "10.0000"},
                                                         {"currency", "USD"}, {"receiving_account_label", "Compte principal"},
                                                         {"receiving_account_number", "243000000000101"}});
        auto page = w.page();
        QTRY_VERIFY(idle(*page) && page->listOf(1).size() == 1);
        // Locks the session while the PIN is being asked. The PIN given afterwards belongs to a
        // session that has ended, so it must not lead to a confirmation.
        w.whilePin = [&w] { w.f.session.auth->lock(); };
        page->refund(0);
        QTRY_VERIFY(w.pinAsked == 1);
        // Reviewed in full, the PIN card restating what comes back and where.
        QCOMPARE(w.reviewed.size(), 1);
        QCOMPARE(w.pinTitle, QStringLiteral("Rembourser les prestations inutilisées"));
        for (const QString &part : {QStringLiteral("Prestations inutilisées 10,00 USD"), QStringLiteral("Frais 0,00 USD"),
                                   QStringLiteral("Total débité 10,00 USD"),
                                   QStringLiteral("Compte d’origine Compte principal · 243 000000000101")})
            QVERIFY2(w.pinSubtitle.contains(part), qPrintable(w.pinSubtitle));
        // Waits for the operation to end before checking that nothing was sent. Checked earlier,
        // an empty `confirms` could only mean that the confirmation was not sent yet. The step is
        // also dropped without an error text.
        QTRY_VERIFY(!page->busy());
        QVERIFY(w.confirms.isEmpty());
        QVERIFY(page->errorText().isEmpty());
    }

    void aChoiceConfirmedAfterALockIsNotUsed()
    {
        World w;
        auto page = w.page();
        QTRY_VERIFY(idle(*page) && page->listOf(0).size() == 1);
        page->buy(0);
        QTRY_VERIFY(page->dialog()->kind() == WeekendPassDialog::Account);
        w.f.session.auth->lock();
        QTRY_VERIFY(!page->dialog()->isCurrent());
        QCOMPARE(page->dialog()->title(), WeekendPassDialog::sessionChangedText);
        // The accounts go away with the title: a locked session must not leave the user's accounts
        // readable in an open dialog.
        QVERIFY(page->dialog()->choices().isEmpty());
        w.f.session.auth->unlock();
        // After the unlock the dialog counts as current again, yet its choice was opened before
        // the lock. Confirming closes it and starts nothing, so being current is not enough for a
        // choice to be used.
        QTRY_VERIFY(page->dialog()->isCurrent());
        page->dialog()->confirm();
        QTRY_VERIFY(!page->dialog()->isOpen());
        // There is no condition to wait for when nothing should happen. The short pause gives a
        // wrongly started quote request the time to show up.
        QTest::qWait(50);
        QVERIFY(w.f.service().requestsTo("POST", "/v1/weekend-passes/purchase/quote").isEmpty());
    }

    void acceptanceKeepsItsKeyAfterATransportFailure()
    {
        World w;
        QJsonObject offer = pass(5);
        QJsonArray parts = offer.value("components").toArray();
        QJsonObject part = parts.at(1).toObject();
        // Makes the second part one that still awaits its merchant. Qt's JSON values are copies,
        // so the changed part has to be put back into the array, and the array back into the
        // offer.
        part.insert("accepted", false);
        part.insert("can_accept", true);
        parts.replace(1, part);
        offer.insert("components", parts);
        offer.insert("status", "pending");
        w.offers = QJsonArray{offer};
        w.canPublish = true;
        const QByteArray path = ("/v1/weekend-passes/" + uuid(5) + "/accept").toUtf8();
        // The first request gets no answer and later ones succeed, so the two attempts below
        // follow different paths with the same input.
        w.f.service().enqueue("POST", path, FakeResponse::dropped());
        w.f.service().on("POST", path, FakeResponse::json({{"success", true}, {"data", QJsonObject{}}}));
        auto page = w.page();
        QTRY_VERIFY(idle(*page) && page->listOf(2).size() == 1);
        page->setTab(2);
        const QVariantList tiles = page->cards().first().toMap().value("tiles").toList();
        QCOMPARE(tiles.at(1).toMap().value("subtitle").toString(), QStringLiteral("Boutique Kivu · 15,00 USD · À confirmer"));
        QVERIFY(tiles.at(1).toMap().value("canAccept").toBool());
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The first index is the offer in the tab, the second the part within it. Part 1 is
            // the one opened for acceptance above, with id `k2`.
            page->accept(0, 1);
            QTRY_VERIFY(page->dialog()->kind() == WeekendPassDialog::Account);
            QCOMPARE(page->dialog()->confirmLabel(), QStringLiteral("Choisir ce compte de versement"));
            page->dialog()->confirm();
            QTRY_VERIFY(idle(*page) && w.f.service().requestsTo("POST", path).size() == attempt + 1);
        }
        QCOMPARE(w.pinTitle, QStringLiteral("Accepter la prestation"));
        QCOMPARE(w.pinSubtitle, QStringLiteral("Vous vous engagez à fournir Pirogue pendant la période du pass."));
        const QList<RecordedRequest> sent = w.f.service().requestsTo("POST", path);
        // The same key lets the service see the second request as the first one repeated, even if
        // the first was carried out and only its answer was lost. A new key would make it a second
        // acceptance.
        QCOMPARE(sent.at(0).json().value("idempotency_key"), sent.at(1).json().value("idempotency_key"));
        QCOMPARE(sent.at(0).json().value("component_id").toString(), QStringLiteral("k2"));
        QCOMPARE(sent.at(0).json().value("receiving_account_id").toString(), QStringLiteral("acc-01"));
        QCOMPARE(sent.at(0).json().value("transaction_pin").toString(), QStringLiteral("9173"));
        QVERIFY(page->errorText().isEmpty());

        // A part whose receiving account is not one of the user's.
        part.insert("receiving_account_id", "acc-99");
        parts.replace(1, part);
        offer.insert("components", parts);
        w.offers = QJsonArray{offer};
        page->reload();
        QTRY_VERIFY(idle(*page));
        page->accept(0, 1);
        QTRY_VERIFY(idle(*page) && !page->errorText().isEmpty());
        QCOMPARE(page->errorText(), WeekendPassScreenState::accountText);
        // Still the 2 requests of the earlier attempts: the unknown account is refused by the page
        // itself, before anything reaches the service.
        QCOMPARE(w.f.service().requestsTo("POST", path).size(), 2);
    }

    void entitlementQrCountsDownAndExpires()
    {
        World w;
        const QByteArray path = ("/v1/weekend-passes/entitlements/" + uuid(301) + "/code").toUtf8();
        // Whole seconds are rounded down. With 2.9 s left the dialog shows 2, one second later 1.9
        // s gives 1, and after another second 0.9 s gives 0. That already counts as expired, so
        // the QR goes slightly before the service's limit and never after it.
        const QDateTime expires = w.now.addMSecs(2900);
        w.f.service().on("POST", path,
                         FakeResponse::json({{"success", true},
                                             {"data", QJsonObject{{"qr_payload", qr()},
                                                                  {"expires_at", expires.toString(Qt::ISODateWithMs)}}}}));
        auto page = w.page();
        QTRY_VERIFY(idle(*page) && page->listOf(1).size() == 1);
        page->showCode(0, 0);
        WeekendPassDialog *dialog = page->dialog();
        QTRY_VERIFY(dialog->kind() == WeekendPassDialog::Code);
        QCOMPARE(dialog->title(), QStringLiteral("Déjeuner"));
        QCOMPARE(dialog->message(), QStringLiteral("Restaurant Kivu Gombe"));
        QCOMPARE(dialog->secondsLeft(), 2);
        QCOMPARE(dialog->countdownText(), QStringLiteral("QR valable encore 2 s"));
        QCOMPARE(dialog->qrText(), qr());
        // Moving the fixture's clock replaces real waiting. The dialog works out the remaining
        // time when asked, so the next read already follows the new time.
        w.now = w.now.addSecs(1);
        QCOMPARE(dialog->secondsLeft(), 1);
        w.now = w.now.addSecs(1);
        QCOMPARE(dialog->countdownText(), WeekendPassDialog::expiredText);
        QVERIFY(dialog->qrText().isEmpty());
        // Another session never sees the QR.
        w.now = w.now.addSecs(-2);
        // The clock was set back first, so the QR would be valid again by time. Its absence is
        // then due to the lock alone.
        w.f.session.auth->lock();
        QTRY_VERIFY(!dialog->isCurrent());
        QVERIFY(dialog->qrText().isEmpty());
        QVERIFY(dialog->countdownText().isEmpty());
        dialog->close();
        QTRY_VERIFY(!page->busy());

        // A payload in upper case is no entitlement QR: nothing is shown.
        w.f.session.auth->unlock();
        QTRY_VERIFY(idle(*page) && page->listOf(1).size() == 1);
        // Setting the same route again replaces its answer, so this second request gets the
        // payload in upper case.
        w.f.service().on("POST", path,
                         FakeResponse::json({{"success", true},
                                             {"data", QJsonObject{{"qr_payload", qr(u'A')},
                                                                  {"expires_at", expires.toString(Qt::ISODateWithMs)}}}}));
        page->showCode(0, 0);
        QTRY_VERIFY(idle(*page) && !page->errorText().isEmpty());
        QCOMPARE(page->errorText(), WeekendPassScreenState::codeText);
        QVERIFY(!dialog->isOpen());
    }

    void scannerTakesTheFirstMatchingTrimmedCode()
    {
        World w;
        w.canPublish = true;
        // The quote carries a source account on purpose. A redemption pays the merchant, so the
        // review has to name the receiving account and leave the other out.
        w.serveQuote(QStringLiteral("redeem"), QJsonObject{{"quote_id", "q-3"}, {"pass_id", uuid(1)}, {"order_id", uuid(101)},
                                                         {"entitlement_id", uuid(301)}, {"title", "Week-end au lac"},
                                                         {"component_title", "Déjeuner"}, {"amount", "25.0000"},
                                                         {"currency", "USD"}, {"receiving_account_label", "Boutique"},
                                                         {"receiving_account_number", "243000000000033"},
                                                         {"source_account_label", "Ne pas montrer"},
                                                         {"source_account_number", "0"}});
        w.pinAnswer.reset(); // the PIN dialog is closed: the road stops there
        auto page = w.page();
        QTRY_VERIFY(idle(*page));
        page->redeem();
        WeekendPassDialog *dialog = page->dialog();
        QTRY_VERIFY(dialog->kind() == WeekendPassDialog::Scanner);
        // A readable code of another kind brings up the hint and leaves the scanner open, so the
        // user can go on scanning.
        dialog->detect({QStringLiteral("ZORVANE:TICKET:V1:") + QString(64, u'a')});
        QVERIFY(dialog->hintShown());
        QVERIFY(dialog->isOpen());
        // The candidates are tried in order. The empty and the foreign text are passed over, the
        // third matches once its spaces and line break are trimmed, and the fourth, valid too, is
        // not used. The quote request must carry the trimmed `b` code.
        dialog->detect({QString(), QStringLiteral("autre"), QStringLiteral("  ") + qr(u'b') + QStringLiteral("\n"), qr(u'c')});
        QTRY_VERIFY(w.pinAsked == 1);
        QCOMPARE(w.f.service().requestsTo("POST", "/v1/weekend-passes/redeem/quote").first().json().value("qr_payload").toString(),
                 qr(u'b'));
        QCOMPARE(w.pinTitle, QStringLiteral("Valider et recevoir le versement"));
        for (const QString &part : {QStringLiteral("Part versée 25,00 USD"), QStringLiteral("Total débité 25,00 USD"),
                                   QStringLiteral("Compte de versement Boutique · 243 000000000033")})
            QVERIFY2(w.pinSubtitle.contains(part), qPrintable(w.pinSubtitle));
        QVERIFY(!w.pinSubtitle.contains(QStringLiteral("Ne pas montrer")));
        QTRY_VERIFY(!page->busy());
        // A closed PIN dialog ends the redemption after its quote. With no PIN given, no
        // confirmation is sent.
        QVERIFY(w.confirms.isEmpty());
    }

    void editorRulesAndItsKeptKey_data()
    {
        // `typed` is what the user enters and `sent` the amount expected in the request. An empty
        // `sent` marks an input that must be refused. A comma and a grouping space are accepted,
        // while a third decimal is refused rather than rounded: "10.005" becomes neither 10.00 nor
        // 10.01.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("whole") << "10" << "10.00";
        QTest::newRow("comma") << "12,5" << "12.50";
        QTest::newRow("grouped") << "1 000,5" << "1000.50";
        QTest::newRow("three decimals") << "10.005" << "";
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("negative") << "-5" << "";
        QTest::newRow("words") << "dix" << "";
    }
    void editorRulesAndItsKeptKey()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        World w;
        w.canPublish = true;
        // Kinshasa is one hour ahead of UTC, so 23:30 on the 20th is 00:30 on the 21st there. The
        // first day offered is the day after that local date, the 22nd. A count made in UTC would
        // give the 21st. The last day is two years after the first.
        w.now = QDateTime(QDate(2026, 4, 20), QTime(23, 30), Qt::UTC); // already the 21st in Kinshasa
        const QByteArray path = "/v1/weekend-passes";
        w.f.service().enqueue("POST", path, FakeResponse::dropped());
        w.f.service().on("POST", path, FakeResponse::json({{"success", true}, {"data", QJsonObject{{"pass_id", uuid(9)}}}}));
        w.f.service().on("GET", "/v1/weekend-passes/partners",
                         FakeResponse::json({{"success", true},
                                             {"data", QJsonObject{{"partners", QJsonArray{QJsonObject{
                                                                      {"merchant_id", "m1"}, {"business_name", "Boutique Kivu"},
                                                                      {"city", "Kinshasa"}}}}}}}));
        auto page = w.page();
        QTRY_VERIFY(idle(*page));
        page->create();
        WeekendPassEditorState *editor = page->editor();
        QTRY_VERIFY(editor->isOpen());
        QCOMPARE(editor->partCount(), 2);
        // A new offer starts with the two parts it needs at least, so neither can be removed.
        QVERIFY(!editor->canRemove());
        QCOMPARE(editor->firstDay(), QDate(2026, 4, 22));
        QCOMPARE(editor->lastDay(), QDate(2028, 4, 22));
        editor->setTitle(QStringLiteral("  Week-end au lac "));
        editor->setCity(QStringLiteral("Kinshasa"));
        // Just below the range of 1 to 10 000. The first submission is meant to fail, so that the
        // field errors are told. The upper bound, 10000, is then used as a valid value.
        editor->setCapacity(QStringLiteral("0"));
        editor->setPartTitle(0, QStringLiteral("Déjeuner"));
        editor->setPartAmount(0, typed);
        editor->setPartTitle(1, QStringLiteral("Pirogue"));
        editor->setPartAmount(1, QStringLiteral("15"));
        editor->setPartCategory(1, 1);
        editor->submit();
        QCOMPARE(editor->capacityError(), QStringLiteral("De 1 à 10 000 places"));
        // The amount is judged in the same submission as the capacity, so one wrong field does not
        // hide the other. Rows with a valid amount must show no error here.
        QCOMPARE(editor->parts().at(0).toMap().value("amountError").toString(),
                 sent.isEmpty() ? WeekendPassEditorState::shareText : QString());
        editor->setCapacity(QStringLiteral("10000"));
        // In the refused rows the amount is now the only field in error. It is told at the field,
        // so the general error text stays empty and no request goes out. The editor is closed
        // before leaving, which ends the page's busy state.
        if (sent.isEmpty()) {
            editor->submit();
            QVERIFY(editor->errorText().isEmpty());
            QVERIFY(w.f.service().requestsTo("POST", path).isEmpty());
            editor->close();
            QTRY_VERIFY(!page->busy());
            return;
        }
        // The typed fields are valid by now, but the period and the partners are still missing,
        // which the general text tells.
        editor->submit();
        QCOMPARE(editor->errorText(), WeekendPassEditorState::missingText);
        // Changing the currency renames the share fields at once. It is then set back, and the
        // typed amounts are kept, as the amount sent at the end shows.
        editor->setCurrencyIndex(1);
        QCOMPARE(editor->parts().at(1).toMap().value("amountLabel").toString(), QStringLiteral("Part du marchand (CDF)"));
        editor->setCurrencyIndex(0);
        editor->setPeriod(QDate(2026, 5, 1), QDate(2026, 5, 3));
        QCOMPARE(editor->periodText(), QStringLiteral("01/05/2026 au 03/05/2026"));
        for (int part = 0; part < 2; ++part) {
            editor->choosePartner(part);
            // Trimmed, this is one letter, too short to search. The page answers it without asking
            // the service, so the count below is 2, one real search for each part.
            editor->setQuery(QStringLiteral(" K "));
            editor->search();
            QCOMPARE(editor->pickerMessage(), WeekendPassEditorState::shortSearchText);
            editor->setQuery(QStringLiteral("Kivu"));
            editor->search();
            QTRY_VERIFY(!editor->searching() && editor->partnerValues().size() == 1);
            editor->pickPartner(0);
        }
        QCOMPARE(w.f.service().requestsTo("GET", "/v1/weekend-passes/partners").size(), 2);
        // The first submission loses its answer and leaves the editor open with its content. The
        // second, unchanged, succeeds and closes it. Waiting for `sending()` to end keeps the two
        // from overlapping.
        for (int attempt = 0; attempt < 2; ++attempt) {
            editor->submit();
            QTRY_VERIFY(!editor->sending());
        }
        QTRY_VERIFY(!editor->isOpen() && idle(*page));
        const QList<RecordedRequest> sentBodies = w.f.service().requestsTo("POST", path);
        QCOMPARE(sentBodies.size(), 2);
        const QJsonObject body = sentBodies.at(0).json();
        // An unchanged offer sent again keeps its key, so a creation whose answer was lost cannot
        // become two offers.
        QCOMPARE(body.value("idempotency_key"), sentBodies.at(1).json().value("idempotency_key"));
        QCOMPARE(body.value("title").toString(), QStringLiteral("Week-end au lac"));
        QCOMPARE(body.value("capacity").toInt(), 10000);
        // Days are chosen in Kinshasa time and sent in UTC. 1 May at 00:00 there is 30 April at
        // 23:00 UTC. The last day is included, so the end is 4 May at 00:00 local time, which is 3
        // May at 23:00 UTC.
        QCOMPARE(body.value("starts_at").toString(), QStringLiteral("2026-04-30T23:00:00.000Z"));
        QCOMPARE(body.value("ends_at").toString(), QStringLiteral("2026-05-03T23:00:00.000Z"));
        const QJsonArray components = body.value("components").toArray();
        QCOMPARE(components.at(0).toObject().value("amount").toString(), sent);
        // The first part's category was never set, so this is the default. The second was set to
        // index 1, which is sent as "activity".
        QCOMPARE(components.at(0).toObject().value("category").toString(), QStringLiteral("meal"));
        QCOMPARE(components.at(1).toObject().value("category").toString(), QStringLiteral("activity"));
        QCOMPARE(components.at(1).toObject().value("merchant_id").toString(), QStringLiteral("m1"));
    }

    void partsStayBetweenTwoAndSix()
    {
        World w;
        w.canPublish = true;
        auto page = w.page();
        QTRY_VERIFY(idle(*page));
        page->create();
        WeekendPassEditorState *editor = page->editor();
        QTRY_VERIFY(editor->isOpen());
        // With two parts the removal is simply ignored: `removePart()` keeps the minimum itself
        // and does not rely on the caller asking `canRemove()` first.
        editor->removePart(0);
        QCOMPARE(editor->partCount(), 2);
        editor->addPart();
        QVERIFY(editor->canRemove());
        while (editor->canAdd())
            editor->addPart();
        QCOMPARE(editor->partCount(), 6);
        // `canAdd()` is false by now, and the call still has no effect. The limit of six is kept
        // by `addPart()` too, not only by the button.
        editor->addPart();
        QCOMPARE(editor->partCount(), 6);
        // A lock makes the open editor no longer current, and the user must still be able to close
        // it in that state.
        w.f.session.auth->lock();
        QTRY_VERIFY(!editor->isCurrent());
        editor->close();
        QTRY_VERIFY(!editor->isOpen());
    }
};

// Runs without a GUI application, so no display is needed. The class is declared in a source file,
// so its generated meta-object code has to be included at the end, after the class.
QTEST_GUILESS_MAIN(TestWeekendPassScreenState)
#include "tst_weekend_pass_screen_state.moc"
