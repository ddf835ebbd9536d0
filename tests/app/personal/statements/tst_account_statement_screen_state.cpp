// The statements page state against the fake wallet service and the Secret
// Service: the default period in Kinshasa, a purchase from quote to PDF,
// the PIN dialog dismissed or outlived by the account, a lost answer
// resumed under the same key (also after a restart), refused quotes,
// expiry, paging and the save of the PDF.

#include "statements_fixture.h"

#include "support/scripted_platform_services.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace StatementsFixture;

namespace {

struct PinScript {
    std::optional<QString> answer = QStringLiteral("4821");
    std::function<void()> whileOpen;
    int asked = 0;
    QString title;
    QString subtitle;
};

QCoro::Task<std::optional<QString>> scriptedPin(PinScript *script, QString title, QString subtitle,
                                                std::function<bool()> stillCurrent)
{
    ++script->asked;
    script->title = title;
    script->subtitle = subtitle;
    if (script->whileOpen)
        script->whileOpen();
    // The dialog refuses the digits once the page moved on.
    std::optional<QString> answer = script->answer;
    if (answer && !stillCurrent())
        answer.reset();
    co_return answer;
}

bool settle(AccountStatementScreenState &state)
{
    QTest::qWait(5);
    return QTest::qWaitFor([&state] { return !state.busy(); }, zorvane::testing::waitBudget(8000));
}

const QByteArray confirmPath = statementsPath + "/confirm";
const QByteArray quotePath = statementsPath + "/quote";

struct Page {
    explicit Page(Fixture &f, PinScript *pin, QDateTime *now, FileSelector *files = nullptr)
        : state(f.holders(files),
                [pin](QString title, QString subtitle, std::function<bool()> current) {
                    return scriptedPin(pin, std::move(title), std::move(subtitle), std::move(current));
                },
                [now] { return *now; })
    {
    }
    AccountStatementScreenState state;
};

// One page over a fresh fixture, with its PIN script and its clock.
struct Scene {
    explicit Scene(SecureStore *store, QDateTime at = QDateTime::currentDateTimeUtc(), FileSelector *files = nullptr)
        : f(store)
        , now(std::move(at))
        , page(std::make_unique<Page>(f, &pin, &now, files))
    {
    }
    AccountStatementScreenState &state() { return page->state; }

    Fixture f;
    QDateTime now;
    PinScript pin;
    std::unique_ptr<Page> page;
};

// Answers the history of one exact period with `statements`, any other
// history with `list`.
void serveHistory(FakeWalletService &fake, QJsonArray list, QJsonArray exact = {})
{
    fake.on("GET", statementsPath, [list, exact](const RecordedRequest &request) {
        if (request.query().hasQueryItem("period_from"))
            return FakeResponse::json(historyReply(exact));
        return FakeResponse::json(historyReply(list));
    });
}

// Loads the page, then asks the quote of its present period (one that
// expires at `expiry`); true once the terms are shown.
bool quoteShown(Fixture &f, AccountStatementScreenState &state,
                const QDateTime &expiry = QDateTime::currentDateTimeUtc().addSecs(600))
{
    if (!settle(state))
        return false;
    f.fake().on("POST", quotePath, FakeResponse::json(termsReply(state.firstDay().toString(Qt::ISODate),
                                                                 state.lastDay().toString(Qt::ISODate),
                                                                 QStringLiteral("USD"), expiry)));
    state.requestQuote();
    return settle(state) && state.hasTerms();
}

} // namespace

class TestAccountStatementScreenState : public QObject
{
    Q_OBJECT

