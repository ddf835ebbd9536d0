// The account-level rules over the service's JSON: tier records, money
// readings, catalog and limit entries, candidates and the quote card.

#include "personal/accountlevel/tier_rules.h"

#include <QTest>

namespace {

// Malformed text yields a default OrderedJson instead of a failure, so a typo in a JSON literal
// shows up later as a wrong value or an empty list, not as a parse error.
OrderedJson parsed(const char *text)
{
    return OrderedJson::parse(QByteArray(text)).value_or(OrderedJson());
}

// Splits a top-level JSON array into its entries, the form in which the TierRules functions take
// tiers and limits.
QList<OrderedJson> list(const char *text)
{
    QList<OrderedJson> entries;
    // Held in a named local so the parsed value outlives the loop over its elements.
    const OrderedJson all = parsed(text);
    for (const OrderedJson &e : all.elements())
        entries.append(e);
    return entries;
}

// Flattens card or catalog lines so that one list comparison checks wording, count and order
// together. A line of kind "row" with label "Par jour" and value "500,00 USD" becomes "Par
// jour=500,00 USD"; a line of another kind gives the text under key. A line without that text
// still leaves an empty string, so an unexpected extra line can't go unnoticed.
QStringList texts(const QVariantList &lines, const QString &key = QStringLiteral("label"))
{
    QStringList out;
    for (const QVariant &line : lines) {
        const QVariantMap m = line.toMap();
        out.append(m.value(QStringLiteral("kind")).toString() == u"row"
                       ? m.value(QStringLiteral("label")).toString() + u'=' + m.value(QStringLiteral("value")).toString()
                       : m.value(key).toString());
    }
    return out;
}

// Six ranked tiers in ascending order. candidates() relies on the positions (index 4 is diamond)
// and on prestige, the highest rank, being a tier that must not come up among the offers.
const char *ladder = R"([{"tier_code":"basic","tier_name":"Basic","rank_order":1},
 {"tier_code":"silver","tier_name":"Silver","rank_order":2},
 {"tier_code":"gold","tier_name":"Gold","rank_order":3},
 {"tier_code":"platinum","tier_name":"Platinum","rank_order":4},
 {"tier_code":"diamond","tier_name":"Diamond","rank_order":5},
 {"tier_code":"prestige","tier_name":"Prestige","rank_order":6}])";

} // namespace

