// A secret leaves the program only through SecretClipboard, which keeps it
// out of the clipboard's history: the sources put nothing else on the
// clipboard but the plain copies listed here, each with what it copies. A
// new copy of a code, a key or a phrase fails here until it goes through
// SecretClipboard (or, if it is truly not a secret, is listed with why).

#include "support/allow_list.h"
#include "support/clipboard_uses.h"

#include <QSet>
#include <QTest>

namespace {

// One permitted use of the clipboard. The file and where fields together form the key that is
// compared with the scan; copies is for the reader and takes no part in the test.
struct Allowed {
    const char *file;
    // Spelled as the scanner names it: the enclosing function in C++, such as
    // "ProfilePageState::copyAccount", or a bare name for a method defined inside its class; in
    // QML the call itself, or the text control followed by the expression it shows.
    const char *where;
    const char *copies; // why it is no secret
};

// Relative to src/.
const Allowed allowed[] = {
    {"app/personal/collectionpots/cagnotte_link_dialog_state.cpp", "CagnotteLinkDialogState::paste", "reads a pasted link"},
    {"app/personal/ticketing/ticketing_screen_state.cpp", "TicketingScreenState::clipboardText", "reads a pasted link"},
    {"app/personal/collectionpots/cagnotte_share_state.cpp", "CagnotteShareState::chatUnavailable", "a pot's public page"},
    {"app/foundation/groupfinance/public_link_share_state.cpp", "PublicLinkShareState::copyLink", "a public link"},
    {"app/personal/settings/settings_external_link_state.cpp", "SettingsExternalLinkState::copyAddress", "a web address"},
    {"app/personal/deposit/agent_locator_screen_state.cpp", "AgentLocatorScreenState::copyAddress", "an agent's street address"},
    {"app/personal/deposit/deposit_screen_state.cpp", "DepositScreenState::copyText", "the account number and receiving QR"},
    {"app/personal/home/dashboard_screen_state.cpp", "DashboardScreenState::copyAccountNumber", "the account number"},
    {"app/personal/profile/profile_page_state.cpp", "ProfilePageState::copyAccount", "the account number"},
    {"app/operators/root/revenue/root_revenue_accounts_screen_state.cpp", "RootRevenueAccountDetailScreenState::copyNumber",
     "an account number"},
    {"app/personal/transfers/qr_receive_screen_state.cpp", "QRReceiveScreenState::copy",
     "the account number, receiving QR and receiving code, given out to be paid"},
    {"app/professional/merchant/merchant_collection_screen_state.cpp", "MerchantCollectionScreenState::copyText",
     "the collection's payment code, QR, link and receipt, given out to be paid"},
    {"app/professional/payroll/organization_cabine_invoices_screen_state.cpp",
     "OrganizationCabineInvoicesScreenState::copyReference", "an invoice reference"},
    {"app/professional/agencydesk/agency_intl_screen_state.cpp", "AgencyIntlScreenState::copyReference",
     "an international transfer's reference (its pick-up code goes through SecretClipboard)"},
    {"app/foundation/receipts/confirmed_receipt_actions_state.cpp", "ConfirmedReceiptActionsState::copyReference",
     "a receipt's reference"},
    {"app/foundation/receipts/confirmed_receipt_actions_state.cpp", "ConfirmedReceiptActionsState::copyShareText",
     "a receipt's share text"},
    {"app/foundation/receipts/receipt_platform.cpp", "setText", "the receipts' system clipboard, for the copies above"},
    {"app/operators/root/legal/root_legal_screen_state.cpp", "RootLegalScreenState::putOnClipboard",
     "a legal dossier's Markdown and the treasury register's CSV page"},
    {"app/operators/root/legal/TreasuryRegisterPanel.qml", "register.copy()", "the treasury register's CSV page"},
    {"app/operators/root/supervision/root_tontines_screen_state.cpp", "RootTontinesScreenState::copyPdf", "a tontine report's PDF"},
    {"app/personal/tontines/tontine_detail_screen_state.cpp", "TontineDetailScreenState::copyReportPdf",
     "a tontine report's PDF"},
    {"app/personal/settings/about_app_screen_state.cpp", "AboutAppScreenState::copyVersion", "the program's version"},
    {"app/foundation/support/transaction_support_screen_state.cpp", "TransactionSupportScreenState::copyAuditPage",
     "an operation's audit page"},
    // Codes shown in a read-only text control, given out to be paid.
    {"app/professional/merchant/MerchantCollectionScreen.qml", "TextEdit root.screenState.requestCode",
     "the collection's payment code, given out to be paid"},
    {"app/personal/transfers/QRReceiveScreen.qml", "TextEdit root.screenState.activeCode",
     "the receiving code, given out to be paid"},
    // Not a QML text control: the state's copy, through SecretClipboard.
    {"app/personal/protection/RecoverySecret.qml", "root.secretState.copy()", "the recovery phrase, through SecretClipboard"},
};

// Both the list and the scan build their keys here, so they can be compared as plain strings. The
// line number is left out: moving code inside a file keeps its entry valid, while renaming the
// function or the file does not. Several uses in one function share one key.
QString keyOf(const QString &file, const QString &where)
{
    return file + QStringLiteral(" ") + where;
}

} // namespace

