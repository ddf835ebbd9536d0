#pragma once

// /account-security/cases: the operators' list of account-protection cases,
// for all users or one (`userId`), or only the forgotten-PIN requests
// (`pinRequests`, root only), and the actions on them. An action runs
// through its dialogs in turn: the document comparison (a request with its
// two documents), the case dialog, then, when the service hands out a
// recovery token, the token dialog; the page keeps the token only while
// that dialog is open. Every answer is dropped once the viewer changed.

#include "personal/protection/protection_page_base.h"
#include "personal/protection/security_case_rules.h"

#include <QJsonArray>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class AccountSecurityCasesScreenState : public ProtectionPageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY parametersChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY parametersChanged)
    Q_PROPERTY(bool pinRequests READ pinRequests WRITE setPinRequests NOTIFY parametersChanged)
    Q_PROPERTY(QString title READ title NOTIFY parametersChanged)
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool acting READ acting NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool offersPinReset READ offersPinReset NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(Step step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString viewerIdentity READ viewerIdentity NOTIFY stepChanged)
    Q_PROPERTY(QString dialogAction READ dialogAction NOTIFY stepChanged)
    Q_PROPERTY(bool dialogPinCase READ dialogPinCase NOTIFY stepChanged)
    Q_PROPERTY(bool dialogDocumentsConfirmed READ dialogDocumentsConfirmed NOTIFY stepChanged)
    Q_PROPERTY(QString dialogUserId READ dialogUserId NOTIFY stepChanged)
    Q_PROPERTY(QString dialogEmail READ dialogEmail NOTIFY stepChanged)
    Q_PROPERTY(QString tokenTitle READ tokenTitle NOTIFY stepChanged)
    Q_PROPERTY(QString token READ token NOTIFY stepChanged)
    Q_PROPERTY(QString tokenExpiry READ tokenExpiry NOTIFY stepChanged)
    Q_PROPERTY(QString tokenGuidance READ tokenGuidance NOTIFY stepChanged)

public:
    enum class Step { None, DocumentReview, CaseDialog, Token };
    Q_ENUM(Step)

    explicit AccountSecurityCasesScreenState(QObject *parent = nullptr);
    ~AccountSecurityCasesScreenState() override;

    QString userId() const { return userId_; }
    void setUserId(const QString &id);
    QString email() const { return email_; }
    void setEmail(const QString &email);
    bool pinRequests() const { return pinRequests_; }
    void setPinRequests(bool on);
    QString title() const;
    bool allowed() const;
    bool loading() const { return loading_; }
    bool acting() const { return acting_; }
    QString errorText() const { return errorText_; }
    QVariantList cards() const;
    bool offersPinReset() const;
    QString emptyText() const;
    Step step() const { return step_; }
    QString viewerIdentity() const { return pending_ ? pending_->identity : QString(); }
    QString dialogAction() const { return pending_ ? pending_->action : QString(); }
    bool dialogPinCase() const { return pending_ && pending_->pinCase; }
    bool dialogDocumentsConfirmed() const { return pending_ && pending_->documentsConfirmed; }
    QString dialogUserId() const { return pending_ ? pending_->target : QString(); }
    QString dialogEmail() const { return pending_ ? pending_->email : QString(); }
    QString tokenTitle() const;
    QString token() const { return token_; }
    QString tokenExpiry() const;
    QString tokenGuidance() const;
    const QJsonArray &cases() const { return cases_; }

    Q_INVOKABLE void reload();
    // A card's action (`caseIndex` in `cards`), or a page button (-1).
    Q_INVOKABLE void act(const QString &action, int caseIndex);
    Q_INVOKABLE void reviewFinished(bool documentsMatch);
    // The case dialog's answer; empty when it was cancelled or ended.
    Q_INVOKABLE void caseDialogFinished(const QVariantMap &answer);
    Q_INVOKABLE void tokenDialogClosed();

    // One identity document of the request under review.
    QCoro::Task<QByteArray> fetchDocument(bool submitted);
    QCoro::Task<> load();
    QCoro::Task<> send(QVariantMap answer);

Q_SIGNALS:
    void parametersChanged();
    void changed();
    void stepChanged();

protected:
    void onAuthNotified() override;

private:
    struct Pending {
        QString action;
        QJsonObject record;
        QString identity;
        QString viewerId;
        QString target;
        bool pinCase = false;
        std::optional<QString> requestId;
        bool documentsConfirmed = false;
        QString email;
    };

    SecurityCaseRules::Viewer viewer() const;
    bool sameViewer(const QString &identity) const;
    void sessionChanged(bool force);
    void setStep(Step step);
    void dropPending();
    void clearToken();

    QString userId_;
    QString email_;
    bool pinRequests_ = false;
    QString identityKey_;
    bool identityKnown_ = false;
    quint64 generation_ = 0;
    QJsonArray cases_;
    bool loading_ = true;
    bool acting_ = false;
    QString errorText_;
    Step step_ = Step::None;
    std::optional<Pending> pending_;
    QString token_;
    QString tokenExpiry_;
    bool tokenPinCase_ = false;
};
