// The finance pages' states against the fake wallet service: what each
// page and dialog sends (method, path, headers, body and its key order),
// what it shows of each kind of answer, and that a change of root session
// inside a dialog closes it without a word.

#include "root_finance_fixture.h"

#include "client/outcomes/write_outcome.h"
#include "foundation/moneystep/money_step.h"
#include "operators/root/finance/root_bank_branches_state.h"
#include "operators/root/finance/root_bank_reconciliation_screen_state.h"
#include "operators/root/finance/root_finance_editor_state.h"
#include "operators/root/finance/root_finance_screen_state.h"
#include "operators/root/finance/root_partner_bank_decision_state.h"
#include "operators/root/finance/root_partner_bank_editor_state.h"
#include "operators/root/finance/root_partner_bank_payment_state.h"
#include "operators/root/finance/root_partner_banks_screen_state.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace RootFinanceFixture;

namespace {

// Reads the keys in the order in which they were sent, which a QJsonObject cannot show because it
// sorts them. A body that does not parse gives an empty list, so a comparison with the expected
// keys then fails.
QStringList keysOf(const QByteArray &body)
{
    const std::optional<OrderedJson> parsed = OrderedJson::parse(body);
    QStringList keys;
    if (parsed)
        for (const OrderedJson::Member &member : parsed->members())
            keys << member.first;
    return keys;
}

// For literals in this test only: the result is dereferenced unchecked, so the text must be valid
// JSON.
OrderedJson parsed(const char *json)
{
    return *OrderedJson::parse(QByteArray(json));
}

} // namespace

