// The history row: its display meta by the type, status and keyword tables,
// and a list of rows offscreen in light and dark, failing on any QML
// warning, with screenshots.

#include "personal/history/transaction_ui_meta.h"
#include "quick_items.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

namespace {

Transaction entry(const QByteArray &json)
{
    // The parse result is dereferenced at once, so each literal passed in must be valid JSON.
    return Transaction::fromJson(*OrderedJson::parse(json));
}

} // namespace

class TestTransactionRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void meta_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("statusLabel");
        QTest::addColumn<QString>("role");
        // The operation type decides the label and the operation status decides the status text
        // and role; the description "x" matches no keyword and plays no part.
        QTest::newRow("withdrawal reversed")
            << QByteArray(R"({"operation_type":"withdrawal","operation_status":"reversed","description":"x"})") << QString()
            << "Retrait" << "Annule" << "info";
        // Without an operation type the label comes from keywords in the description. Matching
        // ignores case for accented letters too, and it outranks the debit direction, which alone
        // would give "Transfert".
        QTest::newRow("legacy dépôt any case")
            << QByteArray(R"({"entry_type":"debit","description":"DÉPÔT agence Gombe"})") << QString() << "Dépôt"
            << "Reussi" << "success";
        // The description contains both a withdrawal and a transfer keyword. Withdrawal wins, so
        // changing the order of the keyword tables would change this label.
        QTest::newRow("withdraw line before transfer")
            << QByteArray(R"({"entry_type":"debit","description":"Retrait après transfert"})") << QString() << "Retrait"
            << "Reussi" << "success";
        // When no keyword matches, the direction decides: a credit becomes "Dépôt" and a debit
        // becomes "Transfert".
        QTest::newRow("credit without keyword") << QByteArray(R"({"entry_type":"credit","description":"Opération"})")
                                                << QString() << "Dépôt" << "Reussi" << "success";
        QTest::newRow("debit without keyword") << QByteArray(R"({"entry_type":"debit","description":"Opération"})")
                                               << QString() << "Transfert" << "Reussi" << "success";
        // For a transfer, the description can refine the label further, again without regard to
        // case.
        QTest::newRow("money received any case")
            << QByteArray(R"({"operation_type":"transfer","description":"TRANSFERT MONEY REÇU"})") << QString()
            << "Transfert Money reçu" << "Reussi" << "success";
        // Spaces and capitals around the operation type are ignored, so " Transfer " is still
        // recognised.
        QTest::newRow("money and fees") << QByteArray(R"({"operation_type":" Transfer ","description":"Transfert Money et frais"})")
                                        << QString() << "Transfert Money et frais" << "Reussi" << "success";
        // The status is normalised in the same way, and "blocked" shares the text and role of a
        // pending operation.
        QTest::newRow("blocked in capitals") << QByteArray(R"({"operation_type":"payment","operation_status":"  BLOCKED "})")
                                             << QString() << "Paiement" << "En attente" << "warning";
        // With no operation status, the state is looked for in the text, and the reference is
        // searched as well as the description: "REJECTED-12" is enough to give the failed state.
        QTest::newRow("legacy failure in reference")
            << QByteArray(R"({"description":"Facture SNEL","reference":"REJECTED-12"})") << QString() << "Paiement"
            << "Echoue" << "danger";
        // The text holds both a pending and a failure keyword; pending is tested first and wins.
        QTest::newRow("legacy pending before failed")
            << QByteArray(R"({"description":"airtime en attente, error"})") << QString() << "Paiement" << "En attente"
            << "warning";
        // The stored status alone would give "En attente"; the status passed in beside the entry
        // takes precedence.
        QTest::newRow("live status replaces the stored one")
            << QByteArray(R"({"operation_type":"deposit","operation_status":"pending"})") << QStringLiteral("completed")
            << "Dépôt" << "Reussi" << "success";
        // An unknown type is treated as if there were none, so the keyword "cashout" in the
        // description supplies the label.
        QTest::newRow("unknown type falls back") << QByteArray(R"({"operation_type":"loan","description":"cashout"})")
                                                 << QString() << "Retrait" << "Reussi" << "success";
        // As a credit this row would fall back to "Dépôt"; the type must be recognised for the
        // refund to be named.
        QTest::newRow("ticket refund")
            << QByteArray(R"({"entry_type":"credit","operation_type":"ticket_refund","description":"Remboursement Festival"})")
            << QString() << "Remboursement de billet" << "Reussi" << "success";
        QTest::newRow("family allowance")
            << QByteArray(R"({"entry_type":"credit","operation_type":"family_disbursement","description":"Versement foyer"})")
            << QString() << "Allocation familiale" << "Reussi" << "success";
        QTest::newRow("exchange credit")
            << QByteArray(R"({"entry_type":"credit","operation_type":"exchange","description":"Change USD vers CDF"})")
            << QString() << "Change de devise" << "Reussi" << "success";
        // The rent and the group steps are named, never a bare "Transfert".
        QTest::newRow("rent")
            << QByteArray(R"({"entry_type":"debit","operation_type":"rent_payment","description":"Loyer Studio Gombe"})")
            << QString() << "Loyer" << "Reussi" << "success";
        QTest::newRow("group purchase")
            << QByteArray(R"({"entry_type":"debit","operation_type":"group_purchase_contribution","description":"Achat groupé — Riz"})")
            << QString() << "Achat groupé" << "Reussi" << "success";
        QTest::newRow("tontine contribution")
            << QByteArray(R"({"entry_type":"debit","operation_type":"tontine_contribution","description":"Cotisation"})")
            << QString() << "Cotisation de tontine" << "Reussi" << "success";
        // An entry without any members still resolves to a complete meta: it gets the same label
        // as a credit without keyword, and the successful state.
        QTest::newRow("no members at all") << QByteArray("{}") << QString() << "Dépôt" << "Reussi" << "success";
    }
    void meta()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, override);
        QFETCH(QString, label);
        QFETCH(QString, statusLabel);
        QFETCH(QString, role);
        // An empty column stands for "no live status" and becomes nullopt, so the stored status or
        // the keywords decide.
        const std::optional<QString> status = override.isEmpty() ? std::nullopt : std::optional<QString>(override);
        const TransactionUiMeta meta = TransactionUiMeta::resolve(entry(json), status);
        QCOMPARE(meta.label(), label);
        QCOMPARE(meta.statusLabel(), statusLabel);
        QCOMPARE(meta.statusRole(), role);
    }

    void rowText()
    {
        // The sign comes from the entry type, not from the amount, which is "1500" without a sign
        // in the JSON. Thousands are grouped and two decimals are always written after a comma.
        const QVariantMap debit = TransactionDisplay::describeEntry(
            entry(R"({"entry_type":"debit","amount":"1500","currency":"CDF","description":"Transfert",)"
                  R"("created_at":"2026-12-01T23:30:00Z"})"),
            std::nullopt);
        QCOMPARE(debit.value("amountText").toString(), QStringLiteral("-1 500,00 CDF"));
        // Kinshasa is an hour ahead of UTC.
        QCOMPARE(debit.value("dateText").toString(), QStringLiteral("02/12/2026"));
        // The amount is a JSON number here and text in the case above; both forms must be
        // accepted.
        const QVariantMap credit =
            TransactionDisplay::describeEntry(entry(R"({"entry_type":"credit","amount":20,"currency":"USD"})"), std::nullopt);
        QCOMPARE(credit.value("amountText").toString(), QStringLiteral("+20,00 USD"));
        // A variant that does not hold a transaction yields an empty map instead of an error.
        QVERIFY(TransactionDisplay().describe(QVariant(QStringLiteral("pas une opération"))).isEmpty());
    }

    void rowList_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void rowList()
    {
        QFETCH(bool, dark);
        QmlHarness harness;
        harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The mode is set on the theme of this very engine before the scene is loaded, so the rows
        // are created with the palette under test.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The rows cover a credit, a large debit, a pending payment and an entry with no members,
        // which must also render without a QML warning.
        const QVariantList rows{
            QVariant::fromValue(entry(R"({"entry_id":"e-1","entry_type":"credit","amount":"250","currency":"USD",)"
                                      R"("description":"Transfert Money reçu","operation_type":"transfer",)"
                                      R"("created_at":"2026-12-01T10:00:00Z"})")),
            QVariant::fromValue(entry(R"({"entry_id":"e-2","entry_type":"debit","amount":"1234567.5","currency":"CDF",)"
                                      R"("description":"Retrait agence","created_at":"2026-11-28T08:00:00Z"})")),
            QVariant::fromValue(entry(R"({"entry_id":"e-3","entry_type":"debit","amount":"12.5","currency":"USD",)"
                                      R"("description":"Facture SNEL","operation_status":"pending"})")),
            QVariant::fromValue(entry("{}")),
        };
        // Only the first row is tappable, so both states are built in one scene. The delegate
        // declares modelData and index as required properties to receive them from the Repeater.
        QQuickItem *root = harness.loadInline(
            "import QtQuick\nimport Zorvane.Theme\nimport Zorvane.History\n"
            "Rectangle {\n color: ZorvaneTheme.palette.appBackground\n property var rows: []\n"
            " Column {\n  anchors.fill: parent\n  anchors.margins: 12\n  spacing: 8\n"
            "  Repeater { model: rows; TransactionListItem { required property var modelData; required property int index;"
            " width: parent.width; transaction: modelData; tappable: index === 0 } }\n }\n}\n",
            {{QStringLiteral("rows"), rows}});
        QVERIFY(root);
        QVERIFY(harness.render(400, 360));
        // Time-driven changes get 700 ms to finish between the two renders; the opacity check
        // further down needs cards that have settled at 1.0.
        QTest::qWait(700);
        QVERIFY(harness.render(400, 360));
        QML_VERIFY_NO_WARNINGS(harness);
        const QList<QQuickItem *> labels = itemsNamed(root, QStringLiteral("transaction-row-label"));
        // Four labels means the empty entry gets a row as well. The indexes below follow the order
        // of the model.
        QCOMPARE(labels.size(), 4);
        QCOMPARE(labels.at(0)->property("text").toString(), QStringLiteral("Transfert Money reçu"));
        // Neither this entry nor the next has an operation type, so "Retrait" and "Paiement" come
        // from the keywords "Retrait" and "Facture" in their descriptions.
        QCOMPARE(labels.at(1)->property("text").toString(), QStringLiteral("Retrait"));
        QCOMPARE(labels.at(2)->property("text").toString(), QStringLiteral("Paiement"));
        const QList<QQuickItem *> amounts = itemsNamed(root, QStringLiteral("transaction-row-amount"));
        // The amount 1234567.5 is grouped twice and padded to two decimals, and gets its minus
        // sign from the debit type.
        QCOMPARE(amounts.at(1)->property("text").toString(), QStringLiteral("-1 234 567,50 CDF"));
        for (QQuickItem *card : itemsNamed(root, QStringLiteral("transaction-row")))
            QCOMPARE(card->opacity(), 1.0);
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The mode is part of the name, so the dark run does not overwrite the light screenshot.
        harness.saveScreenshot(QStringLiteral("transaction_rows_") + mode);
        // Warnings are checked a second time to catch any raised since the first check, including
        // while the screenshot was saved.
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Rendering Qt Quick items needs a GUI application, which the guiless variant of this macro does
// not create.
QTEST_MAIN(TestTransactionRows)
#include "tst_transaction_rows.moc"
