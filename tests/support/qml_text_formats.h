#pragma once

// The places of a QML source tree that would show a text holding data as
// markup, found by reading it. A text from the service or from another
// person must be shown as it is: a `<b>` in a landlord's label drawn bold, or
// an `<img src=…>` in it fetched, is a fault. A module's test can run it
// over its own folder:
//
//     const QList<RichTextUse> found = QmlTextFormats::richDataUnder(sourceFolder);
//     QVERIFY2(found.isEmpty(), …);
//
// What counts as showing data: a binding that is more than one string
// literal (or `qsTr` of one). Found are
// - a `Text` or `Label` whose `textFormat` is not `PlainText` (their default
//   reads markup), a `TextEdit` or `TextArea` set to another format;
// - a control that leaves its text to the style's label, which reads markup
//   (Button, ItemDelegate, MenuItem, CheckBox, … with no `contentItem` of
//   its own), a `Dialog` or `GroupBox` title drawn by the style, a `ToolTip`
//   with no `contentItem`, and the attached `ToolTip.text`;
// - the root of a file of one of those types that leaves the format to
//   whoever sets its text (`SectionTitle { text: name }` elsewhere);
// - any `onLinkActivated`: a text's link is an address someone else chose.

#include <QList>
#include <QString>

struct RichTextUse {
    QString file; // relative to the folder read
    int line = 0;
    QString type; // the element, or "ToolTip.text", "onLinkActivated"
    QString binding; // "text: card.unitLabel", the binding found
};

namespace QmlTextFormats {

QList<RichTextUse> richDataUnder(const QString &folder);
QList<RichTextUse> richDataInQml(const QString &text, const QString &file);

// True when an expression is one string literal, or qsTr of one: the
// program's own text.
bool isLiteral(const QString &expression);

} // namespace QmlTextFormats
