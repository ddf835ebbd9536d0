// The agency desk's screen states over the fake wallet service: the
// dashboard's derived values from the held records, the switch to an
// agency not active yet, and the funding from the owner's wallet (exact
// amounts as JSON numbers, nothing sent for bad input, a lost answer
// reloaded instead of sent again), and the till's opening and closure
// (date and amount checks before sending, exact numbers on the wire), and
// the international transfer (field and sender checks, both PINs, one key
// per unchanged form across a reopened page, an answer without pick-up
// code kept as unconfirmed, the identity-level refusal), and the payout of
// an international transfer at the counter (nothing of it shown before the
// service matched its reference and code, then the amount to hand over and
// the beneficiary, the review, the PIN and the payout of that transfer).

#include "foundation/shell/exact_money.h"
#include "agency_fixture.h"

#include "professional/agencydesk/agency_cash_closure_screen_state.h"
#include "professional/agencydesk/agency_dashboard_screen_state.h"
#include "professional/agencydesk/agency_intl_screen_state.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "professional/structures/agency_payout_dialog_state.h"
#include "foundation/auth/auth_provider.h"
#include "client/outcomes/operation_outcomes.h"
#include "foundation/wallet/wallet_desk.h"

#include <QSignalSpy>
#include <QTest>

using namespace AgencyFixture;

namespace {

QDateTime fixedNow()
{
    return QDateTime::currentDateTimeUtc();
}

QList<RecordedRequest> fundings(FakeWalletService &service)
{
    return service.requestsTo("POST", "/v1/agency/fund-from-wallet");
}

const QString customerRef = QStringLiteral("ZORVANE:USER:V3:5a1c0d2e-0002-4a00-8000-000000000002:243000000000025:3");

// The international transfer page with its review answered by `confirm`.
struct IntlPage {
    explicit IntlPage(PaymentsFixture &f, bool confirm = true)
        : state(f.holders(), f.pinAsk(), [this, &f](QVariantList rows) { return review(this, &f, rows); })
    {
        confirmAnswer = confirm;
    }
    static QCoro::Task<bool> review(IntlPage *page, PaymentsFixture *f, QVariantList rows)
    {
        ++page->reviews;
        page->pinsBeforeReview = f->pin.asked;
        page->reviewed.clear();
        for (const QVariant &row : rows)
            page->reviewed.insert(row.toMap().value("label").toString(), row.toMap().value("value").toString());
        const bool answer = page->confirmAnswer;
        co_return answer;
    }
    void fill(const QString &amount = QStringLiteral("25"))
    {
        state.setField("recipientName", QStringLiteral(" Bintou Kalala "));
        state.setField("recipientPhone", QStringLiteral("+256700000001"));
        state.setField("originCity", QStringLiteral("Kinshasa"));
        state.setField("destinationCity", QStringLiteral("Kampala"));
        state.setField("destinationCountry", QStringLiteral("ug"));
        state.setField("amount", amount);
    }
    AgencyIntlScreenState state;
    bool confirmAnswer = true;
    int reviews = 0;
    int pinsBeforeReview = -1;
    // The review's lines by their label.
    QMap<QString, QString> reviewed;
};

QJsonObject funded(const char *code = "PK-4821")
{
    return {{"success", true}, {"transfer_id", "T-1"}, {"status", "funded"}, {"pickup_code", code}};
}

const QString payoutTransfer = QStringLiteral("3f2a9c01-5b7e-4c2d-9a10-7d3e2f1b0a44");

// The look-up of that transfer once its code matched.
QJsonObject payable()
{
    return {{"success", true},         {"transfer_id", payoutTransfer}, {"reference", "3F2A9C01"},
            {"status", "funded"},      {"recipient_name", "Grace Mbuyi"}, {"destination_country", "BE"},
            {"amount", "1250.5000"},   {"currency", "USD"}};
}

// The payout dialog with its review answered by `confirm`; what the review
// showed, and how many PINs were asked before it.
struct PayoutDialog {
    explicit PayoutDialog(PaymentsFixture &f, bool confirm = true)
        : state(f.holders(), f.pinAsk(), [this, &f](OperationReview review) { return answer(this, &f, review); })
    {
        confirmAnswer = confirm;
    }
    static QCoro::Task<bool> answer(PayoutDialog *dialog, PaymentsFixture *f, OperationReview review)
    {
        ++dialog->reviews;
        dialog->pinsBeforeReview = f->pin.asked;
        dialog->reviewed.clear();
        for (const auto &[label, value] : review.lines)
            dialog->reviewed.insert(label, value);
        const bool confirmed = dialog->confirmAnswer;
        co_return confirmed;
    }
    void fill(const QString &transfer = QStringLiteral(" 3f2a9c01 "), const QString &code = QStringLiteral(" 48213377 "))
    {
        state.setTransferId(transfer);
        state.setPickupCode(code);
    }
    AgencyPayoutDialogState state;
    bool confirmAnswer = true;
    int reviews = 0;
    int pinsBeforeReview = -1;
    QMap<QString, QString> reviewed;
};

} // namespace

