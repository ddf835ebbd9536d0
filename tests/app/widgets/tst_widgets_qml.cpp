// Every shared component loaded offscreen with representative state; any
// QML warning fails. Frames and bars are saved as screenshots, light and dark.

#include "foundation/auth/navigation_role_rules.h"
#include "support/qml_harness.h"
#include "support/wait_budget.h"
#include "theme/theme_provider.h"
#include "widgets/operation_feedback_host.h"
#include "widgets/shell_slots.h"
#include "widgets/widget_navigator.h"

#include <QAccessible>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPointingDevice>
#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

QByteArray wrap(const QByteArray &body)
{
    return "import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\nimport Zorvane.Theme\nimport Zorvane.Widgets\n"
           "Item {\n" + body + "\n}\n";
}

// Scrolls a page's sliver all the way down, past its bottom margin.
void scrollToTheEnd(QQuickItem *flick)
{
    const qreal end = flick->property("contentHeight").toReal() + flick->property("bottomMargin").toReal()
        - flick->height() + flick->property("originY").toReal();
    flick->setProperty("contentY", end);
    QTest::qWait(50);
}

// A confirmed transfer of the signed-in person, with its receipt.
FeedbackIntent confirmedTransferWithReceipt()
{
    FeedbackIntent intent;
    intent.intentKey = QStringLiteral("intent-1");
    intent.scopeActor = QStringLiteral("u1");
    intent.scopeRole = QStringLiteral("individual");
    intent.scopeAccount = QStringLiteral("acc1");
    intent.status = FeedbackOutcome::Status::Confirmed;
    intent.message = QStringLiteral("Transfert de 25,00 USD confirmé.");
    ReceiptView receipt;
    receipt.reference = QStringLiteral("ZRV-2026-0042");
    receipt.title = QStringLiteral("Transfert");
    receipt.amountText = QStringLiteral("25,00 USD");
    receipt.shareText = QStringLiteral("Reçu Zorvane\nTransfert de 25,00 USD\nRéférence : ZRV-2026-0042");
    intent.receipt = receipt;
    return intent;
}

FeedbackSession signedInSession()
{
    FeedbackSession s;
    s.userId = QStringLiteral("u1");
    s.role = s.userType = QStringLiteral("individual");
    s.authenticated = true;
    s.sourceAccountId = QStringLiteral("acc1");
    return s;
}

// Qt 6.4 does not look for modules under qrc:/qt/qml by itself.
struct Harness : QmlHarness {
    explicit Harness(bool dark = false)
    {
        engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
        ThemeProvider::forEngine(&engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
    }
};

// Searches the visual tree, where Repeater delegates live.
QQuickItem *findNamed(QQuickItem *root, const char *name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == QLatin1String(name))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

// Whether `item` is drawn wholly inside `card` (half a pixel spare).
bool drawnInside(const QQuickItem *item, const QQuickItem *card)
{
    const QRectF at = item->mapRectToItem(card, QRectF(0, 0, item->width(), item->height()));
    return at.left() >= -0.5 && at.top() >= -0.5 && at.right() <= card->width() + 0.5
           && at.bottom() <= card->height() + 0.5;
}

// The visible items below `item` (itself included) that inherit `type`.
QList<QQuickItem *> visibleOf(QQuickItem *item, const char *type)
{
    QList<QQuickItem *> found;
    if (!item || !item->isVisible())
        return found;
    if (item->inherits(type))
        found.append(item);
    for (QQuickItem *child : item->childItems())
        found += visibleOf(child, type);
    return found;
}

} // namespace

class TestWidgetsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The navigation shell's role rules, as the application hands them in.
        NavigationRoles::setRules(appNavigationRoleRules());
    }

    void componentsLoadCleanly_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");

        QTest::newRow("feedback-scaffold") << QByteArray(R"(
  FeedbackScaffold { anchors.fill: parent
    header: ToolBar { Label { text: "Paiements"; anchors.centerIn: parent } }
    Label { text: "Contenu"; anchors.centerIn: parent } })") << 400 << 700;
        QTest::newRow("focused-flow-scaffold") << QByteArray(R"(
  FocusedFlowScaffold { anchors.fill: parent; title: "Envoyer de l’argent"; showBack: true
    actions: [ ToolButton { text: "?" } ]
    ColumnLayout { anchors.fill: parent; anchors.margins: 16; spacing: 12
      OperationIntro { title: "Transfert"; message: "Envoyez vers un compte Zorvane."; icon: "info"; Layout.fillWidth: true }
      OperationSectionCard { Layout.fillWidth: true; Label { text: "Montant" } }
      OperationStatusBanner { title: "Devis expiré"; message: "Demandez un nouveau devis."; tone: OperationFeedbackTone.Warning; retryable: true; Layout.fillWidth: true }
      OperationPrimaryButton { label: "Continuer"; iconName: "check"; Layout.fillWidth: true }
      OperationPrimaryButton { busy: true; label: "Continuer"; Layout.fillWidth: true } } })") << 400 << 700;
        QTest::newRow("sliver-scaffold-top-level") << QByteArray(R"(
  ZorvaneSliverScaffold { anchors.fill: parent; title: "Tickets"; location: "/bank/tickets"
    Column { width: parent.width; Repeater { model: 12; ZorvaneSkeletonTransactionItem { width: parent.width } } } })") << 400 << 700;
        QTest::newRow("sliver-scaffold-child") << QByteArray(R"(
  ZorvaneSliverScaffold { anchors.fill: parent; title: "Ticket T1"; location: "/bank/tickets/T1"; fillRemaining: true
    tabBar: ZorvaneSectionTabs { width: 400; values: ["a", "b"]; selected: "a"; scrolling: true }
    Label { text: "Détails" } })") << 400 << 700;
        QTest::newRow("section-tabs-grid") << QByteArray(R"(
  ZorvaneSectionTabs { width: parent.width; values: ["Résumé", "Historique des paiements", "Membres", "Réglages", "Documents"]; selected: "Membres" })") << 400 << 240;
        QTest::newRow("search-field") << QByteArray(R"(
  Column { width: parent.width; spacing: 8
    ZorvaneSearchField { width: parent.width; placeholderText: "Rechercher un contact"; text: "Ama" }
    ZorvaneSearchField { width: parent.width; placeholderText: "Rechercher"; text: "Kin"; searching: true } })") << 400 << 160;
        QTest::newRow("responsive") << QByteArray(R"(
  ZorvaneResponsiveList { anchors.fill: parent; minColumnWidth: 160; maxColumns: 3
    Rectangle { height: 60; color: ZorvaneTheme.palette.surface } Rectangle { height: 60; color: ZorvaneTheme.palette.surfaceAlt }
    Rectangle { height: 60; color: ZorvaneTheme.palette.surface } })") << 600 << 200;
        QTest::newRow("contextual-info") << QByteArray(R"(
  Row { ContextualInfoButton { title: "Frais"; message: "Les frais dépendent du montant." }
        ContextualInfoButton { title: "Vide"; message: "   " } })") << 200 << 60;
        QTest::newRow("friendly-error") << QByteArray(R"(
  FriendlyErrorView { anchors.fill: parent })") << 400 << 500;
        QTest::newRow("friendly-error-compact") << QByteArray(R"(
  FriendlyErrorView { anchors.fill: parent })") << 400 << 90;
        QTest::newRow("skeletons") << QByteArray(R"(
  Column { width: parent.width; spacing: 8
    Row { spacing: 8; ZorvaneSkeletonBox { width: 120; height: 40 } ZorvaneSkeletonLine { width: 80; height: 12 } ZorvaneSkeletonCircle { size: 32 } ZorvaneBrandMark { size: 40 } }
    ZorvaneSkeletonTransactionList { width: parent.width; count: 8 } })") << 400 << 600;
        QTest::newRow("navigation-bar") << QByteArray(R"(
  AnchoredNavigationBar { width: parent.width; anchors.bottom: parent.bottom; height: implicitHeight; maxVisible: 5; selectedIndex: 1
    items: [ {label: "Accueil", icon: "home"}, {label: "Transactions", icon: "receipt_long"}, {label: "QR", icon: "qr_code_2"},
             {label: "Découvrir", icon: "explore_outlined"}, {label: "Profil", icon: "person"} ] })") << 400 << 120;
        QTest::newRow("navigation-bar-overflow") << QByteArray(R"(
  AnchoredNavigationBar { width: parent.width; anchors.bottom: parent.bottom; height: implicitHeight; maxVisible: 5; selectedIndex: 6
    items: [ {label: "Accueil", icon: "home"}, {label: "Agence", icon: "storefront"}, {label: "Opérations", icon: "account_balance_wallet"},
             {label: "QR", icon: "qr_code_2"}, {label: "Admin", icon: "admin_panel_settings"}, {label: "Benefices", icon: "paid"},
             {label: "Historique", icon: "history"} ] })") << 450 << 120;
        QTest::newRow("overflow-actions") << QByteArray(R"(
  Row { AppOverflowActionsIconButton { title: "Actions transactions"
          actions: [ AppOverflowAction { label: "Exporter"; icon: "receipt_long" }, AppOverflowAction { label: "Caché"; visible: false } ] }
        AppOverflowActionsIconButton { title: "Rien"; actions: [ AppOverflowAction { label: "Caché"; visible: false } ] } })") << 200 << 60;
        QTest::newRow("navigation-shell") << QByteArray(R"(
  MainNavigationShell { anchors.fill: parent
    shellState.signedIn: true; shellState.userType: "individual"; shellState.currentPath: "/dashboard"
    shellState.completion: ({done: 7, total: 10, showProgress: true, nextLabel: "Adresse", nextRoute: "/profile/edit?section=contact"})
    Label { text: "Accueil"; anchors.centerIn: parent } })") << 400 << 700;
        QTest::newRow("dense-tiles") << QByteArray(R"(
  Column { width: parent.width - 24; x: 12; y: 12
    InfoSectionHeading { width: parent.width; title: "Règlements"; text: "Les règlements du jour, par devise." }
    DenseTile { width: parent.width; title: "USD"; subtitle: "12 opérations · frais 3,50"; trailing: "+1 250,00 / -300,00" }
    DenseTile { width: parent.width; title: "Incident de rapprochement du guichet central de Gombe, signalé par l’agent"
                subtitle: "Écart constaté entre le grand livre et le relevé de la banque partenaire, à vérifier avant la clôture de la journée comptable"
                trailing: "Critique · écart de 1 250 000,00 FC à justifier" }
    DenseTile { width: parent.width }
    DenseTile { width: parent.width; bordered: false; title: "Frais scolaires"; subtitle: "Payeurs : 42"; trailing: "8 400,00 USD" } })") << 400 << 460;
        QTest::newRow("navigation-shell-root-sidebar") << QByteArray(R"(
  MainNavigationShell { anchors.fill: parent
    shellState.signedIn: true; shellState.userType: "root"; shellState.currentPath: "/root/users/42"
    Label { text: "Utilisateurs"; anchors.centerIn: parent } })") << 1200 << 600;
    }
    void componentsLoadCleanly()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, width);
        QFETCH(int, height);
        OperationFeedbackHost host;
        host.updateSession(signedInSession());
        host.controller()->post(QStringLiteral("Virement de 25,00 USD envoyé."), OperationFeedbackTone::Success, true,
                                QStringLiteral("op-1"), QStringLiteral("Reçu"));
        host.controller()->post(QStringLiteral("Paiement en attente de confirmation."), OperationFeedbackTone::Pending,
                                true, QStringLiteral("op-2"), QStringLiteral("Suivi"));
        for (const bool dark : {false, true}) {
            Harness harness(dark);
            QQuickItem *item = harness.loadInline(wrap(body));
            QVERIFY2(item, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
            QVERIFY(harness.render(width, height));
            QML_VERIFY_NO_WARNINGS(harness);
            const QString name = QString::fromLatin1(QTest::currentDataTag()) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
            QVERIFY(!harness.saveScreenshot(name).isEmpty());
        }
    }

    // The banners modules give the shell: the account banner above every
    // sliver page and focused flow, the payment follow-up banner above the
    // focused flows that ask for their banners, and neither where a page
    // gives its own or asks for none.
    void shellBannersOnPageFrames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("account");
        QTest::addColumn<bool>("intent");
        QTest::newRow("focused flow with its banners")
            << QByteArray("FocusedFlowScaffold { anchors.fill: parent; title: \"Paiement\"; showContextBanners: true }")
            << true << true;
        QTest::newRow("focused flow without banners")
            << QByteArray("FocusedFlowScaffold { anchors.fill: parent; title: \"Paiement\" }") << false << false;
        QTest::newRow("sliver page")
            << QByteArray("ZorvaneSliverScaffold { anchors.fill: parent; title: \"Tickets\"; location: \"/bank/tickets\" }")
            << true << false;
        QTest::newRow("sliver page with its own banner")
            << QByteArray("ZorvaneSliverScaffold { anchors.fill: parent; title: \"Contacts\"; location: \"/contacts\"\n"
                          "  contextBanner: Component { Label { objectName: \"own-banner\"; text: \"Compte Épargne\" } } }")
            << false << false;
    }
    void shellBannersOnPageFrames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, account);
        QFETCH(bool, intent);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto banner = [&dir](const QString &file, const QByteArray &name) {
            QFile out(dir.filePath(file));
            if (!out.open(QIODevice::WriteOnly))
                return QUrl();
            out.write("import QtQuick\nimport QtQuick.Controls\nLabel { objectName: \"" + name + "\"; text: \"" + name + "\" }\n");
            return QUrl::fromLocalFile(out.fileName());
        };
        const QUrl savedAccount = ShellSlots::contextBanner();
        const QUrl savedIntent = ShellSlots::intentBanner();
        ShellSlots::setContextBanner(banner(QStringLiteral("AccountBanner.qml"), "account-banner"));
        ShellSlots::setIntentBanner(banner(QStringLiteral("IntentBanner.qml"), "intent-banner"));
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(frame));
        ShellSlots::setContextBanner(savedAccount);
        ShellSlots::setIntentBanner(savedIntent);
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 500));
        QCOMPARE(findNamed(root, "account-banner") != nullptr, account);
        QCOMPARE(findNamed(root, "intent-banner") != nullptr, intent);
        if (frame.contains("own-banner"))
            QVERIFY(findNamed(root, "own-banner"));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void identityKeys()
    {
        OperationFeedbackHost host;
        host.updateSession(signedInSession());
        host.controller()->post(QStringLiteral("Opération confirmée."), OperationFeedbackTone::Success, true, QStringLiteral("k"));
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  FeedbackScaffold { anchors.fill: parent; header: ToolBar {}
    ColumnLayout { anchors.fill: parent
      ZorvaneSearchField { Layout.fillWidth: true; text: "x" }
      AnchoredNavigationBar { Layout.fillWidth: true; Layout.preferredHeight: implicitHeight; items: [ {label: "Accueil", icon: "home"} ] } } })"));
        QVERIFY(root);
        QVERIFY(harness.render(400, 700));
        QVERIFY(findNamed(root, "operation-feedback-banner"));
        QVERIFY(findNamed(root, "anchored-navigation-dock"));
        QVERIFY(findNamed(root, "zorvane-search-clear"));
        QVERIFY(findNamed(root, "zorvane-search-submit"));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // "Reçu" opens the application's receipt dialog with the receipt of the
    // notice; a change of session turns it to "Session modifiée".
    void receiptActionOpensTheDialog()
    {
        for (const bool dark : {false, true}) {
            OperationFeedbackHost host;
            host.updateSession(signedInSession());
            const FeedbackIntent intent = confirmedTransferWithReceipt();
            const ReceiptView receipt = *intent.receipt;
            host.acceptIntentFeedback(intent, true, true);

            Harness harness(dark);
            QQuickItem *root = harness.loadInline(wrap(R"(
  FeedbackScaffold { anchors.fill: parent; header: ToolBar {} }
  FeedbackReceiptDialog { objectName: "dialog"; opensOnRequest: true })"));
            QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
            QVERIFY(harness.render(400, 600));
            QObject *dialog = root->findChild<QObject *>(QStringLiteral("dialog"));
            QVERIFY(dialog);
            QVERIFY(!dialog->property("visible").toBool());

            // "Reçu" pressed with the mouse, as a person does.
            QQuickItem *action = findNamed(harness.window().contentItem(), "operation-feedback-action");
            QVERIFY(action);
            QTRY_VERIFY(action->isVisible() && action->width() > 0);
            const QPointF centre = action->mapToScene(QPointF(action->width() / 2, action->height() / 2));
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
            QTRY_VERIFY(dialog->property("opened").toBool());
            QCOMPARE(dialog->property("title").toString(), QStringLiteral("Reçu Zorvane"));
            QCOMPARE(dialog->property("receipt").value<ReceiptView>(), receipt);
            QQuickItem *text = findNamed(harness.window().contentItem(), "feedback-receipt-text");
            QVERIFY(text);
            QCOMPARE(text->property("text").toString(), receipt.shareText);
            QVERIFY(harness.render(400, 600));
            QVERIFY(!harness.saveScreenshot(dark ? QStringLiteral("receipt-dialog-dark")
                                                 : QStringLiteral("receipt-dialog-light")).isEmpty());

            FeedbackSession other = signedInSession();
            other.userId = QStringLiteral("u2");
            host.updateSession(other);
            QTRY_COMPARE(dialog->property("title").toString(), QStringLiteral("Session modifiée"));
            QCOMPARE(text->property("text").toString(), QString());
            QML_VERIFY_NO_WARNINGS(harness);
        }
    }

    // A notice never covers a control of the page, wherever it lies: its
    // tab strip at the top, the control the person focused (the one that
    // raised it), the page's last action at the window's foot; and it never
    // moves one. Its place under the header is kept for it beforehand: the
    // page stays where it was when it comes and when it goes. A taller
    // stack than any before widens that place once, and it stays wide.
    void noticesNeverCoverThePage()
    {
        OperationFeedbackHost host;
        host.updateSession(signedInSession());
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  FeedbackScaffold {
    anchors.fill: parent
    header: ToolBar {}
    Item {
      anchors.fill: parent
      Column {
        width: parent.width
        ZorvaneSectionTabs { objectName: "tabs"; width: parent.width; values: [0, 1, 2]; selected: 0 }
        Button { objectName: "raiser"; text: "Valider"; focusPolicy: Qt.StrongFocus }
      }
      Button { objectName: "foot"; text: "Confirmer le change"; anchors.bottom: parent.bottom; focusPolicy: Qt.StrongFocus }
    }
  })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 600));
        QQuickItem *tabs = findNamed(root, "tabs");
        QQuickItem *raiser = findNamed(root, "raiser");
        QQuickItem *foot = findNamed(root, "foot");
        QVERIFY(tabs && raiser && foot);
        const auto sceneRect = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        const auto stackRect = [&] {
            QQuickItem *stack = findNamed(harness.window().contentItem(), "operation-feedback-stack");
            return stack && stack->isVisible() && stack->height() > 0 ? sceneRect(stack) : QRectF();
        };
        const QRectF tabsBefore = sceneRect(tabs);
        const auto coversNothing = [&] {
            const QRectF notices = stackRect();
            return !notices.isEmpty() && !notices.intersects(sceneRect(tabs)) && !notices.intersects(sceneRect(raiser))
                && !notices.intersects(sceneRect(foot)) && sceneRect(foot).bottom() <= 600.5;
        };

        const QRectF raiserBefore = sceneRect(raiser);
        host.controller()->post(QStringLiteral("Demande rejetée."), OperationFeedbackTone::Error, true, QStringLiteral("k-1"));
        QTRY_VERIFY(coversNothing());
        // Above the page, in the place kept for it: nothing moved.
        QVERIFY(stackRect().bottom() <= sceneRect(tabs).top());
        QCOMPARE(sceneRect(tabs), tabsBefore);
        QCOMPARE(sceneRect(raiser), raiserBefore);
        QVERIFY(harness.render(400, 600));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("notice-above-the-page")).isEmpty());

        // Wherever the keys are, the notices stay in their place, over none.
        const QRectF placed = stackRect();
        for (QQuickItem *control : {raiser, foot}) {
            control->forceActiveFocus(Qt::TabFocusReason);
            QTest::qWait(250);
            QVERIFY(coversNothing());
            QCOMPARE(stackRect(), placed);
        }
        // Gone, the page has not moved: the next press lands where it aimed.
        for (OperationFeedbackNotice *notice : host.controller()->visibleNotices())
            host.controller()->remove(notice);
        QTRY_VERIFY(stackRect().isEmpty());
        zorvane::testing::drainEvents();
        QCOMPARE(sceneRect(tabs), tabsBefore);
        QCOMPARE(sceneRect(raiser), raiserBefore);

        // Two notices at once: both keep their place, the page comes down
        // once, and stays there when they go.
        host.controller()->post(QStringLiteral("Demande rejetée."), OperationFeedbackTone::Error, true, QStringLiteral("k-3"));
        host.controller()->post(QStringLiteral("Change refusé : solde insuffisant."), OperationFeedbackTone::Error, true,
                                QStringLiteral("k-2"));
        QTRY_VERIFY(sceneRect(tabs).top() > tabsBefore.top());
        QTRY_VERIFY(coversNothing());
        QVERIFY(harness.render(400, 600));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("notice-clear-of-focus")).isEmpty());
        const QRectF tabsWithTwo = sceneRect(tabs);
        for (OperationFeedbackNotice *notice : host.controller()->visibleNotices())
            host.controller()->remove(notice);
        QTRY_VERIFY(stackRect().isEmpty());
        zorvane::testing::drainEvents();
        QCOMPARE(sceneRect(tabs), tabsWithTwo);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // On a page with a collapsing header the notices keep their place
    // under it too: the account banner and the first controls stand below
    // that place beforehand, and the last control still scrolls into the
    // window.
    void sliverNoticesKeepTheirPlaceUnderTheHeader()
    {
        OperationFeedbackHost host;
        host.updateSession(signedInSession());
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  ZorvaneSliverScaffold {
    anchors.fill: parent
    title: "Change"
    location: "/exchange"
    contextBanner: Component {
      ZorvaneItemDelegate { objectName: "account-strip"; width: parent ? parent.width : 0; height: 50; text: "Compte principal" }
    }
    Column {
      width: parent.width
      Repeater { model: 12; delegate: Button { text: "Champ " + index } }
      Button { objectName: "last"; text: "Confirmer le change" }
    }
  })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 600));
        QQuickItem *content = harness.window().contentItem();
        QQuickItem *strip = findNamed(content, "account-strip");
        QQuickItem *last = findNamed(content, "last");
        QQuickItem *flick = findNamed(content, "sliver-scroll");
        QVERIFY(strip && last && flick);
        const QRectF stripBefore = QmlHarness::sceneRect(strip);
        host.controller()->post(QStringLiteral("Change refusé : solde insuffisant."), OperationFeedbackTone::Error, true,
                                QStringLiteral("k-1"));
        QQuickItem *stack = nullptr;
        QTRY_VERIFY((stack = findNamed(content, "operation-feedback-stack")) && stack->isVisible() && stack->height() > 0);
        QTRY_VERIFY(QmlHarness::sceneRect(strip).top() >= QmlHarness::sceneRect(stack).bottom());
        QCOMPARE(QmlHarness::sceneRect(strip), stripBefore);
        QVERIFY(QmlHarness::sceneRect(stack).top() >= QmlHarness::sceneRect(findNamed(content, "sliver-header")).bottom());
        QVERIFY(harness.render(400, 600));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("notice-sliver-above-the-banner")).isEmpty());
        // Scrolled to its end, the last control shows whole, under none.
        scrollToTheEnd(flick);
        const QRectF lastRect = QmlHarness::sceneRect(last);
        QVERIFY2(lastRect.bottom() <= 600.5, qPrintable(QString::number(lastRect.bottom())));
        QVERIFY(!lastRect.intersects(QmlHarness::sceneRect(stack)));
        QVERIFY(harness.render(400, 600));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("notice-sliver-scrolled-to-the-end")).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // What a page tells in its flow (a refusal, a step's outcome and its
    // "Reçu") has its place kept beforehand: the controls under it stay
    // where they are when a message comes, when a longer one replaces it,
    // and when it goes. A place that keeps nothing holds only what shows.
    void toldPlaceKeepsTheControlsUnderIt_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("receipt");
        QTest::newRow("refusal") << QStringLiteral("PIN incorrect.") << QString() << false;
        QTest::newRow("title alone") << QString() << QString() << false;
        QTest::newRow("refusal then a longer one")
            << QStringLiteral("PIN incorrect.")
            << QStringLiteral("Le compte de paie du personnel ne couvre pas ce salaire (1 000,00 USD disponibles). "
                              "Alimentez-le avant de verser ce salaire, puis recommencez.")
            << false;
        QTest::newRow("success and its receipt") << QStringLiteral("Demande envoyée.") << QString() << true;
    }
    void toldPlaceKeepsTheControlsUnderIt()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, receipt);
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  id: page
  property string notice: ""
  property bool shown: false
  property bool receipt: false
  property bool keeps: true
  ColumnLayout {
    width: parent.width
    spacing: 10
    Label { text: "Paie du personnel" }
    ToldPlace {
      objectName: "place"
      keeps: page.keeps
      withReceipt: page.receipt
      OperationStatusBanner {
        objectName: "banner"
        visible: page.shown
        title: "Opération refusée"
        message: page.notice
        tone: OperationFeedbackTone.Error
        Layout.fillWidth: true
      }
      ReceiptOfferButton { objectName: "offer"; offered: page.shown && page.receipt }
    }
    ZorvaneButton { objectName: "send"; text: "Verser le salaire" }
  })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        root->setProperty("receipt", receipt);
        QVERIFY(harness.render(420, 600));
        QQuickItem *content = harness.window().contentItem();
        QQuickItem *send = findNamed(content, "send");
        QQuickItem *banner = findNamed(content, "banner");
        QQuickItem *place = findNamed(content, "place");
        QVERIFY(send && banner && place);
        const qreal before = QmlHarness::sceneRect(send).top();
        QVERIFY2(place->height() > 0, "no place kept beforehand");

        root->setProperty("notice", first);
        root->setProperty("shown", true);
        QTRY_VERIFY(banner->isVisible() && banner->height() > 0);
        QVERIFY(harness.render(420, 600));
        // The message shows whole, above the control, and did not move it.
        QVERIFY(QmlHarness::sceneRect(banner).bottom() <= QmlHarness::sceneRect(send).top());
        QCOMPARE(QmlHarness::sceneRect(send).top(), before);
        qreal now = before;
        if (!second.isEmpty()) {
            // Longer than one place: the place widens once...
            root->setProperty("notice", second);
            QVERIFY(harness.render(420, 600));
            QVERIFY(QmlHarness::sceneRect(banner).bottom() <= QmlHarness::sceneRect(send).top());
            now = QmlHarness::sceneRect(send).top();
            // ... and stays that wide when a shorter one replaces it.
            root->setProperty("notice", first);
            QVERIFY(harness.render(420, 600));
            QCOMPARE(QmlHarness::sceneRect(send).top(), now);
        }
        // Gone: nothing comes back up under the pointer.
        root->setProperty("shown", false);
        QTRY_VERIFY(!banner->isVisible());
        QVERIFY(harness.render(420, 600));
        QCOMPARE(QmlHarness::sceneRect(send).top(), now);

        // A place that keeps nothing takes no room while nothing shows.
        QVERIFY(root->setProperty("keeps", false));
        QVERIFY2(!place->property("keeps").toBool(), "keeps");
        QTRY_COMPARE(place->implicitHeight(), 0.0);
        QTRY_COMPARE(place->height(), 0.0);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A page's floating action never hides the end of its list: scrolled to
    // its end, the last row lies whole above the action; hidden, the action
    // leaves no room behind.
    void floatingActionLeavesRoomUnderTheLastRow()
    {
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  ZorvaneSliverScaffold {
    id: page
    objectName: "scaffold"
    anchors.fill: parent
    title: "Guichet"
    location: "/bank"
    property bool actionShown: true
    floatingActionButton: ZorvaneButton { objectName: "fab"; visible: page.actionShown; iconName: "add"; text: "Nouveau dépôt" }
    Column {
      width: parent.width
      Repeater { model: 14; delegate: ZorvaneItemDelegate { width: parent.width; height: 56; text: "Ticket " + index } }
      ZorvaneItemDelegate { objectName: "last"; width: parent.width; height: 56; text: "Dernier ticket" }
    }
  })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 600));
        QQuickItem *page = findNamed(harness.window().contentItem(), "sliver-scroll");
        QQuickItem *fab = findNamed(harness.window().contentItem(), "fab");
        QQuickItem *last = findNamed(harness.window().contentItem(), "last");
        QVERIFY(page && fab && last);
        scrollToTheEnd(page);
        QVERIFY(harness.render(400, 600));
        const QRectF lastRect = QmlHarness::sceneRect(last);
        const QRectF fabRect = QmlHarness::sceneRect(fab);
        QVERIFY2(lastRect.bottom() <= fabRect.top(),
                 qPrintable(QStringLiteral("%1 > %2").arg(lastRect.bottom()).arg(fabRect.top())));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("floating-action-clear-of-the-last-row")).isEmpty());

        const qreal withAction = page->property("bottomMargin").toReal();
        findNamed(harness.window().contentItem(), "scaffold")->setProperty("actionShown", false);
        QTRY_VERIFY(page->property("bottomMargin").toReal() <= withAction - fabRect.height());
        scrollToTheEnd(page);
        QVERIFY(QmlHarness::sceneRect(last).bottom() <= 600.5);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // After a money step's success the page's "Reçu" takes the keys and
    // comes into sight above the shell's bar, wherever it lies on the page
    // (below the fold, under the bar at its foot), once the PIN card that
    // was still closing has handed the focus back behind it; it keeps them
    // against a page that focuses a control of its own as it settles, and
    // the person's next key takes them anywhere.
    void receiptOfferTakesTheKeysInSight_data()
    {
        QTest::addColumn<bool>("pinOpen");
        QTest::addColumn<bool>("formKept");
        QTest::addColumn<int>("width");
        QTest::newRow("told while the PIN card closes, form emptied") << true << false << 400;
        QTest::newRow("told on the page, form kept above") << false << true << 400;
        QTest::newRow("narrow window, PIN card closing") << true << true << 320;
    }
    void receiptOfferTakesTheKeysInSight()
    {
        QFETCH(bool, pinOpen);
        QFETCH(bool, formKept);
        QFETCH(int, width);
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"qml(
  id: page
  property bool done: false
  property bool formKept: false
  property int receipts: 0
  property int grown: 0
  Component.onCompleted: WidgetStyle.bottomOverlay = 106
  ZorvaneSliverScaffold {
    anchors.fill: parent
    title: "Dépôt cash (cabine)"
    location: "/cabine/cash-deposit"
    ColumnLayout {
      width: parent.width
      spacing: 14
      Repeater { model: 6; delegate: ZorvaneTextField { label: "Champ " + index; visible: !page.done || page.formKept; Layout.fillWidth: true } }
      ZorvaneButton { objectName: "first"; text: "Changer le client"; visible: !page.done || page.formKept }
      ZorvaneButton { objectName: "send"; text: "Valider le dépôt"; visible: !page.done; onClicked: pin.open() }
      // What the page reads again after the step (a list above the outcome).
      Item { implicitHeight: page.grown; Layout.fillWidth: true }
      OperationStatusBanner {
        visible: page.done
        tone: OperationFeedbackTone.Success
        title: "Opération confirmée"
        message: "Dépôt confirmé · 10,00 USD pour Amani Mukendi."
        Layout.fillWidth: true
      }
      ReceiptOfferButton {
        objectName: "offer"
        offered: page.done
        about: "Ouvrir le reçu du dépôt"
        onClicked: page.receipts++
      }
      Item { implicitHeight: 24 }
    }
  }
  // The strip and the bar of the shell over the foot of the page.
  Rectangle {
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: 106
    color: "indigo"
  }
  Popup {
    id: pin
    objectName: "pin"
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    width: 200; height: 120
    ZorvaneButton { objectName: "pin-key"; text: "1" }
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: pin; name: "PIN de transaction" }
  })qml"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(width, 600));
        harness.window().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        root->setProperty("formKept", formKept);
        QQuickItem *content = harness.window().contentItem();
        QQuickItem *send = findNamed(content, "send");
        QQuickItem *first = findNamed(content, "first");
        QQuickItem *offer = findNamed(content, "offer");
        QQuickItem *header = findNamed(content, "sliver-header");
        QObject *pin = root->findChild<QObject *>(QStringLiteral("pin"));
        QVERIFY(send && first && offer && header && pin);
        QVERIFY(!offer->isVisible());

        // The step is sent from the keyboard.
        send->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(pin->property("opened").toBool());
        if (!pinOpen) {
            QTest::keyClick(&harness.window(), Qt::Key_Escape);
            QTRY_VERIFY(!pin->property("visible").toBool());
            QTRY_VERIFY(send->hasActiveFocus());
        }
        root->setProperty("done", true);
        if (pinOpen) {
            // Still under the PIN card: nothing of the page takes the keys.
            QTest::qWait(50);
            QVERIFY(!offer->hasActiveFocus());
            QMetaObject::invokeMethod(pin, "close");
        }
        QTRY_VERIFY(offer->hasActiveFocus());
        const auto inSight = [&] {
            const QRectF at = QmlHarness::sceneRect(offer);
            return at.height() > 0 && at.top() >= QmlHarness::sceneRect(header).bottom() - 0.5
                && at.bottom() <= 600 - 106 + 0.5;
        };
        QTRY_VERIFY2(inSight(), qPrintable(QStringLiteral("“Reçu” at %1..%2, the bar from %3")
                                               .arg(QmlHarness::sceneRect(offer).top())
                                               .arg(QmlHarness::sceneRect(offer).bottom())
                                               .arg(600 - 106)));
        // Told to a reader by its name and what it opens.
        QAccessibleInterface *told = QAccessible::queryAccessibleInterface(offer);
        QVERIFY(told);
        QCOMPARE(told->text(QAccessible::Name), QStringLiteral("Reçu"));
        QCOMPARE(told->text(QAccessible::Description), QStringLiteral("Ouvrir le reçu du dépôt"));
        QVERIFY(harness.render(width, 600));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("receipt-offer-in-sight-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))).isEmpty());

        // The page goes on settling once the keys are taken (a list read
        // again grows above the outcome): pushed below the bar, the offer
        // is brought back into sight.
        const qreal placed = offer->y();
        root->setProperty("grown", 360);
        QTRY_VERIFY2(offer->y() > placed + 300 && inSight(),
                     qPrintable(QStringLiteral("“Reçu” at %1..%2 after the page grew, the bar from %3")
                                    .arg(QmlHarness::sceneRect(offer).top())
                                    .arg(QmlHarness::sceneRect(offer).bottom())
                                    .arg(600 - 106)));

        // A page settling moves the focus with no key: it comes back.
        first->forceActiveFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(offer->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QCOMPARE(root->property("receipts").toInt(), 1);
        // The person's own key moves it for good.
        QTest::keyClick(&harness.window(), Qt::Key_Backtab);
        QTRY_VERIFY(!offer->hasActiveFocus());
        QTest::qWait(100);
        QVERIFY(!offer->hasActiveFocus());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A notice the person is on stays: the pointer over its card (on its
    // action, on its way to press it) or the keys on its action hold its
    // display time however long; once she leaves it, it has its whole
    // display time again, then goes.
    void noticeStaysWhilePointedOrFocused_data()
    {
        QTest::addColumn<bool>("keys");
        QTest::newRow("pointer on its action") << false;
        QTest::newRow("keys on its action") << true;
    }
    void noticeStaysWhilePointedOrFocused()
    {
        QFETCH(bool, keys);
        OperationFeedbackHost host;
        host.updateSession(signedInSession());
        qint64 now = 100000;
        OperationFeedbackController *controller = host.controller();
        controller->setClock([&now] { return now; });
        OperationFeedbackNotice *notice = controller->post(QStringLiteral("Paiement confirmé."), OperationFeedbackTone::Success,
                                                           true, QStringLiteral("pay-1"), QStringLiteral("Suivi"));
        QVERIFY(notice);

        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  FeedbackScaffold {
    anchors.fill: parent
    header: ToolBar {}
    Button { objectName: "elsewhere"; text: "Autre"; anchors.bottom: parent.bottom; anchors.left: parent.left }
  })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 600));
        harness.window().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        QQuickItem *content = harness.window().contentItem();
        QTRY_VERIFY(findNamed(content, "operation-feedback-action") && findNamed(content, "operation-feedback-action")->isVisible());
        QQuickItem *action = findNamed(content, "operation-feedback-action");
        QQuickItem *elsewhere = findNamed(content, "elsewhere");
        QVERIFY(elsewhere);
        const auto shown = [&] {
            QQuickItem *message = findNamed(content, "operation-feedback-message");
            return message && message->isVisible() && message->property("text").toString() == notice->message();
        };
        QTRY_VERIFY(shown());
        QCOMPARE(controller->deadlineOf(notice), now + OperationFeedbackNotice::displayTimeMs(OperationFeedbackTone::Success));

        const QPoint away = elsewhere->mapToScene(QPointF(elsewhere->width() / 2, elsewhere->height() / 2)).toPoint();
        if (keys) {
            action->forceActiveFocus(Qt::TabFocusReason);
        } else {
            QTest::mouseMove(&harness.window(), away);
            QTest::mouseMove(&harness.window(), action->mapToScene(QPointF(action->width() / 2, action->height() / 2)).toPoint());
        }
        QTRY_VERIFY(controller->isHeld(notice));
        QCOMPARE(controller->deadlineOf(notice), -1);
        // Far past its display time, it is still there with its action.
        now += 5 * OperationFeedbackNotice::displayTimeMs(OperationFeedbackTone::Success);
        controller->advance();
        QVERIFY(controller->notices().contains(notice));
        QVERIFY(shown());
        QVERIFY(action->isVisible());

        // Left: a whole display time from now, then it goes.
        if (keys)
            elsewhere->forceActiveFocus(Qt::TabFocusReason);
        else
            QTest::mouseMove(&harness.window(), away);
        QTRY_VERIFY(!controller->isHeld(notice));
        QCOMPARE(controller->deadlineOf(notice), now + OperationFeedbackNotice::displayTimeMs(OperationFeedbackTone::Success));
        now += OperationFeedbackNotice::displayTimeMs(OperationFeedbackTone::Success) - 1;
        controller->advance();
        QVERIFY(shown());
        now += 1;
        controller->advance();
        QTRY_VERIFY(!shown());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A confirmed result with its receipt stays past the display time of
    // the others, its "Reçu" still offered; a click on the card, late or
    // not, stays on it and never reaches the page beneath (the account
    // banner there would open the accounts).
    void receiptNoticeStaysAndKeepsItsClicks()
    {
        OperationFeedbackHost host;
        host.updateSession(signedInSession());
        host.controller()->post(QStringLiteral("Paramètres enregistrés."), OperationFeedbackTone::Success, true,
                                QStringLiteral("settings-1"));
        const FeedbackIntent intent = confirmedTransferWithReceipt();
        host.acceptIntentFeedback(intent, true, true);

        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  FeedbackScaffold {
    anchors.fill: parent
    header: ToolBar {}
    MouseArea { objectName: "beneath"; property int clicks: 0; anchors.fill: parent; onClicked: clicks++ }
  })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 600));
        // The messages of the cards on screen, top first.
        auto messages = [&] {
            QStringList shown;
            if (QQuickItem *stack = findNamed(harness.window().contentItem(), "operation-feedback-stack")) {
                for (QQuickItem *card : stack->childItems()) {
                    if (QQuickItem *message = findNamed(card, "operation-feedback-message"); message && card->isVisible())
                        shown << message->property("text").toString();
                }
            }
            return shown;
        };
        QTRY_COMPARE(messages().size(), 2);

        // Past the display time of a plain confirmation: that one has gone,
        // the one with the receipt stays with its "Reçu".
        QTest::qWait(OperationFeedbackNotice::displayTimeMs(OperationFeedbackTone::Success) + 600);
        QCOMPARE(messages(), QStringList{intent.message});
        QQuickItem *action = findNamed(harness.window().contentItem(), "operation-feedback-action");
        QVERIFY(action);
        QVERIFY(action->isVisible());
        QCOMPARE(action->property("text").toString(), QStringLiteral("Reçu"));

        // Clicks on the card's text and on its bare edge stay on the card.
        QQuickItem *beneath = root->findChild<QQuickItem *>(QStringLiteral("beneath"));
        QVERIFY(beneath);
        QQuickItem *card = findNamed(harness.window().contentItem(), "operation-feedback-banner");
        QQuickItem *message = findNamed(card, "operation-feedback-message");
        QVERIFY(card && message);
        const QList<QPointF> points{message->mapToScene(QPointF(message->width() / 2, message->height() / 2)),
                                    card->mapToScene(QPointF(4, card->height() / 2))};
        for (const QPointF &point : points) {
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, point.toPoint());
            QCOMPARE(beneath->property("clicks").toInt(), 0);
        }
        // The page beneath still takes the clicks beside the card, below
        // the place kept for the notices.
        QVERIFY(beneath->mapToScene(QPointF(0, 0)).y() >= card->mapToScene(QPointF(0, card->height())).y());
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                          beneath->mapToScene(QPointF(beneath->width() / 2, 10)).toPoint());
        QCOMPARE(beneath->property("clicks").toInt(), 1);
        QCOMPARE(messages(), QStringList{intent.message});

        // Closed by the person, it goes.
        QQuickItem *close = findNamed(card, "operation-feedback-close");
        QVERIFY(close);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                          close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
        QTRY_VERIFY(messages().isEmpty());
        QCOMPARE(beneath->property("clicks").toInt(), 1);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A tap on the notice's "Reçu" or close button, above the account
    // banner of a page, is the notice's: the receipt opens (or the notice
    // goes) and the banner beneath never opens its sheet. The pointer was
    // resting elsewhere (a click that moves and presses at once) or is a
    // finger (a touch).
    void noticeButtonsTakeTheirTaps_data()
    {
        QTest::addColumn<bool>("touch");
        QTest::addColumn<bool>("receipt");
        QTest::newRow("click on Reçu") << false << true;
        QTest::newRow("click on close") << false << false;
        QTest::newRow("touch on Reçu") << true << true;
        QTest::newRow("touch on close") << true << false;
    }
    void noticeButtonsTakeTheirTaps()
    {
        QFETCH(bool, touch);
        QFETCH(bool, receipt);
        OperationFeedbackHost host;
        host.updateSession(signedInSession());
        host.acceptIntentFeedback(confirmedTransferWithReceipt(), true, true);

        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  ZorvaneSliverScaffold {
    anchors.fill: parent
    title: "Accueil"
    location: "/dashboard"
    contextBanner: Component {
      ZorvaneItemDelegate {
        objectName: "account-strip"
        property int opened: 0
        width: parent ? parent.width : 0
        height: 160
        text: "Compte principal"
        onClicked: opened++
      }
    }
  }
  FeedbackReceiptDialog { objectName: "dialog"; opensOnRequest: true })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 600));
        // The window has the keyboard, as the program's has: a press gives
        // the pressed button the focus.
        harness.window().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        QQuickItem *content = harness.window().contentItem();
        QQuickItem *strip = findNamed(content, "account-strip");
        QObject *dialog = root->findChild<QObject *>(QStringLiteral("dialog"));
        QVERIFY(strip && dialog);
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = findNamed(content, "operation-feedback-banner")) && card->isVisible() && card->height() > 0);
        QQuickItem *button = findNamed(card, receipt ? "operation-feedback-action" : "operation-feedback-close");
        QVERIFY(button && button->isVisible());
        const QPoint target = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        // The notice lies above the banner, which stands below its place, over none
        // of it.
        QVERIFY(!QmlHarness::sceneRect(strip).intersects(QmlHarness::sceneRect(card)));
        QVERIFY(QmlHarness::sceneRect(strip).top() >= QmlHarness::sceneRect(card).bottom());

        // The pointer rests on the banner beside the notice, then the tap.
        const QPoint beside = strip->mapToScene(QPointF(strip->width() / 2, strip->height() - 6)).toPoint();
        QVERIFY(!QmlHarness::sceneRect(card).contains(beside));
        // A person's tap lasts a moment: the page goes on meanwhile.
        constexpr int tapMs = 250;
        if (touch) {
            static QPointingDevice *screen = QTest::createTouchDevice();
            QTest::touchEvent(&harness.window(), screen).press(0, target, &harness.window());
            QTest::qWait(tapMs);
            QTest::touchEvent(&harness.window(), screen).release(0, target, &harness.window());
        } else {
            QTest::mouseMove(&harness.window(), beside);
            QTest::mousePress(&harness.window(), Qt::LeftButton, {}, target);
            QTest::qWait(tapMs);
            QTest::mouseRelease(&harness.window(), Qt::LeftButton, {}, target);
        }
        if (receipt)
            QTRY_VERIFY(dialog->property("opened").toBool());
        else
            QTRY_VERIFY(!findNamed(content, "operation-feedback-banner")
                        || !findNamed(content, "operation-feedback-banner")->isVisible());
        QTest::qWait(100);
        QCOMPARE(strip->property("opened").toInt(), 0);
        QVERIFY(!strip->property("pressed").toBool());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A notice is pressed where it was seen, by a press that comes with no
    // move or hover before it (a touch-like click: the pointer was resting
    // elsewhere, or a finger). Home takes the focus on its first control,
    // the account banner, when it comes back after a flow: that focus moves
    // no notice for the pointer, and for the keys it moves the notice only
    // to a place wholly in view above the shell's chrome. A notice that left
    // for the foot of the page went under the chrome, while Qt's software
    // renderer kept drawing it over the banner: the press opened the
    // accounts sheet. The receipt opens (or the notice goes), the banner's
    // sheet never opens, and the chrome is never pressed.
    void noticeIsPressedWhereItIsSeen_data()
    {
        QTest::addColumn<bool>("keys");
        QTest::addColumn<bool>("touch");
        QTest::addColumn<bool>("withReceipt");
        QTest::addColumn<bool>("receipt");
        QTest::newRow("pointer, Reçu") << false << false << true << true;
        QTest::newRow("pointer, close") << false << false << true << false;
        QTest::newRow("touch, Reçu") << false << true << true << true;
        QTest::newRow("touch, close of a plain notice") << false << true << false << false;
        // "Reçu" takes the keys: the notice stays over the banner.
        QTest::newRow("keys, Reçu") << true << false << true << true;
        // The keys stay on the banner: the notice sits at the page's foot.
        QTest::newRow("keys, close of a plain notice") << true << false << false << false;
    }
    void noticeIsPressedWhereItIsSeen()
    {
        QFETCH(bool, keys);
        QFETCH(bool, touch);
        QFETCH(bool, withReceipt);
        QFETCH(bool, receipt);
        OperationFeedbackHost host;
        host.updateSession(signedInSession());

        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  id: page
  Component.onCompleted: WidgetStyle.bottomOverlay = 106
  ZorvaneSliverScaffold {
    anchors.fill: parent
    title: "Accueil"
    location: "/dashboard"
    contextBanner: Component {
      ZorvaneItemDelegate {
        objectName: "account-strip"
        width: parent ? parent.width : 0
        height: 50
        text: "Compte actif · Compte principal"
        onClicked: accountsSheet.open()
      }
    }
    Column { width: parent.width; Repeater { model: 8; delegate: Button { text: "Service " + index } } }
  }
  // The strip and the bar of the shell over the foot of the page.
  Rectangle {
    objectName: "chrome"
    property int pressed: 0
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: 106
    color: "indigo"
    MouseArea { anchors.fill: parent; onPressed: parent.pressed++ }
  }
  Popup { id: accountsSheet; objectName: "accounts-sheet"; modal: true; width: 200; height: 200 }
  FeedbackReceiptDialog { objectName: "dialog"; opensOnRequest: true })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 600));
        harness.window().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        QQuickItem *content = harness.window().contentItem();
        QQuickItem *strip = findNamed(content, "account-strip");
        QQuickItem *chrome = findNamed(content, "chrome");
        QObject *sheet = root->findChild<QObject *>(QStringLiteral("accounts-sheet"));
        QObject *dialog = root->findChild<QObject *>(QStringLiteral("dialog"));
        QVERIFY(strip && chrome && sheet && dialog);

        // The page gave its first control the focus; a key was pressed in
        // the flow before (its PIN), or the pointer was used last.
        if (keys)
            QTest::keyClick(&harness.window(), Qt::Key_Shift);
        else
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, QPoint(200, 300));
        strip->forceActiveFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(strip->hasActiveFocus());
        QQuickItem *overlay = findNamed(content, "operation-feedback-overlay");
        QVERIFY(overlay);
        QTRY_COMPARE(overlay->property("keyboardInUse").toBool(), keys);

        if (withReceipt)
            host.acceptIntentFeedback(confirmedTransferWithReceipt(), true, true);
        else
            host.controller()->post(QStringLiteral("Bénéficiaire enregistré."), OperationFeedbackTone::Success);
        // Seen: drawn, not see-through.
        const auto seen = [&]() -> QQuickItem * {
            QQuickItem *stack = findNamed(content, "operation-feedback-stack");
            QQuickItem *card = findNamed(content, "operation-feedback-banner");
            return stack && card && card->isVisible() && card->height() > 0 && stack->opacity() > 0 ? card : nullptr;
        };
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = seen()));
        const QRectF first = QmlHarness::sceneRect(card);
        // The placement has run several times since.
        QTest::qWait(350);
        const QRectF now = QmlHarness::sceneRect(card);
        QCOMPARE(now.topLeft(), first.topLeft());
        // Wholly in view, above the chrome.
        QVERIFY2(now.top() >= 0 && now.bottom() <= 600 - 106, qPrintable(QStringLiteral("card at %1..%2").arg(now.top()).arg(now.bottom())));
        // Never over the banner: the page stands below the notices.
        QVERIFY(!now.intersects(QmlHarness::sceneRect(strip)));

        QQuickItem *button = findNamed(card, receipt ? "operation-feedback-action" : "operation-feedback-close");
        QVERIFY(button && button->isVisible());
        const QPointF target = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        // A press at a point the window never saw the pointer at: no move,
        // no hover before it.
        if (touch) {
            static QPointingDevice *screen = QTest::createTouchDevice();
            QTest::touchEvent(&harness.window(), screen).press(0, target.toPoint(), &harness.window());
            QTest::qWait(150);
            QTest::touchEvent(&harness.window(), screen).release(0, target.toPoint(), &harness.window());
        } else {
            const QPointF global = harness.window().mapToGlobal(target);
            QMouseEvent press(QEvent::MouseButtonPress, target, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&harness.window(), &press);
            QTest::qWait(150);
            QMouseEvent release(QEvent::MouseButtonRelease, target, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&harness.window(), &release);
        }
        if (receipt)
            QTRY_VERIFY(dialog->property("opened").toBool());
        else
            QTRY_VERIFY(!findNamed(content, "operation-feedback-banner")
                        || !findNamed(content, "operation-feedback-banner")->isVisible());
        QTest::qWait(100);
        QVERIFY(!sheet->property("visible").toBool());
        QCOMPARE(chrome->property("pressed").toInt(), 0);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A notice that comes while a modal dialog is open waits under it:
    // nothing of it shows behind the dialog's veil, its display time has
    // not started, and it comes, usable, once the dialog closes.
    void noticeWaitsForTheDialogOverIt()
    {
        OperationFeedbackHost host;
        host.updateSession(signedInSession());
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  FeedbackScaffold {
    anchors.fill: parent
    header: ToolBar {}
    Label { text: "Contenu" }
  }
  Dialog { objectName: "sheet"; modal: true; width: 300; height: 300; anchors.centerIn: parent; standardButtons: Dialog.Close }
  Drawer { objectName: "drawer"; edge: Qt.BottomEdge; width: parent.width; height: 300 }
  FeedbackReceiptDialog { objectName: "dialog"; opensOnRequest: true })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 700));
        QQuickItem *content = harness.window().contentItem();
        QObject *sheet = root->findChild<QObject *>(QStringLiteral("sheet"));
        QObject *dialog = root->findChild<QObject *>(QStringLiteral("dialog"));
        QVERIFY(sheet && dialog);
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(sheet->property("opened").toBool());

        host.acceptIntentFeedback(confirmedTransferWithReceipt(), true, true);
        QTest::qWait(400);
        QQuickItem *card = findNamed(content, "operation-feedback-banner");
        QVERIFY(!card || !card->isVisible());
        QVERIFY(!host.controller()->hasPresentedAuthoritativeConfirmation(QStringLiteral("intent-1")));

        QMetaObject::invokeMethod(sheet, "close");
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QTRY_VERIFY((card = findNamed(content, "operation-feedback-banner")) && card->isVisible() && card->height() > 0);
        QTRY_VERIFY(host.controller()->hasPresentedAuthoritativeConfirmation(QStringLiteral("intent-1")));
        // A sheet that slides in (the accounts sheet) veils it as well; the
        // notice, seen, has told its present: it does not come back once
        // the sheet is closed (nor after any later dialog).
        QObject *drawer = root->findChild<QObject *>(QStringLiteral("drawer"));
        QVERIFY(drawer);
        QMetaObject::invokeMethod(drawer, "open");
        QTRY_VERIFY(drawer->property("opened").toBool());
        QTRY_VERIFY(!(card = findNamed(content, "operation-feedback-banner")) || !card->isVisible());
        QMetaObject::invokeMethod(drawer, "close");
        QTRY_VERIFY(!drawer->property("visible").toBool());
        QTest::qWait(400);
        QVERIFY(!(card = findNamed(content, "operation-feedback-banner")) || !card->isVisible());
        QVERIFY(host.controller()->visibleNotices().isEmpty());
        // A later operation's notice shows, and its "Reçu" opens the receipt.
        FeedbackIntent later = confirmedTransferWithReceipt();
        later.intentKey = QStringLiteral("intent-2");
        host.acceptIntentFeedback(later, true, true);
        QTRY_VERIFY((card = findNamed(content, "operation-feedback-banner")) && card->isVisible()
                    && findNamed(content, "operation-feedback-stack")->opacity() > 0);
        QQuickItem *action = findNamed(card, "operation-feedback-action");
        QVERIFY(action && action->isVisible());
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                          action->mapToScene(QPointF(action->width() / 2, action->height() / 2)).toPoint());
        QTRY_VERIFY(dialog->property("opened").toBool());
        // Under the receipt it opened, the notice waits again.
        QTRY_VERIFY(!findNamed(content, "operation-feedback-banner") || !findNamed(content, "operation-feedback-banner")->isVisible());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // After an operation started from the keyboard, the receipt's notice
    // takes the keyboard on its "Reçu" (no Tab walk through the page); the
    // control that had it gets it back once the receipt or the notice is
    // closed. From the pointer, the keyboard stays where it was.
    void receiptNoticeTakesTheKeyboard()
    {
        OperationFeedbackHost host;
        host.updateSession(signedInSession());
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  FeedbackScaffold {
    anchors.fill: parent
    header: ToolBar {}
    Column {
      width: parent.width
      Repeater { model: 6; delegate: Button { text: "Champ " + index; focusPolicy: Qt.StrongFocus } }
      Button { objectName: "raiser"; text: "Envoyer"; focusPolicy: Qt.StrongFocus }
    }
  }
  FeedbackReceiptDialog { objectName: "dialog"; opensOnRequest: true })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 700));
        harness.window().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        QQuickItem *content = harness.window().contentItem();
        QQuickItem *raiser = findNamed(root, "raiser");
        QObject *dialog = root->findChild<QObject *>(QStringLiteral("dialog"));
        QVERIFY(raiser && dialog);
        const auto action = [&] { return findNamed(content, "operation-feedback-action"); };
        const auto confirm = [&](const QString &key) {
            FeedbackIntent intent = confirmedTransferWithReceipt();
            intent.intentKey = key;
            host.acceptIntentFeedback(intent, true, true);
        };

        // "Envoyer" pressed with Space; the receipt's notice comes.
        raiser->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(raiser->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        confirm(QStringLiteral("intent-1"));
        QTRY_VERIFY(action() && action()->hasActiveFocus());
        // Given the keys from the keyboard, "Reçu" shows its focus frame.
        QVERIFY(action()->property("visualFocus").toBool());
        {
            QQuickItem *ring = findNamed(action(), "zorvane-button-focus-ring");
            QVERIFY(ring && ring->isVisible());
        }
        // Its receipt, opened and closed from the keyboard.
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QTRY_VERIFY(raiser->hasActiveFocus());

        // The next one closed with its close button: the keyboard is back.
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        confirm(QStringLiteral("intent-2"));
        QTRY_VERIFY(action() && action()->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QQuickItem *close = findNamed(content, "operation-feedback-close");
        QTRY_VERIFY(close && close->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        QTRY_VERIFY(!action() || !action()->isVisible());
        QTRY_VERIFY(raiser->hasActiveFocus());

        // From the pointer: the keyboard stays on "Envoyer".
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                          raiser->mapToScene(QPointF(raiser->width() / 2, raiser->height() / 2)).toPoint());
        confirm(QStringLiteral("intent-3"));
        QTRY_VERIFY(action() && action()->isVisible());
        QTest::qWait(100);
        QVERIFY(raiser->hasActiveFocus());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A receipt opened from a step's "Reçu" that went meanwhile (the
    // notice's goes as it is pressed; the page's offer once the form is
    // emptied) gives the keys back, once closed, to the control that
    // started the step, never to the page container around it ("Accueil",
    // a focus scope that a reader reads as a page, where the keys do
    // nothing).
    void receiptClosedGivesTheKeysToTheStepsStart_data()
    {
        QTest::addColumn<bool>("fromNotice");
        QTest::newRow("notice's Reçu") << true;
        QTest::newRow("page's Reçu") << false;
    }
    void receiptClosedGivesTheKeysToTheStepsStart()
    {
        QFETCH(bool, fromNotice);
        OperationFeedbackHost host;
        host.updateSession(signedInSession());
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  id: top
  property bool done: false
  FeedbackScaffold {
    anchors.fill: parent
    header: ToolBar {}
    FocusScope {
      objectName: "home"
      width: parent.width
      height: 500
      focus: true
      Accessible.role: Accessible.Pane
      Accessible.name: "Accueil"
      Column {
        width: parent.width
        Button { objectName: "first"; text: "Compte courant"; focusPolicy: Qt.StrongFocus }
        Button { objectName: "raiser"; text: "Envoyer"; focusPolicy: Qt.StrongFocus }
        ReceiptOfferButton {
          objectName: "offer"
          offered: top.done
          onClicked: { top.done = false; receipt.open() }
        }
      }
    }
  }
  FeedbackReceiptDialog { id: receipt; objectName: "dialog"; opensOnRequest: true })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 700));
        harness.window().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        QQuickWindow *window = &harness.window();
        QQuickItem *content = window->contentItem();
        QQuickItem *raiser = findNamed(root, "raiser");
        QObject *dialog = root->findChild<QObject *>(QStringLiteral("dialog"));
        QVERIFY(raiser && dialog);
        raiser->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(raiser->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Space);
        QQuickItem *offer = nullptr;
        if (fromNotice) {
            host.acceptIntentFeedback(confirmedTransferWithReceipt(), true, true);
            QTRY_VERIFY_WITH_TIMEOUT((offer = findNamed(content, "operation-feedback-action")) && offer->hasActiveFocus(),
                                     zorvane::testing::waitBudget(5000));
        } else {
            root->setProperty("done", true);
            offer = findNamed(root, "offer");
            QTRY_VERIFY_WITH_TIMEOUT(offer->hasActiveFocus(), zorvane::testing::waitBudget(5000));
        }
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), zorvane::testing::waitBudget(5000));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), zorvane::testing::waitBudget(5000));
        QTRY_VERIFY_WITH_TIMEOUT(raiser->hasActiveFocus(), zorvane::testing::waitBudget(5000));
        // From the keyboard, shown with its frame.
        QVERIFY(raiser->property("visualFocus").toBool());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The notice's "Reçu" keeps the keys it was given: a page that puts
    // them on its first control once it has come (the focus nobody moved)
    // does not take them away; Tab still moves them on.
    void receiptNoticeKeepsTheKeys()
    {
        OperationFeedbackHost host;
        host.updateSession(signedInSession());
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  FeedbackScaffold {
    anchors.fill: parent
    header: ToolBar {}
    Column {
      width: parent.width
      Button { objectName: "switcher"; text: "Compte courant"; focusPolicy: Qt.StrongFocus }
      Button { objectName: "raiser"; text: "Envoyer"; focusPolicy: Qt.StrongFocus }
    }
  })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 700));
        harness.window().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        QQuickItem *content = harness.window().contentItem();
        QQuickItem *raiser = findNamed(root, "raiser");
        QQuickItem *switcher = findNamed(root, "switcher");
        QVERIFY(raiser && switcher);
        raiser->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(raiser->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        host.acceptIntentFeedback(confirmedTransferWithReceipt(), true, true);
        QQuickItem *action = nullptr;
        QTRY_VERIFY((action = findNamed(content, "operation-feedback-action")) && action->hasActiveFocus());
        // 0,2 s later the page focuses its first control on its own.
        QTest::qWait(200);
        switcher->forceActiveFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(action->hasActiveFocus());
        QTest::qWait(300);
        QVERIFY(action->hasActiveFocus());
        // The person moves on with Tab: the keys go.
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QTRY_VERIFY(!action->hasActiveFocus());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A page's notice from QML, with and without a host: present() is a
    // function there (no property hides it) and the notice reaches the
    // host's queue or the page frame's message bar.
    void presentFromQmlReachesTheNotices()
    {
        OperationFeedbackHost host;
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  FeedbackScaffold { objectName: "frame"; anchors.fill: parent; header: ToolBar {} }
  function notice() { OperationFeedbackScope.present("Code copié", OperationFeedbackTone.Success) })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 600));
        // Signed out: swallowed without a word.
        QVERIFY(QMetaObject::invokeMethod(root, "notice"));
        QVERIFY(host.controller()->notices().isEmpty());
        host.updateSession(signedInSession());
        QVERIFY(QMetaObject::invokeMethod(root, "notice"));
        QCOMPARE(host.controller()->notices().size(), 1);
        QCOMPARE(host.controller()->notices().first()->message(), QStringLiteral("Code copié"));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Only the overlay of the current page reports to the controller, and
    // it reports the platform's accessible-navigation setting.
    void overlayReportsAccessibleNavigationWhenCurrent()
    {
        OperationFeedbackHost host;
        host.updateSession(signedInSession());
        OperationFeedbackController *controller = host.controller();
        QVERIFY(!controller->accessibleNavigation());
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  FeedbackScaffold { objectName: "page"; anchors.fill: parent; current: false
    header: ToolBar {} })"));
        QVERIFY(root);
        QVERIFY(harness.render(400, 200)); // room for one notice only
        QObject *page = root->findChild<QObject *>(QStringLiteral("page"));
        QVERIFY(page);

        QAccessible::setActive(true);
        QTest::qWait(50);
        // Not the current page: nothing reported.
        QCOMPARE(controller->capacity(), 2);
        QVERIFY(!controller->accessibleNavigation());

        page->setProperty("current", true);
        QTRY_VERIFY(controller->accessibleNavigation());
        QCOMPARE(controller->capacity(), 1);

        QAccessible::setActive(false);
        QTRY_VERIFY(!controller->accessibleNavigation());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void serviceTextsAreNeverRichText()
    {
        OperationFeedbackHost host;
        host.updateSession(signedInSession());
        const QString markup = QStringLiteral("<img src=\"http://example.invalid/x.png\"><b>Payé</b>");
        host.controller()->post(markup, OperationFeedbackTone::Error, true, QStringLiteral("k"));
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  FeedbackScaffold { anchors.fill: parent; header: ToolBar {} })"));
        QVERIFY(root);
        QVERIFY(harness.render(400, 500));
        QQuickItem *message = findNamed(root, "operation-feedback-message");
        QVERIFY(message);
        QCOMPARE(message->property("text").toString(), markup);
        QCOMPARE(message->property("textFormat").toInt(), 0); // Text.PlainText
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // QML's navigator is the application's: a page's request reaches the
    // one the router listens to.
    void qmlNavigationReachesTheApplicationsNavigator()
    {
        WidgetNavigator application(nullptr);
        QSignalSpy go(&application, &WidgetNavigator::goRequested);
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  Item { Component.onCompleted: WidgetNavigator.go("/transactions") })"));
        QVERIFY(root);
        QCOMPARE(go.count(), 1);
        QCOMPARE(go.first().first().toString(), QStringLiteral("/transactions"));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void searchWhileSearchingIsDisabled()
    {
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  ZorvaneSearchField { objectName: "field"; width: 300; text: "abc"; searching: true })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 80));
        QVERIFY(!findNamed(root, "zorvane-search-submit")->isEnabled());
        QVERIFY(!findNamed(root, "zorvane-search-clear")->isEnabled());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The pinned header is transparent at the top of its page and takes the
    // pinned header's colour (or the page's own background) once content
    // passes under it; the sign-in pages' primary button is drawn on the
    // primary button decoration.
    void surfaceDecorationsOnFrames_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void surfaceDecorationsOnFrames()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        Harness harness(dark);
        QQuickItem *root = harness.loadInline(wrap(R"(
  anchors.fill: parent
  readonly property color appBackground: ZorvaneTheme.palette.appBackground
  readonly property color ownBackground: ZorvaneTheme.palette.appBackgroundSecondary
  property bool own: false
  ZorvaneSliverScaffold {
    anchors.fill: parent; title: "Ticket T1"; location: "/bank/tickets/T1"
    backgroundColor: parent.own ? parent.ownBackground : parent.appBackground
    Column {
      width: parent.width; spacing: 12
      Repeater { model: 12; delegate: Rectangle { width: parent.width; height: 90; radius: 16; color: ZorvaneTheme.palette.surface } }
      ZorvaneButton { objectName: "gradient-button"; variant: ZorvaneButton.Gradient; width: parent.width; text: "Se connecter"; iconName: "login_rounded" }
      ZorvaneButton { objectName: "gradient-button-off"; variant: ZorvaneButton.Gradient; width: parent.width; enabled: false; text: "Se connecter" }
    }
  })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(420, 700));
        QQuickItem *header = findNamed(root, "sliver-header");
        QQuickItem *scroll = findNamed(root, "sliver-scroll");
        QVERIFY(header && scroll);
        QCOMPARE(header->property("color").value<QColor>().alpha(), 0);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("sliver-header-top") + suffix).isEmpty());

        // Collapsing without content under it stays transparent.
        scroll->setProperty("contentY", -60.0);
        QVERIFY(harness.render(420, 700));
        QCOMPARE(header->property("color").value<QColor>().alpha(), 0);

        scroll->setProperty("contentY", 400.0);
        QVERIFY(harness.render(420, 700));
        QCOMPARE(header->property("color").value<QColor>(), root->property("appBackground").value<QColor>());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("sliver-header-scrolled") + suffix).isEmpty());
        root->setProperty("own", true);
        QCOMPARE(header->property("color").value<QColor>(), root->property("ownBackground").value<QColor>());
        scroll->setProperty("contentY", -72.0);
        QCOMPARE(header->property("color").value<QColor>().alpha(), 0);

        QQuickItem *button = findNamed(root, "gradient-button");
        QVERIFY(button);
        QVERIFY(button->height() >= 54);
        auto *surface = button->property("background").value<QQuickItem *>();
        QVERIFY(surface);
        QCOMPARE(surface->property("radius").toReal(), 18.0);
        QQuickItem *fill = findNamed(surface, "zorvane-button-gradient");
        QVERIFY(fill && fill->isVisible());
        QVERIFY(fill->property("gradient").value<QJSValue>().isQObject());
        QCOMPARE(button->property("contentColor").value<QColor>(), QColor(Qt::white));
        const QColor off = findNamed(root, "gradient-button-off")->property("contentColor").value<QColor>();
        QCOMPARE(off.alpha(), int(0.6 * 255 + 0.5));
        scroll->setProperty("contentY", 900.0);
        QVERIFY(harness.render(420, 700));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("gradient-button") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void busyPrimaryButtonCannotBePressed()
    {
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  property int presses: 0
  OperationPrimaryButton { objectName: "pay"; width: 300; busy: true; label: "Payer"; onClicked: parent.presses++ })"));
        QVERIFY(root);
        QVERIFY(harness.render(320, 80));
        QQuickItem *button = findNamed(root, "pay");
        QCOMPARE(button->property("text").toString(), QStringLiteral("Traitement..."));
        button->forceActiveFocus(Qt::TabFocusReason);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, button->mapToScene(QPointF(150, 26)).toPoint());
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QAccessibleInterface *told = QAccessible::queryAccessibleInterface(button);
        QVERIFY(told && told->actionInterface());
        told->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(root->property("presses").toInt(), 0);
        // Busy, it keeps the keyboard: once the work ends, keys press it.
        QVERIFY(button->hasActiveFocus());
        button->setProperty("busy", false);
        QVERIFY(button->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        QCOMPARE(root->property("presses").toInt(), 1);
        told->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(root->property("presses").toInt(), 2);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The tile's halves: the text block keeps its half whatever its texts; a
    // short trailing text stands right after the gap, a long one fills the
    // other half on one line; the subtitle stops at two lines; the card
    // grows with a wrapped title and keeps 8 free under it.
    void denseTileLayout()
    {
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  Column { width: 400
    DenseTile { objectName: "short"; width: 400; title: "USD"; subtitle: "2"; trailing: "OK" }
    DenseTile { objectName: "long"; width: 400
                title: "Un titre assez long pour occuper plusieurs lignes dans sa moitié de carte, sans jamais être coupé"
                subtitle: "Un sous-titre très long qui ne tient pas sur deux lignes de sa moitié de carte et doit donc finir par une ellipsis visible"
                trailing: "Une valeur bien trop longue pour tenir dans la seconde moitié" } })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 400));
        QQuickItem *shortTile = findNamed(root, "short");
        QQuickItem *longTile = findNamed(root, "long");
        QVERIFY(shortTile && longTile);
        const qreal half = (400 - 24 - 10) / 2.0;
        for (QQuickItem *tile : {shortTile, longTile}) {
            QQuickItem *title = findNamed(tile, "dense-tile-title");
            QQuickItem *card = findNamed(tile, "dense-tile-card");
            QVERIFY(title && card);
            QCOMPARE(title->width(), half);
            QCOMPARE(tile->height(), card->height() + 8);
        }
        QQuickItem *shortTrailing = findNamed(shortTile, "dense-tile-trailing");
        QQuickItem *longTrailing = findNamed(longTile, "dense-tile-trailing");
        QCOMPARE(shortTrailing->x(), 12 + half + 10);
        QVERIFY(shortTrailing->width() < half);
        QCOMPARE(longTrailing->width(), half);
        QVERIFY(longTrailing->property("truncated").toBool());
        QQuickItem *subtitle = findNamed(longTile, "dense-tile-subtitle");
        QCOMPARE(subtitle->property("lineCount").toInt(), 2);
        QVERIFY(subtitle->property("truncated").toBool());
        QQuickItem *longTitle = findNamed(longTile, "dense-tile-title");
        QVERIFY(longTitle->property("lineCount").toInt() >= 3);
        QVERIFY(!longTitle->property("truncated").toBool());
        // The trailing text stays centred on the grown text block.
        const qreal blockCentre = longTitle->parentItem()->y() + longTitle->parentItem()->height() / 2;
        QCOMPARE(longTrailing->y() + longTrailing->height() / 2, blockCentre);
        QVERIFY(longTile->height() > shortTile->height());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The summary answers true only through "Continuer avec mon PIN"; a tap
    // outside answers false; a session that moved on leaves only "Revenir".
    void fundingSummaryAnswers()
    {
        for (const bool dark : {false, true}) {
            Harness harness(dark);
            QQuickItem *root = harness.loadInline(wrap(R"(
  property var answers: []
  property bool scopeCurrent: true
  function show() { summary.showCompanyFundingSummary({ "Opération": "Apport bancaire réel", "Montant crédité par la banque": "1 500,00 USD", "Motif": "Apport du mois de décembre" },
                    "La soumission ne crée pas de solde disponible.", "Vérifiez les informations") }
  CompanyFundingSummaryDialog { id: summary; objectName: "summary"; current: scopeCurrent
                                onAnswered: (ok) => answers = answers.concat([ok]) })"));
            QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
            QVERIFY(harness.render(600, 700));
            QObject *summary = root->findChild<QObject *>(QStringLiteral("summary"));
            QMetaObject::invokeMethod(root, "show");
            QTRY_VERIFY(summary->property("opened").toBool());
            QVERIFY(!harness.saveScreenshot(dark ? QStringLiteral("funding-summary-dark")
                                                 : QStringLiteral("funding-summary-light")).isEmpty());
            QCOMPARE(summary->property("title").toString(), QStringLiteral("Vérifiez les informations"));
            QQuickItem *confirm = findNamed(harness.window().contentItem(), "company-summary-confirm");
            QVERIFY(confirm);
            {
                // Its main button as far from the card's right edge as its
                // lines are from the left one.
                auto *frame = summary->property("background").value<QQuickItem *>();
                auto *lines = summary->property("contentItem").value<QQuickItem *>();
                QVERIFY(frame && lines);
                const QRectF card = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
                const QRectF text = lines->mapRectToScene(QRectF(0, 0, lines->width(), lines->height()));
                const QRectF button = confirm->mapRectToScene(QRectF(0, 0, confirm->width(), confirm->height()));
                QVERIFY2(qAbs((card.right() - button.right()) - (text.left() - card.left())) <= 1,
                         qPrintable(QStringLiteral("%1 right, %2 left").arg(card.right() - button.right())
                                        .arg(text.left() - card.left())));
            }
            // On a narrow window its buttons stay inside its card.
            QVERIFY(harness.render(320, 700));
            auto *card = summary->property("background").value<QQuickItem *>();
            const QList<QQuickItem *> buttons =
                visibleOf(summary->property("footer").value<QQuickItem *>(), "QQuickAbstractButton");
            QCOMPARE(buttons.size(), 2);
            for (QQuickItem *button : buttons)
                QVERIFY2(drawnInside(button, card), qPrintable(button->property("text").toString()));
            QVERIFY(!harness.saveScreenshot(dark ? QStringLiteral("funding-summary-narrow-dark")
                                                 : QStringLiteral("funding-summary-narrow-light")).isEmpty());
            QVERIFY(harness.render(600, 700));
            QMetaObject::invokeMethod(confirm, "clicked");
            QTRY_COMPARE(root->property("answers").toList(), QVariantList{true});

            // Tapping outside the dialog (the second press of a double
            // click on what opened it) leaves it open; Escape answers no.
            QMetaObject::invokeMethod(root, "show");
            QTRY_VERIFY(summary->property("opened").toBool());
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::qWait(300);
            QVERIFY(summary->property("opened").toBool());
            QCOMPARE(root->property("answers").toList(), QVariantList{true});
            QTest::keyClick(&harness.window(), Qt::Key_Escape);
            QTRY_COMPARE(root->property("answers").toList(), (QVariantList{true, false}));

            // The session moved on while it was open: only "Revenir", and
            // even a confirmation read before the change answers false.
            QMetaObject::invokeMethod(root, "show");
            QTRY_VERIFY(summary->property("opened").toBool());
            root->setProperty("scopeCurrent", false);
            QCOMPARE(summary->property("title").toString(), QStringLiteral("Session modifiée"));
            QVERIFY(!confirm->isVisible());
            QMetaObject::invokeMethod(summary, "answer", Q_ARG(QVariant, true));
            QTRY_COMPARE(root->property("answers").toList(), (QVariantList{true, false, false}));
            QML_VERIFY_NO_WARNINGS(harness);
        }
    }

    // However narrow the window, a dialog's buttons stay inside its card:
    // they wrap onto rows of their own, and a label wider than the card
    // wraps at its own size, whole.
    void dialogButtonsStayInsideTheCard_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QStringList>("labels");
        const QStringList review{QStringLiteral("Payer cette période puis saisir mon PIN"), QStringLiteral("Retour")};
        const QStringList three{QStringLiteral("Continuer avec mon PIN"), QStringLiteral("Soumettre au gérant"),
                                QStringLiteral("Annuler")};
        QTest::newRow("long confirmation, narrow") << 320 << review;
        QTest::newRow("long confirmation, wide") << 600 << review;
        QTest::newRow("three buttons, narrow") << 320 << three;
        QTest::newRow("one long label, narrowest") << 240
            << QStringList{QStringLiteral("Activer cette période puis saisir mon PIN")};
    }
    void dialogButtonsStayInsideTheCard()
    {
        QFETCH(int, windowWidth);
        QFETCH(QStringList, labels);
        for (const bool dark : {false, true}) {
            Harness harness(dark);
            QQuickItem *root = harness.loadInline(wrap(R"(
  property var labels: []
  property alias dialog: dialog
  Dialog {
    id: dialog
    parent: Overlay.overlay
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(480, parent.width - 32)
    padding: 20
    title: "Vérifier cette période de visibilité"
    enter: Transition {}
    exit: Transition {}
    header: Label { text: "Vérifier"; padding: 20; bottomPadding: 4
                    font.pixelSize: 18; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
    background: Rectangle { radius: 20; color: ZorvaneTheme.palette.surface; border.color: ZorvaneTheme.palette.border }
    contentItem: ZorvaneDialogScroll {
      implicitHeight: Math.min(lines.implicitHeight, 300)
      ColumnLayout {
        id: lines
        width: parent.width
        Label { text: "Vous payez uniquement cette période."; wrapMode: Text.Wrap; Layout.fillWidth: true
                color: ZorvaneTheme.palette.textPrimary }
      }
    }
    footer: ZorvaneDialogButtons {
      Repeater {
        model: labels
        ZorvaneButton { required property string modelData; required property int index
                        objectName: "button-" + index; text: modelData
                        variant: index === 0 ? ZorvaneButton.Filled : ZorvaneButton.Text }
      }
    }
  })"), {{QStringLiteral("labels"), labels}});
            QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
            QVERIFY(harness.render(windowWidth, 640));
            auto *dialog = root->property("dialog").value<QObject *>();
            QMetaObject::invokeMethod(dialog, "open");
            QTRY_VERIFY(dialog->property("opened").toBool());
            QVERIFY(harness.render(windowWidth, 640));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("dialog-buttons-%1-%2-%3")
                                                .arg(windowWidth).arg(labels.size())
                                                .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))).isEmpty());
            auto *card = dialog->property("background").value<QQuickItem *>();
            const QList<QQuickItem *> buttons =
                visibleOf(dialog->property("footer").value<QQuickItem *>(), "QQuickAbstractButton");
            QCOMPARE(buttons.size(), labels.size());
            for (QQuickItem *button : buttons) {
                const QRectF at = button->mapRectToItem(card, QRectF(0, 0, button->width(), button->height()));
                QVERIFY2(drawnInside(button, card), qPrintable(QStringLiteral("%1 at %2..%3 in a card %4 wide")
                                                                  .arg(button->property("text").toString())
                                                                  .arg(at.left()).arg(at.right()).arg(card->width())));
                const QList<QQuickItem *> texts = visibleOf(button, "QQuickText");
                QCOMPARE(texts.size(), 1);
                QCOMPARE(texts.first()->property("text").toString(), button->property("text").toString());
                QVERIFY(!texts.first()->property("truncated").toBool());
                QVERIFY(drawnInside(texts.first(), button));
                // At its own size, not shrunk to fit.
                QCOMPARE(texts.first()->property("fontInfo").value<QJSValue>().property("pixelSize").toInt(),
                         QFontInfo(texts.first()->property("font").value<QFont>()).pixelSize());
            }
            // No two buttons over each other.
            for (int i = 0; i < buttons.size(); ++i)
                for (int j = i + 1; j < buttons.size(); ++j)
                    QVERIFY(!QmlHarness::sceneRect(buttons[i]).intersects(QmlHarness::sceneRect(buttons[j])));
        }
    }

    // A dialog opened with the mouse and closed with Escape leaves the
    // keyboard on a control: the button that opened it, even when it took
    // no focus from the click (it was busy, so disabled, when the dialog
    // came); a control of the page when that button is gone.
    void focusComesBackAfterAMouseOpenedDialog_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("expected");
        QTest::newRow("button") << "plain" << "open";
        QTest::newRow("busy button") << "busy" << "open";
        QTest::newRow("button gone once done") << "done" << "refresh";
        // Closed, the dialog leaves its step running (a PIN given): the
        // button that started it is busy, then takes the keys back, which
        // never fall on the page's first control meanwhile.
        QTest::newRow("button busy with the step") << "step" << "open";
    }
    void focusComesBackAfterAMouseOpenedDialog()
    {
        QFETCH(QString, opening);
        QFETCH(QString, expected);
        for (const bool dark : {false, true}) {
            Harness harness(dark);
            QQuickItem *root = harness.loadInline(wrap(R"(
  id: page
  property string opening: ""
  property bool busy: false
  property bool done: false
  property alias sheet: sheet
  Column {
    x: 20; y: 20; spacing: 8
    ZorvaneButton { objectName: "refresh"; text: "Actualiser" }
    ZorvaneButton {
      objectName: "open"; text: "Déposer"; visible: !page.done; enabled: !page.busy
      onClicked: {
        if (page.opening === "busy") {
          page.busy = true
          later.start()
        } else {
          sheet.shown = true
        }
      }
    }
  }
  Timer { id: later; interval: 50; onTriggered: { sheet.shown = true; page.busy = false } }
  Timer { id: stepEnd; interval: 400; onTriggered: page.busy = false }
  ZorvaneDialogSheet {
    id: sheet
    title: "Dépôt"
    onDismissed: {
      if (page.opening === "step") {
        page.busy = true
        stepEnd.start()
      }
      shown = false
      if (page.opening === "done") page.done = true
    }
    Label { text: "Dépôt validé"; Layout.fillWidth: true }
  })"), {{QStringLiteral("opening"), opening}});
            QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
            QVERIFY(harness.render(400, 500));
            QQuickItem *open = findNamed(root, "open");
            QVERIFY(open);
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                              open->mapToScene(QPointF(open->width() / 2, open->height() / 2)).toPoint());
            QObject *sheet = root->property("sheet").value<QObject *>();
            QTRY_VERIFY(sheet->property("opened").toBool());
            QVERIFY(!harness.saveScreenshot(QStringLiteral("focus-dialog-open-") + opening
                                                + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
            QTest::keyClick(&harness.window(), Qt::Key_Escape);
            QTRY_VERIFY(!sheet->property("visible").toBool());
            QQuickItem *focused = nullptr;
            if (opening == QLatin1String("step")) {
                // While the step runs, no other control took the keys.
                zorvane::testing::drainEvents();
                focused = harness.window().activeFocusItem();
                QVERIFY(!focused || focused->objectName() != QLatin1String("refresh"));
            }
            QTRY_VERIFY2((focused = harness.window().activeFocusItem()) && focused != harness.window().contentItem()
                             && focused->objectName() == expected,
                         focused ? qPrintable(focused->objectName() + QLatin1Char(' ')
                                              + QLatin1String(focused->metaObject()->className()))
                                 : "nothing has the focus");
            // The keyboard goes on from there.
            QTest::keyClick(&harness.window(), Qt::Key_Tab);
            QVERIFY(harness.window().activeFocusItem() && harness.window().activeFocusItem() != harness.window().contentItem());
            QML_VERIFY_NO_WARNINGS(harness);
        }
    }

    // Double-clicks the control named "open" of `root` as the window system
    // gives a double click (the second press comes with its double click
    // event): the point pressed, none without that control.
    static std::optional<QPoint> doubleClickOpen(Harness &harness, QQuickItem *root)
    {
        QQuickItem *open = findNamed(root, "open");
        if (!open)
            return std::nullopt;
        const QPoint at = open->mapToScene(QPointF(open->width() / 2, open->height() / 2)).toPoint();
        QTest::mouseDClick(&harness.window(), Qt::LeftButton, {}, at);
        return at;
    }

    // A double click on the button that opens a sheet: the second press
    // lands on the veil of the sheet just opened, which stays open (its
    // policy to close on a press outside comes back after, and follows its
    // binding again).
    void aDoubleClickDoesNotCloseWhatItOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ownPolicy");
        QTest::newRow("dialog, a policy bound") << "ZorvaneDialogSheet" << true;
        QTest::newRow("bottom sheet, a policy bound") << "BottomSheet" << true;
        // A drawer closes on the release outside it.
        QTest::newRow("bottom sheet, its own policy") << "BottomSheet" << false;
    }
    void aDoubleClickDoesNotCloseWhatItOpened()
    {
        QFETCH(QString, kind);
        QFETCH(bool, ownPolicy);
        for (const bool dark : {false, true}) {
            Harness harness(dark);
            QQuickItem *root = harness.loadInline(wrap(QByteArray(R"(
  id: page
  property bool busy: false
  property alias sheet: sheet
  ZorvaneButton { objectName: "open"; x: 20; y: 420; text: "Voter"; onClicked: sheet.open() }
  %1 {
    id: sheet
    %2
    Label { text: "Montant en USD" }
  })").replace("%1", kind.toUtf8())
                .replace("%2", ownPolicy ? "closePolicy: page.busy ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)" : "")));
            QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
            QVERIFY(harness.render(400, 500));
            QVERIFY(doubleClickOpen(harness, root));
            QObject *sheet = root->property("sheet").value<QObject *>();
            QTRY_VERIFY(sheet->property("opened").toBool());
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
            QVERIFY2(sheet->property("visible").toBool(), "the second press of the double click closed the sheet");
            if (ownPolicy) {
                // Popup.CloseOnEscape | Popup.CloseOnPressOutside.
                QCOMPARE(sheet->property("closePolicy").toInt(), 0x10 | 0x01);
                // Its own binding is back.
                root->setProperty("busy", true);
                QCOMPARE(sheet->property("closePolicy").toInt(), 0);
                root->setProperty("busy", false);
            } else {
                // A drawer's: Popup.CloseOnEscape | Popup.CloseOnReleaseOutside.
                QCOMPARE(sheet->property("closePolicy").toInt(), 0x10 | 0x04);
            }
            // A press outside, later, closes it as before.
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, QPoint(5, 5));
            QTRY_VERIFY(!sheet->property("visible").toBool());
            QML_VERIFY_NO_WARNINGS(harness);
        }
    }

    // The second press of the double click that opened a dialog lands on
    // the dialog's own control under the pointer (its "Annuler"): it does
    // nothing, and a press after a double click's time presses it.
    void aDoubleClickDoesNotPressWhatItOpened()
    {
        Harness harness(false);
        QQuickItem *root = harness.loadInline(wrap(R"(
  id: page
  property int cancelled: 0
  property alias sheet: sheet
  ZorvaneButton { objectName: "open"; x: 150; y: 230; text: "Contrôler"; onClicked: sheet.open() }
  ZorvaneDialogSheet {
    id: sheet
    title: "Contrôle du dépôt"
    ZorvaneButton {
      objectName: "cancel"
      text: "Annuler"
      implicitWidth: 320
      implicitHeight: 360
      onClicked: page.cancelled += 1
    }
  })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 500));
        const std::optional<QPoint> pressed = doubleClickOpen(harness, root);
        QVERIFY(pressed);
        const QPoint at = *pressed;
        QObject *sheet = root->property("sheet").value<QObject *>();
        QTRY_VERIFY(sheet->property("opened").toBool());
        // The dialog's button stands where the opener was.
        QQuickItem *cancel = findNamed(harness.window().contentItem(), "cancel");
        QVERIFY(cancel);
        QVERIFY(cancel->contains(cancel->mapFromScene(QPointF(at))));
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        QCOMPARE(root->property("cancelled").toInt(), 0);
        QVERIFY2(sheet->property("visible").toBool(), "the second press of the double click reached the dialog");
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(root->property("cancelled").toInt(), 1);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A dialog's control opens a second one and gives way to what it
    // brought (a scan tile replaced by the person scanned): once the second
    // closes, the keyboard stays in the first dialog, on its next control,
    // never on the veiled page behind.
    // A dialog with a field opens with the keys in it, whatever its buttons
    // (a "7" typed at once went to "Annuler" of "Verser dans la tirelire",
    // its "Verser" not yet enabled).
    void aDialogOpensInItsFirstField_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("sheet") << "sheet";
        QTest::newRow("dialog with a button row") << "dialog";
    }
    void aDialogOpensInItsFirstField()
    {
        QFETCH(QString, kind);
        Harness harness(false);
        QQuickItem *root = harness.loadInline(wrap(R"(
  id: page
  property string kind: ""
  property alias sheet: sheet
  property alias dialog: dialog
  ZorvaneButton { objectName: "open"; x: 20; y: 20; text: "Verser"; onClicked: page.kind === "sheet" ? sheet.shown = true : dialog.open() }
  ZorvaneDialogSheet {
    id: sheet
    title: "Verser dans la tirelire"
    onDismissed: shown = false
    ZorvaneButton { objectName: "sheet-cancel"; text: "Annuler"; onClicked: sheet.shown = false }
    Label { text: "Tirelire Voiture" }
    ZorvaneTextField { objectName: "sheet-amount"; label: "Montant"; Layout.fillWidth: true }
  }
  Dialog {
    id: dialog
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: dialog; name: dialog.title }
    title: "Verser dans la tirelire"
    modal: true
    width: 360
    contentItem: Column {
      Label { text: "Tirelire Voiture" }
      ZorvaneTextField { id: amount; objectName: "dialog-amount"; label: "Montant"; width: 320 }
    }
    footer: ZorvaneDialogButtonBox {
      ZorvaneButton { text: "Annuler"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
      ZorvaneButton { text: "Verser"; enabled: amount.text.length > 0; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
    }
  })"), {{QStringLiteral("kind"), kind}});
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(500, 600));
        QQuickItem *open = findNamed(root, "open");
        QVERIFY(open);
        open->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QQuickItem *field = nullptr;
        const QByteArray fieldName = kind == QLatin1String("sheet") ? "sheet-amount" : "dialog-amount";
        QTRY_VERIFY((field = findNamed(harness.window().contentItem(), fieldName.constData())) && field->isVisible());
        const auto inField = [&] {
            QQuickItem *focused = harness.window().activeFocusItem();
            for (QQuickItem *up = focused; up; up = up->parentItem()) {
                if (up == field)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY2(inField(), harness.window().activeFocusItem()
                                    ? qPrintable(harness.window().activeFocusItem()->objectName() + QLatin1Char(' ')
                                                 + QLatin1String(harness.window().activeFocusItem()->metaObject()->className()))
                                    : "nothing has the focus");
        QTest::keyClick(&harness.window(), Qt::Key_7);
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("7"));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void focusStaysInTheDialogWhenItsOpenerGoes()
    {
        Harness harness(false);
        QQuickItem *root = harness.loadInline(wrap(R"(
  id: page
  property bool scanned: false
  property alias form: form
  property alias scanner: scanner
  Column {
    x: 20; y: 20; spacing: 8
    ZorvaneButton { objectName: "page-control"; text: "Compte actif" }
    ZorvaneButton { objectName: "open"; text: "Retrait"; onClicked: form.shown = true }
  }
  ZorvaneDialogSheet {
    id: form
    title: "Retrait organisation"
    onDismissed: shown = false
    ZorvaneButton {
      objectName: "tile"; text: "Scanner le QR"; visible: !page.scanned
      onClicked: scanner.shown = true
    }
    Label { text: "Amani Mukendi"; visible: page.scanned }
    ZorvaneTextField { objectName: "amount"; label: "Montant"; Layout.fillWidth: true }
  }
  ZorvaneDialogSheet {
    id: scanner
    title: "Scanner le bénéficiaire"
    onDismissed: shown = false
    ZorvaneButton { objectName: "use"; text: "Utiliser ce QR"; onClicked: { page.scanned = true; scanner.shown = false } }
  })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(500, 600));
        const auto press = [&](const char *name) {
            QQuickItem *item = nullptr;
            QTRY_VERIFY((item = findNamed(harness.window().contentItem(), name)) && item->isVisible());
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        press("open");
        QObject *form = root->property("form").value<QObject *>();
        QObject *scanner = root->property("scanner").value<QObject *>();
        QTRY_VERIFY(form->property("opened").toBool());
        press("tile");
        QTRY_VERIFY(scanner->property("opened").toBool());
        press("use");
        QTRY_VERIFY(!scanner->property("visible").toBool());
        QVERIFY(form->property("visible").toBool());
        QQuickItem *focused = nullptr;
        QTRY_VERIFY2((focused = harness.window().activeFocusItem()) && focused->objectName() == u"amount",
                     focused ? qPrintable(focused->objectName() + QLatin1Char(' ')
                                          + QLatin1String(focused->metaObject()->className()))
                             : "nothing has the focus");
        QTest::qWait(50);
        QCOMPARE(harness.window().activeFocusItem()->objectName(), QStringLiteral("amount"));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The focused row goes (its list reloaded): the keyboard is left on a
    // control of its page, not on the page, where keys do nothing. A part
    // of the page given the focus on purpose keeps it.
    void focusStaysOnAControlWhenItsRowGoes_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rows reloaded") << "reload" << "refresh";
        QTest::newRow("rows cut short") << "fewer" << "refresh";
        QTest::newRow("part of the page focused on purpose") << "purpose" << "chart";
    }
    void focusStaysOnAControlWhenItsRowGoes()
    {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        Harness harness(false);
        QQuickItem *root = harness.loadInline(wrap(R"(
  id: page
  // What follows the presses and the focus in the program's windows.
  readonly property var shownIn: Window.window
  onShownInChanged: if (shownIn) PressedControl.follow(shownIn)
  property int rows: 2
  property alias chart: chart
  FocusScope {
    id: desk
    objectName: "desk"
    anchors.fill: parent
    focus: true
    Column {
      x: 20; y: 20; spacing: 8
      ZorvaneButton { objectName: "refresh"; text: "Actualiser" }
      Repeater {
        model: page.rows
        delegate: ZorvaneButton { objectName: "row" + index; text: "Dépôt " + index }
      }
      FocusScope { id: chart; objectName: "chart"; width: 100; height: 40 }
    }
  })"));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 300));
        QQuickItem *row = findNamed(root, "row1");
        QVERIFY(row);
        row->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(row->hasActiveFocus());
        if (change == u"reload")
            root->setProperty("rows", 0);
        else if (change == u"fewer")
            root->setProperty("rows", 1);
        else
            root->property("chart").value<QQuickItem *>()->forceActiveFocus(Qt::OtherFocusReason);
        QQuickItem *focused = nullptr;
        QTRY_VERIFY2((focused = harness.window().activeFocusItem()) && focused->objectName() == expected,
                     focused ? qPrintable(focused->objectName()) : "nothing has the focus");
        // It stays there.
        QTest::qWait(50);
        QCOMPARE(harness.window().activeFocusItem()->objectName(), expected);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void overflowSheetReportsTheChosenIndex()
    {
        Harness harness;
        QQuickItem *root = harness.loadInline(wrap(R"(
  property int chosen: -1
  AnchoredNavigationBar { id: bar; objectName: "bar"; width: parent.width; anchors.bottom: parent.bottom; height: implicitHeight; maxVisible: 5; selectedIndex: 5
    items: [ {label: "A", icon: "home"}, {label: "B", icon: "home"}, {label: "C", icon: "home"}, {label: "D", icon: "home"},
             {label: "E", icon: "home"}, {label: "F", icon: "home"} ]
    onSelected: index => parent.chosen = index })"));
        QVERIFY(root);
        QVERIFY(harness.render(400, 600));
        auto *more = findNamed(root, "anchored-navigation-more");
        QVERIFY(more);
        QVERIFY(QMetaObject::invokeMethod(more, "clicked"));
        QTRY_VERIFY(findNamed(harness.window().contentItem(), "anchored-navigation-more-entry-5"));
        auto *entry = findNamed(harness.window().contentItem(), "anchored-navigation-more-entry-5");
        QCOMPARE(entry->property("trailing").toString(), QStringLiteral("check"));
        QVERIFY(QMetaObject::invokeMethod(entry, "clicked"));
        QTRY_COMPARE(root->property("chosen").toInt(), 5);
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestWidgetsQml)
#include "tst_widgets_qml.moc"
