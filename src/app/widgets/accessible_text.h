#pragma once

// What a row or card shows, read out as one name for a screen reader when
// it carries no text of its own: its visible texts in order, joined by
// commas (an icon's glyph left out).
//     Component.onCompleted: if (text.length === 0) shownText = AccessibleText.shownIn(contentItem)
//
// A name as a French reader says it: some of the service's own labels are
// written without their accents ("Depot cash", "Rafraichir"), which a
// reader mispronounces; the shared controls name themselves with the
// accented words, and show the label as it is.
//     Accessible.name: AccessibleText.spoken(text)

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

class AccessibleText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString shownIn(QQuickItem *item) const;
    Q_INVOKABLE QString spoken(const QString &text) const { return spokenText(text); }
    static QString spokenText(const QString &text);
};