    std::unique_ptr<KeychainSecureStore> store_;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        store_ = keychain(QStringLiteral("statement-page"));
        if (!store_)
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
    }

    void defaultRange_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("1 March 2025 in Kinshasa, 28 February in UTC")
            << QDateTime(QDate(2025, 2, 28), QTime(23, 30), Qt::UTC) << QDate(2025, 1, 30) << QDate(2025, 2, 28);
        QTest::newRow("1 March 2024") << QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC) << QDate(2024, 1, 31)
                                      << QDate(2024, 2, 29);
        QTest::newRow("late on 28 February in Kinshasa")
            << QDateTime(QDate(2025, 2, 28), QTime(22, 59), Qt::UTC) << QDate(2025, 1, 29) << QDate(2025, 2, 27);
    }
    void defaultRange()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const auto range = AccountStatementScreenState::defaultRange(now);
        QCOMPARE(range.first, first);
        QCOMPARE(range.second, last);
    }

    void texts()
    {
        using S = AccountStatementScreenState;
        QCOMPARE(S::rateText(QStringLiteral("2850.50")), QStringLiteral("Taux Zorvane fixé pour ce devis : 1 USD = 2 850,5 FC."));
        QCOMPARE(S::rateText(QStringLiteral("2800.00")), QStringLiteral("Taux Zorvane fixé pour ce devis : 1 USD = 2 800 FC."));
        QCOMPARE(S::kinshasaTime(QDateTime(QDate(2025, 1, 31), QTime(23, 15), Qt::UTC)), QStringLiteral("01/02/2025 à 00:15"));
        StatementPricing pricing;
        pricing.accountTierCode = QStringLiteral("basic");
        pricing.pricingTierCode = QStringLiteral("diamond");
        pricing.pricingMonthLimit = 120;
        pricing.accountMonthLimit = 12;
        pricing.feeUsd = QStringLiteral("2.5");
        QCOMPARE(S::appliedPrice(pricing),
                 QStringLiteral("La période dépasse la durée couverte par le tarif du compte (12 mois). Le premier tarif "
                                "couvrant cette période s’applique à ce relevé. Tarif Diamant · jusqu’à 120 mois."));
        QCOMPARE(S::startingPrice(pricing),
                 QStringLiteral("Tarif de référence Basic : 2,50 USD pour une période de 120 mois au maximum."));
        pricing.accountTierCode = pricing.pricingTierCode = QStringLiteral("corporate");
        QCOMPARE(S::appliedPrice(pricing), QStringLiteral("Tarif de période · jusqu’à 120 mois."));
        QCOMPARE(S::periodText({QStringLiteral("CDF"), QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31")}),
                 QStringLiteral("FC · du 01/01/2025 au 31/01/2025"));
    }

    // Quote, PIN, the purchase remembered before the confirmation leaves,
    // the issued statement, then the entry forgotten.
    void purchase()
    {
        Scene s(store_.get());
        QVERIFY(s.f.started);
        serveHistory(s.f.fake(), QJsonArray{statement(1)});
        AccountStatementScreenState &state = s.state();
        QVERIFY(settle(state));
        QVERIFY2(state.ready(), qPrintable(state.errorText()));
        QVERIFY(state.canQuote());
        QCOMPARE(state.statementRows().size(), 1);
        QCOMPARE(state.startingPriceText(),
                 QStringLiteral("Tarif de référence Silver : 1,50 USD pour une période de 12 mois au maximum."));

        const QString from = state.firstDay().toString(Qt::ISODate);
        const QString to = state.lastDay().toString(Qt::ISODate);
        s.f.fake().on("POST", quotePath, FakeResponse::json(termsReply(from, to, QStringLiteral("CDF"))));
        // The franc history holds no dollar statement.
        serveHistory(s.f.fake(), QJsonArray{statement(8, "2024-01-01", "2024-01-31", "CDF")});
        state.setCurrency(QStringLiteral("CDF"));
        QVERIFY(settle(state));
        QCOMPARE(state.statementsTitle(), QStringLiteral("Relevés émis · FC"));
        state.requestQuote();
        QVERIFY(settle(state));
        QVERIFY2(state.hasTerms(), qPrintable(state.errorText()));
        QCOMPARE(state.termsTotalText(), QStringLiteral("Total à débiter : 4 275,75 FC"));
        QVERIFY(state.termsLines().contains(QStringLiteral("Taux Zorvane fixé pour ce devis : 1 USD = 2 850,5 FC.")));

        SecureStore *secure = store_.get();
        const QString key = AccountStatementService::storageKey(s.f.scope());
        QString storedWhenSent;
        s.f.fake().on("POST", confirmPath, [&](const RecordedRequest &request) {
            storedWhenSent = runTask(secure->read(key)).value;
            const QJsonObject body = request.json();
            if (!storedWhenSent.contains(body.value("idempotency_key").toString()))
                return FakeResponse::raw(500, "{}");
            return FakeResponse::json({{"success", true}, {"statement", statement(7, from, to, "CDF")}});
        });
        serveHistory(s.f.fake(), QJsonArray{statement(7, from, to, "CDF"), statement(8, "2024-01-01", "2024-01-31", "CDF")});
        const int historyLoads = s.f.fake().countOf("GET", statementsPath);
        state.confirmTerms();
        QVERIFY(settle(state));
        QCOMPARE(s.pin.asked, 1);
        QCOMPARE(s.pin.title, QStringLiteral("Confirmer l’achat du relevé"));
        const QStringList lines = s.pin.subtitle.split(u'\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QStringLiteral("FC · du ") + state.firstDay().toString(QStringLiteral("dd/MM/yyyy"))
                                  + QStringLiteral(" au ") + state.lastDay().toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(lines.at(1), QStringLiteral("Compte débité : Compte courant · ") + AccountsFixture::numberFor(QStringLiteral("acc-1")));
        QCOMPARE(lines.at(2), QStringLiteral("Taux Zorvane fixé pour ce devis : 1 USD = 2 850,5 FC."));
        // The price, its fee and who is paid, as the review said them.
        QVERIFY2(lines.at(3).contains(QStringLiteral("Total débité 4 275,75 FC"))
                     && lines.at(3).contains(QStringLiteral("Payé à Zorvane")),
                 qPrintable(lines.at(3)));
        QVERIFY2(state.errorText().isEmpty(), qPrintable(state.errorText()));
        QCOMPARE(s.f.fake().countOf("POST", confirmPath), 1);
        const QJsonObject body = s.f.fake().requestsTo("POST", confirmPath).first().json();
        QCOMPARE(body.value("quote_id").toString(), quoteId);
        QCOMPARE(body.value("transaction_pin").toString(), QStringLiteral("4821"));
        QVERIFY(storedWhenSent.contains(body.value("idempotency_key").toString()));
        // The PIN goes into the request only, never into the store.
        QVERIFY(!storedWhenSent.contains(QStringLiteral("4821")));
        QCOMPARE(state.issuedRow().value("id").toString(), statementId(7));
        // Told once, by the purchase's outcome, with the receipt of the
        // statement paid.
        QCOMPARE(state.outcome()->text(), AccountStatementScreenState::availableText);
        QCOMPARE(state.outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(state.noticeText().isEmpty());
        QVERIFY(state.outcome()->hasReceipt());
        QCOMPARE(state.outcome()->receiptView()->reference, statementId(7));
        QVERIFY(!state.hasTerms());
        QVERIFY(!state.hasPending());
        QVERIFY(runTask(secure->read(key)).missing());
        QVERIFY(s.f.fake().countOf("GET", statementsPath) > historyLoads);
        // The issued statement is shown once, above the list.
        QCOMPARE(state.statementRows().size(), 1);
    }

    // Dismissing the PIN dialog sends nothing and remembers nothing; so does
    // a switch of account while the dialog is open.
    void nothingLeavesWithoutPin_data()
    {
        QTest::addColumn<bool>("switchAccount");
        QTest::newRow("dialog dismissed") << false;
        QTest::newRow("account switched while open") << true;
    }
    void nothingLeavesWithoutPin()
    {
        QFETCH(bool, switchAccount);
        Scene s(store_.get());
        QVERIFY(s.f.started);
        serveHistory(s.f.fake(), {});
        AccountStatementScreenState &state = s.state();
        QVERIFY(quoteShown(s.f, state));
        if (switchAccount) {
            s.f.serveAccounts(QStringLiteral("acc-2"), 4);
            MoneyAccountsProvider *accounts = s.f.accounts.get();
            s.pin.whileOpen = [accounts] { runTask(accounts->selectAccount(QStringLiteral("acc-2"))); };
        } else {
            s.pin.answer.reset();
        }
        s.f.fake().on("POST", confirmPath, FakeResponse::json({{"success", true}}));
        state.confirmTerms();
        QVERIFY(settle(state));
        QCOMPARE(s.pin.asked, 1);
        QCOMPARE(s.f.fake().countOf("POST", confirmPath), 0);
        QVERIFY(runTask(store_->read(AccountStatementService::storageKey(s.f.scope()))).missing());
        QCOMPARE(state.hasTerms(), !switchAccount);
    }

    // The answer is lost: the purchase stays; verifying finds nothing yet;
    // resuming sends the same key. After a restart the page finds the
    // purchase and completes it from the history of its exact period.
    void lostAnswer()
    {
        QDateTime now = QDateTime::currentDateTimeUtc();
        PinScript pin;
        QString key;
        QString from;
        QString to;
        {
            Fixture f(store_.get());
            QVERIFY(f.started);
            serveHistory(f.fake(), {});
            Page page(f, &pin, &now);
            AccountStatementScreenState &state = page.state;
            QVERIFY(quoteShown(f, state));
            from = state.firstDay().toString(Qt::ISODate);
            to = state.lastDay().toString(Qt::ISODate);
            f.fake().on("POST", confirmPath, FakeResponse::dropped());
            state.confirmTerms();
            QVERIFY(settle(state));
            // Not confirmed: to be verified, never a refusal.
            QCOMPARE(state.outcome()->text(), AccountStatementService::unavailableText);
            QCOMPARE(state.outcome()->tone(), OperationFeedbackTone::Warning);
            QVERIFY(state.errorText().isEmpty());
            QVERIFY(state.hasPending());
            QVERIFY(state.canResume());
            QVERIFY(!state.canQuote());
            QVERIFY(!state.canPickDays());
            key = f.fake().requestsTo("POST", confirmPath).first().json().value("idempotency_key").toString();

            state.verifyPending();
            QVERIFY(settle(state));
            QCOMPARE(state.noticeText(), AccountStatementScreenState::notYetIssuedText);
            QVERIFY(state.hasPending());
            const RecordedRequest exact = *f.fake().last();
            QCOMPARE(exact.query().queryItemValue("period_from"), from);
            QCOMPARE(exact.query().queryItemValue("period_to"), to);

            state.resumePending();
            QVERIFY(settle(state));
            QCOMPARE(pin.title, QStringLiteral("Reprendre la confirmation"));
            const QList<RecordedRequest> sent = f.fake().requestsTo("POST", confirmPath);
            QCOMPARE(sent.size(), 2);
            QCOMPARE(sent.at(1).json().value("idempotency_key").toString(), key);
            QCOMPARE(sent.at(1).json().value("quote_id").toString(), quoteId);
        }
        // A restart, long after the quote expired: the same purchase is
        // verified before anything else, and completed.
        now = now.addDays(2);
        Fixture f(store_.get());
        QVERIFY(f.started);
        serveHistory(f.fake(), QJsonArray{statement(9, from, to)}, QJsonArray{statement(9, from, to)});
        Page page(f, &pin, &now);
        AccountStatementScreenState &state = page.state;
        QVERIFY(settle(state));
        QVERIFY2(state.errorText().isEmpty(), qPrintable(state.errorText()));
        QCOMPARE(f.fake().requestsTo("GET", statementsPath).at(1).query().queryItemValue("period_from"), from);
        QCOMPARE(state.issuedRow().value("id").toString(), statementId(9));
        QVERIFY(!state.hasPending());
        QCOMPARE(f.fake().countOf("POST", confirmPath), 0);
        QVERIFY(runTask(store_->read(AccountStatementService::storageKey(f.scope()))).missing());
    }

    // Refused by the service after the PIN: for good (a wrong PIN, a short
    // balance), the purchase kept goes and the quote comes back for a new
    // confirmation under a new key; "not now" (the same request still in
    // progress) keeps the purchase, resumed under its key.
    void refusalAfterThePin_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("forGood");
        QTest::newRow("wrong PIN") << 422 << "invalid_transaction_pin" << true;
        QTest::newRow("short balance") << 422 << "insufficient_funds" << true;
        QTest::newRow("still in progress") << 409 << "idempotency_in_progress" << false;
    }
    void refusalAfterThePin()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(bool, forGood);
        Scene s(store_.get());
        QVERIFY(s.f.started);
        serveHistory(s.f.fake(), {});
        AccountStatementScreenState &state = s.state();
        QVERIFY(quoteShown(s.f, state));
        const QString said = QStringLiteral("Refusé par Zorvane.");
        s.f.fake().on("POST", confirmPath,
                      FakeResponse::json(status, {{"success", false}, {"error", said}, {"error_code", code}}));
        state.confirmTerms();
        QVERIFY(settle(state));
        QCOMPARE(s.f.fake().countOf("POST", confirmPath), 1);
        // Told once, in the service's words, as a refusal.
        QCOMPARE(state.outcome()->text(), said);
        QVERIFY(state.outcome()->refused());
        QVERIFY(state.errorText().isEmpty());
        QVERIFY(state.noticeText().isEmpty());
        QCOMPARE(state.hasPending(), !forGood);
        QCOMPARE(state.canResume(), !forGood);
        QCOMPARE(state.hasTerms(), forGood);
        const QString key = AccountStatementService::storageKey(s.f.scope());
        QCOMPARE(runTask(store_->read(key)).missing(), forGood);
        const QString first = s.f.fake().requestsTo("POST", confirmPath).first().json().value("idempotency_key").toString();

        const QString from = state.firstDay().toString(Qt::ISODate);
        const QString to = state.lastDay().toString(Qt::ISODate);
        s.f.fake().on("POST", confirmPath, FakeResponse::json({{"success", true}, {"statement", statement(7, from, to)}}));
        if (forGood)
            state.confirmTerms();
        else
            state.resumePending();
        QVERIFY(settle(state));
        const QList<RecordedRequest> sent = s.f.fake().requestsTo("POST", confirmPath);
        QCOMPARE(sent.size(), 2);
        // A new purchase after a refusal for good; the same one resumed.
        QCOMPARE(sent.at(1).json().value("idempotency_key").toString() == first, !forGood);
        QCOMPARE(state.issuedRow().value("id").toString(), statementId(7));
        QVERIFY(!state.hasPending());
    }

    // A period bought before: the quote hands back the statement itself.
    void quoteOfAnIssuedPeriod()
    {
        Scene s(store_.get());
        QVERIFY(s.f.started);
        serveHistory(s.f.fake(), {});
        AccountStatementScreenState &state = s.state();
        QVERIFY(settle(state));
        const QString from = state.firstDay().toString(Qt::ISODate);
        const QString to = state.lastDay().toString(Qt::ISODate);
        s.f.fake().on("POST", quotePath,
                      FakeResponse::json({{"success", true}, {"currency", "USD"}, {"period_from", from}, {"period_to", to},
                                          {"already_issued", true}, {"statement", statement(3, from, to)}}));
        state.requestQuote();
        QVERIFY(settle(state));
        QVERIFY(!state.hasTerms());
        QCOMPARE(state.issuedRow().value("id").toString(), statementId(3));
        QCOMPARE(state.noticeText(), AccountStatementScreenState::alreadyIssuedText);
        QVERIFY(state.showQuoteButton());
    }

    // A refusal that ends the quote: the purchase is verified, then
    // forgotten when nothing was issued, or completed when the statement
    // was issued all the same (its receipt offered). Either is the
    // purchase's one outcome, never "à vérifier".
    void refusedQuoteIsForgotten_data()
    {
        QTest::addColumn<bool>("issuedAnyway");
        QTest::newRow("nothing issued") << false;
        QTest::newRow("issued all the same") << true;
    }
    void refusedQuoteIsForgotten()
    {
        QFETCH(bool, issuedAnyway);
        Scene s(store_.get());
        QVERIFY(s.f.started);
        serveHistory(s.f.fake(), {});
        AccountStatementScreenState &state = s.state();
        QVERIFY(quoteShown(s.f, state));
        const QString from = state.firstDay().toString(Qt::ISODate);
        const QString to = state.lastDay().toString(Qt::ISODate);
        if (issuedAnyway)
            serveHistory(s.f.fake(), {}, QJsonArray{statement(5, from, to)});
        s.f.fake().on("POST", confirmPath,
                    FakeResponse::raw(409, R"({"success":false,"error":"Devis expiré.","error_code":"quote_expired"})"));
        state.confirmTerms();
        QVERIFY(settle(state));
        QVERIFY(state.errorText().isEmpty());
        QVERIFY(state.noticeText().isEmpty());
        QVERIFY(!state.hasPending());
        QVERIFY(runTask(store_->read(AccountStatementService::storageKey(s.f.scope()))).missing());
        QVERIFY(state.canQuote());
        if (issuedAnyway) {
            QCOMPARE(state.outcome()->text(), AccountStatementScreenState::availableText);
            QCOMPARE(state.outcome()->tone(), OperationFeedbackTone::Success);
            QCOMPARE(state.issuedRow().value("id").toString(), statementId(5));
            QVERIFY(state.outcome()->hasReceipt());
            QCOMPARE(state.outcome()->receiptView()->reference, statementId(5));
        } else {
            QCOMPARE(state.outcome()->text(), AccountStatementScreenState::quoteUnusableText);
            QVERIFY(state.outcome()->refused());
            QVERIFY(!state.outcome()->hasReceipt());
        }
    }

    // The quote's end passes while the PIN is typed: nothing is remembered
    // nor sent, and the expiry is told once, as the purchase's refusal.
    void quoteEndsWhileThePinIsTyped()
    {
        Scene s(store_.get());
        QVERIFY(s.f.started);
        serveHistory(s.f.fake(), {});
        AccountStatementScreenState &state = s.state();
        QVERIFY(quoteShown(s.f, state, s.now.addSecs(60)));
        QDateTime *now = &s.now;
        s.pin.whileOpen = [now] { *now = now->addSecs(61); };
        state.confirmTerms();
        QVERIFY(settle(state));
        QCOMPARE(s.pin.asked, 1);
        QCOMPARE(s.f.fake().countOf("POST", confirmPath), 0);
        QVERIFY(runTask(store_->read(AccountStatementService::storageKey(s.f.scope()))).missing());
        QVERIFY(!state.hasTerms());
        QCOMPARE(state.outcome()->text(), AccountStatementScreenState::expiredText);
        QVERIFY(state.outcome()->refused());
        QVERIFY(state.noticeText().isEmpty());
    }

    void expiry()
    {
        Scene s(store_.get());
        QVERIFY(s.f.started);
        serveHistory(s.f.fake(), {});
        AccountStatementScreenState &state = s.state();
        QVERIFY(quoteShown(s.f, state, s.now.addSecs(60)));
        // Past the expiry before the timer fired: no PIN dialog.
        s.now = s.now.addSecs(61);
        state.confirmTerms();
        QVERIFY(settle(state));
        QCOMPARE(s.pin.asked, 0);
        QVERIFY(!state.hasTerms());
        QCOMPARE(state.noticeText(), AccountStatementScreenState::expiredText);

        // The timer alone takes the terms away.
        s.now = QDateTime::currentDateTimeUtc();
        QVERIFY(quoteShown(s.f, state, s.now.addMSecs(300)));
        s.now = s.now.addSecs(1);
        QTRY_VERIFY(!state.hasTerms());
        QCOMPARE(state.noticeText(), AccountStatementScreenState::expiredText);
    }

    void loadMoreShowsEachOnce()
    {
        Scene s(store_.get());
        QVERIFY(s.f.started);
        s.f.fake().on("GET", statementsPath, [](const RecordedRequest &request) {
            if (request.query().queryItemValue("offset") == u"2")
                return FakeResponse::json(historyReply(QJsonArray{statement(2), statement(3)}));
            return FakeResponse::json(historyReply(QJsonArray{statement(1), statement(2)}, true));
        });
        AccountStatementScreenState &state = s.state();
        QVERIFY(settle(state));
        QVERIFY(state.hasMore());
        state.loadMore();
        QVERIFY(settle(state));
        QStringList ids;
        for (const QVariant &row : state.statementRows())
            ids.append(row.toMap().value("id").toString());
        QCOMPARE(ids, (QStringList{statementId(1), statementId(2), statementId(3)}));
        QVERIFY(!state.hasMore());
    }

    void periodChoice()
    {
        Scene s(store_.get(), QDateTime(QDate(2024, 6, 1), QTime(10, 0), Qt::UTC));
        QVERIFY(s.f.started);
        serveHistory(s.f.fake(), {});
        AccountStatementScreenState &state = s.state();
        QVERIFY(settle(state));
        state.pickDay(false);
        QCOMPARE(state.pickerHelp(), QStringLiteral("Date de début · Kinshasa"));
        QCOMPARE(state.pickerMinimum(), QDate(2000, 1, 1));
        QCOMPARE(state.pickerMaximum(), QDate(2024, 5, 31));
        state.chooseDay(QDate(2015, 1, 10));
        state.pickDay(true);
        QCOMPARE(state.pickerMinimum(), QDate(2015, 1, 10));
        QCOMPARE(state.pickerMaximum(), QDate(2024, 5, 31));
        state.chooseDay(QDate(2024, 1, 10));
        QCOMPARE(state.lastDay(), QDate(2024, 1, 10));
        // An earlier first day pulls the last day inside ten years.
        state.pickDay(false);
        state.chooseDay(QDate(2010, 1, 10));
        QCOMPARE(state.firstDay(), QDate(2010, 1, 10));
        QCOMPARE(state.lastDay(), QDate(2020, 1, 9));
        QCOMPARE(state.toText(), QStringLiteral("Au 09/01/2020"));
        // A first day after the last day makes a one-day period.
        state.pickDay(false);
        state.chooseDay(QDate(2022, 3, 3));
        QCOMPARE(state.firstDay(), QDate(2022, 3, 3));
        QCOMPARE(state.lastDay(), QDate(2022, 3, 3));
        // A day outside the picker's limits is held to them.
        state.pickDay(true);
        state.chooseDay(QDate(2030, 1, 1));
        QCOMPARE(state.lastDay(), QDate(2024, 5, 31));
    }

    void savePdf_data()
    {
        QTest::addColumn<QString>("answer"); // "file", "cancel", "unwritable"
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("notice");
        QTest::newRow("saved") << QStringLiteral("file") << QByteArray("application/pdf") << QString()
                               << AccountStatementScreenState::savedText;
        QTest::newRow("saved over an older file") << QStringLiteral("existing") << QByteArray("application/pdf")
                                                  << QString() << AccountStatementScreenState::savedText;
        QTest::newRow("cancelled") << QStringLiteral("cancel") << QByteArray("application/pdf") << QString() << QString();
        QTest::newRow("unwritable") << QStringLiteral("unwritable") << QByteArray("application/pdf")
                                    << AccountStatementScreenState::saveFailedText << QString();
        QTest::newRow("HTML instead of the PDF") << QStringLiteral("file") << QByteArray("text/html")
                                                 << AccountStatementService::notPdfText << QString();
    }
    void savePdf()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, type);
        QFETCH(QString, error);
        QFETCH(QString, notice);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("releve.pdf"));
        ScriptedFileSelector files;
        Scene s(store_.get(), QDateTime::currentDateTimeUtc(), &files);
        QVERIFY(s.f.started);
        if (answer == u"file" || answer == u"existing")
            files.saveAnswers.append(target);
        else if (answer == u"unwritable")
            files.saveAnswers.append(dir.filePath(QStringLiteral("absent/folder/releve.pdf")));
        if (answer == u"existing") {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(100000, 'x'));
        }
        serveHistory(s.f.fake(), QJsonArray{statement(1)});
        const QByteArray pdf = type == "text/html" ? QByteArray("<html><body>Session</body></html>") : realPdf();
        s.f.fake().on("GET", statementsPath + "/" + statementId(1).toLatin1() + "/pdf", pdfAnswer(pdf, type));
        AccountStatementScreenState &state = s.state();
        QVERIFY(settle(state));
        state.savePdf(statementId(1));
        QVERIFY(settle(state));
        QCOMPARE(state.errorText(), error);
        QCOMPARE(state.noticeText(), notice);
        if (type == "text/html") {
            QVERIFY(files.saveRequests.isEmpty());
            return;
        }
        QCOMPARE(files.saveRequests.size(), 1);
        QCOMPARE(files.saveRequests.first().title, QStringLiteral("Enregistrer le relevé PDF"));
        QCOMPARE(files.saveRequests.first().suggestedName, QStringLiteral("Releve-Zorvane-USD-2025-01-01-2025-01-31.pdf"));
        QFile saved(target);
        if (notice.isEmpty()) {
            QVERIFY(!saved.exists());
            return;
        }
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), pdf);
    }

    void unreadablePendingBlocksQuotes()
    {
        Fixture f(store_.get());
        QVERIFY(f.started);
        OrderedJson entry = OrderedJson::fromQJson(termsReply(QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31")));
        entry.set(QStringLiteral("key"), QStringLiteral("statement-") + QString(32, QLatin1Char('F')));
        QVERIFY(runTask(store_->write(AccountStatementService::storageKey(f.scope()), QString::fromUtf8(entry.serialize()))).ok());
        QDateTime now = QDateTime::currentDateTimeUtc();
        PinScript pin;
        serveHistory(f.fake(), {});
        Page page(f, &pin, &now);
        AccountStatementScreenState &state = page.state;
        QVERIFY(settle(state));
        QCOMPARE(state.errorText(), AccountStatementService::unreadablePendingText);
        QVERIFY(!state.canQuote());
        state.requestQuote();
        QVERIFY(settle(state));
        QCOMPARE(f.fake().countOf("POST", quotePath), 0);
    }

    // The route names an account: another one than the active account
    // waits for the switch; one without statements shows the refusal.
    void routeAccount()
    {
        Fixture f(store_.get(), accountRow(QStringLiteral("acc-1"), QStringLiteral("Compte courant")),
                  accountRow(QStringLiteral("acc-2"), QStringLiteral("Épargne"), true, false));
        QVERIFY(f.started);
        QDateTime now = QDateTime::currentDateTimeUtc();
        PinScript pin;
        serveHistory(f.fake(), {});
        Page page(f, &pin, &now);
        AccountStatementScreenState &state = page.state;
        state.setAccount(QStringLiteral("acc-9"));
        QVERIFY(!state.hasScope());
        QCOMPARE(state.accessText(), AccountStatementScreenState::noAccessText);

        state.setAccount(QStringLiteral("acc-2"));
        QVERIFY(!state.hasScope());
        QVERIFY(state.accessText().isEmpty());
        QVERIFY(state.showSelectRouteAccount());
        QVERIFY(state.routeAccountLabel().startsWith(QStringLiteral("Épargne · ")));
        f.serveAccounts(QStringLiteral("acc-2"), 4);
        f.fake().on("GET", "/v1/money/accounts/acc-2/statements", FakeResponse::json(historyReply({})));
        state.selectRouteAccount();
        QTRY_VERIFY(state.hasScope());
        QVERIFY(settle(state));
        QVERIFY(state.ready());
        // A mandate without spending consults only.
        QVERIFY(state.consultOnly());
        QVERIFY(!state.showQuoteButton());
        QCOMPARE(f.fake().last()->path, QByteArray("/v1/money/accounts/acc-2/statements"));
    }
};

QTEST_MAIN(TestAccountStatementScreenState)
#include "tst_account_statement_screen_state.moc"
