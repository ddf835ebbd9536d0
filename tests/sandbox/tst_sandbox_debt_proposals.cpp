// Loan proposals against the real sandbox program, through the client's own
// pieces: the loans client, the proposal body of the form, the money
// accounts holder and the rule of the accounts the form offers. The other
// person is verified by account number, by contact and by QR, and refused
// for oneself, an unknown number, a cash point or a staff member; the terms
// are quoted for the very person and account verified, with the interest
// from the rate; Amani's offer is signed twice under one key (one
// agreement), Bintou finds it proposed and accepts it, and Amani pays it out.
// Then the refusals of a proposal: an account that is not the proposer's,
// terms changed after the quote, a wrong PIN (the same key then goes
// through), a rate above the maximum and a fraction of a franc.

#include "support/http_client_test_access.h"
#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "personal/contacts/rent_contact.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "foundation/shell/money_input.h"
#include "personal/trust/debt_proposal.h"
#include "personal/trust/debt_service.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

// One side of a loan as the program holds it: a signed-in client, the money
// accounts holder bound to the user, and the loans client over them.
struct LoanProposalSide {
    SandboxClient client;
    MoneyAccountsProvider accounts{client.http};
    DebtService loans{client.http};
    QString id;

    explicit LoanProposalSide(const QString &baseUrl)
        : client(baseUrl)
    {
    }

    ~LoanProposalSide() { accounts.dispose(); }

    bool signIn(const Demo &who)
    {
        client.signIn(who);
        id = who.id;
        accounts.bindActor(who.id, false, false, client.http.sessionEpoch());
        return QTest::qWaitFor([&] { return !accounts.isLoading() && accounts.sourceAccountId().has_value(); }, zorvane::testing::waitBudget(15000));
    }

    // The account the proposal form offers: the only spendable personal
    // money account of the holder's rows.
    QString ownAccount() const
    {
        const QList<OrderedJson> offered = personalSavingsAccounts(accounts.accounts(), id);
        return offered.size() == 1 ? offered.first().value(u"account_id").toString() : QString();
    }

    // The target of each way of choosing the other person.
    OrderedJson target(const QString &source, const QString &reference) const
    {
        OrderedJson chosen = OrderedJson::object();
        if (source == u"contact") {
            chosen.set(QStringLiteral("contact_id"), OrderedJson(reference));
        } else if (!source.isEmpty()) {
            chosen.set(QStringLiteral("counterparty_reference"), OrderedJson(reference));
            chosen.set(QStringLiteral("counterparty_source"), OrderedJson(source));
        }
        return chosen;
    }

    // The proposal body as the form builds it from what was typed.
    OrderedJson proposal(const OrderedJson &chosen, bool lender, const QString &currency, const QString &typedAmount,
                         const QString &typedRate) const
    {
        DebtProposalInput input;
        input.target = chosen;
        input.lender = lender;
        input.ownAccountId = ownAccount();
        input.principal = financialAmountInput(typedAmount).value_or(typedAmount);
        input.currency = currency;
        input.interestPercent = debtProposalRate(typedRate).value_or(typedRate);
        input.dueDate = debtProposalDueDays(QDateTime::currentDateTimeUtc()).first.addDays(30);
        input.note = QStringLiteral("  Stock de pagnes  ");
        return debtProposalBody(input);
    }

    OrderedJson signature(OrderedJson body, const OrderedJson &agreement, const QString &key,
                          const QString &typedPin = pin) const
    {
        body.set(QStringLiteral("terms_hash"), agreement.value(u"terms_hash"));
        body.set(QStringLiteral("transaction_pin"), OrderedJson(typedPin));
        body.set(QStringLiteral("idempotency_key"), OrderedJson(key));
        return body;
    }

    QStringList agreementIds()
    {
        QStringList ids;
        const OrderedJson answer = runTask(loans.get(id));
        const OrderedJson rows = answer.value(u"agreements");
        for (const OrderedJson &row : rows.elements())
            ids.append(row.value(u"debt_id").toString());
        return ids;
    }
};

const Demo &loanDemo(const QString &name)
{
    return name == u"amani" ? amani : bintou;
}

// The refusal a call ends with: its status and the service's own words.
template<typename T>
std::pair<int, QString> loanRefusalOf(QCoro::Task<T> call)
{
    try {
        runTask(std::move(call));
    } catch (const WalletException &error) {
        return {error.statusCode().value_or(-1), error.message()};
    }
    return {0, QString()};
}

} // namespace

