#pragma once

// One user's dossier for a root: loaded through the root holder, accepted
// only when it is the route's user, completed with the public account
// number (from the dossier, else from a matching search result only), and
// laid out as panels whose every value is read defensively. It follows the
// signed-in root and the root session: any change drops the dossier at once
// and every answer in flight. It also runs the dossier's actions: the
// e-mail change, the details edit, the founder's request sent on to a
// second root, the residence for votes and the fresh record the identity
// documents ask for.

#include "operators/admin/admin_prompt.h"
#include "personal/identity/secure_identity_documents_state.h"
#include "client/json/ordered_json.h"
#include "root_user_editor_state.h"
#include "root_user_session.h"
#include "root_vote_residence_state.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AuthProvider;
class BackgroundPageRefresh;
class HttpClient;
class RootProvider;

class RootUserDetailScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY changed)
    Q_PROPERTY(bool documentsFirst READ documentsFirst WRITE setDocumentsFirst NOTIFY changed)
    // What the page shows: "locked", "loading", "changed", "error",
    // "unavailable" or "dossier".
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(bool allowed READ isAllowed NOTIFY changed)
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool savingEmail READ savingEmail NOTIFY changed)
    Q_PROPERTY(bool savingDetails READ savingDetails NOTIFY changed)
    Q_PROPERTY(bool endorsing READ endorsing NOTIFY changed)
    // The dossier: {user, header, founder, identity, contact, verification,
    // risk, records: [{title, emptyText, items: [{title, subtitle, rows}]}],
    // technicalId, photoPath}.
    Q_PROPERTY(QVariantMap dossier READ dossier NOTIFY changed)
    Q_PROPERTY(AdminPrompt *emailDialog READ emailDialog CONSTANT)
    Q_PROPERTY(RootUserEditorState *editor READ editor NOTIFY changed)
    Q_PROPERTY(RootVoteResidenceState *residence READ residence NOTIFY changed)

public:
    static inline const QString loadFailure = QStringLiteral("Impossible de charger ce dossier utilisateur.");
    static inline const QString refreshFailure = QStringLiteral("Actualisation impossible. Le dossier affiché est conservé.");
    static inline const QString pendingDefault =
        QStringLiteral("Demande transmise. L’autre root doit la valider avant son application.");
    static inline const QString sessionChangedText = QStringLiteral("La session a changé. Rouvrez le dossier.");
    static inline const QString endorseUnconfirmed = QStringLiteral("Le statut de la proposition n’a pas pu être confirmé.");

    explicit RootUserDetailScreenState(QObject *parent = nullptr);
    RootUserDetailScreenState(RootProvider *root, AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~RootUserDetailScreenState() override;

    QString userId() const { return userId_; }
    void setUserId(const QString &id);
    bool documentsFirst() const { return documentsFirst_; }
    void setDocumentsFirst(bool value);
    QString body() const;
    bool isAllowed() const;
    bool isLoading() const { return loading_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool savingEmail() const { return savingEmail_; }
    bool savingDetails() const { return savingDetails_; }
    bool endorsing() const { return endorsing_; }
    const std::optional<OrderedJson> &detail() const { return detail_; }
    const std::optional<QString> &publicAccountNumber() const { return publicAccountNumber_; }
    QVariantMap dossier() const { return dossier_; }
    AdminPrompt *emailDialog() const { return emailDialog_; }
    RootUserEditorState *editor() const { return editor_; }
    RootVoteResidenceState *residence() const { return residence_; }

    // The number a search answer gives for the user: a matching user
    // result's published number, else the digits of its subtitle.
    static std::optional<QString> publicNumberFromSearch(const OrderedJson &answer, const QString &userId);

    QCoro::Task<void> loadDossier(bool silent);
    Q_INVOKABLE void load();
    // The e-mail dialog's check of what was typed; empty when valid.
    Q_INVOKABLE QString emailError(const QString &typed) const;
    Q_INVOKABLE void editEmail();
    Q_INVOKABLE void editDetails();
    Q_INVOKABLE void endorseFounderRequest(const QString &requestId);
    Q_INVOKABLE void openVoteResidence();
    // Gives the identity documents list the dossier's own reload.
    Q_INVOKABLE void attachDocuments(SecureIdentityDocumentsState *documents);
    QCoro::Task<OrderedJson> reloadIdentityDocuments();

Q_SIGNALS:
    void changed();
    void notice(const QString &text, const QString &actionRoute);

private:
    struct Load;
    void securityChanged();
    bool current(const RootUserSession::Key &key) const;
    RootUserSession::Key capture() const;
    void accept(const OrderedJson &answer, std::optional<QString> number);
    void rebuild();
    void showPending(const std::optional<QString> &message);
    QCoro::Task<void> doEditEmail();
    QCoro::Task<void> doEditDetails();
    QCoro::Task<void> doEndorse(QString requestId);
    QCoro::Task<void> doOpenResidence();
    QCoro::Task<std::optional<QString>> submitDetails(RootUserEditRequest request, RootUserSession::Key key, QString userId);
    static QCoro::Task<QJsonObject> documentsReload(QPointer<RootUserDetailScreenState> self);

    QPointer<RootProvider> root_;
    QPointer<AuthProvider> auth_;
    QPointer<HttpClient> client_;
    std::unique_ptr<BackgroundPageRefresh> pageRefresh_;
    AdminPrompt *emailDialog_ = nullptr;
    QPointer<RootUserEditorState> editor_;
    QPointer<RootVoteResidenceState> residence_;
    QString userId_;
    bool documentsFirst_ = false;
    qint64 seenEpoch_ = -1;
    QString seenViewer_;
    quint64 generation_ = 0;
    std::optional<OrderedJson> detail_;
    std::optional<QString> publicAccountNumber_;
    bool loading_ = true;
    bool sessionChanged_ = false;
    std::optional<QString> error_;
    bool savingEmail_ = false;
    bool savingDetails_ = false;
    bool endorsing_ = false;
    QVariantMap dossier_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
