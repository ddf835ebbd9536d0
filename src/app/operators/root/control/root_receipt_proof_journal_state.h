#pragma once

// "Root Preuves": the journal of receipts and proofs, read once after the
// first frame and again on every refresh, search and clear (the cleared
// field reads the whole journal). Loads never overlap; the holder's error
// shows above the journal, which then shows zero counters and no receipt.

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class RootProvider;

namespace ReceiptProofJournal {

// A counter of the summary read leniently: an integer as is, another
// number cut to its whole part, a text parsed as an integer, else 0.
qint64 count(const QVariant &value);

} // namespace ReceiptProofJournal

class RootReceiptProofJournalState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The four counters as shown: "12 operations", "3 QR/codes"…
    Q_PROPERTY(QStringList counters READ counters NOTIFY changed)
    Q_PROPERTY(QVariantList receipts READ receipts NOTIFY changed)

public:
    explicit RootReceiptProofJournalState(QObject *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    bool loading() const { return loading_; }
    QString error() const;
    QStringList counters() const;
    QVariantList receipts() const;
    void setHolder(RootProvider *holder);

    Q_INVOKABLE void load();
    // The field's clear button: the text goes and the whole journal is
    // read again.
    Q_INVOKABLE void clear();
    QCoro::Task<void> runLoad();

Q_SIGNALS:
    void changed();
    void textChanged();

private:
    RootProvider *holder() const;

    QString text_;
    bool loading_ = true;
    bool running_ = false;
    QVariantMap data_;
    QPointer<RootProvider> holder_;
    QMetaObject::Connection holderConnection_;
};
