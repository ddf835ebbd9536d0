// The billing page over the fake wallet service: exact decimal texts from
// the fee grid to the edit and back (the percentage divided by 100 on the
// text, "0,07" sends 0.0007), unreadable fields refused before anything is
// sent, a refused save kept open with the service's message, revenue summed
// exactly per currency, and the page closed to a plain administrator.

#include "admin_fixture.h"

#include "operators/admin/admin_billing_screen_state.h"
#include "operators/admin/admin_decimal.h"

#include <QStandardPaths>
#include <QTest>

using namespace AdminFixture;

namespace {

// Builds a percentage rule in dollars that mixes numbers and texts, such as a minimum of 0.1 and a
// maximum of "25". The caller chooses how the rate and the active flag are written, since the page
// must read both forms.
QJsonObject feeRow(const char *id, const char *type, const QJsonValue &rate, const QJsonValue &active)
{
    QJsonObject row{{"fee_rule_id", id},        {"operation_type", type}, {"currency", "USD"},
                    {"fee_mode", "percentage"}, {"tier_code", "all"},     {"percentage_rate", rate},
                    {"fixed_amount", 0},        {"min_fee", 0.1},         {"max_fee", "25"},
                    {"zorvane_share_percent", 60}, {"partner_share_percent", 25}, {"agency_share_percent", 15}};
    // Undefined leaves the key out of the row, which is not the same as sending false.
    if (!active.isUndefined())
        row.insert("is_active", active);
    return row;
}

// The last entry of the rules is a plain text and must be skipped, so the page shows 3 rules out
// of 4 entries. The last revenue entry has no currency and is counted in dollars: 0.1 + 0.2 gives
// the 0,30 USD expected below.
QJsonObject feeGrid()
{
    return QJsonObject{{"fee_rules", QJsonArray{feeRow("r-1", "transfer", 0.015, true), feeRow("r-2", "withdrawal", "0.00125", "0"),
                                                feeRow("r-3", "bonus_payout", 0, QJsonValue::Undefined), "not a rule"}},
                       {"revenue_summary", QJsonArray{QJsonObject{{"currency", "USD"}, {"fees", "0.1"}},
                                                      QJsonObject{{"currency", "CDF"}, {"fees", 1500}},
                                                      QJsonObject{{"fees", 0.2}}}}};
}

// An absent row or key gives an empty text, so a wrong index shows up as a failed comparison.
QString billingField(const QVariantList &rows, int i, const char *key)
{
    return rows.value(i).toMap().value(QLatin1String(key)).toString();
}

} // namespace

