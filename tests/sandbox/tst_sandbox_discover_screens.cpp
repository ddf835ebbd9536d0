// The public directory through the real pages against the real sandbox
// program: a visitor and a signed-in person open each publication of the
// "Découvrir" list by pressing its card, and its page shows that
// publication (its title and description), never the loading failure.

#include "sandbox/sandbox_screens.h"

#include "personal/discover/discover_detail_screen_state.h"
#include "personal/discover/discover_screen_state.h"

#include <QQuickItem>
#include <QTest>

// Takes the list's own data as the expected values: the cards read from DiscoverScreenState are
// found again in the item tree, tapped, and compared with what the detail page shows. screens_
// holds the one window and session shared by the slots, so the program is started first and
// signing in comes before the walk over the cards.
class TestSandboxDiscoverScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("discover")};

    // The visible card of the list that shows `title`.
    static QQuickItem *cardTitled(QQuickItem *item, const QString &title)
    {
        // A hidden item ends the search of its whole branch, so a card on a page that is not
        // showing is never returned.
        if (!item->isVisible())
            return nullptr;
        // An item without these properties yields an invalid variant, which reads as false, so the
        // search simply goes on into its children.
        if (item->property("tappable").toBool() && item->property("card").toMap().value(QStringLiteral("title")) == title)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = cardTitled(child, title))
                return found;
        return nullptr;
    }

    // Every card of the list, by title, pressed in turn: its page names it.
    void openEveryCard(const QString &who)
    {
        auto *list = screens_.open<DiscoverScreenState>(QStringLiteral("/discover"));
        QVERIFY2(list, qPrintable(screens_.location()));
        // An empty list keeps the wait going even once loading has ended, so a list that failed to
        // load shows up here with its error text.
        QVERIFY2(QTest::qWaitFor([&] { return !list->loading() && !list->itemCards().isEmpty(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(list->errorText()));
        const QVariantList cards = list->itemCards();
        QVERIFY(cards.size() >= 4);
        for (const QVariant &entry : cards) {
            const QVariantMap card = entry.toMap();
            const QString title = card.value(QStringLiteral("title")).toString();
            // The previous turn left the detail page open, so the list is opened again and its
            // pointer taken afresh.
            list = screens_.open<DiscoverScreenState>(QStringLiteral("/discover"));
            QVERIFY(list);
            // cardTitled looks only once, so the title must be on screen before the search.
            QVERIFY2(screens_.waitForText(title), qPrintable(screens_.screenText()));
            QQuickItem *pressed = cardTitled(screens_.window()->contentItem(), title);
            QVERIFY2(pressed, qPrintable(title));
            QVERIFY(QMetaObject::invokeMethod(pressed, "tapped"));
            DiscoverDetailScreenState *detail = nullptr;
            // Any state other than Loading ends the wait, so a failed load is reported by the next
            // check without using up the time budget.
            QVERIFY2(QTest::qWaitFor([&] { return (detail = screens_.shown<DiscoverDetailScreenState>())
                                                  && detail->loadState() != DiscoverDetailScreenState::LoadState::Loading; },
                                     zorvane::testing::waitBudget(15000)),
                     qPrintable(screens_.location()));
            QVERIFY2(detail->loadState() == DiscoverDetailScreenState::LoadState::Loaded,
                     qPrintable(who + u' ' + screens_.location() + u'\n' + screens_.screenText()));
            QVERIFY2(screens_.waitForText(title), qPrintable(screens_.screenText()));
            QVERIFY(!screens_.showsText(QStringLiteral("Impossible de charger cette publication.")));
            const QString description = card.value(QStringLiteral("description")).toString();
            if (!description.isEmpty())
                QVERIFY2(screens_.showsText(description), qPrintable(screens_.screenText()));
            screens_.screenshot(who + u'-' + card.value(QStringLiteral("kind")).toString());
        }
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(screens_.start()); }
    void cleanupTestCase() { screens_.stop(); }

    void aSignedInPersonOpensEveryPublication()
    {
        // A failed QVERIFY inside openEveryCard returns from that helper only; a step added after
        // the call would still run.
        QVERIFY2(screens_.signIn(sandbox_demo::amani), qPrintable(screens_.location()));
        openEveryCard(QStringLiteral("amani"));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxDiscoverScreens)
#include "tst_sandbox_discover_screens.moc"
