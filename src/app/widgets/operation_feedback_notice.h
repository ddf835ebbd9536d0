#pragma once

// One notice of operation feedback: immutable once made. Notices are told
// apart by identity (the object), except where the queue rules compare fields.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace OperationFeedbackTone {
Q_NAMESPACE
QML_ELEMENT
enum Tone { Info, Pending, Success, Error, Warning };
Q_ENUM_NS(Tone)
} // namespace OperationFeedbackTone

class OperationFeedbackNotice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Notices are made by the operation feedback controller")
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(OperationFeedbackTone::Tone tone READ tone CONSTANT)
    Q_PROPERTY(bool authoritative READ authoritative CONSTANT)
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(bool hasKey READ hasKey CONSTANT)
    Q_PROPERTY(QString actionLabel READ actionLabel CONSTANT)
    Q_PROPERTY(bool hasAction READ hasAction CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool untilDismissed READ untilDismissed CONSTANT)

public:
    // An empty key means "no key"; an empty action label means "no action".
    // A notice `untilDismissed` has no display time: it stays until it is
    // closed, its action pressed or its page left (a result with its receipt).
    OperationFeedbackNotice(const QString &message, OperationFeedbackTone::Tone tone, bool authoritative = false,
                            const QString &key = {}, const QString &actionLabel = {}, bool untilDismissed = false,
                            QObject *parent = nullptr);

    QString message() const { return message_; }
    OperationFeedbackTone::Tone tone() const { return tone_; }
    bool authoritative() const { return authoritative_; }
    QString key() const { return key_; }
    bool hasKey() const { return !key_.isEmpty(); }
    QString actionLabel() const { return actionLabel_; }
    bool hasAction() const { return !actionLabel_.isEmpty(); }
    bool untilDismissed() const { return untilDismissed_; }
    // The card's title for this tone.
    QString title() const;

    // Display time once visible, in milliseconds.
    static int displayTimeMs(OperationFeedbackTone::Tone tone);

Q_SIGNALS:
    // The card's action was pressed (after the notice was removed).
    void actionPressed();

private:
    const QString message_;
    const OperationFeedbackTone::Tone tone_;
    const bool authoritative_;
    const QString key_;
    const QString actionLabel_;
    const bool untilDismissed_;
};
