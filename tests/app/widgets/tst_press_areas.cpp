// Every action a mouse can take, the keyboard takes too, and a screen reader
// is told of it: the QML sources make no item a button by hand (a MouseArea
// or a TapHandler acting on a press, an item told a button); the shared
// controls of the widgets module are the buttons, and hold none either. The
// few that stay are listed here with why.

#include "support/allow_list.h"
#include "support/qml_press_areas.h"
#include "support/qml_source_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTest>

#include <algorithm>

namespace {

struct Allowed {
    const char *file;
    const char *type;
    const char *what;
    const char *why;
};

// Relative to src/app.
const Allowed allowed[] = {
    {"foundation/shell/RouterView.qml", "TapHandler", "onTapped",
     "the mouse's own back button, a second way to the header's back button, which is a Tab stop"},
    {"personal/contacts/BeneficiariesScreen.qml", "TapHandler", "onTapped",
     "a tap dismisses the notice early; it goes by itself and is read out as an alert"},
    {"operators/root/finance/RootBankBranchesDialog.qml", "MouseArea", "onClicked",
     "a click anywhere on a branch's row edits it, as its own edit button (a Tab stop) does"},
    {"widgets/ZorvaneSecretText.qml", "TapHandler", "onTapped",
     "a click gives the secret text the focus Tab gives it, so that Ctrl+C copies it"},
    {"widgets/ZorvanePopupAccess.qml", "MouseArea", "onPressed",
     "for a double click's time, it swallows the second press of the double click that opened the popup; it presses "
     "nothing"},
};

QString keyOf(const PressArea &use)
{
    return use.file + QLatin1Char(' ') + use.type + QLatin1Char(' ') + use.what;
}

QStringList found(const QString &qml)
{
    QStringList out;
    for (const PressArea &use : QmlPressAreas::inQml(qml, QStringLiteral("Sample.qml")))
        out << QStringLiteral("%1 %2 %3").arg(use.line).arg(use.type, use.what);
    return out;
}

// Every dialog, sheet, menu and popup takes the focus, closes with Escape,
// gives the focus back to what opened it and is named to a screen reader:
// each one carries a ZorvanePopupAccess (in itself or in the type it is made
// of). The popups that never take the focus stay out, listed with why.
struct AllowedPopup {
    const char *file;
    const char *type;
    const char *name; // its id, else its objectName
    const char *why;
};

// Relative to src/app.
const AllowedPopup allowedPopups[] = {
    {"widgets/ZorvaneComboBox.qml", "Popup", "",
     "the list of a combo box: the combo box keeps the focus while it is open and has it when it closes"},
    {"foundation/auth/PinDialog.qml", "Popup", "dialog",
     "names itself and gives the focus back on its own: the auth module lies beneath the widgets module"},
    {"operators/root/supervision/SupervisionNotice.qml", "Popup", "notice",
     "a notice at the foot of the page that goes by itself: not modal, it never takes the focus"},
    {"operators/root/users/RootUsersNotice.qml", "Popup", "root",
     "a notice at the foot of the page that goes by itself: not modal, it never takes the focus"},
    {"personal/deposit/DepositNotice.qml", "Popup", "root",
     "a notice at the foot of the window: not modal, it never takes the focus"},
};

struct PopupFinding {
    QString file;
    int line = 0;
    QString type;
    QString name;
};

QString popupKey(const QString &file, const QString &type, const QString &name)
{
    return file + QLatin1Char(' ') + type + QLatin1Char(' ') + name;
}

QString nameOf(const QmlSource::Node &node)
{
    const QString id = node.bindings.value(QStringLiteral("id")).value;
    return id.isEmpty() ? node.bindings.value(QStringLiteral("objectName")).value.remove(QLatin1Char('"')) : id;
}

// The popups declared in `files` (name relative to the folder, text) that
// carry no access: the popup types are Qt's and those whose file's root is
// one; a type made of a popup with an access gives it to what uses it, and
// so does a type let off by `allowed` (keys of popupKey()).
QList<PopupFinding> popupsWithoutAccess(const QList<QPair<QString, QString>> &files, const QSet<QString> &allowed = {})
{
    static const QSet<QString> qtPopups{QStringLiteral("Dialog"), QStringLiteral("Popup"), QStringLiteral("Drawer"),
                                        QStringLiteral("Menu")};
    const QString accessType = QStringLiteral("ZorvanePopupAccess");
    struct Read {
        QString file;
        QList<QmlSource::Node> nodes;
    };
    QList<Read> read;
    QHash<QString, QString> baseOf; // a file's type -> its root's type
    QHash<QString, bool> carries;   // a file's type -> its root carries an access
    for (const auto &[file, text] : files) {
        Read r{file, QmlSource::objects(text)};
        QSet<QString> accessed; // the ids an access of this file names
        for (const QmlSource::Node &node : r.nodes) {
            if (node.type == accessType && node.bindings.contains(QStringLiteral("popup")))
                accessed.insert(node.bindings.value(QStringLiteral("popup")).value);
        }
        // The access a node carries is marked as a binding of its own.
        for (QmlSource::Node &node : r.nodes) {
            bool has = accessed.contains(node.bindings.value(QStringLiteral("id")).value);
            for (const QmlSource::Binding &b : std::as_const(node.bindings))
                has = has || b.value == accessType;
            if (has)
                node.bindings.insert(QStringLiteral(" access"), {});
        }
        // Children come before their parent: the file's root is the last.
        if (!r.nodes.isEmpty()) {
            const QString type = QFileInfo(file).completeBaseName();
            baseOf.insert(type, r.nodes.last().type);
            const QmlSource::Node &top = r.nodes.last();
            carries.insert(type, top.bindings.contains(QStringLiteral(" access"))
                                     || allowed.contains(popupKey(file, top.type, nameOf(top))));
        }
        read.append(r);
    }
    // Whether `type` is a popup, and whether it (or a type it is made of)
    // carries an access.
    auto popupChain = [&](QString type, bool *covered) {
        *covered = false;
        for (int depth = 0; depth < 16; ++depth) {
            if (qtPopups.contains(type))
                return true;
            if (!baseOf.contains(type))
                return false;
            *covered = *covered || carries.value(type);
            type = baseOf.value(type);
        }
        return false;
    };
    QList<PopupFinding> out;
    for (const Read &r : std::as_const(read)) {
        for (const QmlSource::Node &node : r.nodes) {
            bool covered = false;
            if (!popupChain(node.type, &covered) || covered || node.bindings.contains(QStringLiteral(" access")))
                continue;
            out.append({r.file, node.line, node.type, nameOf(node)});
        }
    }
    std::sort(out.begin(), out.end(), [](const PopupFinding &a, const PopupFinding &b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return out;
}

QStringList popupsFound(const QList<QPair<QString, QString>> &files, const QSet<QString> &allowed = {})
{
    QStringList out;
    for (const PopupFinding &f : popupsWithoutAccess(files, allowed))
        out << QStringLiteral("%1:%2 %3 %4").arg(f.file).arg(f.line).arg(f.type, f.name);
    return out;
}

} // namespace

class TestPressAreas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryForm()
    {
        const QString qml = QStringLiteral(
            "import QtQuick\n"
            "import QtQuick.Controls\n"
            "Rectangle {\n"
            "    Accessible.role: Accessible.Button\n"                                        // 4: found
            "    MouseArea { anchors.fill: parent; onClicked: root.opened() }\n"             // 5: found
            "    MouseArea {\n"
            "        acceptedButtons: Qt.NoButton\n"
            "        onWheel: (wheel) => flick.flick(0, wheel.angleDelta.y)\n"
            "    }\n"
            "    MouseArea { hoverEnabled: true; cursorShape: Qt.PointingHandCursor }\n"
            "    TapHandler {\n"
            "        enabled: card.tappable\n"
            "        onTapped: card.tapped()\n"                                              // 13: found
            "    }\n"
            "    Item {\n"
            "        Accessible.role: open ? Accessible.Button : Accessible.StaticText\n"     // 16: found
            "        MouseArea { onPressed: (mouse) => mouse.accepted = false }\n"           // 17: found
            "    }\n"
            "    // MouseArea { onClicked: old() }\n"
            "    Label { text: \"MouseArea { onClicked: x() }\" }\n"
            "    ZorvaneTile { onClicked: root.opened(); Accessible.role: Accessible.RadioButton }\n"
            "    Label { Accessible.role: Accessible.StaticText }\n"
            "    TapHandler { acceptedButtons: Qt.BackButton; onTapped: router.back() }\n"  // 23: found
            "}\n");
        QCOMPARE(found(qml), (QStringList{
            "4 Rectangle Accessible.role",
            "5 MouseArea onClicked",
            "13 TapHandler onTapped",
            "16 Item Accessible.role",
            "17 MouseArea onPressed",
            "23 TapHandler onTapped",
        }));
    }

    void noItemIsMadeAButtonByHand()
    {
        QSet<QString> listed;
        for (const Allowed &a : allowed)
            listed.insert(QStringLiteral("%1 %2 %3").arg(QLatin1String(a.file), QLatin1String(a.type),
                                                         QLatin1String(a.what)));
        QList<AllowListFinding> uses;
        for (const PressArea &use : QmlPressAreas::under(QStringLiteral(ZORVANE_SOURCE_DIR "/src/app")))
            uses.append({keyOf(use), QStringLiteral("%1:%2 %3 %4").arg(use.file).arg(use.line).arg(use.type, use.what)});
        const AllowListDifference difference = compareWithAllowList(uses, listed);
        QVERIFY2(difference.unlisted.isEmpty(),
                 qPrintable(QStringLiteral("Items made buttons by hand: no Tab stop, no Return, Enter or Space, "
                                           "nothing a screen reader can press (use the widgets' ZorvaneTile, "
                                           "ZorvaneButton, ZorvaneItemDelegate, ZorvaneDayCell, "
                                           "ZorvanePressableCard):\n")
                            + difference.unlisted.join(QLatin1Char('\n'))));
        QVERIFY2(difference.stale.isEmpty(),
                 qPrintable(QStringLiteral("Listed but not found:\n") + difference.stale.join(QLatin1Char('\n'))));
    }

    // The reading of the popups: Qt's and the tree's own types, the access
    // in the popup or in its base, or naming the popup from outside it.
    void readsEveryPopup()
    {
        const QList<QPair<QString, QString>> files{
            {QStringLiteral("Frame.qml"), QStringLiteral( // a dialog type with no access
                "import QtQuick.Controls\n"
                "Dialog {\n"                                                                      // 2: found
                "    id: root\n"
                "    Menu { id: inner; readonly property ZorvanePopupAccess a: ZorvanePopupAccess { popup: inner } }\n"
                "}\n")},
            {QStringLiteral("Sheet.qml"), QStringLiteral( // a sheet type that carries one
                "import QtQuick.Templates as T\n"
                "T.Drawer {\n"
                "    id: root\n"
                "    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: \"Drawer {\" }\n"
                "}\n")},
            {QStringLiteral("Page.qml"), QStringLiteral(
                "import QtQuick\n"
                "import QtQuick.Controls\n"
                "Item {\n"
                "    Frame { id: plain }\n"                                                       // 4: found
                "    Frame {\n"
                "        id: named\n"
                "        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: named }\n"
                "    }\n"
                "    Sheet { id: sheet }\n"
                "    // Popup { id: old }\n"
                "    Label { text: \"Popup { }\" }\n"
                "    ZorvanePopupAccess { popup: outside; name: outside.title }\n"
                "    Dialog { id: outside; title: \"Dehors\" }\n"
                "    property Menu menu: Menu { objectName: \"page-menu\" }\n"                   // 14: found
                "    ToolTip { text: \"Aide\" }\n"
                "    Component { id: later; Popup { id: lazy; Button { onClicked: lazy.close() } } }\n" // 16: found
                "}\n")},
        };
        QCOMPARE(popupsFound(files), (QStringList{
            "Frame.qml:2 Dialog root",
            "Page.qml:4 Frame plain",
            "Page.qml:14 Menu page-menu",
            "Page.qml:16 Popup lazy",
        }));
        // A type let off lets off what uses it.
        QCOMPARE(popupsFound(files, {popupKey(QStringLiteral("Frame.qml"), QStringLiteral("Dialog"), QStringLiteral("root"))}),
                 (QStringList{"Frame.qml:2 Dialog root", "Page.qml:14 Menu page-menu", "Page.qml:16 Popup lazy"}));
    }

    void everyPopupCarriesItsAccess()
    {
        const QString folder = QStringLiteral(ZORVANE_SOURCE_DIR "/src/app");
        QList<QPair<QString, QString>> files;
        for (const QString &path : QmlSource::filesUnder(folder)) {
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            files.append({QDir(folder).relativeFilePath(path), QString::fromUtf8(file.readAll())});
        }
        QVERIFY(files.size() > 100);
        QSet<QString> listed;
        for (const AllowedPopup &a : allowedPopups)
            listed.insert(popupKey(QLatin1String(a.file), QLatin1String(a.type), QLatin1String(a.name)));
        QList<AllowListFinding> popups;
        for (const PopupFinding &f : popupsWithoutAccess(files, listed))
            popups.append({popupKey(f.file, f.type, f.name),
                           QStringLiteral("%1:%2 %3 %4").arg(f.file).arg(f.line).arg(f.type, f.name)});
        const AllowListDifference difference = compareWithAllowList(popups, listed);
        // The failure's message is cut short: each one is told on its own line too.
        for (const QString &place : difference.unlisted)
            qWarning().noquote() << "popup without access:" << place;
        QVERIFY2(difference.unlisted.isEmpty(),
                 qPrintable(QStringLiteral("Popups without a ZorvanePopupAccess: unnamed to a screen reader, and "
                                           "once closed the focus is on nothing (add `readonly property "
                                           "ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "
                                           "root.title }`):\n")
                            + difference.unlisted.join(QLatin1Char('\n'))));
        QVERIFY2(difference.stale.isEmpty(),
                 qPrintable(QStringLiteral("Listed but not found:\n") + difference.stale.join(QLatin1Char('\n'))));
    }

    // A call put off to the next turn goes through Later, which drops it
    // once its object or its page has gone: Qt.callLater still makes it,
    // and a widget's method called there fails ("invalid context", then
    // "is not a function"), a warning that came and went with the timing.
    void delayedCallsGoThroughLater()
    {
        const QString folder = QStringLiteral(ZORVANE_SOURCE_DIR "/src/app");
        // The auth module lies beneath the widgets module, and its PIN
        // dialog lives as long as the window.
        const QSet<QString> listed{QStringLiteral("foundation/auth/PinDialog.qml")};
        QList<AllowListFinding> uses;
        for (const QString &path : QmlSource::filesUnder(folder)) {
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QString relative = QDir(folder).relativeFilePath(path);
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString code = lines.at(i).section(QStringLiteral("//"), 0, 0);
                if (code.contains(QLatin1String("Qt.callLater(")))
                    uses.append({relative, QStringLiteral("%1:%2").arg(relative).arg(i + 1)});
            }
        }
        const AllowListDifference difference = compareWithAllowList(uses, listed);
        QVERIFY2(difference.unlisted.isEmpty(),
                 qPrintable(QStringLiteral("Qt.callLater in place of Later.invoke(object, \"method\") or "
                                           "Later.call(owner, function):\n")
                            + difference.unlisted.join(QLatin1Char('\n'))));
        QVERIFY2(difference.stale.isEmpty(),
                 qPrintable(QStringLiteral("Listed but not found:\n") + difference.stale.join(QLatin1Char('\n'))));
    }

