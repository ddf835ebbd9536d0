// The reserved-payout panel: the label of each payout (final or partial by
// the reserve left), the holder's name and its fallbacks, a receipt only for
// a payout with a readable confirmation time, exact amounts never made up;
// and the panel offscreen in light and dark with its load-more button.

#include "foundation/groupfinance/reserved_payout_panel_state.h"

#include "client/json/ordered_json.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/exact_money.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// A complete payout that tests then cut down. An undefined remaining leaves the key out of the
// row, which is how the "no key" case differs from the empty text.
QJsonObject payout(const QString &id, const QJsonValue &remaining)
{
    QJsonObject row{{"operation_id", id},
                    {"amount", "120.50"},
                    {"destination_account_number", "243000000000101"},
                    {"destination_account_label", "Compte mariage"},
                    {"beneficiary_display_name", "Amani Kabila"},
                    {"paid_at", "2026-12-16T08:00:00Z"}};
    if (!remaining.isUndefined())
        row.insert("remaining_reserved_amount", remaining);
    return row;
}

} // namespace

class TestReservedPayoutPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends the standard locations to separate test folders, so what the panel's theme
    // or settings may store stays out of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void finalOrPartial_data()
    {
        QTest::addColumn<QJsonValue>("remaining");
        QTest::addColumn<QString>("headline");
        // Each case pays the same 120.50, so only the words before the amount depend on the
        // reserve.
        const QString amount = QStringLiteral(" : 120,50 USD");
        // The label turns partial only for a reserve that reads as an amount above zero. "0.0000",
        // a missing key, an empty text and "beaucoup" all give the final label, while "15.5" gives
        // the partial one.
        QTest::newRow("nothing left") << QJsonValue("0.0000") << "Versement final confirmé" + amount;
        QTest::newRow("no key") << QJsonValue(QJsonValue::Undefined) << "Versement final confirmé" + amount;
        QTest::newRow("empty") << QJsonValue("") << "Versement final confirmé" + amount;
        QTest::newRow("not an amount") << QJsonValue("beaucoup") << "Versement final confirmé" + amount;
        QTest::newRow("some left") << QJsonValue("15.5") << "Versement partiel confirmé" + amount;
    }

    void finalOrPartial()
    {
        QFETCH(QJsonValue, remaining);
        QFETCH(QString, headline);
        const QVariantMap card =
            ReservedPayoutPanelState::cardOf(OrderedJson::fromQJson(payout(QStringLiteral("p1"), remaining)),
                                             QStringLiteral("USD"));
        QCOMPARE(card.value("headline").toString(), headline);
        // The expected reserve text goes through the same formatter as the card. An undefined
        // value turns into an empty string here, so a missing key and an empty one are expected to
        // read alike.
        QCOMPARE(card.value("reserveText").toString(),
                 QStringLiteral("Réserve après ce versement : ") + financialMoneyText(remaining.toString(), u"USD"));
    }

    void holderAndReceipt_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("receipt");
        // The three rows are built on one another: organiser loses the beneficiary and gains an
        // organiser's name, and nobody is copied from it and loses that name too. The order of
        // these lines therefore matters.
        QJsonObject organiser = payout(QStringLiteral("7b0c5b1e-8a0d-4d5c-9f7e-000000000001"), "0");
        organiser.remove("beneficiary_display_name");
        organiser.insert("organizer_display_name", "Bintou Diallo");
        QJsonObject nobody = organiser;
        nobody.remove("organizer_display_name");
        QJsonObject unpaid = payout(QStringLiteral("7b0c5b1e-8a0d-4d5c-9f7e-000000000002"), "0");
        unpaid.remove("paid_at");
        // The space makes "p 1" unfit as a receipt reference. The card is still made with its
        // holder; only the receipt is withheld.
        QJsonObject badReference = payout(QStringLiteral("p 1"), "0");
        QTest::newRow("beneficiary") << payout(QStringLiteral("7b0c5b1e-8a0d-4d5c-9f7e-000000000003"), "0")
                                     << "Amani Kabila" << true;
        QTest::newRow("organiser only") << organiser << "Bintou Diallo" << true;
        // A missing name falls back to a fixed wording and does not cost the payout its receipt,
        // which depends on the confirmation time and the reference.
        QTest::newRow("neither") << nobody << "Titulaire non renseigné" << true;
        QTest::newRow("not confirmed") << unpaid << "Amani Kabila" << false;
        QTest::newRow("no valid reference") << badReference << "Amani Kabila" << false;
    }

    void holderAndReceipt()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, holder);
        QFETCH(bool, receipt);
        const QVariantMap card = ReservedPayoutPanelState::cardOf(OrderedJson::fromQJson(row), QStringLiteral("USD"));
        QCOMPARE(card.value("holderText").toString(), QStringLiteral("Titulaire — profil actuel : ") + holder);
        // A card without a receipt holds an invalid QVariant under that key, or no such key;
        // value() returns the same for both, so isValid() is the question to ask.
        QCOMPARE(card.value("receipt").isValid(), receipt);
        if (receipt) {
            const ConfirmedReceipt made = card.value("receipt").value<ConfirmedReceipt>();
            QCOMPARE(made.title(), QStringLiteral("Versement"));
            QCOMPARE(made.reference(), row.value("operation_id").toString());
            QCOMPARE(made.amountText(), QStringLiteral("120,50 USD"));
        }
    }

    void totals()
    {
        ReservedPayoutPanelState panel;
        panel.setCurrency(QStringLiteral("CDF"));
        panel.setPaidAmount(QStringLiteral("25000"));
        panel.setPayableAmount(QStringLiteral("pas un montant"));
        // An invalid QVariant is what a page passes while it has no figure yet; the setter has to
        // take it without harm to the other totals.
        panel.setProtectedAmount(QVariant());
        QCOMPARE(panel.paidText(), financialMoneyText(QStringLiteral("25000"), u"CDF"));
        QCOMPARE(panel.payableText(), financialMoneyText(QStringLiteral("pas un montant"), u"CDF"));
        // An unreadable amount must not be echoed as if it were a figure, so none of its words may
        // appear in the text.
        QVERIFY(!panel.payableText().contains(QStringLiteral("pas")));
        // The second entry is a plain text and not a map. It is skipped instead of becoming an
        // empty card, which leaves one card for two entries.
        panel.setPayouts({payout(QStringLiteral("p1"), "0").toVariantMap(), QStringLiteral("pas un versement")});
        QCOMPARE(panel.cards().size(), 1);
    }

    void panel_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void panel()
    {
        QFETCH(bool, dark);
        QmlHarness harness;
        // The mode is set on this engine before the QML is loaded, so the panel's colours are
        // bound to the right theme from its first frame.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        const QVariantList rows{payout(QStringLiteral("7b0c5b1e-8a0d-4d5c-9f7e-000000000001"), "15.5").toVariantMap(),
                                payout(QStringLiteral("7b0c5b1e-8a0d-4d5c-9f7e-000000000002"), "0").toVariantMap()};
        QQuickItem *root = harness.loadInline(R"(
import QtQuick
import Zorvane.GroupFinance
Item {
    property alias panel: panel
    property int asked: 0
    ReservedPayoutPanel {
        id: panel
        x: 16; y: 16
        width: parent.width - 32
        currency: "USD"
        paidAmount: "120.50"
        payableAmount: "75.00"
        protectedAmount: "15.50"
        hasMore: true
        onLoadMoreRequested: parent.asked++
    }
}
)");
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QObject *panel = root->property("panel").value<QObject *>();
        // The payouts are given after the panel was created, as when a page's answer arrives
        // later, so the cards must follow a change of the property and not only its first value.
        panel->setProperty("payouts", rows);
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QQuickItem *more = QmlHarness::findNamed(root, QStringLiteral("reserved-payout-more"));
        QVERIFY(more && more->isVisible());
        // The signal is raised on the button itself, so the result does not depend on where the
        // layout put it. It must travel through loadMoreRequested to the counter of the root item.
        QVERIFY(QMetaObject::invokeMethod(more, "clicked"));
        QCOMPARE(root->property("asked").toInt(), 1);
        // While more is loading the button changes its text and is disabled, so a second press
        // cannot ask for the same rows again.
        panel->setProperty("loadingMore", true);
        QCOMPARE(more->property("text").toString(), QStringLiteral("Chargement…"));
        QVERIFY(!more->isEnabled());
        // Each card is named after its operation id, so a row can be found without relying on its
        // position.
        QVERIFY(QmlHarness::findNamed(root, QStringLiteral("reserved-payout-7b0c5b1e-8a0d-4d5c-9f7e-000000000001")));
        // The theme is part of the file name; without it the dark run would overwrite the picture
        // of the light one.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("reserved-payout-panel") + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
        // Asked a second time because the loading state and the screenshot evaluate bindings that
        // the first check came too early to see.
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// The panel is rendered, so this test needs a graphical application and not the guiless main.
QTEST_MAIN(TestReservedPayoutPanel)
#include "tst_reserved_payout_panel.moc"
