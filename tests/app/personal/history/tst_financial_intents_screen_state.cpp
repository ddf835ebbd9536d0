// The payment follow-up page's state over a real journal and the fake
// service: which cards it lists and in what order, which actions each
// offers, the Mobile Money mode, the archive footer, and the safe closing
// that sends nothing without the PIN or after a session change.

#include "history_fixture.h"

#include "personal/history/financial_intents_screen_state.h"
#include "foundation/shell/exact_money.h"

#include <QSignalSpy>
#include <QStandardPaths>

using HistoryFixture::transferBody;

namespace {

FinancialIntentScope scope(const QString &role = QStringLiteral("individual"))
{
    return FinancialIntentScope(QStringLiteral("user-1"), role, QStringLiteral("acc-1"), 1);
}

// Intents written straight into the journal at chosen times.
struct Seeder {
    explicit Seeder(SecureStore *store)
        : journal(store, [this] { return at; })
    {
    }
    FinancialIntent add(const QString &amount, qint64 hoursAgo, FinancialIntentChange change,
                        FinancialIntentKind kind = FinancialIntentKind::transfer,
                        const FinancialIntentScope &where = scope())
    {
        at = QDateTime::currentDateTimeUtc().addSecs(-3600 * hoursAgo);
        OrderedJson body = transferBody(amount);
        const FinancialIntent made = runTask(journal.begin(where, kind, body));
        if (!change.state)
            return made;
        return runTask(journal.update(made.changed(at, change)));
    }
    QDateTime at = QDateTime::currentDateTimeUtc();
    FinancialIntentJournal journal;
};

FinancialIntentChange uncertain(bool ambiguous, qint64 attempts = 1)
{
    FinancialIntentChange change;
    change.state = FinancialIntentState::uncertain;
    change.wasAmbiguous = ambiguous;
    change.attempts = attempts;
    return change;
}

struct Recovery {
    Recovery()
        : seeder(&store)
    {
    }
    // Opens the page once the journal is seeded, and waits for its first
    // verification and archive page.
    bool open(bool mobileMoney = false)
    {
        f = std::make_unique<PaymentsFixture>(&store);
        f->service().onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                             [this](const RecordedRequest &request) {
                                 // The service knows only what was sent.
                                 if (unsent.contains(QString::fromUtf8(request.path.mid(request.path.lastIndexOf('/') + 1))))
                                     return FakeResponse::json(404, QJsonObject{{"success", false}, {"error", "Opération introuvable"}});
                                 return FakeResponse::json(QJsonObject{{"success", true}, {"status", "processing"}});
                             });
        runTask(f->intents->refresh(false, false, false));
        state = std::make_unique<FinancialIntentsScreenState>(f->holders(), f->pinAsk(),
                                                              [] { return QDateTime::currentDateTimeUtc(); });
        state->setMobileMoneyOnly(mobileMoney);
        QTest::qWait(20);
        return QTest::qWaitFor([this] { return !state->busy() && !state->archiveLoading(); }, zorvane::testing::waitBudget(5000));
    }
    QVariantMap card(const QString &amount) const
    {
        for (const QVariant &value : state->cards()) {
            const QVariantMap map = value.toMap();
            if (map.value("amountText").toString().startsWith(amount))
                return map;
        }
        return {};
    }

    MemorySecureStore store;
    Seeder seeder;
    QStringList unsent;
    std::unique_ptr<PaymentsFixture> f;
    std::unique_ptr<FinancialIntentsScreenState> state;
};

QString flags(const QVariantMap &card)
{
    QStringList on;
    for (const char *name : {"canAcknowledge", "canVerify", "canRetry", "canDiscard", "canClose"}) {
        if (card.value(QLatin1String(name)).toBool())
            on.append(QLatin1String(name));
    }
    return on.join(u' ');
}

} // namespace

class TestFinancialIntentsScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void cardsOrderAndActions()
    {
        Recovery r;
        r.seeder.add(QStringLiteral("30.0000"), 30, uncertain(true));
        r.seeder.add(QStringLiteral("2.0000"), 2, uncertain(true));
        FinancialIntentChange prepared;
        prepared.state = FinancialIntentState::prepared;
        prepared.attempts = 0;
        r.unsent.append(r.seeder.add(QStringLiteral("40.0000"), 40, prepared).key());
        r.unsent.append(r.seeder.add(QStringLiteral("5.0000"), 1, prepared).key());
        FinancialIntentChange tried = prepared;
        tried.attempts = 1;
        r.seeder.add(QStringLiteral("6.0000"), 3, tried);
        r.seeder.add(QStringLiteral("9.0000"), 4, uncertain(true), FinancialIntentKind::transfer,
                     scope(QStringLiteral("business")));
        QVERIFY(r.open());
        QCOMPARE(r.state->title(), QStringLiteral("Suivi des paiements"));

        QCOMPARE(flags(r.card("30,00")), QStringLiteral("canVerify canClose"));
        QCOMPARE(flags(r.card("2,00")), QStringLiteral("canVerify canRetry canClose"));
        // Never sent, never ambiguous: a retry stays safe however old.
        QCOMPARE(flags(r.card("40,00")), QStringLiteral("canVerify canRetry canDiscard"));
        QCOMPARE(flags(r.card("5,00")), QStringLiteral("canVerify canRetry canDiscard"));
        QCOMPARE(flags(r.card("6,00")), QStringLiteral("canVerify canRetry canClose"));
        QCOMPARE(r.card("30,00").value("title").toString(), QStringLiteral("Transfert"));
        QCOMPARE(r.card("30,00").value("stateLabel").toString(), QStringLiteral("Résultat à vérifier"));
        QCOMPARE(r.card("5,00").value("stateLabel").toString(), QStringLiteral("Sauvegardée avant envoi"));

        // The other role's intent: listed, titled as such, no amount, no retry.
        const QVariantList cards = r.state->cards();
        QCOMPARE(cards.size(), 6);
        QVariantMap other;
        for (const QVariant &value : cards) {
            if (!value.toMap().value("inScope").toBool())
                other = value.toMap();
        }
        QCOMPARE(other.value("title").toString(), QStringLiteral("Opération d’un rôle précédent"));
        QVERIFY(other.value("amountText").toString().isEmpty());
        QCOMPARE(flags(other), QStringLiteral("canVerify canClose"));
        QVERIFY(!other.value("hasReceipt").toBool());

        // Newest first among those that need attention.
        QStringList order;
        for (const FinancialIntent &intent : r.state->shownIntents())
            order.append(intent.body().value(u"amount").toString());
        QCOMPARE(order, (QStringList{"5.0000", "2.0000", "6.0000", "9.0000", "30.0000", "40.0000"}));

        // Details of the other role's intent are reduced.
        r.state->openDetails(other.value("key").toString());
        QCOMPARE(r.state->detailsTitle(), QStringLiteral("Détails du suivi"));
        QCOMPARE(r.state->detailsText(), QStringLiteral("Suivi · ") + other.value("key").toString()
                                             + QStringLiteral("\n\nDétails réservés au compte et au rôle d’origine."));
        r.state->openDetails(r.card("30,00").value("key").toString());
        QVERIFY(r.state->detailsText().contains(QStringLiteral("Suivi · ") + r.card("30,00").value("key").toString()));
    }

    void discardAnUnsentEntry()
    {
        Recovery r;
        FinancialIntentChange prepared;
        prepared.state = FinancialIntentState::prepared;
        r.unsent.append(r.seeder.add(QStringLiteral("5.0000"), 1, prepared).key());
        QVERIFY(r.open());
        QCOMPARE(flags(r.card("5,00")), QStringLiteral("canVerify canRetry canDiscard"));
        const int before = r.f->service().requests().size();
        r.state->discard(r.card("5,00").value("key").toString());
        // Closed on the device, seen, and nothing more to do with it.
        QTRY_COMPARE(r.card("5,00").value("stateLabel").toString(), QStringLiteral("Demande refusée"));
        QCOMPARE(flags(r.card("5,00")), QString());
        QCOMPARE(r.f->intents->followUpCount(), 0);
        QCOMPARE(r.f->service().requests().size(), before);
    }

    // A kind whose request names no currency (a tontine's contribution):
    // the card takes the answer's, never a bare figure.
    // A refusal by the service says its reason on the card.
    void aRefusalSaysTheServicesReason()
    {
        Recovery r;
        FinancialIntentChange refused;
        refused.state = FinancialIntentState::rejected;
        refused.attempts = 1;
        refused.errorCode = QStringLiteral("insufficient_funds");
        refused.message = QStringLiteral("Solde insuffisant pour cette opération.");
        r.seeder.add(QStringLiteral("7"), 1, refused);
        QVERIFY(r.open());
        QTRY_COMPARE(r.card("7,00").value("stateLabel").toString(),
                     QStringLiteral("Demande refusée · Solde insuffisant pour cette opération."));
    }

    void amountCarriesTheAnswersCurrency()
    {
        Recovery r;
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("tontine_id"), QStringLiteral("0b7e0000-0001-4000-8000-000000000001"));
        body.set(QStringLiteral("amount"), QStringLiteral("25000.0000"));
        const FinancialIntent made =
            runTask(r.seeder.journal.begin(scope(), FinancialIntentKind::tontineContribution, body));
        FinancialIntentChange done;
        done.state = FinancialIntentState::completed;
        done.attempts = 1;
        OrderedJson answer = OrderedJson::object();
        answer.set(QStringLiteral("success"), true);
        answer.set(QStringLiteral("status"), QStringLiteral("completed"));
        answer.set(QStringLiteral("amount"), QStringLiteral("25000.0000"));
        answer.set(QStringLiteral("currency"), QStringLiteral("CDF"));
        done.response = answer;
        runTask(r.seeder.journal.update(made.changed(QDateTime::currentDateTimeUtc(), done)));
        QVERIFY(r.open());
        const QString shown = financialMoneyText(QStringLiteral("25000.0000"), u"CDF");
        QVERIFY2(!r.card(shown).isEmpty(), qPrintable(r.state->cards().value(0).toMap().value("amountText").toString()));
        QVERIFY(shown != financialMoneyText(QStringLiteral("25000.0000"), u""));
    }

    void mobileMoneyMode()
    {
        Recovery r;
        r.seeder.add(QStringLiteral("2.0000"), 2, uncertain(true));
        QVERIFY(r.open(true));
        QCOMPARE(r.state->title(), QStringLiteral("Suivi des paiements · Mobile Money"));
        QVERIFY(r.state->cards().isEmpty());
        QCOMPARE(r.state->emptyText(), QStringLiteral("Vos prochaines demandes Mobile Money apparaîtront ici."));
    }

    void lockingHidesTheList()
    {
        Recovery r;
        r.seeder.add(QStringLiteral("2.0000"), 2, uncertain(true));
        QVERIFY(r.open());
        QCOMPARE(r.state->cards().size(), 1);
        r.state->openDetails(r.card("2,00").value("key").toString());
        r.f->session.auth->lock();
        QVERIFY(!r.state->sessionFits());
        QVERIFY(r.state->cards().isEmpty());
        QCOMPARE(r.state->detailsText(), QStringLiteral("Détails indisponibles dans cette session."));
    }

    void safeClosing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("sent");
        QTest::newRow("confirmed with the PIN") << "pin" << true;
        QTest::newRow("confirmation refused") << "no" << false;
        QTest::newRow("PIN dialog dismissed") << "dismiss" << false;
        QTest::newRow("locked while the PIN dialog is open") << "lock" << false;
        QTest::newRow("no PIN set") << "nopin" << false;
    }
    void safeClosing()
    {
        QFETCH(QString, how);
        QFETCH(bool, sent);
        Recovery r;
        const FinancialIntent open = r.seeder.add(QStringLiteral("2.0000"), 2, uncertain(true));
        QVERIFY(r.open());
        const QByteArray cancelPath = "/wallet/operation-intents/" + open.key().toUtf8() + "/cancel";
        r.f->service().on("POST", cancelPath, FakeResponse::json(QJsonObject{{"success", true}, {"status", "cancelled"}}));
        r.f->service().on("GET", "/wallet/dashboard", FakeResponse::json({{"success", true}}));
        if (how == u"dismiss")
            r.f->pin.answer.reset();
        if (how == u"lock")
            r.f->pin.whileOpen = [&r] { r.f->session.auth->lock(); };
        if (how == u"nopin") {
            r.f->service().on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", false}}));
            runTask(r.f->session.auth->refreshTransactionPinStatus());
        }
        QSignalSpy notices(r.state.get(), &FinancialIntentsScreenState::notice);
        r.state->requestAction(open.key(), true);
        QVERIFY(r.state->confirmOpen());
        QCOMPARE(r.state->confirmTitle(), QStringLiteral("Clôturer cette demande ?"));
        QVERIFY(r.state->busy());
        // A second action is refused while this one runs.
        r.state->requestAction(open.key(), false);
        QCOMPARE(r.state->confirmTitle(), QStringLiteral("Clôturer cette demande ?"));
        r.state->answerConfirmation(how != u"no");
        QTRY_VERIFY(!r.state->busy());
        QCOMPARE(r.f->service().requestsTo("POST", cancelPath).size(), sent ? 1 : 0);
        QCOMPARE(r.state->pinMissing(), how == u"nopin");
        QCOMPARE(r.f->pin.asked, (how == u"no" || how == u"nopin") ? 0 : 1);
        if (sent) {
            QCOMPARE(r.f->pin.title, QStringLiteral("PIN clôture"));
            QCOMPARE(r.f->pin.subtitle, QStringLiteral("Le PIN ne sera pas conservé dans la demande."));
            QTRY_COMPARE(notices.size(), 1);
            QCOMPARE(notices.at(0).at(0).toString(),
                     QStringLiteral("Le suivi a été actualisé. Consultez le résultat ci-dessous."));
            QCOMPARE(r.card("2,00").value("stateLabel").toString(), QStringLiteral("Clôture confirmée sans exécution"));
            QCOMPARE(flags(r.card("2,00")), QStringLiteral("canAcknowledge"));
        }
    }

    void retryUnderTheSameKey_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("answered") << true;
        QTest::newRow("answer lost after sending") << false;
    }
    // "Reprendre la même demande" sends the stored body once, under the
    // intent's own key; a lost answer leaves it open, never failed.
    void retryUnderTheSameKey()
    {
        QFETCH(bool, answered);
        Recovery r;
        const FinancialIntent open = r.seeder.add(QStringLiteral("2.0000"), 2, uncertain(true));
        QVERIFY(r.open());
        const QJsonObject paid{{"success", true},
                               {"status", "completed"},
                               {"reference", "UNI-20261215-AB12CD"},
                               {"operation_id", "0b6c0b8e-7c39-4a4e-9d3f-3c1d2e5f6a70"},
                               {"amount", "2.0000"},
                               {"currency", "USD"}};
        r.f->service().on("POST", "/wallet/transfer", answered ? FakeResponse::json(paid) : FakeResponse::dropped());
        r.f->service().on("GET", "/wallet/dashboard", FakeResponse::json({{"success", true}}));
        QSignalSpy notices(r.state.get(), &FinancialIntentsScreenState::notice);
        r.state->requestAction(open.key(), false);
        QCOMPARE(r.state->confirmTitle(), QStringLiteral("Reprendre cette demande ?"));
        QCOMPARE(r.state->confirmText(),
                 QStringLiteral("La demande, son montant et sa référence de suivi restent identiques. Aucun deuxième "
                                "paiement ne sera créé."));
        r.state->answerConfirmation(true);
        QTRY_VERIFY(!r.state->busy());
        QCOMPARE(r.f->pin.title, QStringLiteral("PIN reprise"));
        const QList<RecordedRequest> posts = r.f->service().requestsTo("POST", "/wallet/transfer");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.at(0).json().value("idempotency_key").toString(), open.key());
        QCOMPARE(posts.at(0).json().value("amount").toString(), QStringLiteral("2.0000"));
        QTRY_COMPARE(notices.size(), 1);
        if (answered) {
            QCOMPARE(notices.at(0).at(1).toBool(), false);
        } else {
            QCOMPARE(notices.at(0).at(1).toBool(), true);
            QVERIFY(r.card("2,00").value("canVerify").toBool());
            QCOMPARE(r.card("2,00").value("key").toString(), open.key());
        }
    }
};

QTEST_MAIN(TestFinancialIntentsScreenState)
#include "tst_financial_intents_screen_state.moc"