class TestAgencyDesk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void dashboardReadsTheHeldRecords()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        AgencyDashboardScreenState state(f.holders(), f.pinAsk(), fixedNow);
        runTask(f.wallet->desk()->loadAgencyDashboard(true));
        QCOMPARE(state.content(), int(AgencyDashboardScreenState::Tabs));
        QCOMPARE(state.agencyName(), QStringLiteral("Agence Gombe"));
        QCOMPARE(state.subtitle(), QStringLiteral("Agence internationale - N° RCCM-KIN-44 - Active")); // no internal id
        QVERIFY(state.statusActive());
        // The lower-case "cdf" of the agency picks the CDF balance entry.
        QCOMPARE(state.balanceCurrency(), QStringLiteral("CDF"));
        QCOMPARE(state.balanceText(), QStringLiteral("50 000,00 CDF"));
        QCOMPARE(state.pendingText(), QStringLiteral("5,00 CDF"));
        const QVariantList stats = state.stats();
        QCOMPARE(stats.at(0).toMap().value("value").toString(), QStringLiteral("2"));
        QCOMPARE(stats.at(1).toMap().value("value").toString(), QStringLiteral("12"));
        QCOMPARE(stats.at(2).toMap().value("value").toString(), QStringLiteral("2 345 678,00 USD"));
        QCOMPARE(state.performance().at(0).toMap().value("value").toString(), QStringLiteral("1 500,00 USD"));
        QCOMPARE(state.performance().at(1).toMap().value("value").toString(), QStringLiteral("999,50 USD"));
        QCOMPARE(state.agencyChoices().size(), 2);

        // At most five on the overview, all of them under the tab.
        QCOMPARE(state.recentTransfers().size(), 5);
        QCOMPARE(state.transfers().size(), 6);
        const QVariantMap first = state.recentTransfers().at(0).toMap();
        QCOMPARE(first.value("title").toString(), QStringLiteral("Bintou Kalala"));
        QCOMPARE(first.value("kind").toString(), QStringLiteral("deposit"));
        QCOMPARE(first.value("amount").toString(), QStringLiteral("+25,00"));
        QCOMPARE(first.value("time").toString(), QStringLiteral("Il y a 3h"));
        const QVariantMap second = state.recentTransfers().at(1).toMap();
        QCOMPARE(second.value("title").toString(), QStringLiteral("Amani "));
        // Her international transfer passed through the agency: unsigned.
        QCOMPARE(second.value("amount").toString(), QStringLiteral("10,00"));
        QVERIFY(second.value("through").toBool());
        QCOMPARE(second.value("time").toString(), QString());
        state.setTransferFilter(QStringLiteral("failed"));
        QCOMPARE(state.transfers().size(), 2);
        state.setTransferFilter(QStringLiteral("paid"));
        QCOMPARE(state.transfers().size(), 1);

        QCOMPARE(state.locations().at(0).toMap().value("name").toString(), QStringLiteral("Gombe centre"));
        QCOMPARE(state.locations().at(1).toMap().value("name").toString(), QStringLiteral("Point L2"));
        QCOMPARE(state.locations().at(1).toMap().value("trailing").toString(), QStringLiteral("-"));
        QCOMPARE(state.routes().at(0).toMap().value("subtitle").toString(), QStringLiteral("Frais: Agence 1.5%"));

        // The agency waiting for approval: the panel, never the tabs.
        f.wallet->desk()->chooseAgency(other);
        QTRY_COMPARE(state.content(), int(AgencyDashboardScreenState::NotActive));
        QCOMPARE(state.notActiveHeading(), QStringLiteral("Compte en attente de validation"));
    }

    void funding_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent"); // empty: nothing sent
        QTest::addColumn<QString>("error");
        const QString invalid = QStringLiteral("Montant invalide.");
        // The agency's funding is in francs: whole amounts only, refused
        // before the PIN in the currency's own words.
        const QString step = QStringLiteral("Utilisez deux décimales en USD et un montant entier en CDF.");
        QTest::newRow("grouped") << "1 250" << QByteArray("\"amount\":1250.0000,") << "";
        QTest::newRow("zero decimals") << "12,00" << QByteArray("\"amount\":12.0000,") << "";
        QTest::newRow("francs with a fraction") << "1 250,5" << QByteArray() << step;
        QTest::newRow("point") << "12.75" << QByteArray() << step;
        QTest::newRow("a sign") << "-12" << QByteArray() << QStringLiteral("Saisissez un montant sans signe.");
        QTest::newRow("five decimals") << "1,23456" << QByteArray() << invalid;
        QTest::newRow("bad grouping") << "12 50" << QByteArray() << invalid;
        QTest::newRow("zero") << "0" << QByteArray() << invalid;
        QTest::newRow("letters") << "abc" << QByteArray() << invalid;
    }
    void funding()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/agency/fund-from-wallet", FakeResponse::json({{"success", true}}));
        AgencyDashboardScreenState state(f.holders(), f.pinAsk(), fixedNow);
        runTask(f.wallet->desk()->loadAgencyDashboard(true));
        state.openFunding();
        QCOMPARE(state.fundingCurrency(), QStringLiteral("CDF"));
        QCOMPARE(state.fundingAccount(), QStringLiteral("243 000000000044"));
        QCOMPARE(state.fundingReference(), QStringLiteral("RCCM-KIN-44"));
        state.setFundingAmount(typed);
        runTask(state.fundingTask());
        if (sent.isEmpty()) {
            QFETCH(QString, error);
            QCOMPARE(state.fundingError(), error);
            QCOMPARE(f.pin.asked, 0);
            QVERIFY(fundings(f.service()).isEmpty());
            QVERIFY(state.fundingOpen());
            return;
        }
        QCOMPARE(f.pin.asked, 1);
        QCOMPARE(f.pin.title, QStringLiteral("PIN alimentation"));
        // The PIN card restates the review: what moves and who receives,
        // the account's number whole (never cut at its grouping space).
        for (const QString &part : {QStringLiteral("Total débité"), QStringLiteral("Reçu par"),
                                    QStringLiteral("243\u00A0000000000044")})
            QVERIFY2(f.pin.subtitle.contains(part), qPrintable(f.pin.subtitle));
        const QList<RecordedRequest> posted = fundings(f.service());
        QCOMPARE(posted.size(), 1);
        QVERIFY2(posted.at(0).body.contains(sent), posted.at(0).body.constData());
        QCOMPARE(posted.at(0).json().value("agency_id").toString(), gombe);
        QCOMPARE(posted.at(0).json().value("currency").toString(), QStringLiteral("CDF"));
        QCOMPARE(posted.at(0).json().value("pin").toString(), QStringLiteral("9173"));
        QVERIFY(!state.fundingOpen());
        QCOMPARE(state.messageTitle(), QStringLiteral("Alimentation terminee"));
        QCOMPARE(state.messageText(),
                 QStringLiteral("Le solde de la agence a ete alimente depuis votre compte personnel."));
    }

    // The service's answer names no ledger entry, so the client's outcome of
    // the request stays open ("Résultat à vérifier"); the funding's step,
    // which knows the funding went through, sent it under its own key (the
    // shell's notices of that key go) and tells it once, in the page's
    // message, with its receipt.
    void confirmedFundingIsToldOnceByItsStep()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/agency/fund-from-wallet", FakeResponse::json({{"success", true}, {"operation_id", "7d3c2a10-5b1e-4f6a-9c2d-0e8f1a2b3c4d"}}));
        OperationOutcomes outcomes;
        f.session.client.setOperationOutcomeHooks(&outcomes);
        QSignalSpy published(&outcomes, &OperationOutcomes::operationOutcomes);
        AgencyDashboardScreenState state(f.holders(), f.pinAsk(), fixedNow);
        runTask(f.wallet->desk()->loadAgencyDashboard(true));
        state.openFunding();
        state.setFundingAmount(QStringLiteral("10"));
        runTask(state.fundingTask());
        QCOMPARE(state.messageTitle(), QStringLiteral("Alimentation terminee"));
        QVERIFY(state.messageOffersReceipt());
        QCOMPARE(state.fundingOutcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(state.fundingOutcome()->hasReceipt());
        // A new funding starts empty.
        QVERIFY(state.fundingAmount().isEmpty());
        QTRY_VERIFY(!published.isEmpty());
        const OperationOutcome outcome = published.first().first().value<OperationOutcome>();
        const QString key = outcome.presentationKey().value_or(QString());
        QVERIFY2(key.startsWith(MoneyStepNames::structureFunding + u':'), qPrintable(key));
        f.session.client.setOperationOutcomeHooks(nullptr);
        // Opened again, the dialog says nothing of the last funding.
        state.openFunding();
        QVERIFY(state.fundingError().isEmpty());
    }

    void fundingCancelledOrRefused()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/agency/fund-from-wallet",
                       FakeResponse::json(422, {{"success", false}, {"error", "Solde personnel insuffisant."}}));
        AgencyDashboardScreenState state(f.holders(), f.pinAsk(), fixedNow);
        runTask(f.wallet->desk()->loadAgencyDashboard(true));
        state.openFunding();
        state.setFundingAmount(QStringLiteral("10"));
        f.pin.answer.reset();
        runTask(state.fundingTask());
        QVERIFY(fundings(f.service()).isEmpty());
        QVERIFY(state.fundingOpen());
        QCOMPARE(state.fundingError(), QString());

        f.pin.answer = QStringLiteral("9173");
        runTask(state.fundingTask());
        QCOMPARE(fundings(f.service()).size(), 1);
        QVERIFY(state.fundingOpen());
        QVERIFY(!state.fundingBusy());
        QCOMPARE(state.fundingError(), QStringLiteral("Solde personnel insuffisant."));
        QCOMPARE(state.fundingAmount(), QStringLiteral("10"));
    }

    // A PIN status that could not be read is read again before anything
    // is sent: a user with a PIN is asked for it; one still unread sends
    // nothing.
    void fundingReadsAnUnknownPinStatusAgain()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/agency/fund-from-wallet", FakeResponse::json({{"success", true}}));
        f.service().on("GET", "/auth/pin/status", FakeResponse::json(503, {{"success", false}}));
        runTask(f.session.auth->refreshTransactionPinStatus());
        if (f.session.auth->transactionPinStatus() != TransactionPinStatus::unknown)
            QSKIP("the status reader keeps its last answer after a failed read");
        AgencyDashboardScreenState state(f.holders(), f.pinAsk(), fixedNow);
        runTask(f.wallet->desk()->loadAgencyDashboard(true));
        state.openFunding();
        state.setFundingAmount(QStringLiteral("10"));
        runTask(state.fundingTask());
        QVERIFY(fundings(f.service()).isEmpty());
        QCOMPARE(f.pin.asked, 0);
        QVERIFY(!state.fundingError().isEmpty());

        f.service().on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        runTask(state.fundingTask());
        QCOMPARE(f.pin.asked, 1);
        QCOMPARE(fundings(f.service()).size(), 1);
        QCOMPARE(fundings(f.service()).at(0).json().value("pin").toString(), QStringLiteral("9173"));
    }

    void lostFundingIsReloadedNotResent()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().enqueue("POST", "/v1/agency/fund-from-wallet", FakeResponse::dropped());
        f.service().on("POST", "/v1/agency/fund-from-wallet", FakeResponse::json({{"success", true}}));
        AgencyDashboardScreenState state(f.holders(), f.pinAsk(), fixedNow);
        runTask(f.wallet->desk()->loadAgencyDashboard(true));
        state.openFunding();
        state.setFundingAmount(QStringLiteral("10"));
        runTask(state.fundingTask());
        QCOMPARE(fundings(f.service()).size(), 1);
        QVERIFY(state.fundingOpen());
        QVERIFY(!state.fundingError().isEmpty());
        const int dashboards = f.service().countOf("GET", "/v1/agency/dashboard");
        // The next press reloads and sends nothing, and says so.
        runTask(state.fundingTask());
        QCOMPARE(fundings(f.service()).size(), 1);
        QVERIFY(f.service().countOf("GET", "/v1/agency/dashboard") > dashboards);
        QVERIFY2(state.fundingError().contains(QStringLiteral("pas confirmé")), qPrintable(state.fundingError()));
        QVERIFY(state.fundingOpen());
    }

    void tillWrites_data()
    {
        QTest::addColumn<bool>("opening");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("zero opening") << true << "2026-03-07" << "0" << "Ouverture de caisse enregistree"
                                      << QByteArray("\"opening_balance\":0.0000");
        QTest::newRow("closure") << false << " 2026-03-01 " << "1 250" << "Cloture enregistree"
                                 << QByteArray("\"declared_balance\":1250.0000");
        // The till is in francs: whole amounts only; a sign is refused, never
        // dropped ("-5" was recorded as 5).
        QTest::newRow("francs with a fraction") << false << "2026-03-01" << "1 250,5"
                                                << "Utilisez deux décimales en USD et un montant entier en CDF." << QByteArray();
        QTest::newRow("negative opening") << true << "2026-03-07" << "-5" << "Saisissez un montant sans signe." << QByteArray();
        QTest::newRow("tomorrow") << false << "2026-03-08" << "10" << "Indiquez une date valide, au format AAAA-MM-JJ, sans date future." << QByteArray();
        QTest::newRow("impossible") << true << "2025-02-30" << "10" << "Indiquez une date valide, au format AAAA-MM-JJ, sans date future." << QByteArray();
        QTest::newRow("letters opening") << true << "2026-03-07" << "abc" << "Solde d ouverture invalide" << QByteArray();
        QTest::newRow("letters closure") << false << "2026-03-07" << "12 50" << "Solde declare invalide" << QByteArray();
    }
    void tillWrites()
    {
        QFETCH(bool, opening);
        QFETCH(QString, date);
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("GET", "/v1/agency/cash-closures", FakeResponse::json({{"success", true}, {"closures", QJsonArray()}}));
        f.service().on("POST", "/v1/agency/cash-closures/open", FakeResponse::json({{"success", true}}));
        f.service().on("POST", "/v1/agency/cash-closures", FakeResponse::json({{"success", true}}));
        // 23:30 in New York on the 7th is already the 8th in UTC: the
        // device's own date is today.
        const QByteArray savedTz = qgetenv("TZ");
        qputenv("TZ", "America/New_York");
        const QDateTime now(QDate(2026, 3, 8), QTime(4, 30), Qt::UTC);
        AgencyCashClosureScreenState state(f.holders(), [now] { return now.toLocalTime(); });
        QCOMPARE(state.today(), QStringLiteral("2026-03-07"));
        runTask(f.wallet->desk()->loadMyAgencies());
        state.setCurrency(QStringLiteral("CDF"));
        QTRY_VERIFY(!state.busy());
        QStringList notices;
        connect(&state, &AgencyCashClosureScreenState::notice, this, [&notices](const QString &t) { notices.append(t); });
        state.setClosureDate(date);
        if (opening)
            state.setOpeningBalance(typed);
        else
            state.setDeclaredBalance(typed);
        runTask(state.writeTask(opening));
        if (savedTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", savedTz);
        QFETCH(QString, notice);
        QCOMPARE(notices, QStringList{notice});
        const QByteArray path = opening ? "/v1/agency/cash-closures/open" : "/v1/agency/cash-closures";
        const QList<RecordedRequest> posted = f.service().requestsTo("POST", path);
        if (sent.isEmpty()) {
            QVERIFY(posted.isEmpty());
            return;
        }
        QCOMPARE(posted.size(), 1);
        QVERIFY2(posted.at(0).body.contains(sent), posted.at(0).body.constData());
        QCOMPARE(posted.at(0).json().value("currency").toString(), QStringLiteral("CDF"));
        QCOMPARE(posted.at(0).json().value("closure_date").toString(), date.trimmed());
        QCOMPARE(posted.at(0).json().value("agency_id").toString(), gombe);
        // The loads went out in the chosen currency.
        QCOMPARE(f.service().requestsTo("GET", "/v1/agency/cash-closures").last().query().queryItemValue("currency"),
                 QStringLiteral("CDF"));
    }

    void intlRefusesBadForms_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("country with a digit") << "destinationCountry" << "K3" << "Indiquez le code pays à deux lettres.";
        QTest::newRow("five decimals") << "amount" << "1,23456" << "Montant invalide";
        QTest::newRow("bad grouping") << "amount" << "12 50" << "Montant invalide";
        QTest::newRow("zero") << "amount" << "0" << "Doit être supérieur à 0";
        QTest::newRow("letters") << "amount" << "abc" << "Montant invalide";
        QTest::newRow("no recipient") << "recipientName" << "" << "Requis";
    }
    void intlRefusesBadForms()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        runTask(f.wallet->desk()->loadMyAgencies());
        IntlPage page(f);
        page.fill();
        page.state.setSender(*ZorvaneQrPayload::parse(customerRef));
        page.state.setField(field.toLatin1().constData(), value);
        runTask(page.state.submitTask());
        QTEST(page.state.fieldErrors().value(field).toString(), "error");
        QCOMPARE(f.pin.asked, 0);
        QCOMPARE(f.service().countOf("POST", "/v1/agency/international-transfer"), 0);
    }

    void intlNeedsASupportedSender()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        runTask(f.wallet->desk()->loadMyAgencies());
        IntlPage page(f);
        page.fill();
        QSignalSpy notices(&page.state, &AgencyIntlScreenState::notice);
        runTask(page.state.submitTask());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Veuillez scanner le QR code de l'expéditeur."));
        QCOMPARE(f.pin.asked, 0);
        // A professional badge or a phone number QR is no account to debit.
        for (const char *raw : {"ZORVANE:STAFF_BADGE:5a1c0d2e-0002-4a00-8000-000000000002", "+243810000002"}) {
            const std::optional<ZorvaneQrPayload> payload = ZorvaneQrPayload::parse(QString::fromLatin1(raw));
            page.state.takeSender(payload.value_or(ZorvaneQrPayload()));
            QVERIFY2(!page.state.hasSender(), raw);
        }
        QCOMPARE(notices.last().at(0).toString(),
                 QStringLiteral("Présentez le QR actuel du compte Zorvane à débiter. Un badge professionnel ne permet "
                                "pas un paiement."));
        page.state.takeSender(*ZorvaneQrPayload::parse(customerRef));
        QVERIFY(page.state.hasSender());
        QCOMPARE(f.service().countOf("POST", "/v1/agency/international-transfer"), 0);
    }

    void intlKeepsOneKeyPerForm()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // The first answer proves nothing (no pick-up code); the second one
        // is lost; the third is the funded transfer.
        f.service().enqueue("POST", "/v1/agency/international-transfer",
                            FakeResponse::json({{"success", true}, {"transfer_id", "T-1"}, {"status", "funded"},
                                                {"pickup_code", ""}}));
        f.service().enqueue("POST", "/v1/agency/international-transfer", FakeResponse::dropped());
        f.service().on("POST", "/v1/agency/international-transfer", FakeResponse::json(funded()));
        runTask(f.wallet->desk()->loadMyAgencies());
        QString key;
        {
            IntlPage page(f);
            page.fill(QStringLiteral("1 250,5"));
            page.state.setSender(*ZorvaneQrPayload::parse(customerRef));
            QSignalSpy notices(&page.state, &AgencyIntlScreenState::notice);
            QSignalSpy success(&page.state, &AgencyIntlScreenState::succeeded);
            runTask(page.state.submitTask());
            QCOMPARE(success.size(), 0);
            // Said once, under the button that sent it.
            QCOMPARE(notices.size(), 0);
            QCOMPARE(page.state.actionError(),
                     QStringLiteral("Le financement du transfert international n’est pas confirmé. Conservez ce "
                                    "brouillon et réessayez pour retrouver le même reçu."));
            // To verify, not refused.
            QVERIFY(page.state.actionUnsettled());
            // The review showed the quoted amount, fee, total and who pays
            // before either PIN; then both PINs.
            QCOMPARE(page.pinsBeforeReview, 0);
            QCOMPARE(f.pin.asked, 2);
            QCOMPARE(page.reviewed.value("Montant à transférer"), QStringLiteral("1 250,50 USD"));
            QCOMPARE(page.reviewed.value("Frais"), QStringLiteral("31,27 USD"));
            QCOMPARE(page.reviewed.value("Total débité à l’expéditeur"), QStringLiteral("1 281,77 USD"));
            QCOMPARE(page.reviewed.value("Frais payés par"), QStringLiteral("L’expéditeur, en plus du montant"));
            QCOMPARE(page.reviewed.value("Destinataire"), QStringLiteral("Bintou Kalala (UG)"));
            const QJsonObject quoted = f.service().requestsTo("POST", "/v1/agency/international-transfer/quote").at(0).json();
            QVERIFY(!quoted.contains("pin") && !quoted.contains("sender_pin") && !quoted.contains("idempotency_key"));
            QCOMPARE(quoted.value("destination_country").toString(), QStringLiteral("UG"));
            QVERIFY(!page.state.busy());
            const QList<RecordedRequest> posted = f.service().requestsTo("POST", "/v1/agency/international-transfer");
            QCOMPARE(posted.size(), 1);
            QVERIFY2(posted.at(0).body.contains("\"amount\":1250.5000,"), posted.at(0).body.constData());
            const QJsonObject body = posted.at(0).json();
            key = body.value("idempotency_key").toString();
            QVERIFY(!key.isEmpty());
            QCOMPARE(body.value("destination_country").toString(), QStringLiteral("UG"));
            QCOMPARE(body.value("recipient_name").toString(), QStringLiteral("Bintou Kalala"));
            QCOMPARE(body.value("source_identifier").toString(), customerRef);
            QCOMPARE(body.value("sender_pin").toString(), QStringLiteral("9173"));
            QCOMPARE(body.value("pin").toString(), QStringLiteral("9173"));
            QCOMPARE(body.value("currency").toString(), QStringLiteral("USD"));
            QCOMPARE(body.value("agency_id").toString(), gombe);
            QVERIFY(!body.contains("sender_identity"));

            // Sent again unchanged: the lost answer keeps the key too.
            runTask(page.state.submitTask());
            QCOMPARE(f.service().requestsTo("POST", "/v1/agency/international-transfer").size(), 2);
            QCOMPARE(f.service().requestsTo("POST", "/v1/agency/international-transfer").last().json()
                         .value("idempotency_key").toString(), key);
            QCOMPARE(success.size(), 0);
        }
        // The page left and opened again with the same form: the same key.
        IntlPage again(f);
        again.fill(QStringLiteral("1250.50"));
        again.state.setSender(*ZorvaneQrPayload::parse(customerRef));
        QSignalSpy success(&again.state, &AgencyIntlScreenState::succeeded);
        runTask(again.state.submitTask());
        const QList<RecordedRequest> posted = f.service().requestsTo("POST", "/v1/agency/international-transfer");
        QCOMPARE(posted.size(), 3);
        QCOMPARE(posted.last().json().value("idempotency_key").toString(), key);
        QCOMPARE(success.size(), 1);
        QCOMPARE(success.at(0).at(0).toString(),
                 QStringLiteral("Transfert international créé avec succès !\nRéférence : T-1\nCode de retrait : PK-4821\n"
                                "À remettre : ")
                     + financialMoneyText(QStringLiteral("1250.5"), u"USD")
                     + QStringLiteral(" à Bintou Kalala (UG).\nCommuniquez la référence et le code au bénéficiaire."));

        // Another amount is another transfer.
        IntlPage other(f);
        other.fill(QStringLiteral("30"));
        other.state.setSender(*ZorvaneQrPayload::parse(customerRef));
        runTask(other.state.submitTask());
        QVERIFY(f.service().requestsTo("POST", "/v1/agency/international-transfer").last().json()
                    .value("idempotency_key").toString() != key);
    }

    // A refusal at the quote (a short balance, an amount outside the route)
    // comes before any review or PIN, its amounts in the shared form, said
    // once: what it says of the amount at the amount's field, anything else
    // under the button; no notice. A new amount takes the refusal away.
    void intlRefusedAtTheQuote_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("atAmount");
        QTest::newRow("short balance") << "insufficient_funds" << "Solde de l’expéditeur insuffisant."
                                       << "Solde de l’expéditeur insuffisant." << true;
        QTest::newRow("outside the route") << "amount_out_of_range"
                                           << "Montant hors des limites de la route (10.0000 à 1500.0000 USD)."
                                           << "Montant hors des limites de la route (10,00 à 1 500,00 USD)." << true;
        QTest::newRow("no route to the country") << "route_not_found" << "L’agence n’a pas de route active vers ce pays."
                                                 << "L’agence n’a pas de route active vers ce pays." << false;
    }
    void intlRefusedAtTheQuote()
    {
        QFETCH(QString, code);
        QFETCH(QString, error);
        QFETCH(bool, atAmount);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/agency/international-transfer/quote",
                       FakeResponse::json(422, {{"success", false}, {"error", error}, {"error_code", code}}));
        runTask(f.wallet->desk()->loadMyAgencies());
        IntlPage page(f);
        page.fill();
        page.state.setSender(*ZorvaneQrPayload::parse(customerRef));
        QSignalSpy notices(&page.state, &AgencyIntlScreenState::notice);
        runTask(page.state.submitTask());
        QCOMPARE(notices.size(), 0);
        const QString amountError = page.state.fieldErrors().value(QStringLiteral("amount")).toString();
        QTEST(atAmount ? amountError : page.state.actionError(), "shown");
        QCOMPARE(atAmount ? page.state.actionError() : amountError, QString());
        QCOMPARE(page.reviews, 0);
        QCOMPARE(f.pin.asked, 0);
        QVERIFY(!page.state.busy());
        QCOMPARE(f.service().countOf("POST", "/v1/agency/international-transfer"), 0);
        // The quote went out for the selected agency, without PIN or key.
        const QJsonObject quoted = f.service().requestsTo("POST", "/v1/agency/international-transfer/quote").at(0).json();
        QCOMPARE(quoted.value("agency_id").toString(), gombe);
        QVERIFY(!quoted.contains("pin") && !quoted.contains("idempotency_key"));
        page.state.setField("amount", QStringLiteral("20"));
        QCOMPARE(page.state.fieldErrors().value(QStringLiteral("amount")).toString(), QString());
    }

    // The transfer itself refused (the balance moved since the quote): said
    // once, under the button, the form kept; no notice.
    // A refusal at the send (the balance or a rule moved since the quote)
    // is said once: an amount the balance or a limit does not allow at the
    // amount field, anything else under the button.
    void intlRefusedAtTheTransfer_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("atAmount");
        QTest::newRow("short balance") << "insufficient_funds" << QStringLiteral("Solde de l’expéditeur insuffisant.") << true;
        QTest::newRow("daily limit") << "daily_amount_limit" << QStringLiteral("Plafond journalier atteint.") << true;
        QTest::newRow("wrong PIN") << "invalid_pin" << QStringLiteral("PIN incorrect.") << false;
    }

    void intlRefusedAtTheTransfer()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(bool, atAmount);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/agency/international-transfer",
                       FakeResponse::json(422, {{"success", false}, {"error", message}, {"error_code", code}}));
        runTask(f.wallet->desk()->loadMyAgencies());
        IntlPage page(f);
        page.fill();
        page.state.setSender(*ZorvaneQrPayload::parse(customerRef));
        QSignalSpy notices(&page.state, &AgencyIntlScreenState::notice);
        QSignalSpy success(&page.state, &AgencyIntlScreenState::succeeded);
        runTask(page.state.submitTask());
        QCOMPARE(f.service().countOf("POST", "/v1/agency/international-transfer"), 1);
        QCOMPARE(success.size(), 0);
        QCOMPARE(notices.size(), 0);
        const QString amountError = page.state.property("fieldErrors").toMap().value(QStringLiteral("amount")).toString();
        QCOMPARE(page.state.actionError(), atAmount ? QString() : message);
        QCOMPARE(amountError, atAmount ? message : QString());
        QVERIFY(!page.state.actionUnsettled());
        QCOMPARE(page.state.property("amount").toString(), QStringLiteral("25"));
        QVERIFY(!page.state.busy());
        // The next press starts without it.
        f.service().on("POST", "/v1/agency/international-transfer", FakeResponse::json(funded()));
        runTask(page.state.submitTask());
        QCOMPARE(page.state.actionError(), QString());
        QCOMPARE(page.state.property("fieldErrors").toMap().value(QStringLiteral("amount")).toString(), QString());
        QCOMPARE(success.size(), 1);
    }

    // One reference per transfer: the receipt offered beside the success,
    // the success line and what the beneficiary is told (the reference the
    // payout asks for) are the transfer's, never the id of the debit's
    // ledger entry the answer carries too.
    void intlReceiptCarriesTheTransfersReference_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("shown");
        const QString transfer = QStringLiteral("37c3900e-5b7e-4c2d-9a10-7d3e2f1b0a44");
        const QString ledger = QStringLiteral("ed4af7a9-8b7d-4e6f-a5b4-c3d2e1f0a9b8");
        QJsonObject both = funded();
        both.insert("transfer_id", transfer);
        both.insert("operation_id", ledger);
        QTest::newRow("the transfer and its debit") << both << transfer << "37C3900E";
        QJsonObject own = both;
        own.insert("reference", "UNI-20261231-A1B2C3");
        QTest::newRow("the service's reference") << own << "UNI-20261231-A1B2C3" << "UNI-20261231-A1B2C3";
        QJsonObject alone = funded();
        alone.insert("transfer_id", transfer);
        QTest::newRow("the transfer alone") << alone << transfer << "37C3900E";
    }
    void intlReceiptCarriesTheTransfersReference()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, reference);
        QFETCH(QString, shown);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/agency/international-transfer", FakeResponse::json(answer));
        runTask(f.wallet->desk()->loadMyAgencies());
        IntlPage page(f);
        page.fill();
        page.state.setSender(*ZorvaneQrPayload::parse(customerRef));
        QSignalSpy success(&page.state, &AgencyIntlScreenState::succeeded);
        runTask(page.state.submitTask());
        QCOMPARE(success.size(), 1);
        MoneyStepOutcome *outcome = page.state.outcome();
        QVERIFY(outcome->hasReceipt());
        const ConfirmedReceipt receipt = outcome->receipt().value<ConfirmedReceipt>();
        QCOMPARE(receipt.reference(), reference);
        QVERIFY2(receipt.detailText().contains(QStringLiteral("Référence Zorvane · ") + shown),
                 qPrintable(receipt.detailText()));
        // What the page says and the beneficiary is given: the same.
        QCOMPARE(outcome->reference(), shown);
        QCOMPARE(page.state.successReference(), shown);
        QVERIFY2(success.at(0).at(0).toString().contains(QStringLiteral("\nRéférence : ") + shown + u'\n'),
                 qPrintable(success.at(0).at(0).toString()));
    }

    // A quote that prices another amount than the form's is not reviewed.
    void intlQuoteOfAnotherAmountIsNotReviewed()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/agency/international-transfer/quote",
                       FakeResponse::json({{"success", true}, {"amount", "30.0000"}, {"fee_amount", "0.7500"},
                                           {"total_amount", "30.7500"}, {"currency", "USD"}}));
        runTask(f.wallet->desk()->loadMyAgencies());
        IntlPage page(f);
        page.fill();
        page.state.setSender(*ZorvaneQrPayload::parse(customerRef));
        runTask(page.state.submitTask());
        QCOMPARE(page.reviews, 0);
        QCOMPARE(f.pin.asked, 0);
        QCOMPARE(f.service().countOf("POST", "/v1/agency/international-transfer"), 0);
    }

    void intlCancelledReviewAndKyc()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        const QJsonObject refusal{{"success", false}, {"error", "Niveau KYC insuffisant."},
                                  {"error_code", "kyc_insufficient"},
                                  {"kyc_data", QJsonObject{{"required_level", 2}, {"kyc_level", 1}}}};
        f.service().on("POST", "/v1/agency/international-transfer", FakeResponse::json(403, refusal));
        runTask(f.wallet->desk()->loadMyAgencies());
        IntlPage page(f, false);
        page.fill();
        page.state.setSender(*ZorvaneQrPayload::parse(customerRef));
        runTask(page.state.submitTask());
        // The review cancelled: no PIN asked, nothing sent, not busy.
        QCOMPARE(page.reviews, 1);
        QCOMPARE(f.pin.asked, 0);
        QVERIFY(!page.state.busy());
        QCOMPARE(f.service().countOf("POST", "/v1/agency/international-transfer"), 0);

        page.confirmAnswer = true;
        QSignalSpy sheet(&page.state, &AgencyIntlScreenState::kycRefused);
        QSignalSpy notices(&page.state, &AgencyIntlScreenState::notice);
        runTask(page.state.submitTask());
        QCOMPARE(f.service().countOf("POST", "/v1/agency/international-transfer"), 1);
        QCOMPARE(sheet.size(), 1);
        QCOMPARE(notices.size(), 0);
        QVERIFY(!f.wallet->kycException().has_value());
    }

    // What the look-up answers decides what the agent sees: nothing of the
    // transfer but the reason, unless the service matched the code for the
    // transfer typed; no review, no PIN and no payout follow.
    void payoutShowsNothingUnmatched_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("shown");
        const QString mismatch = QStringLiteral("La réponse du service ne correspond pas au transfert demandé. Réessayez.");
        QJsonObject another = payable();
        another.insert("transfer_id", "9b1c0000-0000-4000-8000-000000000000");
        another.insert("reference", "9B1C0000");
        QJsonObject noAmount = payable();
        noAmount.remove("amount");
        QJsonObject noName = payable();
        noName.insert("recipient_name", "");
        QJsonObject paid = payable();
        paid.insert("status", "paid");
        QTest::newRow("a wrong code") << 403
                                      << QJsonObject{{"success", false}, {"error", "Code de retrait incorrect."},
                                                     {"error_code", "pickup_code_invalid"}}
                                      << "Code de retrait incorrect.";
        QTest::newRow("an unknown reference") << 404
                                              << QJsonObject{{"success", false}, {"error", "Transfert international introuvable."}}
                                              << "Transfert international introuvable.";
        QTest::newRow("the service down") << 503 << QJsonObject{{"success", false}}
                                          << "Le service est momentanément indisponible. Réessayez dans un instant.";
        QTest::newRow("another transfer") << 200 << another << mismatch;
        QTest::newRow("no amount") << 200 << noAmount << mismatch;
        QTest::newRow("no beneficiary") << 200 << noName << mismatch;
        QTest::newRow("already paid") << 200 << paid << "Ce transfert ne peut pas être payé.";
    }
    void payoutShowsNothingUnmatched()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/agency/international-transfer/lookup", FakeResponse::json(status, answer));
        runTask(f.wallet->desk()->loadMyAgencies());
        PayoutDialog dialog(f);
        dialog.fill();
        runTask(dialog.state.submitTask()); // the first press looks up
        // Refused as the payout's step, once, at the code typed.
        QTEST(dialog.state.outcome()->codeText(), "shown");
        QVERIFY(dialog.state.outcome()->refused());
        QCOMPARE(dialog.state.outcome()->stepName(), MoneyStepNames::agencyPayout);
        QVERIFY(dialog.state.error().isEmpty());
        QVERIFY(!dialog.state.found());
        QVERIFY(dialog.state.handOverAmount().isEmpty());
        QVERIFY(dialog.state.beneficiary().isEmpty());
        QVERIFY(!dialog.state.busy());
        runTask(dialog.state.submitTask()); // and so does the next one
        QCOMPARE(dialog.reviews, 0);
        QCOMPARE(f.pin.asked, 0);
        QCOMPARE(f.service().countOf("POST", "/v1/agency/international-transfer/lookup"), 2);
        QCOMPARE(f.service().countOf("POST", "/v1/agency/confirm-international"), 0);
    }

    // A matching code shows the amount to hand over and the beneficiary;
    // the review of them comes before the PIN; the payout names the
    // transfer the look-up found, with the code and the PIN.
    void payoutLooksUpReviewsThenAsksThePin()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/agency/international-transfer/lookup", FakeResponse::json(payable()));
        f.service().on("POST", "/v1/agency/confirm-international",
                       FakeResponse::json({{"success", true}, {"transfer_id", payoutTransfer}, {"status", "paid"},
                                           {"recipient_name", "Grace Mbuyi"}, {"destination_country", "BE"},
                                           {"amount", "1250.5000"}, {"currency", "USD"}}));
        runTask(f.wallet->desk()->loadMyAgencies());
        PayoutDialog dialog(f, false);

        // Both fields are needed before anything is asked.
        runTask(dialog.state.lookUpTask());
        QCOMPARE(dialog.state.error(), QStringLiteral("ID transfert requis."));
        dialog.state.setTransferId(QStringLiteral("3f2a9c01"));
        runTask(dialog.state.lookUpTask());
        QCOMPARE(dialog.state.error(), QStringLiteral("Saisissez le code de retrait présenté par le bénéficiaire."));
        QCOMPARE(f.service().countOf("POST", "/v1/agency/international-transfer/lookup"), 0);

        dialog.fill();
        runTask(dialog.state.lookUpTask());
        QVERIFY2(dialog.state.found(), qPrintable(dialog.state.error()));
        QCOMPARE(dialog.state.handOverAmount(), QStringLiteral("1 250,50 USD"));
        QCOMPARE(dialog.state.beneficiary(), QStringLiteral("Grace Mbuyi"));
        QCOMPARE(dialog.state.destination(), QStringLiteral("BE"));
        QCOMPARE(dialog.state.reference(), QStringLiteral("3F2A9C01"));
        const RecordedRequest asked = f.service().requestsTo("POST", "/v1/agency/international-transfer/lookup").at(0);
        QCOMPARE(QString::fromUtf8(asked.body),
                 QStringLiteral(R"({"agency_id":"%1","transfer_id":"3f2a9c01","pickup_code":"48213377"})").arg(gombe));

        // The review turned down: no PIN, no payout, the transfer still shown.
        runTask(dialog.state.submitTask());
        QCOMPARE(dialog.reviews, 1);
        QCOMPARE(dialog.reviewed.value("Montant à remettre"), QStringLiteral("1 250,50 USD"));
        QCOMPARE(dialog.reviewed.value("Bénéficiaire"), QStringLiteral("Grace Mbuyi"));
        QCOMPARE(dialog.reviewed.value("Référence"), QStringLiteral("3F2A9C01"));
        QCOMPARE(f.pin.asked, 0);
        QCOMPARE(f.service().countOf("POST", "/v1/agency/confirm-international"), 0);
        QVERIFY(dialog.state.found());

        // Confirmed: the PIN after the review, then the payout of that one transfer.
        dialog.confirmAnswer = true;
        QSignalSpy done(&dialog.state, &AgencyPayoutDialogState::done);
        runTask(dialog.state.submitTask());
        QCOMPARE(dialog.reviews, 2);
        QCOMPARE(dialog.pinsBeforeReview, 0);
        QCOMPARE(f.pin.asked, 1);
        QCOMPARE(f.pin.title, QStringLiteral("PIN Retrait International"));
        // The PIN card restates the amount, the fee, the total and who.
        QVERIFY2(f.pin.subtitle.startsWith(QStringLiteral("Confirmez la remise de 1 250,50 USD à Grace Mbuyi.\n")),
                 qPrintable(f.pin.subtitle));
        for (const char *part : {"Montant à remettre 1 250,50 USD", "Frais 0,00 USD", "Total débité 1 250,50 USD",
                                 "Bénéficiaire Grace Mbuyi"})
            QVERIFY2(f.pin.subtitle.contains(QString::fromUtf8(part)), qPrintable(f.pin.subtitle));
        QCOMPARE(f.service().countOf("POST", "/v1/agency/confirm-international"), 1);
        QCOMPARE(QString::fromUtf8(f.service().requestsTo("POST", "/v1/agency/confirm-international").at(0).body),
                 QStringLiteral(R"({"agency_id":"%1","transfer_id":"%2","status":"paid","pickup_code":"48213377",)"
                                R"("pin":"9173"})")
                     .arg(gombe, payoutTransfer));
        QCOMPARE(done.size(), 1);
        QCOMPARE(dialog.state.handOverText(), QStringLiteral("Remettez 1 250,50 USD à Grace Mbuyi (BE)."));
        // Told once, with what to hand over, and the receipt; the form empty.
        QCOMPARE(dialog.state.outcome()->tone(), OperationFeedbackTone::Success);
        QCOMPARE(dialog.state.outcome()->text(),
                 QStringLiteral("Retrait international confirmé. Remettez 1 250,50 USD à Grace Mbuyi (BE)."));
        QVERIFY(dialog.state.outcome()->hasReceipt());
        QVERIFY(dialog.state.pickupCode().isEmpty() && !dialog.state.found());
    }

    // Another reference or code typed after the look-up forgets the
    // transfer shown; while a look-up runs, the fields stay as it sent them.
    void payoutForgetsWhatAnotherCodeDoesNotOpen()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/agency/international-transfer/lookup", FakeResponse::json(payable()).withDelay(300));
        runTask(f.wallet->desk()->loadMyAgencies());
        PayoutDialog dialog(f);
        dialog.fill();
        runTask(dialog.state.lookUpTask());
        QVERIFY(dialog.state.found());
        dialog.state.setPickupCode(QStringLiteral("48213378"));
        QVERIFY(!dialog.state.found());
        QVERIFY(dialog.state.handOverAmount().isEmpty());
        QVERIFY(dialog.state.beneficiary().isEmpty());

        dialog.state.lookUp();
        QVERIFY(dialog.state.busy());
        dialog.state.submit(); // a second press while it runs sends nothing
        // A field cannot change while the look-up runs (the dialog is locked).
        dialog.state.setTransferId(QStringLiteral("other"));
        QCOMPARE(dialog.state.transferId(), QStringLiteral(" 3f2a9c01 "));
        QTRY_VERIFY(!dialog.state.busy());
        QVERIFY(dialog.state.found());
        QCOMPARE(QString::fromUtf8(f.service().requestsTo("POST", "/v1/agency/international-transfer/lookup").last().body),
                 QStringLiteral(R"({"agency_id":"%1","transfer_id":"3f2a9c01","pickup_code":"48213378"})").arg(gombe));
        QCOMPARE(f.service().countOf("POST", "/v1/agency/international-transfer/lookup"), 2);
        QCOMPARE(f.service().countOf("POST", "/v1/agency/confirm-international"), 0);
    }
};

QTEST_GUILESS_MAIN(TestAgencyDesk)
#include "tst_agency_desk.moc"
