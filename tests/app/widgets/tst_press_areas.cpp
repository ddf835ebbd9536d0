// Every action a mouse can take, the keyboard takes too, and a screen reader
// is told of it: the QML sources make no item a button by hand (a MouseArea
// or a TapHandler acting on a press, an item told a button); the shared
// controls of the widgets module are the buttons, and hold none either. The
// few that stay are listed here with why.

#include "support/allow_list.h"
#include "support/qml_press_areas.h"

#include <QSet>
#include <QTest>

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
};

QTEST_MAIN(TestPressAreas)
#include "tst_press_areas.moc"
