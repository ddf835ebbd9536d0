#pragma once

// One user of the root directory (or the actions of a dossier): what the
// card shows, and its actions — the role change, the risk evaluation, the
// risk score, the ban and the reactivation. Each action captures the root
// epoch and the signed-in root when it starts, asks its dialog, and sends
// only while both are unchanged; one action at a time per card. A write the
// service holds for a second root is told with "Voir" and reloads nothing.

#include "client/json/ordered_json.h"
#include "root_user_session.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "operators/admin/admin_prompt.h"
class AuthProvider;
class RootProvider;

class RootUserCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap user READ user WRITE setUser NOTIFY changed)
    Q_PROPERTY(QString userId READ userId NOTIFY changed)
    Q_PROPERTY(QString numberLine READ numberLine NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString roleText READ roleText NOTIFY changed)
    Q_PROPERTY(QString roleTone READ roleTone NOTIFY changed)
    Q_PROPERTY(bool active READ isActive NOTIFY changed)
    Q_PROPERTY(QString riskText READ riskText NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    Q_PROPERTY(bool evaluating READ isEvaluating NOTIFY changed)
    // The dialog asked now: "role", "risk", "status" or "evaluation".
    Q_PROPERTY(QString dialogKind READ dialogKind NOTIFY changed)
    Q_PROPERTY(AdminPrompt *dialog READ dialog CONSTANT)
    // [{key, label}] of the role change, and the role it starts on.
    Q_PROPERTY(QVariantList roleChoices READ roleChoices CONSTANT)
    Q_PROPERTY(QString currentRole READ currentRole NOTIFY changed)
    Q_PROPERTY(QString riskInitial READ riskInitial NOTIFY changed)
    // The evaluation's result: {title, message, score, flags: [text]}.
    Q_PROPERTY(QVariantMap evaluation READ evaluation NOTIFY changed)

public:
    static inline const QString actionFailed = QStringLiteral("L’action a échoué. Actualisez avant de réessayer.");
    static inline const QString notSaved = QStringLiteral("La modification n’a pas été enregistrée.");
    static inline const QString pendingText = QStringLiteral("Demande en attente de validation par l’autre root.");
    static inline const QString approvalsRoute = QStringLiteral("/root/sensitive-approvals");

    explicit RootUserCardState(QObject *parent = nullptr);
    RootUserCardState(RootProvider *root, AuthProvider *auth, QObject *parent = nullptr);
    ~RootUserCardState() override;

    QVariantMap user() const { return userMap_; }
    void setUser(const QVariantMap &user);
    void setRecord(const OrderedJson &user);
    QString userId() const;
    QString numberLine() const;
    QString title() const;
    QString subtitle() const;
    QString roleText() const;
    QString roleTone() const;
    bool isActive() const;
    QString riskText() const;
    bool isBusy() const { return busy_; }
    bool isEvaluating() const { return evaluating_; }
    QString dialogKind() const { return dialogKind_; }
    AdminPrompt *dialog() const { return dialog_; }
    QVariantList roleChoices() const;
    QString currentRole() const;
    QString riskInitial() const;
    QVariantMap evaluation() const { return evaluation_; }

    // The field's message under the score, empty when valid.
    Q_INVOKABLE QString riskError(const QString &typed) const;

    Q_INVOKABLE void openDetail();
    Q_INVOKABLE void changeRole();
    Q_INVOKABLE void editRiskScore();
    Q_INVOKABLE void evaluateRisk();
    Q_INVOKABLE void changeStatus();
    // The dossier page this card opened was closed.
    Q_INVOKABLE void detailClosed();

Q_SIGNALS:
    void changed();
    // A short message; `actionRoute` non-empty: with "Voir" opening it.
    void notice(const QString &text, const QString &actionRoute);
    // The data shown changed: the directory or the dossier reloads.
    void changeRequested();
    void openRoute(const QString &route);

private:
    using Action = QCoro::Task<void> (RootUserCardState::*)();
    void run(Action action);
    QCoro::Task<void> runAction(Action action);
    QCoro::Task<void> doChangeRole();
    QCoro::Task<void> doEditRiskScore();
    QCoro::Task<void> doEvaluateRisk();
    QCoro::Task<void> doChangeStatus();
    QCoro::Task<std::optional<QString>> ask(QString kind, QString title, QString subject, QString consequence,
                                            QString confirmLabel);
    bool canCommit() const;
    void complete(bool result);
    void showFailure();

    QPointer<RootProvider> root_;
    QPointer<AuthProvider> auth_;
    AdminPrompt *dialog_ = nullptr;
    OrderedJson record_ = OrderedJson::object();
    QVariantMap userMap_;
    bool busy_ = false;
    bool evaluating_ = false;
    bool detailOpen_ = false;
    QString dialogKind_;
    QVariantMap evaluation_;
    RootUserSession::Key key_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