// Each test builds its own World and checks ready before it opens a page or dialog, so recorded
// requests and answers never carry over through the fake service. Answers are registered before
// the state that will ask for them is created or saved.
class TestRootFinanceStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to Qt's test locations, so that a run does not touch the settings
    // of the person who starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The finance read: rows that are not objects are dropped, a missing
    // list is empty, the flags and rates read as the page shows them; an
    // answer of the wrong shape leaves the loading state with a message.
    void financeRead()
    {
        World world;
        QVERIFY(world.ready);
        world.service().on("GET", "/v1/root/finance",
                           FakeResponse::raw(200, R"({"success":true,
              "fee_rules":[{"fee_rule_id":"f1","operation_type":"transfer","currency":"USD","fee_mode":"percentage",
                            "percentage_rate":0.015,"fixed_amount":"0","is_active":1},
                           {"fee_rule_id":"f2","operation_type":"withdrawal","currency":"CDF","fee_mode":"fixed",
                            "percentage_rate":0.005,"fixed_amount":"500","is_active":"true","tier_code":"gold",
                            "agency_share_percent":"15"}, 7, "x"],
              "exchange_rates":[{"base_currency":"USD","quote_currency":"CDF","mid_rate":"2850","is_active":"1"}],
              "revenue_summary":[]})"));
        // The page starts its first read by itself, so the answer has to be registered before this
        // line.
        RootFinanceScreenState page;
        // Four entries came in the list; the number 7 and the text x are dropped, which leaves the
        // two rules.
        QTRY_VERIFY(!page.loading() && page.feeRules().size() == 2);
        QCOMPARE(page.countText(), QStringLiteral("2 éléments"));
        const QVariantList cards = page.cards();
        // In French, in the shared money and percent forms.
        QCOMPARE(cards.at(0).toMap().value("title").toString(), QStringLiteral("Transfert · USD"));
        // 0.015 is shown as 1,5 with a no-break space before the sign. This form drops trailing
        // zeros, unlike the 1.50 of ratePercentText.
        QCOMPARE(cards.at(0).toMap().value("subtitle").toString(), QStringLiteral("Pourcentage 1,5\u00a0%"));
        QCOMPARE(cards.at(1).toMap().value("title").toString(), QStringLiteral("Retrait · CDF"));
        // The mode chooses which figure is shown: this rule also has a percentage_rate of 0.005,
        // which does not appear.
        QCOMPARE(cards.at(1).toMap().value("subtitle").toString(), QStringLiteral("Montant fixe 500,00 CDF"));
        // Collects the chip texts of one card. It reads the list taken under the first tab, so the
        // later change of tab does not affect it.
        const auto chips = [&cards](int i) {
            QStringList texts;
            for (const QVariant &chip : cards.at(i).toMap().value("chips").toList())
                texts << chip.toMap().value("text").toString();
            return texts;
        };
        // The first rule has no tier and no shares: the tier becomes a dash and each share 0 %.
        // Its is_active of 1 counts as active.
        QCOMPARE(chips(0), (QStringList{QStringLiteral("—"), QStringLiteral("Zorvane 0\u00a0%"), QStringLiteral("Agence 0\u00a0%"),
                                        QStringLiteral("Cabine 0\u00a0%"), QStringLiteral("Partenaire 0\u00a0%"),
                                        QStringLiteral("Active")}));
        QCOMPARE(chips(1).first(), QStringLiteral("Gold"));
        QCOMPARE(chips(1).at(2), QStringLiteral("Agence 15\u00a0%"));
        // The second rule carries the text true, which does not count as active; this is the same
        // reading as isActive gives.
        QCOMPARE(chips(1).last(), QStringLiteral("Inactive"));
        page.setTab(1);
        QCOMPARE(page.cards().at(0).toMap().value("chips").toList().at(0).toMap().value("text").toString(), QStringLiteral("Root"));
        // The middle rate arrives as the text 2850 and is grouped and given two decimals. The
        // buying and selling rates are missing from the row and become dashes instead of zeros.
        QCOMPARE(page.cards().at(0).toMap().value("subtitle").toString(),
                 QStringLiteral("Cours moyen 2 850,00 FC · achat — FC · vente — FC"));
        // The answer holds no list of limits at all, which reads as an empty list and not as an
        // error.
        page.setTab(2);
        QCOMPARE(page.countText(), QStringLiteral("0 éléments"));
        QCOMPARE(page.emptyText(), QStringLiteral("Aucune limite"));
        // The fourth tab offers nothing to add, so its button has no label.
        page.setTab(3);
        QVERIFY(page.addLabel().isEmpty());

        // Replaces the earlier answer for the same path. The status is 200, so only the shape of
        // fee_rules, an object where a list is expected, can make the read fail.
        world.service().on("GET", "/v1/root/finance", FakeResponse::raw(200, R"({"fee_rules":{"not":"a list"}})"));
        page.load();
        QTRY_VERIFY(!page.loading());
        // The two rules of the first read must go: old rows beside an error would look current.
        QVERIFY(page.feeRules().isEmpty());
        QVERIFY(!page.errorText().isEmpty());
    }

    // What the fee editor sends for what was typed: the rate as a fraction
    // on the decimal text; an unreadable rate is refused, nothing sent.
    void feeEditorBody_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("sentRate"); // "" = refused
        QTest::addColumn<QString>("shownRate");
        QTest::newRow("new unchanged") << "" << "" << "" << "0.000000" << "0";
        // Opening and saving without a change must not alter the rate: 0.0125 is shown as 1,25 and
        // goes back as 0.012500.
        QTest::newRow("edit unchanged") << R"({"fee_rule_id":"f9","percentage_rate":0.0125})" << "" << "" << "0.012500" << "1,25";
        QTest::newRow("comma") << "" << "1,75" << "cdf" << "0.017500" << "0";
        QTest::newRow("letters") << "" << "abc" << "" << "" << "0";
        QTest::newRow("two commas") << "" << "1,2,3" << "" << "" << "0";
        // A single blank, because an empty cell would mean that the field is not touched. An
        // emptied rate is refused rather than sent as zero.
        QTest::newRow("emptied") << R"({"fee_rule_id":"f9","percentage_rate":0.0125})" << " " << "" << "" << "1,25";
    }
    void feeEditorBody()
    {
        QFETCH(QString, row);
        QFETCH(QString, rate);
        QFETCH(QString, currency);
        QFETCH(QString, sentRate);
        QFETCH(QString, shownRate);
        World world;
        QVERIFY(world.ready);
        world.service().on("POST", "/v1/root/fee-rules", FakeResponse::json({{"success", true}}));
        RootFinanceEditorState editor;
        QSignalSpy saved(&editor, &RootFinanceEditorState::saved);
        // No row means a creation; a row gives the values to start from and its fee_rule_id.
        editor.open(QStringLiteral("fee"), row.isEmpty() ? std::nullopt : std::optional<OrderedJson>(parsed(row.toUtf8())));
        // Read before any typing, so this checks only the conversion from the service's fraction
        // to the form's percentage.
        QCOMPARE(editor.text(QStringLiteral("percentage_rate")), shownRate);
        QVERIFY(editor.active());
        if (!rate.isEmpty())
            editor.setText(QStringLiteral("percentage_rate"), rate);
        if (!currency.isEmpty())
            editor.setText(QStringLiteral("currency"), currency);
        editor.save();
        if (sentRate.isEmpty()) {
            // Leaves time for a request sent by mistake to arrive; a count taken at once would be
            // 0 in any case.
            QTest::qWait(50);
            QCOMPARE(editor.error(), QStringLiteral("Saisissez un nombre valide."));
            QCOMPARE(world.service().countOf("POST", "/v1/root/fee-rules"), 0);
            QVERIFY(!editor.saving());
            return;
        }
        QTRY_COMPARE(saved.size(), 1);
        const RecordedRequest sent = world.service().requestsTo("POST", "/v1/root/fee-rules").first();
        // Compared as an ordered list, so a key that is added, missing or moved fails the test.
        QStringList keys{"operation_type", "tier_code", "currency", "fee_mode", "percentage_rate", "fixed_amount",
                         "min_fee", "max_fee", "zorvane_share_percent", "partner_share_percent", "agency_share_percent",
                         "cabine_share_percent", "is_active"};
        if (!row.isEmpty())
            keys.prepend(QStringLiteral("fee_rule_id"));
        QCOMPARE(keysOf(sent.body), keys);
        const QJsonObject body = sent.json();
        QCOMPARE(body.value("percentage_rate").toString(), sentRate);
        // An empty maximum carries no value. toString() would also give an empty text for null,
        // and the key list above has already shown that the key is there.
        QCOMPARE(body.value("max_fee").toString(), QString());
        // Typed in lower case, cdf goes out as CDF; a form left alone sends USD.
        QCOMPARE(body.value("currency").toString(), currency.isEmpty() ? QStringLiteral("USD") : currency.toUpper());
        QCOMPARE(body.value("is_active").toBool(), true);
    }

    // Every answer of a save, and what the editor then tells.
    void saveOutcomes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("report"); // "" = stays open
        QTest::addColumn<QString>("error");
        const QString pending = QStringLiteral("Demande enregistrée, en attente de la validation d’un autre root. La "
                                               "modification n’est pas encore appliquée.");
        // The service's own message is set aside here: it would hide that nothing is applied until
        // a second root approves.
        QTest::newRow("pending wins over message")
            << "fee" << FakeResponse::json({{"success", true}, {"requires_second_approval", true}, {"message", "Proposée"}})
            << pending << "";
        QTest::newRow("applied with message") << "limit" << FakeResponse::json({{"success", true}, {"message", "Limite enregistrée."}})
                                              << "Limite enregistrée." << "";
        QTest::newRow("applied without message") << "rate" << FakeResponse::json({{"success", true}})
                                                 << "Modification enregistrée." << "";
        // A status of 200 is not enough: success false is a refusal and its error text is shown as
        // it came.
        QTest::newRow("success false") << "fee" << FakeResponse::json({{"success", false}, {"error", "Taux refusé."}}) << ""
                                       << "Taux refusé.";
        QTest::newRow("refusal") << "limit" << FakeResponse::json(400, {{"success", false}, {"error", "Niveau KYC invalide."}})
                                 << "" << "Niveau KYC invalide.";
        // An answer that is no object proves nothing: to check, never "failed".
        QTest::newRow("not an object") << "fee" << FakeResponse::raw(200, "[1]") << ""
                                       << WriteOutcome::notConfirmed().text();
        // Valid JSON, but a text: it neither confirms nor refuses the write, so the editor reports
        // the outcome as not confirmed.
        QTest::newRow("rate not an object") << "rate" << FakeResponse::raw(200, "\"ok\"") << ""
                                            << WriteOutcome::notConfirmed().text();
    }
    void saveOutcomes()
    {
        QFETCH(QString, kind);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, report);
        QFETCH(QString, error);
        World world;
        QVERIFY(world.ready);
        // The kind passed to open() decides the path; an answer registered under another path
        // would never be met.
        const QByteArray path = kind == u"fee" ? "/v1/root/fee-rules" : kind == u"rate" ? "/v1/root/exchange-rates" : "/v1/root/limits";
        world.service().on("POST", path, answer);
        RootFinanceEditorState editor;
        QSignalSpy saved(&editor, &RootFinanceEditorState::saved);
        editor.open(kind, std::nullopt);
        // The same text serves all kinds, in a field each form has. For a rate it also tests the
        // decimal comma; for the others it is just a recognisable entry to look for after a
        // failure.
        editor.setText(kind == u"rate" ? QStringLiteral("reference_rate") : QStringLiteral("operation_type"), QStringLiteral("2 850,5"));
        editor.save();
        // Both conditions are needed: saving() is also false before the request goes out, and the
        // request is counted before its answer has been handled.
        QTRY_VERIFY(world.service().countOf("POST", path) == 1 && !editor.saving());
        // Only the comma changes on the way out. The blank between the thousands stays, so 2 850,5
        // is sent as 2 850.5.
        if (kind == u"rate")
            QCOMPARE(world.service().requestsTo("POST", path).first().json().value("reference_rate").toString(),
                     QStringLiteral("2 850.5"));
        if (!report.isEmpty()) {
            QTRY_COMPARE(saved.size(), 1);
            QCOMPARE(saved.first().first().toString(), report);
            return;
        }
        // An error must not come with the signal that reports a success.
        QCOMPARE(saved.size(), 0);
        QCOMPARE(editor.error(), error);
        // The form keeps what was typed; a second save clears the text first.
        QCOMPARE(editor.text(kind == u"rate" ? QStringLiteral("reference_rate") : QStringLiteral("operation_type")),
                 QStringLiteral("2 850,5"));
    }

    // A new root session closes every dialog without a word: before the
    // request (nothing sent) and during it (no report).
    void epochChangeClosesDialogs()
    {
        World world;
        QVERIFY(world.ready);
        // The delay keeps the request open long enough for the test to reset the holder before the
        // answer arrives.
        world.service().on("POST", "/v1/root/limits", FakeResponse::json({{"success", true}}).withDelay(300));
        RootFinanceEditorState before;
        QSignalSpy closedBefore(&before, &RootFinanceEditorState::closeRequested);
        before.open(QStringLiteral("limit"), std::nullopt);
        // The editor was opened under the session that ends here. Resetting before open() would
        // test nothing, as the editor would then belong to the new session.
        world.holder().reset();
        before.save();
        // Compared at once, without waiting: save() must ask for the close before it returns and
        // before it sends anything.
        QCOMPARE(closedBefore.size(), 1);
        QCOMPARE(world.service().countOf("POST", "/v1/root/limits"), 0);

        RootFinanceEditorState during;
        QSignalSpy closedDuring(&during, &RootFinanceEditorState::closeRequested);
        QSignalSpy savedDuring(&during, &RootFinanceEditorState::saved);
        during.open(QStringLiteral("limit"), std::nullopt);
        during.save();
        // The request must have reached the service before the reset, or this would only repeat
        // the first case.
        QTRY_COMPARE(world.service().countOf("POST", "/v1/root/limits"), 1);
        world.holder().reset();
        QTRY_COMPARE(closedDuring.size(), 1);
        QCOMPARE(savedDuring.size(), 0);

        // The decision, the branch editor and the payment alike.
        world.service().on("PUT", "/v1/root/partner-banks/status", FakeResponse::json({{"success", true}}).withDelay(300));
        RootPartnerBankDecisionState decision;
        QSignalSpy decided(&decision, &RootPartnerBankDecisionState::finished);
        decision.open(OrderedJson::fromQJson(horizon()), false);
        decision.submit();
        QTRY_COMPARE(world.service().countOf("PUT", "/v1/root/partner-banks/status"), 1);
        // The request has been sent and its answer is still held back, so the decision closes on
        // the session change and not on the outcome.
        world.holder().reset();
        QTRY_COMPARE(decided.size(), 1);
        // The second argument is the text for the page below. It is empty, so the page has nothing
        // to announce about a decision made under the ended session.
        QCOMPARE(decided.first().at(1).toString(), QString());

        RootBankBranchEditorState branch;
        QSignalSpy branchDone(&branch, &RootBankBranchEditorState::finished);
        branch.open(OrderedJson::fromQJson(horizon()), std::nullopt);
        // The name is required; without it the save could stop at that check and the change of
        // session would not be tested.
        branch.setText(QStringLiteral("branch_name"), QStringLiteral("Gombe"));
        world.holder().reset();
        branch.save();
        // As in the first case, the editor finishes inside save(); the false that goes with it
        // says that no change was applied.
        QCOMPARE(branchDone.size(), 1);
        QCOMPARE(branchDone.first().first().toBool(), false);
        QCOMPARE(world.service().countOf("POST", "/v1/root/partner-banks/bank-h/branches"), 0);
    }

    // The register's queries and its reading of `total`.
    void bankList_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<QString>("totalText");
        QTest::newRow("all blank") << "all" << "   " << QByteArray() << QJsonValue(2) << "Total: 2";
        QTest::newRow("trimmed search") << "active" << " raw " << QByteArray("status=active&search=raw") << QJsonValue(1)
                                        << "Total: 1";
        // The total must be a whole JSON number. The text 12 and the decimal 2.5 both read as 0,
        // with no attempt to convert or round them.
        QTest::newRow("text total") << "all" << "" << QByteArray() << QJsonValue("12") << "Total: 0";
        QTest::newRow("decimal total") << "all" << "" << QByteArray() << QJsonValue(2.5) << "Total: 0";
    }
    void bankList()
    {
        QFETCH(QString, filter);
        QFETCH(QString, search);
        QFETCH(QByteArray, query);
        QFETCH(QJsonValue, total);
        QFETCH(QString, totalText);
        World world;
        QVERIFY(world.ready);
        // Takes the place of the World's list and refers to this test's own total. Of its three
        // entries only the first is an object.
        world.service().on("GET", "/v1/root/partner-banks", [&](const RecordedRequest &) {
            return FakeResponse::json({{"success", true}, {"banks", QJsonArray{horizon(), 3, "x"}}, {"total", total}});
        });
        RootPartnerBanksScreenState page;
        // Waits for the read the page starts by itself; the filter and search below then cause a
        // second one.
        QTRY_VERIFY(page.loaded());
        page.setSearch(search);
        // The row all goes through load(), the others through setFilter(), which reads again by
        // itself and takes the search text along.
        if (filter == u"all")
            page.load(false);
        else
            page.setFilter(filter);
        // The count must be exactly 2: one read on opening and one here, so setSearch() has sent
        // nothing on its own by this point.
        QTRY_VERIFY(world.service().countOf("GET", "/v1/root/partner-banks") == 2 && !page.loading());
        QCOMPARE(world.service().requestsTo("GET", "/v1/root/partner-banks").last().rawQuery, query);
        // The total comes from the service and not from the rows: the first case shows one bank
        // and Total: 2.
        QCOMPARE(page.banks().size(), 1);
        QCOMPARE(page.totalText(), totalText);
        const QVariantMap card = page.cards().first().toMap();
        QStringList chips;
        for (const QVariant &chip : card.value("chips").toList())
            chips << chip.toMap().value("text").toString();
        // The order is fixed: the subscription, then the certification, then the provisional
        // references.
        QCOMPARE(chips, (QStringList{"En attente", "Paiement en attente", "Références provisoires"}));
        QCOMPARE(card.value("certifyLabel").toString(), QStringLiteral("Activation provisoire"));
        QCOMPARE(page.staffRoute(0), QStringLiteral("/bank/admin?bank_id=bank-h"));
    }

    // The bank editor sends only what changed, with the values it replaces
    // (from `edit_values`), and reports a proposal as pending.
    void bankEditorEdit()
    {
        World world;
        QVERIFY(world.ready);
        world.service().on("PUT", "/v1/root/partner-banks",
                           FakeResponse::json({{"success", true}, {"requires_second_approval", true}, {"approval_id", "ap-1"}}));
        RootPartnerBanksScreenState page;
        QTRY_VERIFY(page.loaded());
        QSignalSpy ready(&page, &RootPartnerBanksScreenState::editorReady);
        // Row 0 is the Horizon bank, the one whose detailed record the World serves.
        page.editBank(0);
        QTRY_COMPARE(ready.size(), 1);
        RootPartnerBankEditorState editor;
        page.bindDialog(&editor, 0);
        QVERIFY(editor.isEdit());
        // The list row has no legal name, so this value proves that the editor was filled from the
        // detailed record.
        QCOMPARE(editor.value(QStringLiteral("legal_name")), QStringLiteral("Banque Horizon SA"));
        // A fee and a share as a person types them; left as they are, unsent.
        QCOMPARE(editor.value(QStringLiteral("subscription_fee_monthly")), QStringLiteral("150"));
        // 12.50 loses its trailing zero and takes a comma. The editor must compare with this shown
        // form when it looks for changes, or an untouched field would count as edited.
        QCOMPARE(editor.value(QStringLiteral("zorvane_revenue_share_pct")), QStringLiteral("12,5"));

        // A save without a change ends in a message and sends no request.
        editor.save();
        QTRY_COMPARE(editor.feedback(), QStringLiteral("Aucune information n’a été modifiée."));
        QCOMPARE(world.service().countOf("PUT", "/v1/root/partner-banks"), 0);

        // Nine characters, where a BIC has 8 or 11. The error belongs to the field and stops the
        // save before the request.
        editor.setText(QStringLiteral("swift_bic"), QStringLiteral("RAWBCDKIX"));
        editor.save();
        QTest::qWait(30);
        QCOMPARE(world.service().countOf("PUT", "/v1/root/partner-banks"), 0);
        QCOMPARE(editor.fields().at(5).toMap().value("error").toString(),
                 QStringLiteral("Code SWIFT / BIC invalide (8 ou 11 caractères)."));

        // Typing the original code again undoes the change, so swift_bic is missing from the body
        // below.
        editor.setText(QStringLiteral("swift_bic"), QStringLiteral("HORZCDKI"));
        editor.setText(QStringLiteral("legal_name"), QStringLiteral("Horizon Banque SA"));
        editor.setText(QStringLiteral("onboarding_fee_amount"), QStringLiteral("0,5"));
        editor.save();
        QTRY_VERIFY(editor.pending());
        const QJsonObject body = world.service().requestsTo("PUT", "/v1/root/partner-banks").first().json();
        // QJsonObject returns its keys sorted, so this shows which keys were sent and not their
        // order.
        QCOMPARE(QStringList(body.keys()), (QStringList{"bank_id", "expected", "legal_name", "onboarding_fee_amount"}));
        QCOMPARE(body.value("onboarding_fee_amount").toString(), QStringLiteral("0.5"));
        // For the legal name the value comes from edit_values and not from the record, which says
        // Banque Horizon SA. The fee has no entry in edit_values, so null is sent although the
        // record holds 250.0000.
        QCOMPARE(body.value("expected").toObject(),
                 (QJsonObject{{"legal_name", "Horizon (base)"}, {"onboarding_fee_amount", QJsonValue::Null}}));
        QCOMPARE(editor.feedback(), QStringLiteral("Demande enregistrée, en attente de la validation d’un autre root."));
        // Read only while pending: nothing more goes.
        editor.save();
        // Gives a second request time to show itself before the count, which must still be 1.
        QTest::qWait(30);
        QCOMPARE(world.service().countOf("PUT", "/v1/root/partner-banks"), 1);
    }

    // A refused creation leaves the dialog open with the service's text. The body of a new bank
    // carries the whole form, unlike an edit, which sends only the changes.
    void bankEditorCreate()
    {
        World world;
        QVERIFY(world.ready);
        world.service().on("POST", "/v1/root/partner-banks", FakeResponse::json({{"success", false}, {"error", "Nom déjà utilisé."}}));
        RootPartnerBankEditorState editor;
        QSignalSpy finished(&editor, &RootPartnerBankEditorState::finished);
        editor.open(std::nullopt);
        editor.setText(QStringLiteral("bank_name"), QStringLiteral("Banque Nouvelle"));
        editor.setText(QStringLiteral("onboarding_fee_currency"), QStringLiteral("cdf"));
        editor.save();
        QTRY_VERIFY(!editor.saving() && !editor.feedback().isEmpty());
        QCOMPARE(editor.feedback(), QStringLiteral("Nom déjà utilisé."));
        // No finished signal, so the dialog stays and the person can correct the name and save
        // again.
        QCOMPARE(finished.size(), 0);
        const RecordedRequest sent = world.service().requestsTo("POST", "/v1/root/partner-banks").first();
        QStringList keys = keysOf(sent.body);
        QVERIFY(!keys.contains(QStringLiteral("bank_organization_id")));
        QCOMPARE(keys.last(), QStringLiteral("save_as_draft"));
        // The count guards against a field that slips into or out of the full form; an added field
        // needs a change here too.
        QCOMPARE(keys.size(), 20);
        QCOMPARE(sent.json().value("onboarding_fee_currency").toString(), QStringLiteral("CDF"));
        // The test leaves the monthly fee alone, and it goes out as 0.
        QCOMPARE(sent.json().value("subscription_fee_monthly").toString(), QStringLiteral("0"));
    }

    // What the editor says of a new bank's answer, its entries kept: the
    // service's refusal, an object that confirms nothing, an answer that
    // cannot be decoded (broken JSON, or no object).
    void bankEditorUnconfirmed_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("feedback");
        const QString unconfirmed = QStringLiteral("La réponse ne confirme pas l’enregistrement. Relisez la fiche avant de réessayer.");
        const QString undecoded = QStringLiteral("L’enregistrement bancaire n’a pas pu être confirmé. Vos saisies sont conservées.");
        QTest::newRow("empty object") << QByteArray("{}") << unconfirmed;
        // Only the boolean true confirms; the text yes does not, even though the key is present.
        QTest::newRow("success not true") << QByteArray(R"({"success":"yes"})") << unconfirmed;
        QTest::newRow("broken JSON") << QByteArray(R"({"success":tr)") << undecoded;
        QTest::newRow("a list") << QByteArray("[]") << undecoded;
        QTest::newRow("a text") << QByteArray(R"("enregistré")") << undecoded;
    }
    // All the answers have status 200, so the difference in the text comes from the body alone.
    void bankEditorUnconfirmed()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, feedback);
        World world;
        QVERIFY(world.ready);
        world.service().on("POST", "/v1/root/partner-banks", FakeResponse::raw(200, answer));
        RootPartnerBankEditorState editor;
        QSignalSpy finished(&editor, &RootPartnerBankEditorState::finished);
        editor.open(std::nullopt);
        editor.setText(QStringLiteral("bank_name"), QStringLiteral("Banque Nouvelle"));
        editor.save();
        QTRY_VERIFY(!editor.saving() && !editor.feedback().isEmpty());
        QCOMPARE(editor.feedback(), feedback);
        // The entries must survive, as the person may have to send them again after checking the
        // record.
        QCOMPARE(editor.value(QStringLiteral("bank_name")), QStringLiteral("Banque Nouvelle"));
        QVERIFY(!editor.pending());
        QCOMPARE(finished.size(), 0);
        // The editor does not try again by itself: the first request may have created the bank.
        QCOMPARE(world.service().countOf("POST", "/v1/root/partner-banks"), 1);
    }

    // The payment: its six keys exactly, the PIN only in the body, one key
    // per dialog and bank kept through a lost answer, and no new payment
    // until the bank's record was read again.
    void onboardingPayment()
    {
        World world;
        QVERIFY(world.ready);
        // The queued answer is used once, for the first attempt; later requests get the standing
        // answer registered next.
        world.service().enqueue("POST", "/v1/root/partner-banks/onboarding-payment", FakeResponse::dropped());
        world.service().on("POST", "/v1/root/partner-banks/onboarding-payment",
                           FakeResponse::json({{"success", true}, {"transaction_id", "op-1"}}));
        RootPartnerBankPaymentState payment;
        int asked = 0;
        // Stands in for the PIN dialog and counts how often it is asked. The arguments are taken
        // by value because a coroutine can go on after the caller's own values are gone.
        const auto ask = [&asked](QString, QString, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
            ++asked;
            std::optional<QString> pin = QStringLiteral("1234");
            co_return pin;
        };
        payment.setPinAsk(ask);
        // The shared review comes before each PIN and states the fee, its
        // total and who receives it.
        QStringList reviewed;
        // Accepts each review and keeps its description, so the test can check later what the
        // person was told.
        const auto review = [&reviewed](OperationReview shown) -> QCoro::Task<bool> {
            reviewed.append(shown.description);
            co_return true;
        };
        payment.setReviewAsk(review);
        QSignalSpy finished(&payment, &RootPartnerBankPaymentState::finished);
        payment.open(OrderedJson::fromQJson(horizon()));
        QVERIFY(payment.validPrice() && !payment.free());
        // Of the two accounts only acc-root may spend, so the view-only one is not offered and the
        // single source is selected without a choice.
        QCOMPARE(payment.sources().size(), 1);
        QCOMPARE(payment.sourceIndex(), 0);
        // With a valid price and a selected source, the consent is the one thing still missing.
        QVERIFY(!payment.canPay());
        payment.setConsent(true);
        QVERIFY(payment.canPay());
        payment.pay();
        // Told once, by the step, as a result to verify (never a refusal).
        QTRY_COMPARE(payment.outcome()->text(), RootPartnerBankPaymentState::interruptedText);
        QVERIFY(!payment.outcome()->refused());
        QVERIFY(payment.error().isEmpty());
        QVERIFY(payment.uncertain());
        // The lost answer also withdraws the consent, so a second debit cannot start from a tick
        // given for the first.
        QVERIFY(!payment.consent());
        QVERIFY(!payment.canPay());
        const RecordedRequest first = world.service().requestsTo("POST", "/v1/root/partner-banks/onboarding-payment").first();
        // Kept to compare with the later attempts: the same after a lost answer, different after a
        // success.
        const QString key = QString::fromLatin1(first.header("idempotency-key"));
        // The key of every financial intent: 48 lowercase hexadecimal characters.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{48}"))).match(key).hasMatch(),
                 qPrintable(key));
        QCOMPARE(keysOf(first.body),
                 (QStringList{"bank_id", "source_account_id", "transaction_pin", "payment_method", "amount", "currency"}));
        // The amount goes out with the decimals of the bank's record, not in the 250,00 form that
        // the person reads.
        QCOMPARE(first.json().value("amount").toString(), QStringLiteral("250.0000"));
        // The PIN as a text of its own: the key's hexadecimal digits may
        // hold "1234" on any run.
        static const QRegularExpression pin(QStringLiteral("(?<![0-9A-Fa-f])1234(?![0-9A-Fa-f])"));
        // Looks through each header, the key included, since the PIN may appear only in the body.
        for (const auto &[name, value] : first.headers)
            QVERIFY2(!QString::fromLatin1(value).contains(pin), name.constData());

        // Refused until the record is read again; a dialog opened again for
        // the same bank keeps that rule and that key.
        payment.setConsent(true);
        // While the outcome is unknown the tick itself is refused, so canPay() cannot become true.
        QVERIFY(!payment.consent());
        // A separate state object already knows of the open payment, which shows that the
        // uncertainty is kept outside the dialog and survives closing it.
        RootPartnerBankPaymentState again;
        again.open(OrderedJson::fromQJson(horizon()));
        QVERIFY(again.uncertain());

        payment.reread();
        // Waits for both: the read has ended, and it has lifted the uncertain state. The consent
        // must then be given anew.
        QTRY_VERIFY(!payment.uncertain() && !payment.rereading());
        payment.setConsent(true);
        payment.pay();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toBool(), true);
        // The step tells the success itself: the page under the dialog
        // says nothing more.
        QCOMPARE(finished.first().at(1).toString(), QString());
        QCOMPARE(payment.outcome()->tone(), OperationFeedbackTone::Success);
        // Paid without a message of the service's: in the dialog's own words.
        QCOMPARE(payment.outcome()->text(), QStringLiteral("Paiement confirmé par Zorvane."));
        // One review for each pay(), the repeated attempt included.
        QCOMPARE(reviewed.size(), 2);
        QVERIFY2(reviewed.first().contains(QStringLiteral("250,00 USD")) && reviewed.first().contains(QStringLiteral("Zorvane")),
                 qPrintable(reviewed.first()));
        const QList<RecordedRequest> sent = world.service().requestsTo("POST", "/v1/root/partner-banks/onboarding-payment");
        QCOMPARE(sent.size(), 2);
        // The retry must carry the key of the first attempt. A new one would make the service see
        // a second payment, although the first may already have gone through.
        QCOMPARE(QString::fromLatin1(sent.last().header("idempotency-key")), key);
        // The PIN is asked again for the retry and not kept from the first attempt.
        QCOMPARE(asked, 2);
        // Settled: the next payment goes under a new key.
        RootPartnerBankPaymentState next;
        next.setPinAsk(ask);
        next.setReviewAsk(review);
        next.open(OrderedJson::fromQJson(horizon()));
        // The success has cleared the uncertain state for this bank, so a new dialog may pay
        // without reading the record first.
        QVERIFY(!next.uncertain());
        next.setConsent(true);
        next.pay();
        // The third request in all: the dropped one, its retry and this new payment.
        QTRY_COMPARE(world.service().requestsTo("POST", "/v1/root/partner-banks/onboarding-payment").size(), 3);
        QVERIFY(QString::fromLatin1(
                    world.service().requestsTo("POST", "/v1/root/partner-banks/onboarding-payment").last().header("idempotency-key"))
                != key);
    }

    // valid says whether the published price can be used at all, free whether it is zero; a price
    // that is not valid is not called free either. The shown text is left out for the prices that
    // are refused.
    void paymentGuards_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("free");
        // The amount as the person reads it, exact to its last decimal.
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << "0" << "USD" << true << true << "0,00 USD";
        QTest::newRow("zero decimals") << "0.0000" << "CDF" << true << true << "0,00 CDF";
        QTest::newRow("half") << "0.5" << "USD" << true << false << "0,50 USD";
        QTest::newRow("published") << "250.0000" << "USD" << true << false << "250,00 USD";
        // Decimals that carry a value stay, so the person agrees to the exact debit; the zeros of
        // 250.0000 are reduced to two decimals.
        QTest::newRow("four decimals") << "12345.6789" << "CDF" << true << false << "12 345,6789 CDF";
        // The currency must be published as USD or CDF in upper case. The bank editor accepts
        // lower case and converts it, but here the record's value is taken as it stands.
        QTest::newRow("lower currency") << "250" << "usd" << false << false << QString();
        QTest::newRow("fifth decimal") << "1.00001" << "USD" << false << false << QString();
        QTest::newRow("leading zero") << "05" << "USD" << false << false << QString();
        // A comma is fine when a person types it, but the published amount must use a point, or
        // the price is refused.
        QTest::newRow("comma") << "2,5" << "USD" << false << false << QString();
    }
    void paymentGuards()
    {
        QFETCH(QString, amount);
        QFETCH(QString, currency);
        QFETCH(bool, valid);
        QFETCH(bool, free);
        World world;
        QVERIFY(world.ready);
        QJsonObject bank = horizon();
        // Replaces the fee of the standard bank, so the rest of the record is the same in every
        // row.
        bank.insert("onboarding_fee_amount", amount);
        bank.insert("onboarding_fee_currency", currency);
        RootPartnerBankPaymentState payment;
        payment.open(OrderedJson::fromQJson(bank));
        QCOMPARE(payment.validPrice(), valid);
        QCOMPARE(payment.free(), free);
        QFETCH(QString, shown);
        // Only a valid price has texts to compare; both the price line and the consent must name
        // the same amount.
        if (valid) {
            QCOMPARE(payment.priceText(), QStringLiteral("Montant publié : ") + shown);
            QCOMPARE(payment.consentText(), QStringLiteral("J’autorise le débit de ") + shown + QStringLiteral(" sur le compte sélectionné."));
        }
    }

    // A consent given under one account does not survive a switch.
    void consentFollowsAccount()
    {
        World world;
        QVERIFY(world.ready);
        RootPartnerBankPaymentState payment;
        payment.open(OrderedJson::fromQJson(horizon()));
        payment.setConsent(true);
        QVERIFY(payment.consent());
        world.service().on("POST", "/v1/money/context",
                           FakeResponse::json({{"success", true},
                                               {"data", QJsonObject{{"active_account_id", "acc-root"}, {"context_version", 5},
                                                                    {"account", moneyAccount("acc-root", true)}}}}));
        // Binds the same actor under the same session epoch, with the third argument now true,
        // while the payment dialog is open.
        world.accounts->bindActor(QStringLiteral("root-1"), true, true, world.app.session.client.sessionEpoch());
        QTRY_VERIFY(!world.accounts->isLoading());
        QVERIFY(!payment.consent());
        // Calling pay() directly must not get round the missing consent: the rule is kept in the
        // state and not just by a disabled button.
        payment.pay();
        QTest::qWait(30);
        QCOMPARE(world.service().countOf("POST", "/v1/root/partner-banks/onboarding-payment"), 0);
    }

    // A branch body: `is_active` only when touched, `expected` as received.
    void branchBody_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("bankReady");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("new") << "" << false << true
                             << QStringList{"branch_name", "city", "province", "address_line", "is_active"};
        QTest::newRow("untouched") << R"({"branch_id":"br-1","branch_name":"Gombe","city":null,"is_active":"1"})" << true << false
                                   << QStringList{"branch_name", "city", "province", "address_line", "expected"};
        QTest::newRow("touched") << R"({"branch_id":"br-1","branch_name":"Gombe","is_active":"1"})" << true << true
                                 << QStringList{"branch_name", "city", "province", "address_line", "is_active", "expected"};
    }
    void branchBody()
    {
        QFETCH(QString, branch);
        QFETCH(bool, bankReady);
        QFETCH(bool, toggle);
        QFETCH(QStringList, keys);
        World world;
        QVERIFY(world.ready);
        QJsonObject bank = horizon();
        // Certified, subscribed and active together make the bank ready for its branches to be
        // switched on. The configuration stays provisional, which does not prevent it.
        if (bankReady) {
            bank.insert("certification_status", "certified");
            bank.insert("subscription_status", "active");
            bank.insert("is_active", 1);
        }
        RootBankBranchEditorState editor;
        editor.open(OrderedJson::fromQJson(bank), branch.isEmpty() ? std::nullopt : std::optional<OrderedJson>(parsed(branch.toUtf8())));
        QCOMPARE(editor.canToggle(), bankReady);
        // For the new branch the bank is not ready, so this call must have no effect; the body
        // below still says false.
        if (toggle)
            editor.setActive(!editor.active());
        // A field made only of blanks is sent as an empty text.
        editor.setText(QStringLiteral("city"), QStringLiteral("  "));
        // The body is read directly and nothing is sent, so the test needs no answer for the
        // branches.
        const OrderedJson body = editor.body();
        QStringList got;
        for (const OrderedJson::Member &member : body.members())
            got << member.first;
        QCOMPARE(got, keys);
        QCOMPARE(body.value(u"city").toString(), QString());
        if (branch.isEmpty()) {
            // The default of true makes a missing key fail as well: false can only come from the
            // body itself.
            QCOMPARE(body.value(u"is_active").toBool(true), false);
        } else {
            const OrderedJson expected = body.value(u"expected");
            // The value stays the text 1 and is not turned into a boolean, so the service gets
            // back what it gave.
            QCOMPARE(expected.value(u"is_active").toString(), QStringLiteral("1"));
            // Covers both rows: a city that was null and a city that was absent from the branch.
            QVERIFY(expected.value(u"city").isNull());
        }
    }

    // A branch save answered without `success` true is a refusal: its text,
    // the editor kept; the list reloads only after a change applied.
    void branchSaves()
    {
        World world;
        QVERIFY(world.ready);
        world.service().on("GET", "/v1/root/partner-banks/bank-h/branches",
                           FakeResponse::json({{"success", true},
                                               {"branches", QJsonArray{QJsonObject{{"branch_id", "br-1"}, {"branch_name", "Gombe"},
                                                                                   {"city", "Kinshasa"}, {"is_active", "1"}},
                                                                       QJsonObject{{"branch_name", "Limete"}}}}}));
        world.service().enqueue("POST", "/v1/root/partner-banks/bank-h/branches", FakeResponse::json({{"success", false}}));
        world.service().on("POST", "/v1/root/partner-banks/bank-h/branches", FakeResponse::json({{"success", true}}));
        RootBankBranchesState list;
        list.open(OrderedJson::fromQJson(horizon()));
        QTRY_VERIFY(!list.loading());
        QCOMPARE(list.rows().size(), 2);
        // The address line is made from the parts that are there, here the city alone; with none
        // of them, as in the second row, a fixed text takes its place.
        QCOMPARE(list.rows().at(0).toMap().value("address").toString(), QStringLiteral("Kinshasa"));
        QCOMPARE(list.rows().at(0).toMap().value("state").toString(), QStringLiteral("Actif"));
        QCOMPARE(list.rows().at(1).toMap().value("address").toString(), QStringLiteral("Adresse non renseignée"));

        RootBankBranchEditorState editor;
        QSignalSpy finished(&editor, &RootBankBranchEditorState::finished);
        list.bindEditor(&editor, 1); // no branch_id: a creation
        // The name Limete came with the row, so the required field is filled and the request goes
        // out.
        editor.save();
        QTRY_VERIFY(!editor.saving() && !editor.message().isEmpty());
        // A stated refusal without a word of its own, told as the bank's
        // record asks: the same branch may be saved again.
        QCOMPARE(editor.message(),
                 QStringLiteral("La réponse ne confirme pas l’enregistrement. Relisez la fiche avant de réessayer."));
        QCOMPARE(finished.size(), 0);
        // Saved again in the same editor without typing anything: the entries and the right to
        // save have outlived the refusal.
        editor.save();
        QTRY_COMPARE(finished.size(), 1);
        // True tells the list that a change was applied; the refusal before it sent no such
        // signal.
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(world.service().countOf("POST", "/v1/root/partner-banks/bank-h/branches"), 2);

        // The editor is used again for an empty new branch, so the save must stop at the missing
        // name and the count of requests stays at 2.
        editor.open(OrderedJson::fromQJson(horizon()), std::nullopt);
        editor.save();
        QCOMPARE(editor.nameError(), QStringLiteral("Nom du guichet requis."));
        QCOMPARE(world.service().countOf("POST", "/v1/root/partner-banks/bank-h/branches"), 2);
    }

    // The decision: "Actif" only for a certified bank; the certification
    // always sends its notes; a proposal closes with applied false.
    void decisions()
    {
        World world;
        QVERIFY(world.ready);
        world.service().on("POST", "/v1/root/partner-banks/certify",
                           FakeResponse::json({{"success", true}, {"requires_second_approval", true}}));
        RootPartnerBankDecisionState decision;
        QJsonObject bank = horizon();
        // A status outside the known ones opens as pending, so the dialog never starts on a value
        // it cannot offer.
        bank.insert("subscription_status", "unknown");
        decision.open(OrderedJson::fromQJson(bank), false);
        QCOMPARE(decision.status(), QStringLiteral("pending"));
        QVERIFY(decision.showCertificationHint());
        // Ignored because the bank is not certified: the rule holds in setStatus() itself,
        // whatever the page lets the person choose.
        decision.setStatus(QStringLiteral("active"));
        QCOMPARE(decision.status(), QStringLiteral("pending"));

        QSignalSpy finished(&decision, &RootPartnerBankDecisionState::finished);
        decision.open(OrderedJson::fromQJson(bank), true);
        // The title and the first option speak of a provisional activation because the bank's
        // configuration is provisional.
        QCOMPARE(decision.title(), QStringLiteral("Activation provisoire"));
        QCOMPARE(decision.options().first().toMap().value("text").toString(), QStringLiteral("Activer provisoirement"));
        decision.submit();
        QTRY_COMPARE(finished.size(), 1);
        // The proposal was accepted but nothing has changed yet, so the page must go on showing
        // the present status; the text says so.
        QCOMPARE(finished.first().at(0).toBool(), false);
        QCOMPARE(finished.first().at(1).toString(),
                 QStringLiteral("Demande enregistrée. La validation explicite d’un autre root est nécessaire ; le statut actuel reste affiché."));
        const QJsonObject body = world.service().requestsTo("POST", "/v1/root/partner-banks/certify").first().json();
        // The whole object is compared, so a further key would fail, and the notes must be present
        // even when they are empty.
        QCOMPARE(body, (QJsonObject{{"bank_id", "bank-h"}, {"certification_status", "certified"}, {"notes", ""}}));
    }

    // Three reads of the list are expected in all: on opening, after the filter and after the
    // attempt to create, although that attempt is refused.
    void reconciliations()
    {
        World world;
        QVERIFY(world.ready);
        world.service().on("GET", "/v1/root/bank-reconciliations",
                           FakeResponse::json({{"success", true},
                                               {"reconciliations", QJsonArray{QJsonObject{{"difference", 12.5}, {"notes", ""}},
                                                                              QJsonObject{{"status", "archived"}, {"difference", "0.00"}}, 4}}}));
        world.service().on("POST", "/v1/root/bank-reconciliations", FakeResponse::json(400, {{"error", "Date invalide."}}));
        RootBankReconciliationScreenState page;
        // Three entries arrive and the number 4 is dropped.
        QTRY_VERIFY(!page.loading() && page.records().size() == 2);
        const QVariantMap first = page.cards().at(0).toMap();
        // The first record has no status and is shown as pending; the unknown status of the second
        // is shown in upper case as it came.
        QCOMPARE(first.value("status").toString(), QStringLiteral("PENDING"));
        QCOMPARE(first.value("tone").toString(), QStringLiteral("warning"));
        // The number 12.5 and the text 0.00 go through the same rule: a sign and two decimals,
        // with the tone set by whether the value is zero.
        QCOMPARE(first.value("difference").toString(), QStringLiteral("+12.50"));
        QCOMPARE(first.value("differenceTone").toString(), QStringLiteral("danger"));
        const QVariantMap second = page.cards().at(1).toMap();
        QCOMPARE(second.value("status").toString(), QStringLiteral("ARCHIVED"));
        QCOMPARE(second.value("differenceTone").toString(), QStringLiteral("success"));
        // Changing the filter starts the second read, and the filter word becomes the status in
        // its query.
        page.setFilter(QStringLiteral("matched"));
        QTRY_COMPARE(world.service().requestsTo("GET", "/v1/root/bank-reconciliations").last().rawQuery, QByteArray("status=matched"));

        // The surrounding blanks are there to be trimmed, and a negative balance is allowed: the
        // ledger goes out as -3.
        page.create(QStringLiteral(" bank-h "), QStringLiteral("2026-12-16 "), QString(), QStringLiteral(" -3 "), QString());
        QTRY_COMPARE(world.service().countOf("POST", "/v1/root/bank-reconciliations"), 1);
        const RecordedRequest sent = world.service().requestsTo("POST", "/v1/root/bank-reconciliations").first();
        // The empty balance and the empty notes are still sent as keys, in this order.
        QCOMPARE(keysOf(sent.body), (QStringList{"bank_id", "recon_date", "pool_balance_bank", "pool_balance_ledger", "notes"}));
        QCOMPARE(sent.json().value("bank_id").toString(), QStringLiteral("bank-h"));
        QCOMPARE(sent.json().value("pool_balance_ledger").toString(), QStringLiteral("-3"));
        QTRY_COMPARE(page.errorText(), QStringLiteral("Date invalide."));
        // After a refusal the error stands alone; a notice beside it would read as a success.
        QVERIFY(page.notice().isEmpty());
        QTRY_COMPARE(world.service().countOf("GET", "/v1/root/bank-reconciliations"), 3);
        // The holder must not outlive a read still on the wire.
        QTRY_VERIFY(!page.loading());
    }
};

// Unlike the rules test, this one starts the application object that QTEST_MAIN chooses for the Qt
// modules in use, whose event loop drives the requests and waits.
QTEST_MAIN(TestRootFinanceStates)
#include "tst_root_finance_states.moc"
