// The partner invoice page offscreen in light and dark: empty, refused
// reference, and an invoice in each status the teller meets. No QML
// warning; screenshots stay under the build folder.

#include "cabines_fixture.h"

#include "professional/cashpointnetwork/cabine_partner_invoice_screen_state.h"

#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "foundation/wallet/wallet_desk.h"

#include <QQuickItem>
#include <QTest>

using namespace StructuresFixture;

namespace {

// Lays the given changes over a complete invoice. QJsonObject::insert replaces a key that exists,
// so a row can blank a field ("student_identifier" becomes "") as well as add one. The base
// carries no status, so each row has to bring its own.
QJsonObject partnerInvoice(const QJsonObject &changes)
{
    QJsonObject invoice{{"reference", "FAC-7A1E0000000000000000000000000001"},
                        {"organization_name", "Complexe scolaire Amani de Kinshasa"},
                        {"description", "Frais scolaires du deuxième trimestre, cantine et transport compris"},
                        {"external_reference", "EA-2026-014"},
                        {"student_identifier", "ELV-0042"},
                        {"amount", "150.0000"},
                        {"currency", "USD"}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        invoice.insert(it.key(), it.value());
    return invoice;
}

} // namespace

class TestCabinePartnerInvoicesQml : public QObject
{
    Q_OBJECT

    struct World {
        // The holders handed out below live in f or are listed itself. Both are declared before
        // app, and members are destroyed in reverse order, so they outlast it.
        Fixture f;
        ListedAccounts listed;
        std::unique_ptr<WalletApp> app;
        MemoryPreferencesStore prefs;

        World()
        {
            app = std::make_unique<WalletApp>(nullptr, &f.session.client);
            // The factories capture this, so the World must stay where it was built for as long as
            // app may call them.
            app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
            app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &listed; });
            app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
            app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
            app->setStores(&f.memory, &prefs);
            // Runs before a page is loaded, so the screen starts with cb-2 already selected.
            runTask(f.wallet->desk()->selectCabine(QStringLiteral("cb-2")));
        }
    };

private Q_SLOTS:
    // Sends QStandardPaths to its test locations, so the run doesn't touch the settings and data
    // of the real user.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void everyStatus_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void everyStatus()
    {
        QFETCH(bool, dark);
        World w;
        QVERIFY(w.f.started);
        QmlHarness harness;
        // Set before load(), so the page is created in the chosen theme and not switched
        // afterwards.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/CashPoints/CabinePartnerInvoiceScreen.qml")));
        // A failed load gives a null page. The collected QML warnings become the failure message,
        // as they hold the reason.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // value<T *>() gives null when the property is absent or holds another type, which the
        // next check catches.
        auto *state = page->property("screenState").value<CabinePartnerInvoiceScreenState *>();
        QVERIFY(state);
        QVERIFY(harness.render(480, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("partner-invoice-empty") + suffix).isEmpty());

        // No answer is queued for this lookup. The test asks only that some error text appears and
        // that the page draws it without a warning.
        state->setReference(QStringLiteral("FAC-123"));
        runTask(state->lookupTask());
        QVERIFY(!state->errorText().isEmpty());
        QVERIFY(harness.render(480, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("partner-invoice-refused") + suffix).isEmpty());

        // Status alone doesn't decide the button: "claimed" comes twice, and only the row that
        // also has a claim_id shows the collect button. A null button means that none of the three
        // may be visible.
        const struct {
            const char *name;
            QJsonObject changes;
            const char *button; // shown for this status, or null
        } rows[] = {
            {"issued", {{"status", "issued"}}, "partner-invoice-claim"},
            {"claimed-elsewhere", {{"status", "claimed"}}, nullptr},
            {"claimed", {{"status", "claimed"}, {"claim_id", "cl-9"}}, "partner-invoice-collect"},
            {"paid",
             {{"status", "paid"}, {"receipt_number", "RC-7A1E00000000000000000000000000A3"}, {"paid_at", "2026-12-16T10:15:00Z"}},
             "partner-invoice-save"},
            {"cancelled", {{"status", "cancelled"}, {"student_identifier", ""}}, nullptr},
        };
        // One page and one state serve all the rows, so each lookup must replace what the former
        // one left. After "paid", for instance, "cancelled" must hide the save button again.
        for (const auto &row : rows) {
            // Queued before the lookup that consumes it, one answer per row.
            w.f.service().enqueue("GET", "/v1/cabine/partner-invoices",
                                  FakeResponse::json({{"success", true}, {"invoice", partnerInvoice(row.changes)}}));
            // Typed in lower case while the invoice carries the reference in capitals; the lookup
            // has to accept it all the same.
            state->setReference(QStringLiteral("fac-7a1e0000000000000000000000000001"));
            runTask(state->lookupTask());
            QVERIFY2(state->hasInvoice(), row.name);
            QVERIFY(harness.render(480, 1000));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("partner-invoice-") + QString::fromLatin1(row.name) + suffix).isEmpty());
            for (const char *name : {"partner-invoice-claim", "partner-invoice-collect", "partner-invoice-save"}) {
                // The three buttons must exist in every status and differ only in visibility. A
                // page that created a button on demand would fail here, even for a status that
                // doesn't show it.
                auto *button = page->findChild<QQuickItem *>(QString::fromLatin1(name));
                QVERIFY(button);
                // QByteArrayView compares the characters, where == on two const char pointers
                // would compare addresses. The null test comes first, so a row without a button
                // expects false for all three names.
                const bool expected = row.button && QByteArrayView(row.button) == QByteArrayView(name);
                // isVisible() also takes the parents into account, so a button inside a hidden
                // section counts as hidden.
                QVERIFY2(button->isVisible() == expected, name);
            }
        }
    }
};

QTEST_MAIN(TestCabinePartnerInvoicesQml)
#include "tst_cabine_partner_invoices_qml.moc"
