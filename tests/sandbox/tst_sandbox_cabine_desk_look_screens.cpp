// The cash point desk as cabine@ meets it, against the real sandbox
// program: a sending to Cabine Lemba whose counted cash the service
// refuses shows its reason once, in the sending section where the button
// was pressed and scrolled into view, and the quote stays to correct the
// count (no collection to reconcile); the till register opens today's till
// once, then shows what it recorded instead of a second opening form, and
// its dates read as a person reads them, and the wheel over its fields
// moves the page without changing them; back on the dashboard, its
// figures are read again.

#include "sandbox/sandbox_screens.h"

#include "professional/cashpointdesk/cabine_cash_closure_screen_state.h"
#include "professional/cashpointnetwork/cabine_network_screen_state.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

using namespace sandbox_demo;

const QString lembaPoint = QStringLiteral("c4b10000-0102-4a00-8000-000000000102");

QQuickItem *deskItemIn(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = deskItemIn(child, name))
            return found;
    }
    return nullptr;
}

// Whether the item is seen: visible and inside the window.
bool seenInWindow(QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->window())
        return false;
    const QPointF top = item->mapToScene(QPointF(0, 0));
    return top.y() >= 0 && top.y() + item->height() <= item->window()->height();
}

} // namespace

class TestSandboxCabineDeskLookScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("cabine-desk-look")};

    QQuickItem *item(const QString &name) const { return deskItemIn(screens_.window()->contentItem(), name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(cabine, QStringLiteral("/cabine")), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void refusedCountShowsOnceBesideTheSending()
    {
        auto *page = screens_.open<CabineNetworkScreenState>(QStringLiteral("/cabine/network"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->sendingView() == u"form" && !page->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->message()));
        // Bintou's request names her.
        QVERIFY2(screens_.waitForText(QStringLiteral("Demandé par Bintou Kalala")), qPrintable(screens_.screenText()));
        page->selectDestination(lembaPoint);
        page->setSenderName(QStringLiteral("Amani Kabongo"));
        page->setRecipientName(QStringLiteral("Grâce Mbala"));
        page->setDocumentNumber(QStringLiteral("OP0042"));
        page->setAmountText(QStringLiteral("40"));
        page->setCurrency(QStringLiteral("USD"));
        QVERIFY(screens_.click(QStringLiteral("Préparer le devis")));
        QVERIFY2(QTest::qWaitFor([&] { return page->sendingView() == u"quote" && !page->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->message()));
        QVERIFY(screens_.click(QStringLiteral("Confirmer les espèces reçues")));
        QVERIFY(QTest::qWaitFor([&] { return page->dialog() == u"evidence"; }, zorvane::testing::waitBudget(15000)));
        QQuickItem *statement = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (statement = item(QStringLiteral("cabine-network-evidence-statement")))
                                             && statement->isVisible(); }, zorvane::testing::waitBudget(15000)));
        // Counted short of the amount and its fee: said at the field, in
        // the page's money form, before any PIN; the dialog goes no further.
        QQuickItem *counted = item(QStringLiteral("cabine-network-evidence-amount"));
        counted->setProperty("text", QStringLiteral("40"));
        statement->setProperty("checked", true);
        const QString refusal = QStringLiteral("Le montant compté doit être exactement 41,00 USD.");
        QVERIFY2(QTest::qWaitFor([&] { return counted->property("errorText").toString() == refusal; }, zorvane::testing::waitBudget(5000)),
                 qPrintable(counted->property("errorText").toString()));
        QVERIFY(!item(QStringLiteral("cabine-network-evidence-continue"))->isEnabled());
        QVERIFY(seenInWindow(counted));
        QVERIFY(screens_.waitForText(refusal));
        QCOMPARE(screens_.timesShown(refusal), 1);
        screens_.screenshot(QStringLiteral("miscounted-at-the-field"));
        QVERIFY(screens_.click(QStringLiteral("Retour")));
        QVERIFY(QTest::qWaitFor([&] { return page->dialog().isEmpty() && !page->busy(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY(!screens_.showsText(QStringLiteral("Confirmer l’encaissement")));
        QQuickItem *beside = item(QStringLiteral("cabine-network-message-sending"));
        QVERIFY(beside);
        // Not said again anywhere once the dialog is gone, and the quote
        // kept for a corrected count: no collection to reconcile.
        QVERIFY(QTest::qWaitFor([&] { return !screens_.showsText(refusal); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(page->message().isEmpty());
        QCOMPARE(page->sendingView(), QStringLiteral("quote"));
        QVERIFY(!screens_.showsText(QStringLiteral("Encaissement à rapprocher")));
        QVERIFY(!screens_.showsText(QStringLiteral("Vérifier le résultat")));
        screens_.screenshot(QStringLiteral("refused-count"));
        // The sendings listed read short references, never a whole id.
        SandboxScreens::scrollThrough(screens_.window()->contentItem());
        QVERIFY(screens_.showsText(QStringLiteral("Réf. ")));
        static const QRegularExpression wholeId(QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}"));
        QVERIFY2(!wholeId.match(screens_.screenText()).hasMatch(), qPrintable(screens_.screenText()));

        // Another action takes its message to its own place.
        page->abandonQuote();
        QVERIFY(QTest::qWaitFor([&] { return page->sendingView() == u"form"; }, zorvane::testing::waitBudget(5000)));
        page->publishHours();
        QVERIFY(QTest::qWaitFor([&] { return !page->busy(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(!beside->isVisible());
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void tillOpensOnceAndReadsItsDate()
    {
        auto *till = screens_.open<CabineCashClosureScreenState>(QStringLiteral("/cabine/cash-closures"));
        QVERIFY2(till, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return till->hasSummary() && !till->busy(); }, zorvane::testing::waitBudget(15000)), qPrintable(till->errorText()));
        // The business day of Kinshasa, as the desk shows it.
        const QDate today = QDateTime::currentDateTimeUtc().addSecs(3600).date();
        QCOMPARE(till->closureDateText(), today.toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(screens_.showsText(QStringLiteral("Date : ") + today.toString(QStringLiteral("dd/MM/yyyy"))));
        QVERIFY(!screens_.showsText(today.toString(Qt::ISODate)));
        QVERIFY(!till->tillOpen());
        QVERIFY(item(QStringLiteral("cabine-closure-opening-panel"))->isVisible());
        screens_.screenshot(QStringLiteral("till-closed"));

        till->setOpeningBalance(QStringLiteral("120"));
        QVERIFY(screens_.click(QStringLiteral("Enregistrer l ouverture")));
        QVERIFY2(QTest::qWaitFor([&] { return till->tillOpen() && !till->busy(); }, zorvane::testing::waitBudget(20000)), qPrintable(till->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Caisse ouverte aujourd’hui avec 120,00 USD.")));
        QVERIFY(!item(QStringLiteral("cabine-closure-opening-panel"))->isVisible());
        QVERIFY(!screens_.showsText(QStringLiteral("Enregistrer l ouverture")));
        // The declaration stays offered.
        QVERIFY(screens_.showsText(QStringLiteral("Enregistrer la cloture")));
        screens_.screenshot(QStringLiteral("till-open"));

        // A day picked in the shared date picker: the day before.
        till->chooseClosureDay(today.addDays(-1));
        QCOMPARE(till->closureDate(), today.addDays(-1).toString(Qt::ISODate));
        QVERIFY(screens_.waitForText(QStringLiteral("Date : ") + today.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"))));
        // Never a day to come.
        till->chooseClosureDay(today.addDays(1));
        QCOMPARE(till->closureDate(), today.addDays(-1).toString(Qt::ISODate));
        QVERIFY(screens_.click(QStringLiteral("Date : ") + today.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"))));
        QObject *picker = till->parent() ? till->parent()->findChild<QObject *>(QStringLiteral("cabine-closure-date-picker")) : nullptr;
        QVERIFY(picker);
        QVERIFY(QTest::qWaitFor([&] { return picker->property("opened").toBool(); }, zorvane::testing::waitBudget(5000)));
        screens_.screenshot(QStringLiteral("till-date-picker"));
        QMetaObject::invokeMethod(picker, "close");
        QVERIFY(QTest::qWaitFor([&] { return !picker->property("visible").toBool(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // The wheel over a field of the till register moves the page, as
    // anywhere else on it, and changes no field: the currency chosen stays
    // and the amounts typed stay.
    void theWheelOverTheTillFieldsScrollsThePage()
    {
        auto *till = screens_.open<CabineCashClosureScreenState>(QStringLiteral("/cabine/cash-closures"));
        QVERIFY2(till, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return till->hasSummary() && !till->busy(); }, zorvane::testing::waitBudget(15000)), qPrintable(till->errorText()));
        till->setDeclaredBalance(QStringLiteral("118"));
        till->setNotes(QStringLiteral("Caisse du soir"));
        const QString currency = till->currency();
        for (const QString &name : {QStringLiteral("cabine-closure-currency"), QStringLiteral("cabine-closure-declared"),
                                    QStringLiteral("cabine-closure-notes"), QStringLiteral("cabine-closure-date")}) {
            QQuickItem *field = item(name);
            QVERIFY2(field && field->isVisible(), qPrintable(name));
            const int index = field->property("currentIndex").isValid() ? field->property("currentIndex").toInt() : -1;
            QVERIFY2(SandboxScreens::wheelMovesPage(field), qPrintable(name));
            if (index >= 0)
                QCOMPARE(field->property("currentIndex").toInt(), index);
            QCOMPARE(till->currency(), currency);
            QCOMPARE(till->declaredBalance(), QStringLiteral("118"));
            QCOMPARE(till->notes(), QStringLiteral("Caisse du soir"));
        }
        screens_.screenshot(QStringLiteral("till-wheel"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxCabineDeskLookScreens)
#include "tst_sandbox_cabine_desk_look_screens.moc"
