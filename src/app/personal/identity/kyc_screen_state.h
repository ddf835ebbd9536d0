#pragma once

// /kyc and /agency/register: the identity-verification wizard (document
// type and fields, front, back and selfie pictures, review, one submission
// through the authentication holder) and, once a dossier is sent or waits
// for review, the review screen. The user and the session generation are
// captured at opening; every answer of another user or session is dropped.

#include "personal/identity/kyc_pictures.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <QCoroTask>

class AuthProvider;

class KycScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int targetLevel READ targetLevel WRITE setTargetLevel NOTIFY changed)
    Q_PROPERTY(bool pendingReview READ pendingReview WRITE setPendingReview NOTIFY changed)
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString documentType READ documentType WRITE setDocumentType NOTIFY changed)
    Q_PROPERTY(QVariantList documentTypes READ documentTypes CONSTANT)
    Q_PROPERTY(QString documentNumber READ documentNumber WRITE setDocumentNumber NOTIFY changed)
    Q_PROPERTY(QString documentCountry READ documentCountry WRITE setDocumentCountry NOTIFY changed)
    Q_PROPERTY(QString issuedAt READ issuedAt WRITE setIssuedAt NOTIFY changed)
    Q_PROPERTY(QString expiresAt READ expiresAt WRITE setExpiresAt NOTIFY changed)
    Q_PROPERTY(bool passport READ passport NOTIFY changed)
    Q_PROPERTY(QVariantList pictureSlots READ pictureSlots NOTIFY changed)
    Q_PROPERTY(QVariantList reviewItems READ reviewItems NOTIFY changed)
    Q_PROPERTY(bool canProceed READ canProceed NOTIFY changed)
    Q_PROPERTY(QString proceedLabel READ proceedLabel NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool reviewScreen READ reviewScreen NOTIFY changed)
    Q_PROPERTY(QVariantMap review READ review NOTIFY changed)
    Q_PROPERTY(QString reviewScreenText READ reviewScreenText NOTIFY changed)
    Q_PROPERTY(QString messageText READ messageText NOTIFY messageChanged)
    Q_PROPERTY(QString homeRoute READ homeRoute NOTIFY changed)

public:
    enum class Slot { front, back, selfie };

    explicit KycScreenState(QObject *parent = nullptr);
    explicit KycScreenState(AuthProvider *auth, QObject *parent = nullptr);
    ~KycScreenState() override;

    // Milliseconds since the epoch, for the names of unnamed pictures.
    void setClock(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }
    void setToday(std::function<QDate()> today) { today_ = std::move(today); }

    int targetLevel() const { return level_; }
    void setTargetLevel(int level);
    bool pendingReview() const { return pending_; }
    void setPendingReview(bool pending);
    int step() const { return step_; }
    QString title() const;
    QString documentType() const { return documentType_; }
    void setDocumentType(const QString &type);
    static QVariantList documentTypes();
    QString documentNumber() const { return number_; }
    void setDocumentNumber(const QString &text);
    QString documentCountry() const { return country_; }
    void setDocumentCountry(const QString &text);
    QString issuedAt() const { return issuedAt_; }
    void setIssuedAt(const QString &text);
    QString expiresAt() const { return expiresAt_; }
    void setExpiresAt(const QString &text);
    bool passport() const { return documentType_ == QLatin1String("passport"); }
    QVariantList pictureSlots() const;
    QVariantList reviewItems() const;
    bool canProceed() const;
    QString proceedLabel() const;
    bool submitting() const { return submitting_; }
    bool reviewScreen() const;
    QVariantMap review() const;
    QString reviewScreenText() const;
    QString messageText() const { return message_; }
    QString homeRoute() const;
    const std::optional<KycPickedImage> &picture(Slot slot) const;

    // After the first frame: re-read the profile for the same user and session.
    Q_INVOKABLE void opened();
    // "Continuer" / "Soumettre la vérification".
    Q_INVOKABLE void proceed();
    Q_INVOKABLE void previous();
    // The file the picker gave for the slot "front", "back" or "selfie".
    Q_INVOKABLE void pickPicture(const QString &slot, const QUrl &file);
    // {minimum, maximum, initial} dates of the picker of "issued" or "expires".
    Q_INVOKABLE QVariantMap dateRange(const QString &which) const;
    Q_INVOKABLE void setPickedDate(const QString &which, int year, int month, int day);
    Q_INVOKABLE void clearMessage();
    // Runs the submission; the QML calls proceed(), the tests this.
    QCoro::Task<void> submit();

    static QString formatDate(const QDate &date);
    static std::optional<QDate> parseDate(const QString &text);

Q_SIGNALS:
    void changed();
    void messageChanged();

private:
    bool sameSession() const;
    void showMessage(const QString &text);

    QPointer<AuthProvider> auth_;
    std::optional<QString> actor_;
    qint64 session_ = -1;
    int level_ = 2;
    bool pending_ = false;
    int step_ = 0;
    QString documentType_ = QStringLiteral("national_id");
    QString number_;
    QString country_ = QStringLiteral("CD");
    QString issuedAt_;
    QString expiresAt_;
    std::optional<KycPickedImage> front_;
    std::optional<KycPickedImage> back_;
    std::optional<KycPickedImage> selfie_;
    QUrl frontSource_;
    QUrl backSource_;
    QUrl selfieSource_;
    bool submitting_ = false;
    std::optional<int> outcome_; // a KycSubmissionOutcome other than failed
    QString message_;
    std::function<qint64()> nowMs_;
    std::function<QDate()> today_;
};
