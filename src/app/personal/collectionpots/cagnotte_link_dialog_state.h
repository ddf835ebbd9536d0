#pragma once

// The field of "Ouvrir une cagnotte": what the user typed, or what "Coller"
// put there from the clipboard's plain text (nothing when it holds none).
// The text is handed back exactly as it stands; the list reads the link.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class CagnotteLinkDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit CagnotteLinkDialogState(QObject *parent = nullptr);

    const QString &text() const { return text_; }
    void setText(const QString &text);

    // Replaces the field's text with the clipboard's plain text.
    Q_INVOKABLE void paste();

Q_SIGNALS:
    void textChanged();

private:
    QString text_;
};
