/*
 * Declares the state behind a partner bank decision dialog, with its choices and texts exposed as
 * QML properties. C++ code calls open() with the bank's record, QML edits the status and notes and
 * calls submit(), and the outcome comes back through finished. The private members tie a running
 * request to one opening and one root session.
 */
#pragma once

// One decision on a partner bank: its certification (with notes) or its
// subscription status. It closes with {applied, message} once the service
// accepted the decision, applied at once or waiting for a second root; a
// refusal keeps it open with its text.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class RootProvider;

class RootPartnerBankDecisionState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool certification READ certification WRITE setCertification NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString bankName READ bankName NOTIFY changed)
    Q_PROPERTY(QVariantMap bank READ bank NOTIFY changed)
    // text, value, enabled.
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
    Q_PROPERTY(int statusIndex READ statusIndex NOTIFY changed)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY changed)
    Q_PROPERTY(bool showCertificationHint READ showCertificationHint NOTIFY changed)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit RootPartnerBankDecisionState(QObject *parent = nullptr);
    ~RootPartnerBankDecisionState() override;

    // Not invokable from QML: the caller must hold the record as OrderedJson. Each call resets
    // status, notes and error.
    void open(const OrderedJson &bank, bool certification);

    bool certification() const { return certification_; }
    void setCertification(bool certification);
    QString title() const;
    QString bankName() const;
    QVariantMap bank() const;
    QVariantList options() const;
    int statusIndex() const;
    QString status() const { return status_; }
    void setStatus(const QString &status);
    bool showCertificationHint() const;
    QString notes() const { return notes_; }
    void setNotes(const QString &notes);
    bool submitting() const { return submitting_; }
    QString error() const { return error_; }

    Q_INVOKABLE void submit();
    // The awaitable form of submit(), for a caller that needs to know when the request is over.
    QCoro::Task<void> submitNow();
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();
    void finished(bool applied, const QString &message);

private:
    bool certified() const;

    QPointer<RootProvider> root_;
    OrderedJson bank_;
    bool certification_ = true;
    QString status_ = QStringLiteral("certified");
    QString notes_;
    bool submitting_ = false;
    // False until open(), and submitNow() does nothing while it is false.
    bool shown_ = false;
    // Raised by open(), dismiss() and the destructor; an awaited answer with an older number is
    // dropped.
    quint64 generation_ = 0;
    // The provider's session at open(), or -1 when there was no provider.
    qint64 epoch_ = -1;
    QString error_;
};