    // The pages' tool buttons are the widgets' own: the style's draws its
    // shade as a ripple that the software renderer leaves as a grey disc at
    // the window's corner, and shows no focus frame, so a keyboard user
    // cannot see which header button has the keys. Only the widgets module
    // (which makes ZorvaneToolButton of it) and the theme module beneath it
    // use the style's.
    void pagesUseTheSharedToolButton()
    {
        const QString folder = QStringLiteral(ZORVANE_SOURCE_DIR "/src/app");
        const QStringList below{QStringLiteral("widgets/"), QStringLiteral("theme/")};
        QStringList stock;
        int files = 0;
        for (const QString &path : QmlSource::filesUnder(folder)) {
            const QString relative = QDir(folder).relativeFilePath(path);
            if (std::any_of(below.cbegin(), below.cend(), [&](const QString &b) { return relative.startsWith(b); }))
                continue;
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            ++files;
            for (const QmlSource::Node &node : QmlSource::objects(QString::fromUtf8(file.readAll()))) {
                if (node.type == u"ToolButton")
                    stock << QStringLiteral("%1:%2").arg(relative).arg(node.line);
            }
        }
        QVERIFY(files > 100);
        QVERIFY2(stock.isEmpty(), qPrintable(QStringLiteral("The style's ToolButton on a page (use ZorvaneToolButton):\n")
                                             + stock.join(QLatin1Char('\n'))));
    }
    // A dialog's footer of role buttons is the widgets' box: the style's
    // leaves its last button on the card's rounded corner.
    void dialogFootersKeepOffTheEdge()
    {
        const QString folder = QStringLiteral(ZORVANE_SOURCE_DIR "/src/app");
        QStringList stock;
        for (const QString &path : QmlSource::filesUnder(folder)) {
            const QString relative = QDir(folder).relativeFilePath(path);
            if (relative == u"widgets/ZorvaneDialogButtonBox.qml")
                continue;
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            for (const QmlSource::Node &node : QmlSource::objects(QString::fromUtf8(file.readAll()))) {
                if (node.type == u"DialogButtonBox")
                    stock << QStringLiteral("%1:%2").arg(relative).arg(node.line);
            }
        }
        QVERIFY2(stock.isEmpty(), qPrintable(QStringLiteral("The style's DialogButtonBox (use ZorvaneDialogButtonBox):\n")
                                             + stock.join(QLatin1Char('\n'))));
    }
    // A money step's "Reçu" is the widgets' ReceiptOfferButton: once the
    // step is told, it takes the keys in sight above the shell's bar, where
    // a plain button was left under the bar with the focus elsewhere. The
    // history's "Reçu" opens a past operation's receipt, offered by no step.
    void receiptOffersAreTheSharedOne()
    {
        const QString folder = QStringLiteral(ZORVANE_SOURCE_DIR "/src/app");
        const QSet<QString> listed{QStringLiteral("personal/history/TransactionDetailSheet.qml")};
        QList<AllowListFinding> plain;
        for (const QString &path : QmlSource::filesUnder(folder)) {
            const QString relative = QDir(folder).relativeFilePath(path);
            if (relative.startsWith(u"widgets/"))
                continue;
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            for (const QmlSource::Node &node : QmlSource::objects(QString::fromUtf8(file.readAll()))) {
                const auto text = node.bindings.constFind(QStringLiteral("text"));
                if (node.type == u"ZorvaneButton" && text != node.bindings.cend() && text->value == u"\"Reçu\"")
                    plain.append({relative, QStringLiteral("%1:%2").arg(relative).arg(node.line)});
            }
        }
        const AllowListDifference difference = compareWithAllowList(plain, listed);
        QVERIFY2(difference.unlisted.isEmpty(),
                 qPrintable(QStringLiteral("A money step's \"Reçu\" as a plain button (use ReceiptOfferButton):\n")
                            + difference.unlisted.join(QLatin1Char('\n'))));
        QVERIFY2(difference.stale.isEmpty(),
                 qPrintable(QStringLiteral("Listed but not found:\n") + difference.stale.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestPressAreas)
#include "tst_press_areas.moc"
