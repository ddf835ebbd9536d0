// The loyalty page over the fake wallet service: the balance, tier and
// progress rules, the rewards line, the movements' points and titles, the
// history pages behind their cursor, the filter and the search sent, and
// reads without an answer shown as their own fallbacks, never as errors.

#include "app/personal/savings/savings_fixture.h"

#include "personal/loyalty/loyalty_screen_state.h"

#include <QJsonArray>

namespace {

// Points are a raw JSON value so that a caller can send a number or text. The time is 22:30 UTC,
// late enough that at UTC+2 the same instant would fall on 02/12/2026, while the history test
// expects 01/12/2026.
QJsonObject movement(int id, const QString &type, const QJsonValue &points, const QString &description = QStringLiteral("Achat"))
{
    return QJsonObject{{"id", QString::number(id)}, {"type", type}, {"points", points}, {"description", description},
                       {"created_at", "2026-12-01T22:30:00Z"}};
}

// The handlers capture this and read the fields at each request, so a test changes a field and
// loads again to get a new answer. For the same reason a World must stay where it was built and
// not be copied or moved.
struct World {
    World()
    {
        FakeWalletService &s = f.service();
        s.on("GET", "/v1/loyalty/balance", [this](const RecordedRequest &) {
            return balanceDown ? FakeResponse::json(500, {{"success", false}})
                               : FakeResponse::json({{"success", true}, {"data", balance}});
        });
        s.on("GET", "/v1/loyalty/rewards", [this](const RecordedRequest &) { return FakeResponse::json(rewards); });
        s.on("GET", "/v1/loyalty/redemptions", FakeResponse::json({{"success", true}, {"data", QJsonArray{QJsonObject{
                                                                       {"status", "pending"}, {"created_at", "2026-11-02T10:00:00Z"}}}}}));
        // A request without before_id gets two rows and the cursor 21; one with it gets a single
        // row and no cursor, which ends the list. Type and search text are ignored, so the tests
        // check those on the recorded requests and not on the rows.
        s.on("GET", "/v1/loyalty/history", [this](const RecordedRequest &r) {
            const QString before = r.query().queryItemValue("before_id");
            if (historyDown)
                return FakeResponse::dropped();
            if (before.isEmpty())
                return FakeResponse::json({{"success", true}, {"data", firstPage}, {"next_before_id", "21"}});
            return FakeResponse::json({{"success", true}, {"data", QJsonArray{movement(3, "earn", 5)}}});
        });
    }
    // The page works on the fixture's context, so it must be destroyed before the World; declaring
    // it after the World ensures that.
    std::unique_ptr<LoyaltyScreenState> page() { return std::make_unique<LoyaltyScreenState>(f.context()); }

    SavingsFixture::Fixture f;
    // The available points are sent as text and the lifetime total as a number; summaryRules()
    // expects a usable balance from this mix.
    QJsonObject balance{{"available_points", "1240"}, {"tier", "silver"}, {"lifetime_earned", 1240},
                        {"next_tier", QJsonObject{{"tier", "gold"}, {"points_required", 2000}, {"points_remaining", 760}}}};
    // A message of blanks only counts as none, so the page falls back on its own line.
    QJsonObject rewards{{"success", true}, {"redemption_available", false}, {"message", "  "}};
    QJsonArray firstPage{movement(22, "redeem", 100), movement(21, "adjust", -3, QString())};
    bool balanceDown = false;
    bool historyDown = false;
};

// True once nothing is loading, whether the reads succeeded or failed; a caller must check the
// outcome separately.
bool settled(const LoyaltyScreenState &page)
{
    return !page.summaryLoading() && !page.historyLoading();
}

} // namespace

class TestLoyaltyScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void points_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("shown");
        // The type decides the sign for earn, redeem and expire, whatever sign was sent: 100
        // redeemed shows -100, and an expiry of -20 stays -20 instead of turning positive. An
        // adjustment keeps its own sign.
        QTest::newRow("earn") << "earn" << "15" << "+15 pts";
        QTest::newRow("redeem sent positive") << "redeem" << "100" << "-100 pts";
        QTest::newRow("expire sent negative") << "expire" << "-20" << "-20 pts";
        QTest::newRow("adjust negative") << "adjust" << "-3" << "-3 pts";
        QTest::newRow("zero") << "adjust" << "0" << "0 pts";
        // A count that is not whole gives an empty text; it is not rounded to 1 or 2.
        QTest::newRow("fractional") << "earn" << "1.5" << "";
        QTest::newRow("words") << "earn" << "dix" << "";
    }
    void points()
    {
        QFETCH(QString, type);
        QFETCH(QString, points);
        QFETCH(QString, shown);
        OrderedJson row = OrderedJson::object();
        row.set(QStringLiteral("type"), type);
        const std::optional<OrderedJson> number = OrderedJson::number(points);
        // Text that does not parse as a number, such as "dix", goes into the row as a string, so
        // the one column covers both JSON kinds.
        row.set(QStringLiteral("points"), number ? *number : OrderedJson(points));
        QCOMPARE(LoyaltyScreenState::pointsOf(row), shown);
    }

    void summaryRules()
    {
        World w;
        QVERIFY(w.f.started);
        auto page = w.page();
        QTRY_VERIFY(settled(*page));
        QVERIFY(page->hasBalance());
        QCOMPARE(page->tierLine(), QStringLiteral("Niveau de fidélité · Silver"));
        // 1240 of 2000 points is 0.62, and so is (2000 - 760) / 2000.
        QCOMPARE(page->progress(), 0.62);
        QCOMPARE(page->progressLabel(), QStringLiteral("Progression vers Gold"));
        // Only the ending is compared, which leaves the formatting of the number open.
        QVERIFY(page->remainingLine().endsWith(QStringLiteral(" pts pour atteindre Gold")));
        QCOMPARE(page->rewardsLine(), QStringLiteral("Échange indisponible actuellement."));
        // The redemption has no reward name, so the general title stands in for it.
        QCOMPARE(page->rewardValues().first().toMap().value("title").toString(), QStringLiteral("Récompense"));
        QCOMPARE(page->rewardValues().first().toMap().value("subtitle").toString(), QStringLiteral("En attente de traitement · 02/11/2026"));

        // No progress for a required count of zero or an unknown tier; a tier word outside the four shows no line.
        w.balance.insert("tier", "diamond");
        w.balance.insert("next_tier", QJsonObject{{"tier", "gold"}, {"points_required", 0}, {"points_remaining", 0}});
        // Redemption is announced as available but no rewards are listed, which the page reports
        // as unconfirmed.
        w.rewards = QJsonObject{{"success", true}, {"redemption_available", true}};
        page->loadSummary();
        QTRY_VERIFY(!page->summaryLoading());
        QVERIFY(page->tierLine().isEmpty());
        // -1 means no progress to show, which keeps it apart from a real progress of 0; with 0
        // points required there is nothing to divide by.
        QCOMPARE(page->progress(), -1.0);
        QCOMPARE(page->rewardsLine(), QStringLiteral("Disponibilité non confirmée."));
        // Negative points: the balance counts as missing, with no error text.
        w.balance.insert("available_points", -4);
        page->loadSummary();
        QTRY_VERIFY(!page->summaryLoading());
        QVERIFY(!page->hasBalance());
    }

    void historyPagesFiltersAndFailures()
    {
        World w;
        auto page = w.page();
        QTRY_VERIFY(settled(*page));
        QCOMPARE(page->movementCount(), 2);
        // The second row has an empty description, so its title comes from its type.
        const QVariantMap adjust = page->movementValues().at(1).toMap();
        QCOMPARE(adjust.value("title").toString(), QStringLiteral("Ajustement"));
        QCOMPARE(adjust.value("subtitle").toString(), QStringLiteral("01/12/2026"));
        QCOMPARE(adjust.value("points").toString(), QStringLiteral("-3 pts"));
        QVERIFY(page->hasCursor());
        page->loadMore();
        // The count is part of the wait, so it cannot end on the state before the load: two rows
        // plus the one behind the cursor make three.
        QTRY_VERIFY(settled(*page) && page->movementCount() == 3);
        QVERIFY(!page->hasCursor());
        QList<RecordedRequest> asked = w.f.service().requestsTo("GET", "/v1/loyalty/history");
        QCOMPARE(asked.last().query().queryItemValue("before_id"), QStringLiteral("21"));
        QCOMPARE(asked.last().query().queryItemValue("limit"), QStringLiteral("20"));

        // A chip takes the typed text along.
        page->setSearchField(QStringLiteral("  Kivu "));
        page->selectType(QStringLiteral("redeem"));
        QTRY_VERIFY(settled(*page));
        asked = w.f.service().requestsTo("GET", "/v1/loyalty/history");
        QCOMPARE(asked.last().query().queryItemValue("type"), QStringLiteral("redeem"));
        QCOMPARE(asked.last().query().queryItemValue("q"), QStringLiteral("Kivu"));
        // A changed filter starts again from the first page, so no cursor may go along.
        QVERIFY(!asked.last().query().hasQueryItem("before_id"));
        const int count = int(asked.size());
        // Trimmed, this is the search already in force, so the number of requests must not grow.
        page->applySearch(QStringLiteral("Kivu  "));
        QCOMPARE(w.f.service().requestsTo("GET", "/v1/loyalty/history").size(), count);

        // A lost page keeps the rows and offers its retry.
        w.historyDown = true;
        page->clearSearch();
        QTRY_VERIFY(settled(*page));
        QVERIFY(page->historyFailed());
        // A failed read must not be presented as an empty history.
        QVERIFY(page->emptyText().isEmpty());
        w.historyDown = false;
        page->retryHistory();
        QTRY_VERIFY(settled(*page) && !page->historyFailed());
        // Two rows and not four: the retried first page replaces the kept rows instead of being
        // added to them.
        QCOMPARE(page->movementCount(), 2);
    }
};

// No QML is loaded here, so an application object without GUI is enough.
QTEST_GUILESS_MAIN(TestLoyaltyScreenState)
#include "tst_loyalty_screen_state.moc"
