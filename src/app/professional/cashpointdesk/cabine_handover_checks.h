#pragma once

// The two checks a cash point makes by hand during a withdrawal handover:
// the beneficiary's identity and secret code when a relative of the holder
// collects the cash, and the responsible person's statement that no cash
// was handed before a claim is released. Each only gathers and validates
// what the person typed; nothing of it is kept once its dialog is closed.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class CabineBeneficiaryCheckState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    // "national_id", "passport", "voter_card", "other", or empty.
    Q_PROPERTY(QString documentType READ documentType WRITE setDocumentType NOTIFY changed)
    Q_PROPERTY(QString last4 READ last4 WRITE setLast4 NOTIFY changed)
    Q_PROPERTY(bool confirmed READ confirmed WRITE setConfirmed NOTIFY changed)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
    Q_PROPERTY(QVariantList documentTypes READ documentTypes CONSTANT)

public:
    using QObject::QObject;

    // The entry without white space and hyphens, in capitals.
    static QString normalisedCode(const QString &entry);
    // Sixteen characters, each 0-9 or A-F.
    static bool validCode(const QString &code);
    // At most four characters of A-Z, a-z, 0-9, kept in capitals.
    static QString normalisedLast4(const QString &entry);

    const QString &code() const { return code_; }
    void setCode(const QString &entry);
    const QString &documentType() const { return documentType_; }
    void setDocumentType(const QString &value);
    const QString &last4() const { return last4_; }
    void setLast4(const QString &entry);
    bool confirmed() const { return confirmed_; }
    void setConfirmed(bool value);
    bool canContinue() const;
    static QVariantList documentTypes();

    Q_INVOKABLE void reset();

Q_SIGNALS:
    void changed();

private:
    QString code_;
    QString documentType_;
    QString last4_;
    bool confirmed_ = false;
};

class CabineReleaseCheckState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(bool confirmed READ confirmed WRITE setConfirmed NOTIFY changed)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
    Q_PROPERTY(QString trimmedReason READ trimmedReason NOTIFY changed)

public:
    using QObject::QObject;
    static constexpr int reasonLimit = 300;
    static constexpr int reasonMinimum = 8;

    const QString &reason() const { return reason_; }
    void setReason(const QString &value);
    bool confirmed() const { return confirmed_; }
    void setConfirmed(bool value);
    bool canContinue() const;
    QString trimmedReason() const { return reason_.trimmed(); }

    Q_INVOKABLE void reset();

Q_SIGNALS:
    void changed();

private:
    QString reason_;
    bool confirmed_ = false;
};
