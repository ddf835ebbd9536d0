#pragma once

// How a text is laid out on screen, whatever the page: a sum ("5 000,00
// USD", "5 700,00 FC") and an account number ("243 000000000124") are never
// cut over two lines at their spaces, which a reader would take for two
// figures. The text keeps its words; only those spaces become unbreakable.
//     Label { text: TextWrap.whole(root.message) }

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class TextWrap : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString whole(const QString &text) const { return wholeText(text); }
    static QString wholeText(QString text);
};
