// The targeted vouchers page over the fake wallet service: the kit and
// beneficiary lines, the quote body in its order (amount with a point,
// validity in words sent null), the issue key made with the quote and kept
// until the service names a batch, the funding's checks before its PIN
// (the organisation's balance, the quote's validity), its review and its
// told outcome, the batch detail and the copy of a code, the voucher statuses, and the merchant's check (a code sent
// trimmed, editing it drops the voucher shown), claim and pending claims,
// and a delivery whose answer was lost: held until the code is checked
// again, then sent once more under the same key.

#include "vouchers_fixture.h"

#include "client/outcomes/unsettled_items.h"
#include "foundation/auth/auth_provider.h"
#include "personal/vouchers/targeted_vouchers_screen_state.h"

using namespace VouchersFixture;

namespace {

bool idle(const TargetedVouchersScreenState &page)
{
    return !page.busy() && !page.outcome()->busy();
}

// The kit and beneficiaries of a batch typed, and its quote read.
bool quoted(TargetedVouchersScreenState &page)
{
    page.setBatchTitle(QStringLiteral("Kits scolaires"));
    page.setCurrencyIndex(1);
    page.setUnitAmount(QStringLiteral("12,5"));
    page.setItems(QStringLiteral("2 | Cahiers"));
    page.setBeneficiaries(QStringLiteral("F01 | Aline"));
    page.prepare();
    return QTest::qWaitFor([&] { return idle(page) && page.hasQuote(); }, zorvane::testing::waitBudget(5000));
}

} // namespace

class TestTargetedVouchersScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void kitLines_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("count");
        QTest::newRow("two lines and a blank") << "2 | Cahiers\n\n 1|Cartable " << 2;
        QTest::newRow("no bar") << "2 Cahiers" << -1;
        QTest::newRow("empty left part") << " | Cahiers" << -1;
        QTest::newRow("empty right part") << "2 |  " << -1;
        QTest::newRow("two bars") << "2 | Cahiers | bleus" << -1;
        QTest::newRow("blank only") << " \n " << 0;
    }
    void kitLines()
    {
        QFETCH(QString, typed);
        QFETCH(int, count);
        int read = -1;
        try {
            read = int(TargetedVouchersScreenState::lines(typed, QStringLiteral("format")).size());
        } catch (...) {
        }
        QCOMPARE(read, count);
    }

    void statuses_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("claimable");
        QTest::addColumn<QString>("label");
        QTest::newRow("active") << "active" << true << "Disponible";
        QTest::newRow("active, past its date") << "active" << false << "Échu";
        QTest::newRow("claimed") << "claimed" << false << "Pris en charge";
        QTest::newRow("delivered") << "delivered" << false << "Remis";
        QTest::newRow("expired") << "expired" << false << "Échu et restitué";
        QTest::newRow("released") << "released" << false << "Clôturé et restitué";
        QTest::newRow("unknown") << "lost" << false << "Statut inconnu";
    }
    void statuses()
    {
        QFETCH(QString, status);
        QFETCH(bool, claimable);
        QFETCH(QString, label);
        OrderedJson v = OrderedJson::object();
        v.set(QStringLiteral("status"), status);
        v.set(QStringLiteral("can_claim"), claimable);
        QCOMPARE(TargetedVouchersScreenState::statusLabel(v), label);
    }

    void quoteThenIssueKeepsItsKeyUntilABatch()
    {
        World w;
        QVERIFY(w.f.started);
        w.withBatchId = false;
        auto page = w.page();
        QTRY_VERIFY(idle(*page) && page->organizationNames().size() == 1);
        QCOMPARE(page->accountIndex(), 0);
        QCOMPARE(page->merchantIndex(), 0);
        page->selectMerchant(1);
        page->setBatchTitle(QStringLiteral("  Kits scolaires "));
        page->setCurrencyIndex(1);
        page->setUnitAmount(QStringLiteral(" 12,5 "));
        page->setValidity(QStringLiteral("30 jours"));
        page->setItems(QStringLiteral("2 Cahiers"));
        page->setBeneficiaries(QStringLiteral("F01 | Aline"));
        page->prepare();
        QTRY_VERIFY(idle(*page));
        QCOMPARE(page->errorText(), TargetedVouchersScreenState::itemsText);
        QVERIFY(w.f.service().requestsTo("POST", "/v1/targeted-vouchers/quote").isEmpty());
        page->setItems(QStringLiteral("2 | Cahiers\ndeux | Crayons"));
        page->prepare();
        QTRY_VERIFY(idle(*page) && page->hasQuote());
        const QByteArray sent = w.f.service().requestsTo("POST", "/v1/targeted-vouchers/quote").first().body;
        QCOMPARE(sent, QByteArray(R"({"organization_id":"org-1","source_account_id":"org-1","merchant_id":"m-2",)"
                                  R"("title":"Kits scolaires","currency":"USD","unit_amount":"12.5","valid_days":null,)"
                                  R"("items":[{"quantity":2,"name":"Cahiers"},{"quantity":null,"name":"Crayons"}],)"
                                  R"("beneficiaries":[{"reference":"F01","name":"Aline"}]})"));
        QVERIFY(page->quoteLines().contains(QStringLiteral("Réserve totale 12,50 USD")));
        QVERIFY(page->quoteLines().contains(QStringLiteral("1 bénéficiaires · 30 jours")));
        const QString key = *page->issueKey();
        QCOMPARE(key.size(), 32);

        // No batch named: the result is to be checked (never a refusal),
        // the quote and its key stay, and the same intent is asked again,
        // never a second one.
        page->issue();
        QTRY_VERIFY(idle(*page) && w.issueKeys.size() == 1);
        QCOMPARE(w.issueKeys.first(), key);
        QCOMPARE(page->outcome()->text(), TargetedVouchersScreenState::recoveryText);
        QCOMPARE(page->outcome()->title(), MoneyStepOutcome::notConfirmedTitle);
        QVERIFY(!page->outcome()->refused());
        QCOMPARE(w.pinTitle, QStringLiteral("Financer le lot de bons"));
        QVERIFY2(w.pinSubtitle.startsWith(TargetedVouchersScreenState::pinSubtitle), qPrintable(w.pinSubtitle));
        QVERIFY(page->hasQuote());
        page->issue();
        QTRY_VERIFY(idle(*page) && w.pinAsked == 2);
        QCOMPARE(w.issueKeys.size(), 1);
        QCOMPARE(page->issueKey().value_or(QString()), key);

        // Named: the batch is shown, the quote and its key are gone.
        w.withBatchId = true;
        page->backToForm();
        page->prepare();
        QTRY_VERIFY(idle(*page) && page->hasQuote());
        QVERIFY(page->issueKey() != std::optional<QString>(key));
        page->issue();
        QTRY_VERIFY(idle(*page) && page->hasBatch());
        QVERIFY(!page->hasQuote());
        QVERIFY(!page->issueKey());
        QVERIFY(page->batchLines().contains(QStringLiteral("Échéance 01/12/2026 à 10:30 (Kinshasa)")));
        QCOMPARE(page->batchLines().first(), QStringLiteral("Kits scolaires"));
        QVERIFY(page->canExpire());
        page->copyCode(0);
        QCOMPARE(w.copied, QStringLiteral("KIT-4821-B1D0"));
        QVERIFY(!page->copiedText().isEmpty());
    }

    // What the client knows is refused before any PIN and told once, the
    // quote kept for a new confirmation and nothing sent: a balance of the
    // organisation short of the total, a quote past its validity, a balance
    // that could not be read.
    void theFundingIsCheckedBeforeItsPin_data()
    {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("expires");
        QTest::addColumn<bool>("unread");
        QTest::addColumn<QString>("told");
        const QString later = QStringLiteral("2099-01-01T00:00:00Z");
        QTest::newRow("short balance") << "10.0000" << later << false
                                       << "Solde insuffisant : 10,00 USD disponibles pour 12,50 USD à débiter.";
        QTest::newRow("quote expired") << "420.0000" << "2000-01-01T00:00:00Z" << false << MoneyStepOutcome::expiredText;
        QTest::newRow("balance unread") << "420.0000" << later << true << QString();
    }
    void theFundingIsCheckedBeforeItsPin()
    {
        QFETCH(QString, balance);
        QFETCH(QString, expires);
        QFETCH(bool, unread);
        QFETCH(QString, told);
        World w;
        w.balanceUsd = balance;
        w.quoteExpiresAt = expires;
        if (unread)
            w.f.service().on("GET", "/v1/organizations/org-1", FakeResponse::json(404, QJsonObject{{"error", "Introuvable"}}));
        auto page = w.page();
        QTRY_VERIFY(idle(*page) && page->organizationNames().size() == 1);
        QVERIFY(quoted(*page));
        const QString key = page->issueKey().value_or(QString());
        page->issue();
        QTRY_VERIFY(idle(*page) && page->outcome()->shown());
        QVERIFY(page->outcome()->refused());
        if (!told.isEmpty())
            QCOMPARE(page->outcome()->text(), told);
        QVERIFY(page->errorText().isEmpty());
        QCOMPARE(w.pinAsked, 0);
        QCOMPARE(w.f.service().countOf("POST", "/v1/targeted-vouchers/issue"), 0);
        QVERIFY(page->hasQuote());
        QCOMPARE(page->issueKey().value_or(QString()), key);
        QCOMPARE(page->unitAmount(), QStringLiteral("12,5"));
        // Back to the batch: what was told of its quote goes.
        page->backToForm();
        QVERIFY(!page->outcome()->shown());
    }

    // The funding reviewed in full (the vouchers and their value, the fee,
    // the total, who receives, the merchant, the account debited), the PIN
    // card restating it; then the batch shown, the form emptied for the
    // next one, the success told once with its receipt.
    void aFundedBatchIsReviewedThenToldWithItsReceipt()
    {
        World w;
        auto page = w.page();
        QTRY_VERIFY(idle(*page) && page->organizationNames().size() == 1);
        QVERIFY(quoted(*page));
        auto reviewed = std::make_shared<OperationReview>();
        page->setStepReview([reviewed](QObject *, OperationReview review, QString) -> QCoro::Task<bool> {
            *reviewed = review;
            co_return true;
        });
        page->issue();
        QTRY_VERIFY(idle(*page) && page->hasBatch());
        QStringList rows;
        for (const auto &[label, value] : reviewed->lines)
            rows << label + QStringLiteral(" : ") + value;
        for (const QString &row : {QStringLiteral("Lot : Kits scolaires"), QStringLiteral("Bons : 1 bon de 12,50 USD"),
                                   QStringLiteral("Valeur des bons : 12,50 USD"), QStringLiteral("Frais : 0,00 USD"),
                                   QStringLiteral("Total débité : 12,50 USD"), QStringLiteral("Bénéficiaires : Aline"),
                                   QStringLiteral("Marchand partenaire : Boutique Kivu"),
                                   QStringLiteral("Compte débité : Compte de l’organisation · Ecole Amani")})
            QVERIFY2(rows.contains(row), qPrintable(row + u'\n' + rows.join(u'\n')));
        QCOMPARE(w.pinAsked, 1);
        QVERIFY2(w.pinSubtitle.contains(QStringLiteral("Total débité 12,50 USD · Bénéficiaires Aline")), qPrintable(w.pinSubtitle));
        QCOMPARE(w.issueKeys.size(), 1);
        QCOMPARE(page->outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(page->outcome()->hasReceipt());
        QVERIFY(!page->hasQuote());
        QVERIFY(!page->issueKey());
        QVERIFY(page->batchTitle().isEmpty());
        QVERIFY(page->unitAmount().isEmpty());
        QVERIFY(page->items().isEmpty());
        QVERIFY(page->beneficiaries().isEmpty());
        QCOMPARE(page->validity(), QStringLiteral("30"));
        QCOMPARE(page->organizationIndex(), 0);
        // Back to the batches, a new one starts with nothing told.
        page->closeBatch();
        QVERIFY(!page->outcome()->shown());
    }

    // A wrong PIN: refused for good, told once in the refusal tone, the
    // quote and the form kept. The intent under the quote's key is over:
    // the next confirmation goes under a key the door draws anew for the
    // same quote, and funds the batch once.
    void aWrongPinKeepsTheQuoteUnderANewKey()
    {
        World w;
        auto page = w.page();
        QTRY_VERIFY(idle(*page) && page->organizationNames().size() == 1);
        QVERIFY(quoted(*page));
        const QString first = page->issueKey().value_or(QString());
        w.f.service().enqueue("POST", "/v1/targeted-vouchers/issue",
                              FakeResponse::json(403, QJsonObject{{"success", false}, {"error", "PIN de transaction incorrect."}}));
        page->issue();
        QTRY_VERIFY(idle(*page) && page->outcome()->shown());
        QVERIFY(page->outcome()->refused());
        QCOMPARE(page->outcome()->text(), QStringLiteral("PIN de transaction incorrect."));
        QVERIFY(page->hasQuote());
        QCOMPARE(page->unitAmount(), QStringLiteral("12,5"));
        const QString second = page->issueKey().value_or(QString());
        QVERIFY(!second.isEmpty() && second != first);
        page->issue();
        QTRY_VERIFY(idle(*page) && page->hasBatch());
        QCOMPARE(w.issueKeys, QStringList{second});
        QCOMPARE(w.f.service().countOf("POST", "/v1/targeted-vouchers/issue"), 2);
        QCOMPARE(page->outcome()->tone(), OperationFeedbackTone::Success);
    }

    // The issue key is drawn by the write door in the route's form, once
    // for the quote: the issue's answer lost, the person signs out and in
    // again, and the recorded issue is followed under that key until the
    // service says it was done; a new quote has a new key.
    void issueKeyAcrossASignIn()
    {
        World w;
        const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{32}")));
        const auto prepare = [&w](TargetedVouchersScreenState &page) {
            page.setBatchTitle(QStringLiteral("Kits scolaires"));
            page.setUnitAmount(QStringLiteral("12,5"));
            page.setItems(QStringLiteral("2 | Cahiers"));
            page.setBeneficiaries(QStringLiteral("F01 | Aline"));
            page.prepare();
            return QTest::qWaitFor([&] { return idle(page) && page.hasQuote(); }, zorvane::testing::waitBudget(5000));
        };
        QString key;
        {
            auto page = w.page();
            QTRY_VERIFY(idle(*page) && page->organizationNames().size() == 1);
            QVERIFY(prepare(*page));
            key = page->issueKey().value_or(QString());
            QVERIFY2(form.match(key).hasMatch(), qPrintable(key));
            w.f.service().enqueue("POST", "/v1/targeted-vouchers/issue", FakeResponse::dropped());
            page->issue();
            QTRY_VERIFY(idle(*page) && w.f.service().countOf("POST", "/v1/targeted-vouchers/issue") == 1);
        }
        const RecordedRequest sent = w.f.service().requestsTo("POST", "/v1/targeted-vouchers/issue").first();
        const QString carried = sent.header("idempotency-key").isEmpty()
            ? sent.json().value("idempotency_key").toString()
            : QString::fromUtf8(sent.header("idempotency-key"));
        QCOMPARE(carried, key);

        w.f.session.signOut();
        QVERIFY(w.f.session.signInAs(QStringLiteral("user-1")));
        const auto state = [&w, &key]() -> std::optional<FinancialIntentState> {
            for (const FinancialIntent &intent : w.f.intents->intents())
                if (intent.key() == key)
                    return intent.state();
            return std::nullopt;
        };
        QTRY_VERIFY(state() && !isFinalFinancialIntentState(*state()));
        // The service did it: asked under the key, it says so.
        w.f.desk.answers.insert(key, SavingsFixture::envelope(QJsonObject{
                                         {"status", "issued"}, {"batch_id", "b-1"}, {"amount", "12.5000"}, {"currency", "USD"}}));
        runTask(w.f.intents->verifyOutstanding());
        QTRY_COMPARE(state().value_or(FinancialIntentState::prepared), FinancialIntentState::completed);
        QVERIFY(w.f.service().countOf("GET", "/wallet/operation-intents/" + key.toUtf8()) > 0);
        QCOMPARE(w.f.service().countOf("POST", "/v1/targeted-vouchers/issue"), 1);

        auto page = w.page();
        QTRY_VERIFY(idle(*page) && page->organizationNames().size() == 1);
        QVERIFY(prepare(*page));
        const QString next = page->issueKey().value_or(QString());
        QVERIFY(next != key);
        QVERIFY2(form.match(next).hasMatch(), qPrintable(next));
    }

    void noOrganizationNoForm()
    {
        World w;
        w.withOrganizations = false;
        auto page = w.page();
        QTRY_VERIFY(idle(*page) && page->batchRows().size() == 1);
        QVERIFY(!page->hasOrganizations());
        QVERIFY(!page->canPrepare());
    }

    void merchantChecksClaimsAndDropsAStalePreview()
    {
        World w;
        w.f.service().on("POST", "/v1/targeted-vouchers/merchant/claim",
                         FakeResponse::json(SavingsFixture::envelope(QJsonObject{{"status", "claimed"}, {"claim_owned", true}})));
        auto page = w.page(true);
        QCOMPARE(page->title(), QStringLiteral("Remettre un kit"));
        QTRY_VERIFY(idle(*page) && page->claimRows().size() == 1);
        QCOMPARE(page->claimRows().first().toMap().value("line").toString(), QStringLiteral("À examiner comme responsable"));
        page->setCode(QStringLiteral("  KIT-4821-B1D0 "));
        page->lookup();
        QTRY_VERIFY(idle(*page) && page->hasPreview());
        QCOMPARE(w.f.service().requestsTo("POST", "/v1/targeted-vouchers/merchant/preview").first().json().value("code").toString(),
                 QStringLiteral("KIT-4821-B1D0"));
        QVERIFY(page->canClaim());
        QVERIFY(!page->canConfirm());
        page->setIdentityChecked(true);
        page->claim();
        QTRY_VERIFY(idle(*page) && page->canConfirm());
        const QJsonObject claimed = w.f.service().requestsTo("POST", "/v1/targeted-vouchers/merchant/claim").first().json();
        QCOMPARE(claimed.value("code").toString(), QStringLiteral("KIT-4821-B1D0"));
        QCOMPARE(claimed.value("identity_verified").toBool(), true);
        QCOMPARE(claimed.value("transaction_pin").toString(), QStringLiteral("9173"));
        QCOMPARE(w.pinTitle, QStringLiteral("Prendre le bon en charge"));
        QVERIFY(page->previewLines().contains(QStringLiteral("Bintou Kalala · Pris en charge")));
        // Another code typed: the voucher shown goes.
        page->setCode(QStringLiteral("KIT-0000"));
        QVERIFY(!page->hasPreview());
        // A claim of another staff member, opened from the list, offers the closing.
        page->openClaim(0);
        QVERIFY(page->canRelease());
        QVERIFY(!page->canConfirm());
        QVERIFY(page->code().isEmpty());
    }

    void aDeliveryLeftUnconfirmedIsHeldUntilTheVoucherIsCheckedAgain()
    {
        World w;
        FakeWalletService &s = w.f.service();
        s.on("POST", "/v1/targeted-vouchers/merchant/preview",
             FakeResponse::json(SavingsFixture::envelope(voucher("claimed", true))));
        s.enqueue("POST", "/v1/targeted-vouchers/merchant/confirm", FakeResponse::dropped());
        s.on("POST", "/v1/targeted-vouchers/merchant/confirm",
             FakeResponse::json(SavingsFixture::envelope(QJsonObject{{"status", "delivered"}, {"claim_owned", true}})));
        auto page = w.page(true);
        QTRY_VERIFY(idle(*page) && page->claimRows().size() == 1);
        page->setCode(QStringLiteral("KIT-4821-B1D0"));
        page->lookup();
        QTRY_VERIFY(idle(*page) && page->hasPreview());
        QVERIFY(page->canConfirm());

        // The answer is lost: the voucher waits for a check, nothing is
        // offered on it and nothing goes out again.
        page->setDeliveredChecked(true);
        page->confirmDelivery();
        QTRY_VERIFY(idle(*page) && s.countOf("POST", "/v1/targeted-vouchers/merchant/confirm") == 1);
        // Told "à vérifier", never as a refusal.
        QTRY_COMPARE(page->outcome()->title(), MoneyStepOutcome::notConfirmedTitle);
        QVERIFY(!page->outcome()->refused());
        QCOMPARE(page->previewNotice(), UnsettledItems::resultToVerify());
        QVERIFY(!page->canConfirm());
        QVERIFY(!page->canRelease());
        QVERIFY(page->previewLines().contains(QStringLiteral("Bintou Kalala · Pris en charge")));
        page->confirmDelivery();
        QTRY_VERIFY(idle(*page));
        QCOMPARE(s.countOf("POST", "/v1/targeted-vouchers/merchant/confirm"), 1);
        QCOMPARE(page->outcome()->title(), MoneyStepOutcome::notConfirmedTitle);

        // Checked again: the same delivery goes under the same key, once.
        page->lookup();
        QTRY_VERIFY(idle(*page) && page->hasPreview());
        QVERIFY(page->previewNotice().isEmpty());
        QVERIFY(page->canConfirm());
        page->setDeliveredChecked(true);
        page->confirmDelivery();
        QTRY_VERIFY(idle(*page) && s.countOf("POST", "/v1/targeted-vouchers/merchant/confirm") == 2);
        const QList<RecordedRequest> sent = s.requestsTo("POST", "/v1/targeted-vouchers/merchant/confirm");
        QVERIFY(!sent.first().header("idempotency-key").isEmpty());
        QCOMPARE(sent.at(1).header("idempotency-key"), sent.first().header("idempotency-key"));
        QCOMPARE(sent.at(1).json().value("voucher_id").toString(), QStringLiteral("v1"));
        QTRY_VERIFY(idle(*page));
        QVERIFY(page->errorText().isEmpty());
        QCOMPARE(page->outcome()->title(), MoneyStepOutcome::appliedTitle);
        QVERIFY(page->previewLines().contains(QStringLiteral("Bintou Kalala · Remis")));
    }

    void aLockClearsThePage()
    {
        World w;
        auto page = w.page();
        QTRY_VERIFY(idle(*page) && page->organizationNames().size() == 1);
        page->setBatchTitle(QStringLiteral("Kits"));
        w.f.session.auth->lock();
        QTRY_VERIFY(!page->signedIn());
        QVERIFY(page->organizationNames().isEmpty());
        QVERIFY(page->batchTitle().isEmpty());
        QCOMPARE(page->validity(), QStringLiteral("30"));
    }
};

QTEST_GUILESS_MAIN(TestTargetedVouchersScreenState)
#include "tst_targeted_vouchers_screen_state.moc"
