// The history page loaded offscreen in light and dark over the fake
// service, with no QML warning: the list (counterparty and amount on the
// row), the detail sheet with its receipt, the dispute dialog, the empty and
// error panels; every row pressed opens its own operation. Screenshots go
// under the build folder.

#include "foundation/moneystep/money_step.h"
#include "history_fixture.h"
#include "quick_items.h"

#include "personal/history/financial_intents_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QQmlEngine>
#include <QRegularExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

using namespace HistoryFixture;

namespace {

const QUrl screenUrl(QStringLiteral("qrc:/qt/qml/Zorvane/History/TransactionsScreen.qml"));
const QUrl recoveryUrl(QStringLiteral("qrc:/qt/qml/Zorvane/History/FinancialIntentsScreen.qml"));



struct AppPage {
    AppPage()
    {
        app = std::make_unique<WalletApp>(nullptr, &p.f.session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return p.f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return p.f.intents.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return p.f.wallet.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &p.f.accounts; });
        app->provide(HolderSlot::offlineWallet, [this](WalletApp &) -> QObject * { return &p.offline; });
        app->provide(HolderSlot::transactions, [this](WalletApp &) -> QObject * { return &p.history; });
        app->setPlatformServices(&p.files, nullptr);
    }
    Page p;
    std::unique_ptr<WalletApp> app;
};

} // namespace

class TestHistoryQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void page_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void page()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppPage fixture;
        const QString recent = QDateTime::currentDateTimeUtc().addSecs(-90).toString(Qt::ISODate);
        fixture.p.service().on(
            "GET", "/wallet/transactions",
            HistoryFixture::page(QJsonArray{row("s1", "debit", "transfer", "10", "Transfert envoyé — Bintou Kalala",
                                                "USD", "completed", recent),
                                            row("r1", "credit", "transfer", "4.5", "Transfert reçu — Amani Mukendi"),
                                            row("d1", "credit", "deposit", "1250000", "Dépôt agence Gombe", "USD"),
                                            row("p1", "debit", "payment", "3", "Facture SNEL", "USD", "pending"),
                                            row("m1", "debit", "payment", "1", "<b>Marché</b> <img src=\"x\">Gombe")},
                                 true)
                .withDelay(400));
        fixture.p.service().on(
            "GET", "/wallet/transfer/receipt",
            FakeResponse::json({{"receipt", QJsonObject{{"status", "completed"},
                                                        {"reference", "UNI-20261201-S1"},
                                                        {"operation_id", "0b6c0b8e-7c39-4a4e-9d3f-3c1d2e5f6a70"},
                                                        {"sender", QJsonObject{{"name", "Amani Mukendi"},
                                                                               {"zorvane_account_number", "243000000000001"}}},
                                                        {"recipient", QJsonObject{{"name", "Bintou Kalala"}}},
                                                        {"currency", "USD"},
                                                        {"amount", "10"},
                                                        {"fee", "0"},
                                                        {"total_amount", "10"},
                                                        {"verification_code", "4821"}}}}));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screenUrl);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<TransactionsScreenState *>();
        QVERIFY(state);
        // Page one on its way: the skeleton rows.
        QVERIFY(harness.render(420, 900));
        QCOMPARE(state->body(), TransactionsScreenState::Body::Skeleton);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("history-loading") + suffix).isEmpty());
        QTRY_COMPARE(state->body(), TransactionsScreenState::Body::List);
        QVERIFY(harness.render(420, 900));
        QTest::qWait(700);
        QVERIFY(harness.render(420, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("history-list") + suffix).isEmpty());
        const QString shown = visibleTexts(page).join(u'\n');
        QVERIFY2(shown.contains(QStringLiteral("Bintou")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("-10,00 USD")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("Charger d’autres opérations")));
        // A description is shown as it came, never read as markup.
        QVERIFY(shown.contains(QStringLiteral("<b>Marché</b> <img src=\"x\">Gombe")));
        for (QQuickItem *detail : itemsNamed(page, QStringLiteral("transaction-row-detail")))
            QCOMPARE(detail->property("textFormat").toInt(), int(Qt::PlainText));

        state->openDetail(0);
        QTRY_VERIFY(!state->receiptLoading());
        QVERIFY(harness.render(420, 900));
        QTest::qWait(400);
        QVERIFY(harness.render(420, 900));
        QVERIFY(state->canQuickCancel());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("history-detail") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);

        state->showReceipt();
        QTRY_VERIFY(state->receiptDialogOpen());
        QVERIFY(harness.render(420, 900));
        QTest::qWait(300);
        QVERIFY(harness.render(420, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("history-receipt") + suffix).isEmpty());
        state->closeReceiptDialog();

        state->openDispute();
        state->setDisputeReason(QStringLiteral("Mauvais destinataire"));
        QVERIFY(harness.render(420, 900));
        QTest::qWait(300);
        QVERIFY(harness.render(420, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("history-dispute") + suffix).isEmpty());
        state->closeDispute();
        QML_VERIFY_NO_WARNINGS(harness);

        // A quick cancellation's outcome, told under the page's title.
        state->outcome()->tell(PageToldOutcome::Place::Action, QStringLiteral("Transfert annule et montant rembourse."),
                               OperationFeedbackTone::Success);
        QVERIFY(harness.render(420, 900));
        QTest::qWait(300);
        QVERIFY(harness.render(420, 900));
        QVERIFY(visibleTexts(page).contains(QStringLiteral("Transfert annule et montant rembourse.")));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("history-cancel-outcome") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
        state->outcome()->dismiss();

        state->setTabValue(int(HistoryRules::Tab::withdrawals));
        state->setSearchText(QStringLiteral("agence"));
        QVERIFY(harness.render(420, 900));
        QCOMPARE(state->body(), TransactionsScreenState::Body::Empty);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("history-empty") + suffix).isEmpty());

        // Clearing the filters brings a scrolled tab strip back to its start.
        QQuickItem *strip = nullptr;
        for (QQuickItem *item : itemsNamed(page, QStringLiteral("transactions-tabs")))
            for (QQuickItem *child : item->childItems())
                for (QQuickItem *inner : child->childItems())
                    if (inner->inherits("QQuickFlickable"))
                        strip = inner;
        QVERIFY(strip);
        strip->setProperty("contentX", 120.0);
        QVERIFY(strip->property("contentX").toDouble() > 0);
        fixture.p.service().on("GET", "/wallet/transactions", FakeResponse::json(500, {{"error", "Service indisponible"}}));
        state->clearLocalFilters();
        QTRY_COMPARE(strip->property("contentX").toDouble(), strip->property("originX").toDouble());
        fixture.p.history.reset();
        state->refresh();
        QTRY_COMPARE(state->body(), TransactionsScreenState::Body::Error);
        QVERIFY(harness.render(420, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("history-error") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Each row of the list, pressed with the mouse, opens the sheet of its
    // own operation: its reference, its description and its amount.
    void everyRowOpensItsOwnDetail_data() { page_data(); }
    void everyRowOpensItsOwnDetail()
    {
        QFETCH(bool, dark);
        AppPage fixture;
        const QJsonArray rows{row("d1", "credit", "deposit", "125", "Dépôt agence Gombe"),
                              row("p1", "debit", "payment", "3", "Facture SNEL"),
                              row("p2", "debit", "payment", "7.25", "Canal+ décembre"),
                              row("d2", "credit", "deposit", "40", "Dépôt agence Limete")};
        fixture.p.service().on("GET", "/wallet/transactions", HistoryFixture::page(rows));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screenUrl);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<TransactionsScreenState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->body(), TransactionsScreenState::Body::List);
        QVERIFY(harness.render(420, 900));
        QTest::qWait(700); // the rows' entrance
        QVERIFY(harness.render(420, 900));
        auto *sheet = page->findChild<QObject *>(QStringLiteral("transaction-detail-sheet"));
        QVERIFY(sheet);

        QList<QQuickItem *> cards = itemsNamed(page, QStringLiteral("transaction-row"));
        QCOMPARE(cards.size(), rows.size());
        std::sort(cards.begin(), cards.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        for (qsizetype i = 0; i < cards.size(); ++i) {
            const QJsonObject entry = rows.at(i).toObject();
            const QString reference = entry.value("reference").toString();
            const QString description = entry.value("description").toString();
            const QString amount = itemsNamed(cards.at(i), QStringLiteral("transaction-row-amount")).value(0)->property("text").toString();
            const QPointF centre = cards.at(i)->mapToScene(QPointF(cards.at(i)->width() / 2, cards.at(i)->height() / 2));
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
            QTRY_VERIFY2(sheet->property("opened").toBool(), qPrintable(reference));
            QVERIFY(harness.render(420, 900));
            const QStringList shown = visibleTexts(sheet->property("contentItem").value<QQuickItem *>());
            QVERIFY2(shown.contains(reference), qPrintable(reference + QStringLiteral(" not in: ") + shown.join(u'|')));
            QVERIFY2(shown.contains(description), qPrintable(description + QStringLiteral(" not in: ") + shown.join(u'|')));
            QVERIFY2(shown.join(u'|').contains(amount.section(u' ', 0, 0).remove(u'-').remove(u'+')),
                     qPrintable(amount + QStringLiteral(" not in: ") + shown.join(u'|')));
            // The row says which operation it opens: what the crawler checks.
            QCOMPARE(cards.at(i)->parentItem()->property("opensDetailOf").toString(), reference);
            state->closeDetail();
            QTRY_VERIFY(!sheet->property("visible").toBool());
        }
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The page says which currency it lists and switches it itself: with
    // USD chosen the FC bill is not listed, and pressing "CDF" lists it.
    void currencySwitchListsTheOtherCurrency()
    {
        AppPage fixture;
        fixture.p.service().onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/transactions$")),
                                    [](const RecordedRequest &request) {
                                        if (request.query().queryItemValue(QStringLiteral("currency")) == QLatin1String("CDF"))
                                            return HistoryFixture::page(QJsonArray{
                                                row("b1", "debit", "bill_payment", "45500", "Facture SNEL", "CDF")});
                                        return HistoryFixture::page(
                                            QJsonArray{row("u1", "debit", "payment", "3", "Marché Gombe", "USD")});
                                    });
        QmlHarness harness;
        QQuickItem *page = harness.load(screenUrl);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<TransactionsScreenState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->body(), TransactionsScreenState::Body::List);
        QVERIFY(harness.render(420, 900));
        QString shown = visibleTexts(page).join(u'\n');
        QVERIFY2(shown.contains(QStringLiteral("Opérations en USD")), qPrintable(shown));
        QVERIFY2(!shown.contains(QStringLiteral("Facture SNEL")), qPrintable(shown));

        QQuickItem *fc = itemsNamed(page, QStringLiteral("transactions-currency-CDF")).value(0);
        QVERIFY(fc);
        QCOMPARE(fc->property("text").toString(), QStringLiteral("CDF"));
        const QPointF centre = fc->mapToScene(QPointF(fc->width() / 2, fc->height() / 2));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
        QTRY_COMPARE(fixture.p.f.wallet->selectedCurrency(), QStringLiteral("CDF"));
        QTRY_VERIFY(fixture.p.reads().size() >= 2 && !fixture.p.history.isLoading());
        QCOMPARE(fixture.p.reads().last().query().queryItemValue(QStringLiteral("currency")), QStringLiteral("CDF"));
        QTRY_COMPARE(state->body(), TransactionsScreenState::Body::List);
        QVERIFY(harness.render(420, 900));
        QTest::qWait(500);
        QVERIFY(harness.render(420, 900));
        shown = visibleTexts(page).join(u'\n');
        QVERIFY2(shown.contains(QStringLiteral("Opérations en CDF")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Facture SNEL")), qPrintable(shown));
        QVERIFY2(!shown.contains(QStringLiteral("Marché Gombe")), qPrintable(shown));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("history-currency-cdf")).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The period is chosen on the shared day picker, one day after the
    // other, never typed: the history then reads that period.
    void periodIsChosenOnTheDayPicker_data() { page_data(); }
    void periodIsChosenOnTheDayPicker()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppPage fixture;
        fixture.p.service().on("GET", "/wallet/transactions",
                               HistoryFixture::page(QJsonArray{row("u1", "debit", "payment", "3", "Marché Gombe", "USD")}));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screenUrl);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<TransactionsScreenState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->body(), TransactionsScreenState::Body::List);
        state->openDateRange();
        QVERIFY(harness.render(420, 900));
        QObject *picker = page->findChild<QObject *>(QStringLiteral("transactions-date-picker"));
        QVERIFY(picker);
        const QDate today = QDateTime::currentDateTimeUtc().toOffsetFromUtc(3600).date();
        const QDate first = today.addDays(-20);
        const auto choose = [&](const char *button, const QDate &day) {
            QQuickItem *opener = itemsNamed(harness.window().contentItem(), QString::fromLatin1(button)).value(0);
            QVERIFY(opener);
            const QPointF centre = opener->mapToScene(QPointF(opener->width() / 2, opener->height() / 2));
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
            QTRY_VERIFY(picker->property("opened").toBool());
            // It offers the days from the first one the history keeps to today.
            QCOMPARE(picker->property("firstDay").toDateTime().date(), QDate(2024, 1, 1));
            QCOMPARE(picker->property("lastDay").toDateTime().date(), today);
            QVERIFY(QMetaObject::invokeMethod(picker, "chosen", Q_ARG(QDateTime, QDateTime(day, QTime(12, 0)))));
            QMetaObject::invokeMethod(picker, "close");
            QTRY_VERIFY(!picker->property("visible").toBool());
        };
        choose("transactions-date-start", first);
        QVERIFY(harness.render(420, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("history-period") + suffix).isEmpty());
        choose("transactions-date-end", today);
        QQuickItem *start = itemsNamed(harness.window().contentItem(), QStringLiteral("transactions-date-start")).value(0);
        QCOMPARE(start->property("text").toString(), QStringLiteral("Du ") + first.toString(QStringLiteral("dd/MM/yyyy")));
        QQuickItem *apply = itemsNamed(harness.window().contentItem(), QStringLiteral("transactions-date-apply")).value(0);
        QVERIFY(apply);
        QMetaObject::invokeMethod(apply, "clicked");
        QTRY_VERIFY(state->hasDateRange());
        QCOMPARE(state->rangeStartText(), first.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(state->rangeEndText(), today.toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(!state->dateRangeOpen());
        QTRY_VERIFY(!fixture.p.history.isLoading());
        QVERIFY(harness.render(420, 900));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The follow-up page with an uncertain transfer, an unsent one and a
    // confirmed one; then its confirmation dialog and the locked session.
    void recoveryPage_data() { page_data(); }
    void recoveryPage()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppPage fixture;
        PaymentsFixture &f = fixture.p.f;
        const FinancialIntentScope scope(QStringLiteral("user-1"), QStringLiteral("individual"), QStringLiteral("acc-1"), 1);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        FinancialIntentChange uncertain;
        uncertain.state = FinancialIntentState::uncertain;
        uncertain.wasAmbiguous = true;
        uncertain.attempts = 1;
        uncertain.message = QStringLiteral("Résultat non confirmé. La demande reste conservée.");
        const FinancialIntent sent = runTask(f.journal->begin(scope, FinancialIntentKind::transfer, transferBody(QStringLiteral("10.0000"))));
        runTask(f.journal->update(sent.changed(now, uncertain)));
        const QString unsent =
            runTask(f.journal->begin(scope, FinancialIntentKind::exchange, transferBody(QStringLiteral("250000.0000")))).key();
        FinancialIntentChange done;
        done.state = FinancialIntentState::completed;
        done.attempts = 1;
        done.response = *OrderedJson::parse(R"({"success":true,"status":"completed","reference":"UNI-20261201-AB12",)"
                                            R"("operation_id":"0b6c0b8e-7c39-4a4e-9d3f-3c1d2e5f6a70","amount":"4.0000","currency":"USD"})");
        const FinancialIntent paid = runTask(f.journal->begin(scope, FinancialIntentKind::transfer, transferBody(QStringLiteral("4.0000"))));
        runTask(f.journal->update(paid.changed(now, done)));
        runTask(f.intents->refresh(false, false, false));
        f.service().onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                            [unsent](const RecordedRequest &request) {
                                if (request.path.endsWith(unsent.toUtf8()))
                                    return FakeResponse::json(404, QJsonObject{{"error", "Opération introuvable"}});
                                return FakeResponse::json(QJsonObject{{"success", true}, {"status", "processing"}});
                            });

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(recoveryUrl);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<FinancialIntentsScreenState *>();
        QVERIFY(state);
        QTest::qWait(50);
        QTRY_VERIFY(!state->busy());
        QCOMPARE(state->cards().size(), 3);
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        const QString shown = visibleTexts(page).join(u'\n');
        QVERIFY2(shown.contains(QStringLiteral("Reprendre la même demande")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("Annuler cette saisie non envoyée")));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("recovery-list") + suffix).isEmpty());

        state->requestAction(sent.key(), true);
        QVERIFY(harness.render(440, 1100));
        QTest::qWait(300);
        QVERIFY(harness.render(440, 1100));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("recovery-confirm") + suffix).isEmpty());
        state->answerConfirmation(false);
        QTRY_VERIFY(!state->busy());

        f.session.auth->lock();
        QVERIFY(harness.render(440, 1100));
        QVERIFY(visibleTexts(page).contains(QStringLiteral("Déverrouillez votre session pour consulter ce suivi.")));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("recovery-locked") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestHistoryQml)
#include "tst_history_qml.moc"