// The first two tests pin down what the scanners see in small samples, and the third relies on
// them for the real sources: a use that a scanner overlooked would not show up there as a failure.
class TestClipboardUses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pins the C++ scanner. The include, the commented-out call and SecretClipboard::put give no
    // finding, and the "//" inside the link's string must not hide the use that follows it.
    void readsCpp()
    {
        const QString code = QStringLiteral(
            "#include <QClipboard>\n"
            "// QGuiApplication::clipboard()->setText(commented);\n"
            "void Page::copyCode()\n"
            "{\n"
            "    if (QClipboard *board = QGuiApplication::clipboard())\n"
            "        board->setText(code_);\n"
            "}\n"
            "namespace {\n"
            "class Board : public Clipboard\n"
            "{\n"
            "public:\n"
            "    bool put(const QString &text) override\n"
            "    {\n"
            "        if (text.isEmpty())\n"
            "            return false;\n"
            "        qApp->clipboard()->setText(text);\n"
            "        return true;\n"
            "    }\n"
            "};\n"
            "}\n"
            "bool Card::copy(const QString &text) const\n"
            "{\n"
            "    const QString link = QStringLiteral(\"http://example\");\n"
            "    return ReceiptPlatform::clipboard().setText(text + link);\n"
            "}\n"
            "void Other::safe() { SecretClipboard::put(code_); }\n");
        QStringList found;
        for (const ClipboardUse &use : ClipboardUses::inCpp(code, QStringLiteral("sample.cpp")))
            found << QStringLiteral("%1:%2").arg(use.where).arg(use.line);
        // A use is reported where the clipboard is fetched, so the setText after it adds nothing
        // to "Page::copyCode:5". The method inside Board is named "put" without its class, while
        // Card::copy, defined outside, keeps its qualified name.
        QCOMPARE(found, (QStringList{"Page::copyCode:5", "put:16", "Card::copy:24"}));
    }

    // Pins the QML scanner. Copy and cut calls without an argument are found, with "cut ()"
    // written as "cut()"; the commented-out call and actions.copy(root.code), which has an
    // argument, are not.
    void readsQml()
    {
        const QString qml = QStringLiteral(
            "Item {\n"
            "    TextEdit { id: codeText; text: root.code }\n"
            "    Button { onClicked: { codeText.selectAll(); codeText.copy() } }\n"
            "    Button { onClicked: field.cut () }\n"
            "    // codeText.copy()\n"
            "    Button { onClicked: actions.copy(root.code) }\n"
            "    TextEdit {\n"
            "        objectName: \"pickup\"\n"
            "        text: root.ticket.pickupCode\n"
            "        readOnly: true\n"
            "        Rectangle { }\n"
            "    }\n"
            "    TextEdit { text: root.note; readOnly: true }\n"
            "    TextField { text: root.code }\n"
            "    ZorvaneSecretText { text: root.code; onCopyRequested: actions.copy(root.code) }\n"
            "    ZorvaneSelectableText { text: root.voucherCode }\n"
            "}\n");
        // Text controls are judged by what they show. The pickup control counts, at the line where
        // it opens, because it is read-only and shows a code; the editable ones and the read-only
        // note do not. ZorvaneSelectableText counts without a readOnly property, and
        // ZorvaneSecretText does not count.
        QStringList found;
        for (const ClipboardUse &use : ClipboardUses::inQml(qml, QStringLiteral("Sample.qml")))
            found << QStringLiteral("%1:%2").arg(use.where).arg(use.line);
        // A read-only text control showing a code copies it with Ctrl+C.
        QCOMPARE(found, (QStringList{"codeText.copy():3", "field.cut():4", "TextEdit root.ticket.pickupCode:7",
                                    "ZorvaneSelectableText root.voucherCode:16"}));
    }

    // Every use is one of the listed plain copies, and each listed copy is
    // still there (a stale entry would let a new use take its place).
    void onlyTheListedPlainCopies()
    {
        QSet<QString> listed;
        for (const Allowed &a : allowed)
            listed.insert(keyOf(QLatin1String(a.file), QLatin1String(a.where)));
        QList<AllowListFinding> found;
        // Each finding pairs the key for the comparison with a text for the message, which does
        // carry the line number so that the use can be located.
        for (const ClipboardUse &use : ClipboardUses::under(QStringLiteral(ZORVANE_SOURCE_DIR "/src")))
            found.append({keyOf(use.file, use.where), QStringLiteral("%1:%2 (%3)").arg(use.file).arg(use.line).arg(use.where)});
        // The comparison goes both ways. Renaming a listed function therefore shows up twice: the
        // new name as unlisted and the old entry as stale.
        const AllowListDifference difference = compareWithAllowList(found, listed);
        // QVERIFY2 leaves the test at the first failure, so stale entries are reported only once
        // no unlisted use remains.
        QVERIFY2(difference.unlisted.isEmpty(),
                 qPrintable(QStringLiteral("Clipboard uses outside SecretClipboard (a secret goes through "
                                           "SecretClipboard::put):\n")
                            + difference.unlisted.join(QLatin1Char('\n'))));
        // A C++ entry goes stale when its function is renamed or removed, and also when its copy
        // moves to SecretClipboard::put, which the scanner does not report; the entry must then be
        // deleted.
        QVERIFY2(difference.stale.isEmpty(),
                 qPrintable(QStringLiteral("Listed but not found:\n") + difference.stale.join(QLatin1Char('\n'))));
    }
};

// Supplies main and runs the private slots as tests. The moc include after it is needed because
// the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestClipboardUses)
#include "tst_clipboard_uses.moc"