class TestSandboxDebtProposals : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

    // The target naming `other` for `side`, chosen by `how`.
    OrderedJson targetOf(LoanProposalSide &side, const QString &how, const Demo &other)
    {
        if (how == u"number")
            return side.target(how, other.accountNumber);
        if (how == u"contact") {
            const QList<RentContact> found = runTask(side.loans.contacts(side.id, other.email.section(u'@', 0, 0)));
            return side.target(how, found.size() == 1 ? found.first().contactId() : QString());
        }
        // The other person's own receiving QR, as he shows it.
        LoanProposalSide shown(sandbox_.baseUrl());
        if (!shown.signIn(other))
            return OrderedJson::object();
        const HttpResponse qr = runTask(HttpClientTestAccess::post(shown.client.http, QStringLiteral("/v1/qr/generate"), OrderedJson::object()));
        return side.target(how, qr.data.value(u"qr_data").toString());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n')));
    }

    void theOtherPersonVerified_data()
    {
        QTest::addColumn<QString>("proposer");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("currency");
        QTest::newRow("Bintou by her number, in dollars") << "amani" << "bintou" << "number" << "USD";
        QTest::newRow("Bintou among the contacts, in francs") << "amani" << "bintou" << "contact" << "CDF";
        QTest::newRow("Amani by her QR, in francs") << "bintou" << "amani" << "qr" << "CDF";
        QTest::newRow("Amani among the contacts, in dollars") << "bintou" << "amani" << "contact" << "USD";
    }

    void theOtherPersonVerified()
    {
        QFETCH(QString, proposer);
        QFETCH(QString, other);
        QFETCH(QString, how);
        QFETCH(QString, currency);
        LoanProposalSide side(sandbox_.baseUrl());
        QVERIFY(side.signIn(loanDemo(proposer)));
        const OrderedJson chosen = targetOf(side, how, loanDemo(other));
        const DebtCounterparty party = runTask(side.loans.resolveCounterparty(side.id, currency, chosen));
        QCOMPARE(party.userId(), loanDemo(other).id);
        QCOMPARE(party.accountNumber(), loanDemo(other).accountNumber);
        QCOMPARE(party.displayName(), other == u"amani" ? QStringLiteral("Amani Mukendi") : QStringLiteral("Bintou Kalala"));
        // The account verified is the one the other person's own form offers.
        LoanProposalSide theirs(sandbox_.baseUrl());
        QVERIFY(theirs.signIn(loanDemo(other)));
        QVERIFY(!theirs.ownAccount().isEmpty());
        QCOMPARE(party.accountId(), theirs.ownAccount());
    }

    void theOtherPersonRefused_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString self = QStringLiteral("Vous ne pouvez pas conclure un prêt avec vous-même.");
        QTest::newRow("her own number") << "number" << amani.accountNumber << "USD" << 422 << self;
        QTest::newRow("herself as a contact") << "contact" << amani.id << "USD" << 422 << self;
        QTest::newRow("her own QR") << "qr" << QStringLiteral("ZORVANE:USER:V3:%1:%2:3").arg(amani.id, amani.accountNumber)
                                    << "CDF" << 422 << self;
        QTest::newRow("an unknown number") << "number" << "243999999999999" << "USD" << 404
                                           << "Aucun compte Zorvane ne porte ce numéro.";
        QTest::newRow("a number too short") << "number" << "2430000017" << "USD" << 400
                                            << "Saisissez un numéro de compte Zorvane valide.";
        QTest::newRow("a phone number") << "number" << "+243810000002" << "USD" << 400
                                        << "Saisissez un numéro de compte Zorvane valide.";
        QTest::newRow("a cash point's account")
            << "number" << cabine.accountNumber << "USD" << 422
            << "Ce compte n’est pas un compte Money personnel : choisissez une personne.";
        QTest::newRow("a staff member as a contact") << "contact" << root.id << "USD" << 404
                                                     << "Ce contact n’est plus disponible. Choisissez-le de nouveau.";
        QTest::newRow("a withdrawal ticket's QR") << "qr" << "ZORVANE:WITHDRAWAL:123456" << "USD" << 404
                                                  << "Ce QR ne correspond à aucun compte Money personnel Zorvane.";
        QTest::newRow("an e-mail as QR text") << "qr" << bintou.email << "USD" << 404
                                              << "Ce QR ne correspond à aucun compte Money personnel Zorvane.";
        QTest::newRow("nobody chosen") << "" << "" << "USD" << 400
                                       << "Choisissez la personne : un contact, un QR ou un numéro de compte.";
        QTest::newRow("another currency") << "number" << bintou.accountNumber << "EUR" << 400
                                          << "Devise non prise en charge : USD ou CDF.";
    }

    void theOtherPersonRefused()
    {
        QFETCH(QString, source);
        QFETCH(QString, reference);
        QFETCH(QString, currency);
        QFETCH(int, status);
        QFETCH(QString, message);
        LoanProposalSide side(sandbox_.baseUrl());
        QVERIFY(side.signIn(amani));
        const auto refused = loanRefusalOf(side.loans.resolveCounterparty(side.id, currency, side.target(source, reference)));
        QCOMPARE(refused.second, message);
        QCOMPARE(refused.first, status);
    }

    void termsQuotedForThePersonVerified_data()
    {
        QTest::addColumn<QString>("proposer");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("lender");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QStringList>("amounts"); // principal, interest, total, commission, lender's net
        QTest::newRow("Amani lends dollars at 12,5 %")
            << "amani" << "bintou" << true << "USD" << "150,50" << "12,5"
            << QStringList{"150.5000", "18.8100", "169.3100", "1.8800", "167.4300"};
        QTest::newRow("Bintou borrows francs without interest")
            << "bintou" << "amani" << false << "CDF" << "20 000" << ""
            << QStringList{"20000.0000", "0.0000", "20000.0000", "0.0000", "20000.0000"};
        QTest::newRow("Amani borrows francs: the interest to the franc")
            << "amani" << "bintou" << false << "CDF" << "15000" << "3.3333"
            << QStringList{"15000.0000", "500.0000", "15500.0000", "50.0000", "15450.0000"};
        QTest::newRow("Bintou lends dollars: half a cent of interest is a cent")
            << "bintou" << "amani" << true << "USD" << "10" << "0.05"
            << QStringList{"10.0000", "0.0100", "10.0100", "0.0000", "10.0100"};
    }

    void termsQuotedForThePersonVerified()
    {
        QFETCH(QString, proposer);
        QFETCH(QString, other);
        QFETCH(bool, lender);
        QFETCH(QString, currency);
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QStringList, amounts);
        LoanProposalSide side(sandbox_.baseUrl());
        QVERIFY(side.signIn(loanDemo(proposer)));
        const OrderedJson chosen = side.target(QStringLiteral("number"), loanDemo(other).accountNumber);
        const DebtCounterparty party = runTask(side.loans.resolveCounterparty(side.id, currency, chosen));
        const OrderedJson body = side.proposal(chosen, lender, currency, amount, rate);
        const OrderedJson answer = runTask(side.loans.post(side.id, QStringLiteral("/quote"), body));
        const OrderedJson agreement = answer.value(u"agreement");
        QVERIFY2(!agreement.value(u"terms_hash").toString().isEmpty(), agreement.serialize().constData());
        // The other party is the very person and account verified; the
        // proposer's party is the account he proposes with.
        QVERIFY(party.matches(agreement.value(lender ? u"borrower" : u"lender")));
        const OrderedJson mine = agreement.value(lender ? u"lender" : u"borrower");
        QCOMPARE(mine.value(u"user_id").toString(), side.id);
        QCOMPARE(mine.value(u"account_id").toString(), side.ownAccount());
        QCOMPARE(agreement.value(u"my_role").toString(), lender ? QStringLiteral("lender") : QStringLiteral("borrower"));
        QCOMPARE(agreement.value(u"proposer_user_id").toString(), side.id);
        QCOMPARE(agreement.value(u"currency").toString(), currency);
        const QStringList quoted{agreement.value(u"principal").toString(), agreement.value(u"interest_amount").toString(),
                                 agreement.value(u"total_due").toString(),
                                 agreement.value(u"max_commission_amount").toString(),
                                 agreement.value(u"lender_net_total").toString()};
        QCOMPARE(quoted, amounts);
        QCOMPARE(agreement.value(u"remaining_amount").toString(), amounts.at(2));
        QCOMPARE(agreement.value(u"interest_percent").toString(), debtProposalRate(rate).value_or(QString()));
        QCOMPARE(agreement.value(u"due_date").toString(), body.value(u"due_date").toString());
        QCOMPARE(agreement.value(u"note").toString(), QStringLiteral("Stock de pagnes"));

        // The fingerprint is the terms': the same terms give it again,
        // another amount another one.
        const OrderedJson again = runTask(side.loans.post(side.id, QStringLiteral("/quote"), body));
        QCOMPARE(again.value(u"agreement").value(u"terms_hash").toString(), agreement.value(u"terms_hash").toString());
        OrderedJson more = body;
        more.set(QStringLiteral("principal"), OrderedJson(QStringLiteral("30000.0000")));
        const OrderedJson other2 = runTask(side.loans.post(side.id, QStringLiteral("/quote"), more));
        QVERIFY(other2.value(u"agreement").value(u"terms_hash").toString() != agreement.value(u"terms_hash").toString());
    }

    void offerSignedOnceAcceptedThenPaidOut()
    {
        LoanProposalSide lender(sandbox_.baseUrl());
        QVERIFY(lender.signIn(amani));
        const OrderedJson chosen = lender.target(QStringLiteral("number"), bintou.accountNumber);
        const DebtCounterparty party = runTask(lender.loans.resolveCounterparty(lender.id, QStringLiteral("USD"), chosen));
        const OrderedJson body = lender.proposal(chosen, true, QStringLiteral("USD"), QStringLiteral("40"), QStringLiteral("5"));
        const OrderedJson quote = runTask(lender.loans.post(lender.id, QStringLiteral("/quote"), body)).value(u"agreement");
        QVERIFY(party.matches(quote.value(u"borrower")));
        const QStringList before = lender.agreementIds();

        const QString key = newIdempotencyKey();
        const OrderedJson first = runTask(lender.loans.post(lender.id, QString(), lender.signature(body, quote, key)));
        const OrderedJson signedAgreement = first.value(u"agreement");
        const QString debt = signedAgreement.value(u"debt_id").toString();
        QVERIFY2(!debt.isEmpty(), first.serialize().constData());
        QCOMPARE(signedAgreement.value(u"status").toString(), QStringLiteral("proposed"));
        QCOMPARE(signedAgreement.value(u"total_due").toString(), QStringLiteral("42.0000"));
        // The answer lost, the same signature sent again: the same agreement.
        const OrderedJson second = runTask(lender.loans.post(lender.id, QString(), lender.signature(body, quote, key)));
        QCOMPARE(second.value(u"agreement").value(u"debt_id").toString(), debt);
        const QStringList after = lender.agreementIds();
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(after.count(debt), 1);

        // Bintou finds the offer waiting for her and signs it.
        LoanProposalSide borrower(sandbox_.baseUrl());
        QVERIFY(borrower.signIn(bintou));
        const OrderedJson detail = runTask(borrower.loans.get(borrower.id, DebtService::idPath(debt))).value(u"agreement");
        QCOMPARE(detail.value(u"status").toString(), QStringLiteral("proposed"));
        QCOMPARE(detail.value(u"my_role").toString(), QStringLiteral("borrower"));
        QCOMPARE(detail.value(u"proposer_user_id").toString(), amani.id);
        QCOMPARE(detail.value(u"terms_hash").toString(), quote.value(u"terms_hash").toString());
        QCOMPARE(detail.value(u"principal").toString(), QStringLiteral("40.0000"));
        QCOMPARE(detail.value(u"note").toString(), QStringLiteral("Stock de pagnes"));
        OrderedJson acceptance = OrderedJson::object();
        acceptance.set(QStringLiteral("terms_hash"), detail.value(u"terms_hash"));
        acceptance.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        acceptance.set(QStringLiteral("idempotency_key"), OrderedJson(newIdempotencyKey()));
        runTask(borrower.loans.post(borrower.id, DebtService::idPath(debt) + QStringLiteral("/accept"), acceptance));
        const QString borrowerBefore = borrower.client.exactBalance(QStringLiteral("USD"));

        // Amani pays the 40 USD out of the account she proposed with.
        const QString lenderBefore = lender.client.exactBalance(QStringLiteral("USD"));
        const OrderedJson fund =
            runTask(lender.loans.post(lender.id, DebtService::idPath(debt) + QStringLiteral("/fund/quote"), OrderedJson::object()));
        QCOMPARE(fund.value(u"total_debited").toString(), QStringLiteral("40.0000"));
        OrderedJson payment = OrderedJson::object();
        payment.set(QStringLiteral("quote_id"), fund.value(u"quote_id"));
        payment.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        payment.set(QStringLiteral("idempotency_key"), OrderedJson(newIdempotencyKey()));
        const HttpResponse paid = runTask(
            HttpClientTestAccess::post(lender.client.http, QStringLiteral("/v1/debts/") + debt + QStringLiteral("/fund/confirm"), payment));
        const OrderedJson receipt = paid.data.value(u"data").value(u"receipt");
        QCOMPARE(receipt.value(u"source_account_id").toString(), lender.ownAccount());
        QCOMPARE(receipt.value(u"recipient_account_id").toString(), party.accountId());
        const auto units = [](const QString &text) { return qRound64(text.toDouble() * 100); };
        QCOMPARE(units(lender.client.exactBalance(QStringLiteral("USD"))), units(lenderBefore) - 4000);
        QCOMPARE(units(borrower.client.exactBalance(QStringLiteral("USD"))), units(borrowerBefore) + 4000);
        const OrderedJson active = runTask(borrower.loans.get(borrower.id, DebtService::idPath(debt))).value(u"agreement");
        QCOMPARE(active.value(u"status").toString(), QStringLiteral("active"));
        QCOMPARE(active.value(u"remaining_amount").toString(), QStringLiteral("42.0000"));
    }

    void proposalRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("Bintou's account as her own")
            << "account" << 422
            << "Ce compte ne fait pas partie de vos comptes Money personnels actifs. Choisissez un autre compte.";
        QTest::newRow("no account at all")
            << "no account" << 422
            << "Ce compte ne fait pas partie de vos comptes Money personnels actifs. Choisissez un autre compte.";
        QTest::newRow("terms changed after the quote") << "terms" << 409
                                                       << "Les conditions ont changé. Actualisez avant de signer.";
        QTest::newRow("a wrong PIN") << "pin" << 403 << "PIN de transaction incorrect.";
        QTest::newRow("a rate above the maximum") << "rate" << 422 << "Le taux d’intérêt ne peut dépasser 20 %.";
        QTest::newRow("a fraction of a franc") << "franc" << 400 << "Saisissez un nombre entier de francs.";
        QTest::newRow("a due date today") << "due" << 422 << "Choisissez une échéance entre demain et dans dix ans.";
    }

    void proposalRefused()
    {
        QFETCH(QString, change);
        QFETCH(int, status);
        QFETCH(QString, message);
        LoanProposalSide side(sandbox_.baseUrl());
        QVERIFY(side.signIn(amani));
        const OrderedJson chosen = side.target(QStringLiteral("contact"), bintou.id);
        const QString currency = change == u"franc" ? QStringLiteral("CDF") : QStringLiteral("USD");
        const OrderedJson body = side.proposal(chosen, true, currency, QStringLiteral("25"), QStringLiteral("2"));
        const OrderedJson quote = runTask(side.loans.post(side.id, QStringLiteral("/quote"), body)).value(u"agreement");
        OrderedJson sent = body;
        QString typedPin = pin;
        if (change == u"account") {
            LoanProposalSide theirs(sandbox_.baseUrl());
            QVERIFY(theirs.signIn(bintou));
            sent.set(QStringLiteral("own_account_id"), OrderedJson(theirs.ownAccount()));
        } else if (change == u"no account") {
            sent.set(QStringLiteral("own_account_id"), OrderedJson(QString()));
        } else if (change == u"terms") {
            sent.set(QStringLiteral("principal"), OrderedJson(QStringLiteral("2500.0000")));
        } else if (change == u"pin") {
            typedPin = QStringLiteral("9999");
        } else if (change == u"rate") {
            sent.set(QStringLiteral("interest_percent"), OrderedJson(QStringLiteral("20.0001")));
        } else if (change == u"franc") {
            sent.set(QStringLiteral("principal"), OrderedJson(QStringLiteral("25.5000")));
        } else if (change == u"due") {
            const QDate today = debtProposalDueDays(QDateTime::currentDateTimeUtc()).first.addDays(-1);
            sent.set(QStringLiteral("due_date"), OrderedJson(today.toString(QStringLiteral("yyyy-MM-dd"))));
        }
        const QStringList before = side.agreementIds();
        const QString key = newIdempotencyKey();
        if (change != u"terms" && change != u"pin") {
            // Refused at the quote already, with the same words.
            const auto quoted = loanRefusalOf(side.loans.post(side.id, QStringLiteral("/quote"), sent));
            QCOMPARE(quoted.second, message);
            QCOMPARE(quoted.first, status);
        }
        const auto refused = loanRefusalOf(side.loans.post(side.id, QString(), side.signature(sent, quote, key, typedPin)));
        QCOMPARE(refused.second, message);
        QCOMPARE(refused.first, status);
        QCOMPARE(side.agreementIds(), before);
        if (change == u"pin") {
            // A wrong PIN kept nothing: the same key with the right PIN signs.
            const OrderedJson signedOnce = runTask(side.loans.post(side.id, QString(), side.signature(sent, quote, key)));
            QVERIFY(!signedOnce.value(u"agreement").value(u"debt_id").toString().isEmpty());
            QCOMPARE(side.agreementIds().size(), before.size() + 1);
        }
    }
};

QTEST_MAIN(TestSandboxDebtProposals)
#include "tst_sandbox_debt_proposals.moc"