class TestAdminBilling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void typedFields_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("plain"); // empty: refused
        QTest::newRow("comma") << "1,5" << "1.5";
        QTest::newRow("point and zeros") << " 12.5000 " << "12.5";
        QTest::newRow("zero") << "0" << "0";
        // Spaces between groups of digits are dropped and the comma becomes a point, giving
        // 1234.5.
        QTest::newRow("grouped") << "1 234,5" << "1234.5";
        QTest::newRow("four decimals") << "0,0007" << "0.0007";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("letters") << "abc" << "";
        QTest::newRow("sign") << "-1" << "";
        // Four decimals are accepted and a fifth is refused, not rounded, so the user does not
        // save a value other than the one typed.
        QTest::newRow("five decimals") << "1,23456" << "";
        QTest::newRow("exponent") << "1e3" << "";
    }
    void typedFields()
    {
        QFETCH(QString, typed);
        QFETCH(QString, plain);
        // A refused field has no value, and value_or turns that into the empty text that the table
        // uses for a refusal.
        QCOMPARE(AdminDecimal::fieldValue(typed).value_or(QString()), plain);
    }

    void decimalArithmetic()
    {
        // A positive count moves the point to the right: two places turn the rate 0.015 into the
        // percentage 1.5. A negative count goes the other way and adds the zeros it needs, as 0.07
        // does to become 0.0007.
        QCOMPARE(AdminDecimal::shifted(QStringLiteral("0.015"), 2), QStringLiteral("1.5"));
        QCOMPARE(AdminDecimal::shifted(QStringLiteral("0.07"), -2), QStringLiteral("0.0007"));
        // 150 moved two places is 1.50, and the final zero is dropped.
        QCOMPARE(AdminDecimal::shifted(QStringLiteral("150"), -2), QStringLiteral("1.5"));
        QCOMPARE(AdminDecimal::shifted(QStringLiteral("-0.5"), 1), QStringLiteral("-5"));
        QCOMPARE(AdminDecimal::padded(QStringLiteral("1.5")), QStringLiteral("1.50"));
        // Padding brings a number up to two decimals but does not cut a longer one, so 0.125 stays
        // whole.
        QCOMPARE(AdminDecimal::padded(QStringLiteral("0.125")), QStringLiteral("0.125"));
        // An exponent is refused when typed in a field, yet a JSON number written that way is read
        // and expanded: 1.5E-3 becomes 0.0015.
        const OrderedJson exponent = *OrderedJson::number(u"1.5E-3");
        QCOMPARE(AdminDecimal::plainOf(&exponent).value_or(QString()), QStringLiteral("0.0015"));
        const OrderedJson text(QStringLiteral("12,50"));
        QCOMPARE(AdminDecimal::plainOf(&text).value_or(QString()), QStringLiteral("12.5"));
        const OrderedJson word(QStringLiteral("abc"));
        QVERIFY(!AdminDecimal::plainOf(&word));

        // 0.1 + 0.2 is 0.3 exactly, and francs stay apart from dollars.
        AdminDecimal::CurrencySums sums;
        sums.add(QStringLiteral("USD"), QStringLiteral("0.1"));
        // Twenty nines exceed what a 64-bit integer holds and what a double keeps exactly. Adding
        // 1 must carry through every digit, which fails unless the sum is made on the decimal
        // text.
        sums.add(QStringLiteral("CDF"), QStringLiteral("99999999999999999999"));
        sums.add(QStringLiteral("USD"), QStringLiteral("0.2"));
        sums.add(QStringLiteral("CDF"), QStringLiteral("1"));
        const auto totals = sums.totals();
        QCOMPARE(totals.size(), 2);
        // The currencies come out in the order they were first added, dollars before francs,
        // although the additions alternate.
        QCOMPARE(totals.at(0), (std::pair<QString, QString>{QStringLiteral("USD"), QStringLiteral("0.3")}));
        QCOMPARE(totals.at(1), (std::pair<QString, QString>{QStringLiteral("CDF"), QStringLiteral("100000000000000000000")}));
    }

    void gridAndRevenue()
    {
        Fixture f(QStringLiteral("superadmin"));
        QVERIFY(f.started);
        f.service().on("GET", "/v1/admin/billing", FakeResponse::json(feeGrid()));
        AdminBillingScreenState page(f.admin.get(), f.session.auth.get());
        QVERIFY(page.allowed());
        page.load();
        // The wait ends when the three readable rules are shown; before the answer arrives the
        // list is empty.
        QTRY_COMPARE(page.rules().size(), 3);
        QVERIFY(!page.loading());
        const QVariantList rules = page.rules();
        QCOMPARE(billingField(rules, 0, "title"), QStringLiteral("Transfert local · USD"));
        // The rate 0.015 is a fraction; two places to the right make 1.5, padded to 1,50 %.
        QCOMPARE(billingField(rules, 0, "subtitle"), QStringLiteral("1,50 % + 0,00 USD"));
        QVERIFY(rules.at(0).toMap().value("active").toBool());
        QCOMPARE(billingField(rules, 0, "modeLine"), QStringLiteral("Mode : Pourcentage · niveau tous"));
        QCOMPARE(billingField(rules, 0, "boundsLine"), QStringLiteral("Minimum 0,10 · maximum 25,00 USD"));
        // A rate finer than a hundredth of a percent is shown whole.
        QCOMPARE(billingField(rules, 1, "subtitle"), QStringLiteral("0,125 % + 0,00 USD"));
        // The flag arrives as the text "0" and reads as inactive.
        QVERIFY(!rules.at(1).toMap().value("active").toBool());
        // An operation type without a label is shown as its raw word.
        QCOMPARE(billingField(rules, 2, "title"), QStringLiteral("bonus_payout · USD"));
        // The third rule has no active flag at all, and a missing flag counts as inactive.
        QVERIFY(!rules.at(2).toMap().value("active").toBool());
        QCOMPARE(page.rulesCountText(), QStringLiteral("3 règles · consulter avant de modifier"));

        const QVariantList revenue = page.revenue();
        QCOMPARE(revenue.size(), 2);
        QCOMPARE(billingField(revenue, 0, "text"), QStringLiteral("0,30 USD"));
        // The francs arrive as the number 1500 and the dollars partly as text; both end up in the
        // same grouped form with two decimals.
        QCOMPARE(billingField(revenue, 1, "text"), QStringLiteral("1 500,00 CDF"));

        // A session change empties the page; it waits to be loaded again.
        f.admin->reset();
        QCOMPARE(page.rules().size(), 0);
        QCOMPARE(page.revenue().size(), 0);
    }

    void editAndSave()
    {
        Fixture f(QStringLiteral("root"));
        QVERIFY(f.started);
        f.service().on("GET", "/v1/admin/billing", FakeResponse::json(feeGrid()));
        f.service().on("PUT", "/v1/admin/billing/fee-rules", FakeResponse::json({{"success", true}}));
        AdminBillingScreenState page(f.admin.get(), f.session.auth.get());
        page.load();
        QTRY_COMPARE(page.rules().size(), 3);
        // The pointer is kept for the whole test: the page opens and closes this same editor for
        // one rule after another.
        AdminFeeRuleEditor *editor = page.editor();

        page.edit(1);
        QVERIFY(editor->isOpen());
        QCOMPARE(editor->title(), QStringLiteral("Retrait"));
        // The stored rate 0.00125 is edited as a percentage, so the field shows 0,125, with a
        // comma and with all its decimals.
        QCOMPARE(editor->percentage(), QStringLiteral("0,125"));
        QCOMPARE(editor->minFee(), QStringLiteral("0,10"));
        QVERIFY(!editor->isActive());
        // Opened and saved unchanged, the rate goes back exactly as it was.
        page.save();
        QTRY_COMPARE(f.service().countOf("PUT", "/v1/admin/billing/fee-rules"), 1);
        // The raw body is searched because parsing it would turn the rate into a double and hide a
        // change in its digits. The rate came as a text and goes back as a number.
        QVERIFY(f.service().requestsTo("PUT", "/v1/admin/billing/fee-rules").first().body.contains("\"percentage_rate\":0.00125"));
        QTRY_VERIFY(!editor->isOpen());
        // The first read and the reload after the save. The next edit picks its rule by position,
        // so it has to wait until that reload has ended.
        QTRY_COMPARE(f.service().countOf("GET", "/v1/admin/billing"), 2);
        QTRY_VERIFY(!page.loading());

        page.edit(0);
        // An unknown mode is ignored, so the editor keeps the mode of the rule.
        editor->setMode(QStringLiteral("flat")); // not a mode: kept
        QCOMPARE(editor->mode(), QStringLiteral("percentage"));
        editor->setMode(QStringLiteral("mixed"));
        // Typed as a percentage, 0,07 is sent as 0.0007. Going through a double could leave stray
        // digits at the end.
        editor->setPercentage(QStringLiteral("0,07"));
        editor->setFixedAmount(QStringLiteral("0,5"));
        editor->setActive(false);
        f.service().clearRequests();
        page.save();
        QTRY_COMPARE(f.service().countOf("PUT", "/v1/admin/billing/fee-rules"), 1);
        const QByteArray sent = f.service().requestsTo("PUT", "/v1/admin/billing/fee-rules").first().body;
        // Compared byte by byte, so the order of the keys and the writing of the numbers both
        // count. The maximum was served as the text "25" and leaves as the number 25; the fields
        // that were not edited keep their values.
        QCOMPARE(sent, QByteArray("{\"fee_rule_id\":\"r-1\",\"fee_mode\":\"mixed\",\"percentage_rate\":0.0007,"
                                  "\"fixed_amount\":0.5,\"min_fee\":0.1,\"max_fee\":25,\"zorvane_share_percent\":60,"
                                  "\"partner_share_percent\":25,\"agency_share_percent\":15,\"is_active\":false}"));
        QTRY_VERIFY(!editor->isOpen());
        QTRY_COMPARE(f.service().countOf("GET", "/v1/admin/billing"), 1);
        QTRY_VERIFY(!page.loading());
    }

    // A change the service holds for a second root closes the dialog and says
    // so with the service's text; one whose answer is lost is read again,
    // never sent twice. The next reading of the grid ends the notice.
    void heldOrUnconfirmedChange_data()
    {
        QTest::addColumn<bool>("lost");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("held");
        QTest::newRow("held") << false << QStringLiteral("Modification proposée. Un autre root doit la valider.") << true;
        QTest::newRow("lost") << true << AdminBillingScreenState::uncheckedText << false;
    }
    void heldOrUnconfirmedChange()
    {
        QFETCH(bool, lost);
        QFETCH(QString, notice);
        QFETCH(bool, held);
        Fixture f(QStringLiteral("root"));
        QVERIFY(f.started);
        f.service().on("GET", "/v1/admin/billing", FakeResponse::json(feeGrid()));
        // The lost case drops the answer, so the page cannot tell whether the change was applied.
        // The held case is a success with an extra flag, which the page must not report as a
        // change already in force.
        f.service().on("PUT", "/v1/admin/billing/fee-rules",
                       lost ? FakeResponse::dropped()
                            : FakeResponse::json({{"success", true}, {"requires_second_approval", true},
                                                  {"message", "Modification proposée. Un autre root doit la valider."}}));
        AdminBillingScreenState page(f.admin.get(), f.session.auth.get());
        page.load();
        QTRY_COMPARE(page.rules().size(), 3);
        page.edit(0);
        page.editor()->setPercentage(QStringLiteral("3"));
        page.save();
        // The dialog closes in both cases, including the one without an answer: leaving it open
        // would invite a second save of the same change.
        QTRY_VERIFY(!page.editor()->isOpen());
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.noticeText(), notice);
        QCOMPARE(page.noticeHeld(), held);
        // A lost answer is reported as a notice and not as an error, since the change may well
        // have gone through.
        QVERIFY(page.errorText().isEmpty());
        QCOMPARE(f.service().countOf("PUT", "/v1/admin/billing/fee-rules"), 1);
        // The first read plus one more after the save, in both cases. That second read does not
        // remove the notice; the one the user asks for below does.
        QCOMPARE(f.service().countOf("GET", "/v1/admin/billing"), 2);
        page.load();
        // Checked before the answer comes: starting the load is enough to clear the notice.
        QVERIFY(page.noticeText().isEmpty());
        QTRY_COMPARE(f.service().countOf("GET", "/v1/admin/billing"), 3);
        QTRY_VERIFY(!page.loading());
    }

    void refusedInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("sign") << "-1";
        QTest::newRow("five decimals") << "1,23456";
    }
    void refusedInput()
    {
        QFETCH(QString, typed);
        Fixture f(QStringLiteral("superadmin"));
        QVERIFY(f.started);
        f.service().on("GET", "/v1/admin/billing", FakeResponse::json(feeGrid()));
        // The refusal is registered before the bad input is tried, but the count of requests
        // further down shows that the bad input does not reach it.
        f.service().on("PUT", "/v1/admin/billing/fee-rules", FakeResponse::json(400, {{"error", "La répartition dépasse 100 %."}}));
        AdminBillingScreenState page(f.admin.get(), f.session.auth.get());
        page.load();
        QTRY_COMPARE(page.rules().size(), 3);
        page.edit(0);
        // One unreadable field is enough to stop the save, here a share and not the rate, so the
        // check is not limited to the percentage.
        page.editor()->setAgencyShare(typed);
        page.save();
        // The message is there as soon as save() returns, since the fields are read before any
        // request is made.
        QCOMPARE(page.editor()->errorText(), AdminFeeRuleEditor::invalidNumberText);
        QTest::qWait(20);
        QCOMPARE(f.service().countOf("PUT", "/v1/admin/billing/fee-rules"), 0);

        // Corrected, the service refuses: the dialog stays with its message.
        page.editor()->setAgencyShare(QStringLiteral("55"));
        page.save();
        QTRY_COMPARE(page.editor()->errorText(), QStringLiteral("La répartition dépasse 100 %."));
        QVERIFY(page.editor()->isOpen());
        // The editor must stop being busy after a refusal, so that the user can correct the value
        // and save again.
        QVERIFY(!page.editor()->isBusy());
        QCOMPARE(page.errorText(), QStringLiteral("La répartition dépasse 100 %."));
        // A refused save does not reload the grid: the one read is the first.
        QCOMPARE(f.service().countOf("GET", "/v1/admin/billing"), 1);
    }

    void plainAdministrator()
    {
        // The default role of the fixture is "admin", which may sign in but is not allowed on this
        // page, unlike the two roles used above.
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/admin/billing", FakeResponse::json(feeGrid()));
        AdminBillingScreenState page(f.admin.get(), f.session.auth.get());
        QVERIFY(!page.allowed());
        // The load itself does nothing for this role, so the rules are not requested even when a
        // caller skips the check on allowed().
        page.load();
        QTest::qWait(30);
        QCOMPARE(f.service().countOf("GET", "/v1/admin/billing"), 0);
        // No rules were read, so there is nothing at position 0, and the call must leave the
        // editor closed.
        page.edit(0);
        QVERIFY(!page.editor()->isOpen());
    }
};

QTEST_MAIN(TestAdminBilling)
#include "tst_admin_billing.moc"
