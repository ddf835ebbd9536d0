/*
 * Carries the outcome of one request as a value that both C++ code and Qt's meta-object system can
 * read. A caller fills `Fields`, builds the outcome from it and passes it on; there are no
 * setters. Optional values have two readers: one keeps the difference between absent and empty,
 * the other flattens both to an empty string for the properties.
 */
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>

// The client's reading of one mutating request: what the user is told and
// which session, account and operation it belongs to. Listeners compare the
// actor, generations, account and context version with the current ones and
// drop older outcomes.
class OperationOutcome
{
    Q_GADGET
    Q_PROPERTY(QString requestId READ requestId CONSTANT)
    Q_PROPERTY(QString presentationKey READ presentationKeyText CONSTANT)
    Q_PROPERTY(QString actorId READ actorIdText CONSTANT)
    Q_PROPERTY(qint64 sessionGeneration READ sessionGeneration CONSTANT)
    Q_PROPERTY(qint64 outcomeScopeGeneration READ outcomeScopeGeneration CONSTANT)
    Q_PROPERTY(QString businessAccountId READ businessAccountIdText CONSTANT)
    Q_PROPERTY(qint64 businessContextVersion READ businessContextVersion CONSTANT)
    Q_PROPERTY(QString method READ method CONSTANT)
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(Status status READ status CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString operationId READ operationIdText CONSTANT)
    Q_PROPERTY(QString reference READ referenceText CONSTANT)

public:
    // In this order. Confirmed only with proof; uncertain whenever the answer
    // does not settle the outcome (never reported as a failure).
    enum class Status { Confirmed, Pending, Rejected, Uncertain };
    // Registers the enumerators with the meta-object, so the `status` property has a type that QML
    // and QVariant know by name.
    Q_ENUM(Status)

    struct Fields {
        QString requestId;
        // An absent key and an empty one are different values here, and the comparison below tells
        // them apart.
        std::optional<QString> presentationKey;
        std::optional<QString> actorId;
        qint64 sessionGeneration = 0;
        qint64 outcomeScopeGeneration = 0;
        std::optional<QString> businessAccountId;
        qint64 businessContextVersion = 0;
        QString method;
        QString path;
        // A default-built outcome claims neither success nor refusal.
        Status status = Status::Uncertain;
        QString message;
        std::optional<QString> operationId;
        std::optional<QString> reference;

        // Compares member by member, so a field added to this struct joins the equality of
        // outcomes without further code.
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    OperationOutcome() = default;
    explicit OperationOutcome(Fields fields);

    const QString &requestId() const { return f_.requestId; }
    const std::optional<QString> &presentationKey() const { return f_.presentationKey; }
    const std::optional<QString> &actorId() const { return f_.actorId; }
    qint64 sessionGeneration() const { return f_.sessionGeneration; }
    qint64 outcomeScopeGeneration() const { return f_.outcomeScopeGeneration; }
    const std::optional<QString> &businessAccountId() const { return f_.businessAccountId; }
    qint64 businessContextVersion() const { return f_.businessContextVersion; }
    const QString &method() const { return f_.method; }
    const QString &path() const { return f_.path; }
    Status status() const { return f_.status; }
    const QString &message() const { return f_.message; }
    const std::optional<QString> &operationId() const { return f_.operationId; }
    const std::optional<QString> &reference() const { return f_.reference; }
    // The reference is valid as long as the outcome is. To change one value, copy the fields, edit
    // the copy and build a new outcome.
    const Fields &fields() const { return f_; }

    // Property readers return plain text because an optional is not a type QML can show; absent
    // becomes an empty string.
    QString presentationKeyText() const { return f_.presentationKey.value_or(QString()); }
    QString actorIdText() const { return f_.actorId.value_or(QString()); }
    QString businessAccountIdText() const { return f_.businessAccountId.value_or(QString()); }
    QString operationIdText() const { return f_.operationId.value_or(QString()); }
    QString referenceText() const { return f_.reference.value_or(QString()); }

    friend bool operator==(const OperationOutcome &a, const OperationOutcome &b) { return a.f_ == b.f_; }

private:
    Fields f_;
};

using OperationOutcomeStatus = OperationOutcome::Status;

// Must stay at global scope after the full class definition; it lets the outcome travel inside a
// QVariant.
Q_DECLARE_METATYPE(OperationOutcome)