// QTest runs each private slot as a test and calls a slot once per row of its matching _data slot.
// The rules are called as static functions on literals, so no slot depends on another having run
// first.
class TestTierRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rank_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("rank"); // -1: none
        QTest::newRow("number") << "4" << qint64(4);
        QTest::newRow("text") << "\"4\"" << qint64(4);
        // 4.0 equals 4 in value but must give none: the written form decides. Reading through a
        // double and checking for a whole result would accept this row and the next.
        QTest::newRow("number with decimals") << "4.0" << qint64(-1);
        QTest::newRow("text with decimals") << "\"3.0\"" << qint64(-1);
        QTest::newRow("null") << "null" << qint64(-1);
        QTest::newRow("word") << "\"gold\"" << qint64(-1);
    }
    void rank()
    {
        QFETCH(QString, json);
        QFETCH(qint64, rank);
        const std::optional<qint64> read = TierRules::wholeNumber(parsed(json.toUtf8().constData()));
        // -1 stands for "no number" here, so a row can't use -1 as a genuine rank: both cases
        // would compare equal.
        QCOMPARE(read.value_or(-1), rank);
    }

    void recordsKeepOnlyTextCodesAndNames()
    {
        // Four records go in and two come out: the first has a numeric code and the third has no
        // name. The two that stay have no rank_order, so a missing rank does not drop a record.
        const QList<AccountTierRule> rules = TierRules::rules(list(
            R"([{"tier_code":7,"tier_name":"Sept"},{"tier_code":"gold","tier_name":"Gold"},{"tier_code":"x"},
                {"tier_code":"elite","tier_name":"Elite"}])"));
        QCOMPARE(rules.size(), 2);
        // Gold moves up to index 0 once the record before it is dropped; the kept records stay in
        // input order.
        QCOMPARE(rules.at(0).code, QStringLiteral("gold"));
        QVERIFY(rules.at(0).isPublic());
        // Elite is kept although it is not public, so callers that want public tiers have to ask
        // isPublic() themselves.
        QVERIFY(!rules.at(1).isPublic());
    }

    // These readings use a decimal point and no grouping of thousands, unlike the French form,
    // such as "1 234,50 USD", expected in the catalog and limit entries.
    void money_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("usd") << "USD" << 12.5 << "12.50 USD";
        // CDF shows no decimals and is rounded, not cut: 1500.6 gives 1501.
        QTest::newRow("cdf rounds") << "CDF" << 1500.6 << "1501 CDF";
        // An unlisted currency changes only the label. The amount is not converted, so 7.0 EUR
        // reads "7.00 USD".
        QTest::newRow("other reads as usd") << "EUR" << 7.0 << "7.00 USD";
        // The currency match is case-sensitive, so "cdf" takes the two-decimal USD path.
        QTest::newRow("lower case is not cdf") << "cdf" << 3.0 << "3.00 USD";
    }
    void money()
    {
        QFETCH(QString, currency);
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(TierRules::formatMoney(currency, amount), text);
    }

    // Every path that can't be followed to a number ends in 0.0, so a caller can't tell an absent
    // amount from a real zero.
    void nested_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("value");
        // The path goes fee, then amount. A text under fee has no amount inside, and its own
        // "12.5" must not be taken in its place.
        QTest::newRow("fee is a text") << R"({"fee":"12.5"})" << 0.0;
        QTest::newRow("amount as text") << R"({"fee":{"amount":"12.5"}})" << 12.5;
        QTest::newRow("amount as number") << R"({"fee":{"amount":3}})" << 3.0;
        QTest::newRow("amount absent") << R"({"fee":{}})" << 0.0;
        QTest::newRow("amount not a number") << R"({"fee":{"amount":"douze"}})" << 0.0;
    }
    void nested()
    {
        QFETCH(QString, json);
        QFETCH(double, value);
        // QCOMPARE on doubles allows a relative tolerance, which shrinks to nothing at zero: the
        // rows expecting 0.0 need an exact zero.
        QCOMPARE(TierRules::readNestedNumber(parsed(json.toUtf8().constData()),
                                             {QStringLiteral("fee"), QStringLiteral("amount")}),
                 value);
    }

    void catalogShowsEveryTierAndOnlyTransferAndReceiveGroups()
    {
        // The first tier has a numeric code, a text where a flag is expected and limits to be
        // filtered out; the second has a real boolean and a null limit.
        const QVariantList entries = TierRules::catalogEntries(list(R"([
          {"tier_code":7,"tier_name":"Sept","max_wallet_balance_usd":"1234.5","upgrade_fee_usd":"10",
           "requires_business_docs":"true",
           "limits":[{"currency_mode":"usd_equivalent","operation_type":"exchange","max_amount":"5"},
                     {"currency_mode":"usd_equivalent","operation_type":"transfer","daily_amount_limit":"500"},
                     {"currency_mode":"native","operation_type":"receive","max_amount":"9"}]},
          {"tier_code":"gold","tier_name":"Gold","requires_business_docs":true,
           "limits":[{"currency_mode":"usd_equivalent","operation_type":"receive","max_amount":"100","weekly_amount_limit":null}]}])"));
        QCOMPARE(entries.size(), 2);
        const QVariantMap first = entries.at(0).toMap();
        // The catalog keeps a tier with a numeric code and builds its id from it, whereas
        // TierRules::rules drops such a record.
        QCOMPARE(first.value("id").toString(), QStringLiteral("published-tier-7"));
        QCOMPARE(first.value("subtitle").toString(), QStringLiteral("Solde maximal : 1 234,50 USD"));
        // An absent monthly price keeps its row and shows a dash before the currency; it is
        // neither hidden nor shown as zero.
        QCOMPARE(texts(first.value("rows").toList()),
                 QStringList({QStringLiteral("Frais uniques de passage à ce niveau=10,00 USD"),
                              QStringLiteral("Mensualité en cas de souscription=— USD")}));
        // "true" as a text does not count as the flag, so there is no note. The second tier, with
        // the boolean true, must have one.
        QVERIFY(first.value("note").toString().isEmpty());
        const QVariantList groups = first.value("groups").toList();
        // One group is left of three limits: exchange goes because of its operation, and the
        // receive limit because its mode is native and not usd_equivalent.
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups.at(0).toMap().value("heading").toString(), QStringLiteral("Transferts sortants · USD équivalent"));
        QCOMPARE(texts(groups.at(0).toMap().value("rows").toList()), QStringList({QStringLiteral("Par jour=500,00 USD")}));
        const QVariantMap second = entries.at(1).toMap();
        QVERIFY(!second.value("note").toString().isEmpty());
        QCOMPARE(second.value("groups").toList().at(0).toMap().value("heading").toString(),
                 QStringLiteral("Réceptions entrantes · USD équivalent"));
        // The null weekly limit adds no row, so only the maximum per operation remains.
        QCOMPARE(texts(second.value("groups").toList().at(0).toMap().value("rows").toList()),
                 QStringList({QStringLiteral("Par opération=100,00 USD")}));
    }

    void limitsByCurrency()
    {
        // Covers a limit tied to USD, one tied to CDF, and one in usd_equivalent mode that has to
        // appear under both currencies.
        const QList<OrderedJson> limits = list(R"([
          {"operation_type":"transfer","currency":"USD","max_amount":"500","daily_count_limit":10,"period_timezone":"Africa/Kinshasa"},
          {"operation_type":"cash_out","currency":"CDF","min_amount":"1000","daily_amount_limit":"2000000"},
          {"operation_type":"receive","currency":"USD","currency_mode":"usd_equivalent","monthly_amount_limit":"9000"}])");
        const QStringList currencies = TierRules::limitCurrencies(limits);
        // Currencies come out once each, in order of first appearance: the third entry repeats USD
        // and adds nothing.
        QCOMPARE(currencies, QStringList({QStringLiteral("USD"), QStringLiteral("CDF")}));
        // The second argument wins if it is listed, then the third, then the first currency of the
        // list. Here the second is empty, so CDF is taken; below, USD beats CDF, and with neither
        // EUR nor XAF listed the result falls back to USD.
        QCOMPARE(TierRules::shownLimitCurrency(currencies, QString(), QStringLiteral("CDF")), QStringLiteral("CDF"));
        QCOMPARE(TierRules::shownLimitCurrency(currencies, QStringLiteral("USD"), QStringLiteral("CDF")), QStringLiteral("USD"));
        QCOMPARE(TierRules::shownLimitCurrency(currencies, QStringLiteral("EUR"), QStringLiteral("XAF")), QStringLiteral("USD"));

        const QVariantList cdf = TierRules::limitEntries(limits, QStringLiteral("CDF"), 3);
        // Two entries for CDF: its own cash_out limit and the receive limit, whose currency field
        // says USD but whose usd_equivalent mode makes it shared.
        QCOMPARE(cdf.size(), 2);
        // An operation without a French wording keeps its raw code in the title, while receive
        // becomes "Réception".
        QCOMPARE(cdf.at(0).toMap().value("title").toString(), QStringLiteral("cash_out · CDF"));
        // The third argument of limitEntries leads the id, followed by operation and currency.
        QCOMPARE(cdf.at(0).toMap().value("id").toString(), QStringLiteral("3-cash_out-CDF"));
        // The subtitle carries the maximum per operation. This limit has only a minimum, which
        // goes to the lines, so the subtitle stays empty.
        QVERIFY(cdf.at(0).toMap().value("subtitle").toString().isEmpty());
        QCOMPARE(cdf.at(0).toMap().value("lines").toStringList(),
                 QStringList({QStringLiteral("Minimum : 1 000,00 CDF"), QStringLiteral("Par jour : 2 000 000,00 CDF")}));
        QCOMPARE(cdf.at(1).toMap().value("title").toString(), QStringLiteral("Réception · USD équivalent"));
        QCOMPARE(cdf.at(1).toMap().value("lines").toStringList().last(),
                 QStringLiteral("USD et FC partagent ce plafond. Toutes les limites s’appliquent ensemble ; une semaine "
                                "peut chevaucher deux mois."));

        const QVariantList usd = TierRules::limitEntries(limits, QStringLiteral("USD"), 3);
        // The transfer limit and the shared receive limit; the latter is thus listed under either
        // currency.
        QCOMPARE(usd.size(), 2);
        QCOMPARE(usd.at(0).toMap().value("subtitle").toString(), QStringLiteral("Par opération : 500,00 USD"));
        // The maximum already stands in the subtitle and is not repeated here. The daily count is
        // a bare number without currency, and the time zone line closes the list.
        QCOMPARE(usd.at(0).toMap().value("lines").toStringList(),
                 QStringList({QStringLiteral("Nombre par jour : 10"), QStringLiteral("Périodes civiles · Africa/Kinshasa")}));
    }

    void candidates_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("higher");
        // The current tier itself is listed for gold, so that its subscription can be reviewed,
        // but it is not a higher offer. Prestige, rank 6, is left out in all three rows although
        // it ranks above them.
        QTest::newRow("gold reviews its subscription") << "gold" << QStringList{"gold", "platinum", "diamond"}
                                                        << QStringList{"platinum", "diamond"};
        // Silver, rank 2, is not listed for itself, so here both lists are the same.
        QTest::newRow("silver has no subscription entry") << "silver" << QStringList{"gold", "platinum", "diamond"}
                                                          << QStringList{"gold", "platinum", "diamond"};
        QTest::newRow("diamond is the top public tier") << "diamond" << QStringList{"diamond"} << QStringList{};
    }
    void candidates()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, higher);
        const QList<AccountTierRule> rules = TierRules::rules(list(ladder));
        // The rank is looked up by code, and each row names a tier of the ladder, so it is set by
        // the time it is dereferenced below. A row with an unknown code would dereference an empty
        // optional.
        std::optional<qint64> rank;
        for (const AccountTierRule &r : rules)
            if (r.code == current)
                rank = r.rank;
        const QList<AccountTierRule> found = TierRules::candidates(rules, current, rank);
        QStringList got;
        for (const AccountTierRule &r : found)
            got.append(r.code);
        QCOMPARE(got, codes);
        got.clear();
        // higherOffers narrows the list candidates() returned. For gold, rank 3, it drops gold and
        // leaves platinum (4) and diamond (5).
        for (const AccountTierRule &r : TierRules::higherOffers(found, *rank))
            got.append(r.code);
        QCOMPARE(got, higher);
        // The offer name is the French wording, not the record's tier_name, which is "Diamond".
        QCOMPARE(TierRules::offerDisplayName(rules.at(4)), QStringLiteral("Diamant"));
    }

    void unrankedTiersAreNeverOffered()
    {
        // Rank 0 and an absent rank both count as unranked. With the full ladder a gold account is
        // offered gold itself; here, without a rank, it gets nothing.
        const QList<AccountTierRule> rules = TierRules::rules(
            list(R"([{"tier_code":"silver","tier_name":"Silver","rank_order":0},{"tier_code":"gold","tier_name":"Gold"}])"));
        QVERIFY(TierRules::candidates(rules, QStringLiteral("silver"), 0).isEmpty());
        QVERIFY(TierRules::candidates(rules, QStringLiteral("gold"), std::nullopt).isEmpty());
    }

    // Each row pins the card's lines in display order, then the consent box, the button text and
    // whether the button is enabled. Fields left out of a quote are deliberate: absence is part of
    // what is checked.
    void quoteCard_data()
    {
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("consent");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("consentVisible");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("canConfirm");
        // Without a fee object the fee falls back to a plain zero, written "0.00 USD" with a
        // point. A fee given as a text, as in the next row, takes the French form "15 000,00 CDF".
        QTest::newRow("no fee") << R"({"balance":12.5,"can_pay_fee":true,"requirements_met":true,"balance_fits_target":true})"
                                << "USD" << false
                                << QStringList{"Frais de changement=0.00 USD", "Solde disponible=12.50 USD"} << false
                                << "Passer à Gold" << true;
        // A label made only of spaces adds no account line. This is the one row with
        // required_amount and the one with a total line. The balance, given as a text, is still
        // read as a number and shown without decimals for CDF.
        QTest::newRow("cdf") << R"({"fee":{"amount":"15000"},"balance":"250000","can_pay_fee":true,"requirements_met":true,
                                    "balance_fits_target":true,"source_account_label":"   ","required_amount":"15000"})"
                             << "CDF" << false
                             << QStringList{"Frais de changement=15 000,00 CDF", "Total aujourd’hui=15 000,00 CDF",
                                            "Solde disponible=250000 CDF"}
                             << false << "Passer à Gold" << true;
        // fee_only_upgrade suppresses the monthly lines and the consent although monthly_amount is
        // 5.0000; a sentence about the single payment replaces them. The absent balance shows as
        // 0.00, yet confirming stays possible because it follows the quote's flags.
        QTest::newRow("fee only") << R"({"fee":{"amount":"5"},"can_pay_fee":true,"requirements_met":true,"balance_fits_target":true,
                                         "source_account_label":"Compte courant",
                                         "target_tier":{"max_wallet_balance_usd":"10000"},
                                         "monthly_terms":{"change_mode":"fee_only_upgrade","monthly_amount":"5.0000"}})"
                                  << "USD" << false
                                  << QStringList{"Compte concerné=Compte courant",
                                                 "Plafond de solde du niveau cible=10 000,00 USD",
                                                 "Frais de changement=5,00 USD",
                                                 "Paiement unique, sans prélèvement mensuel pour ce changement de niveau.",
                                                 "Solde disponible=0.00 USD"}
                                  << false << "Passer à Gold" << true;
        // A monthly amount of zero needs no consent and adds no monthly lines, while the change
        // mode alone switches the button text to the subscription wording.
        QTest::newRow("free subscription") << R"({"can_pay_fee":true,"requirements_met":true,"balance_fits_target":true,
                                                  "monthly_terms":{"change_mode":"subscription_enrollment","monthly_amount":"0.0000"}})"
                                           << "USD" << false
                                           << QStringList{"Frais de changement=0.00 USD", "Solde disponible=0.00 USD"}
                                           << false << "Activer l’abonnement Gold" << true;
        // A monthly amount above zero asks for consent and keeps the button disabled until it is
        // given, even with all three flags met.
        QTest::newRow("monthly without consent")
            << R"({"can_pay_fee":true,"requirements_met":true,"balance_fits_target":true,
                   "monthly_terms":{"monthly_amount":"10.0000","initial_monthly_amount":"4.5","currency":"USD"}})"
            << "USD" << false
            << QStringList{"Frais de changement=0.00 USD", "Premier mois aujourd’hui=4,50 USD", "Puis chaque mois=10,00 USD",
                           "Solde disponible=0.00 USD"}
            << true << "Passer à Gold" << false;
        // Without initial_monthly_amount the first month reads 0,00 USD; it does not borrow the
        // 10,00 of the following months.
        QTest::newRow("monthly with consent")
            << R"({"can_pay_fee":true,"requirements_met":true,"balance_fits_target":true,
                   "monthly_terms":{"monthly_amount":"10.0000","currency":"USD"}})"
            << "USD" << true
            << QStringList{"Frais de changement=0.00 USD", "Premier mois aujourd’hui=0,00 USD", "Puis chaque mois=10,00 USD",
                           "Solde disponible=0.00 USD"}
            << true << "Passer à Gold" << true;
        // can_pay_fee as the text "true" counts as not met, and so do the two absent flags. Each
        // adds its own line after the balance, in the order identity, ceiling, funds.
        QTest::newRow("nothing met") << R"({"can_pay_fee":"true","missing_requirements":["selfie","adresse"],
                                           "monthly_terms":{"change_mode":"scheduled","scheduled_effective_at":"2026-01-01"}})"
                                     << "USD" << false
                                     << QStringList{"Frais de changement=0.00 USD",
                                                    "Changement prévu le 2026-01-01. Aucun nouveau mois n’est prélevé aujourd’hui.",
                                                    "Solde disponible=0.00 USD",
                                                    "Vérification d’identité à compléter (selfie, adresse)",
                                                    "Le solde actuel dépasse le plafond du niveau cible.",
                                                    "Solde insuffisant pour payer les frais"}
                                     << false << "Programmer Gold" << false;
        // An empty list leaves the parentheses out but does not lift the block, which comes from
        // the absent requirements_met.
        QTest::newRow("empty missing list") << R"({"can_pay_fee":true,"balance_fits_target":true,"missing_requirements":[]})"
                                            << "USD" << false
                                            << QStringList{"Frais de changement=0.00 USD", "Solde disponible=0.00 USD",
                                                           "Vérification d’identité à compléter"}
                                            << false << "Passer à Gold" << false;
    }
    void quoteCard()
    {
        QFETCH(QString, quote);
        QFETCH(QString, currency);
        QFETCH(bool, consent);
        QFETCH(QStringList, lines);
        QFETCH(bool, consentVisible);
        QFETCH(QString, confirm);
        QFETCH(bool, canConfirm);
        // Braced initialisation goes by position, so these values have to follow the member order
        // of QuoteCardInput.
        TierRules::QuoteCardInput input{parsed(quote.toUtf8().constData()), QStringLiteral("Gold"), currency, consent,
                                        false, std::nullopt};
        const QVariantMap card = TierRules::quoteCard(input);
        QCOMPARE(texts(card.value("lines").toList()), lines);
        QCOMPARE(card.value("consentVisible").toBool(), consentVisible);
        QCOMPARE(card.value("confirmLabel").toString(), confirm);
        QCOMPARE(card.value("canConfirm").toBool(), canConfirm);
        // The title is fixed at 10,00 USD, so a new row with visible consent must also use a
        // monthly amount of 10 USD.
        if (consentVisible)
            QCOMPARE(card.value("consentTitle").toString(), QStringLiteral("J’accepte 10,00 USD par mois sur ce compte."));
        // Only this flag changes on the same input: a migration under way must disable the button
        // even in the rows that could confirm.
        input.migrating = true;
        QVERIFY(!TierRules::quoteCard(input).value("canConfirm").toBool());
    }
};

// The rules need no window or screen, so a core application is enough.
QTEST_GUILESS_MAIN(TestTierRules)
#include "tst_tier_rules.moc"
