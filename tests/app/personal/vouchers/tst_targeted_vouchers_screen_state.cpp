// The targeted vouchers page over the fake wallet service: the kit and
// beneficiary lines, the quote body in its order (amount with a point,
// validity in words sent null), the issue key made with the quote and kept
// until the service names a batch, the batch detail and the copy of a
// code, the voucher statuses, and the merchant's check (a code sent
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
    return !page.busy();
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

        // No batch named and no notice shown: the quote and its key stay,
        // and the same intent is asked again, never a second one.
        page->issue();
        QTRY_VERIFY(idle(*page) && w.issueKeys.size() == 1);
        QCOMPARE(w.issueKeys.first(), key);
        QCOMPARE(page->errorText(), TargetedVouchersScreenState::recoveryText);
        QCOMPARE(w.pinTitle, QStringLiteral("Financer le lot de bons"));
        QCOMPARE(w.pinSubtitle, TargetedVouchersScreenState::pinSubtitle);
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
            return QTest::qWaitFor([&] { return idle(page) && page.hasQuote(); }, 5000);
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
        QTRY_COMPARE(page->errorText(), UnsettledItems::resultToVerify());
        QCOMPARE(page->previewNotice(), UnsettledItems::resultToVerify());
        QVERIFY(!page->canConfirm());
        QVERIFY(!page->canRelease());
        QVERIFY(page->previewLines().contains(QStringLiteral("Bintou Kalala · Pris en charge")));
        page->confirmDelivery();
        QTRY_VERIFY(idle(*page));
        QCOMPARE(s.countOf("POST", "/v1/targeted-vouchers/merchant/confirm"), 1);
        QCOMPARE(page->errorText(), UnsettledItems::resultToVerify());

        // Checked again: the same delivery goes under the same key, once.
        page->lookup();
        QTRY_VERIFY(idle(*page) && page->hasPreview());
        QVERIFY(page->previewNotice().isEmpty());
        QVERIFY(page->canConfirm());
        page->confirmDelivery();
        QTRY_VERIFY(idle(*page) && s.countOf("POST", "/v1/targeted-vouchers/merchant/confirm") == 2);
        const QList<RecordedRequest> sent = s.requestsTo("POST", "/v1/targeted-vouchers/merchant/confirm");
        QVERIFY(!sent.first().header("idempotency-key").isEmpty());
        QCOMPARE(sent.at(1).header("idempotency-key"), sent.first().header("idempotency-key"));
        QCOMPARE(sent.at(1).json().value("voucher_id").toString(), QStringLiteral("v1"));
        QTRY_VERIFY(idle(*page));
        QVERIFY(page->errorText().isEmpty());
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
