#pragma once

// The dialog in which a second root reviews one tier request and approves
// or rejects it with his four-digit transaction PIN: an administrative
// request (its author may only reject it, and a rejection asks no PIN) or
// a holder's premium request (its author may do nothing; both decisions
// ask the PIN). Digits are taken one at a time and the fourth sends after
// 120 ms; the dialog closes without a result as soon as its viewer changes,
// and the PIN never outlives the call that needs it.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class RootAccountTiersService;

class RootTierApprovalDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap approval READ approval WRITE setApproval NOTIFY changed)
    Q_PROPERTY(QString actorId READ actorId WRITE setActorId NOTIFY changed)
    Q_PROPERTY(QVariantList tiers READ tiers WRITE setTiers NOTIFY changed)
    Q_PROPERTY(QString viewerScope READ viewerScope WRITE setViewerScope NOTIFY changed)
    Q_PROPERTY(bool premium READ premium NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QStringList reviewLines READ reviewLines NOTIFY changed)
    Q_PROPERTY(QString ownNotice READ ownNotice NOTIFY changed)
    Q_PROPERTY(bool complete READ complete NOTIFY changed)
    Q_PROPERTY(bool canApprove READ canApprove NOTIFY changed)
    Q_PROPERTY(bool canReject READ canReject NOTIFY changed)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
    Q_PROPERTY(int notesMaximum READ notesMaximum NOTIFY changed)
    Q_PROPERTY(bool pinStep READ pinStep NOTIFY changed)
    Q_PROPERTY(int digitCount READ digitCount NOTIFY changed)
    Q_PROPERTY(QString pinTitle READ pinTitle NOTIFY changed)
    Q_PROPERTY(QString pinMessage READ pinMessage NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool current READ current NOTIFY changed)

public:
    static constexpr int autoSubmitMs = 120;

    explicit RootTierApprovalDialogState(QObject *parent = nullptr);
    ~RootTierApprovalDialogState() override;

    QVariantMap approval() const { return approvalMap_; }
    void setApproval(const QVariantMap &approval);
    QString actorId() const { return actorId_; }
    void setActorId(const QString &actorId);
    QVariantList tiers() const { return tiersMap_; }
    void setTiers(const QVariantList &tiers);
    QString viewerScope() const { return viewerScope_; }
    void setViewerScope(const QString &scope);

    bool premium() const;
    bool own() const;
    bool complete() const;
    bool canApprove() const;
    bool canReject() const;
    QString title() const;
    QStringList reviewLines() const;
    QString ownNotice() const;
    QString notes() const { return notes_; }
    // A holder's note keeps one line without control characters, "<" or ">".
    void setNotes(const QString &notes);
    int notesMaximum() const { return premium() ? 500 : 1000; }
    bool pinStep() const { return pinStep_; }
    int digitCount() const { return int(digits_.size()); }
    QString pinTitle() const;
    QString pinMessage() const;
    QString errorText() const { return error_; }
    bool busy() const { return busy_; }
    bool current() const;

    // "Valider": the PIN step for an approval.
    Q_INVOKABLE void approve();
    // "Rejeter": the PIN step for a holder's request, at once otherwise.
    Q_INVOKABLE void reject();
    Q_INVOKABLE void digit(const QString &key);
    Q_INVOKABLE void erase();
    // A key typed on the PIN step: a digit (main row or keypad) or
    // Backspace; true when it was taken.
    Q_INVOKABLE bool typeKey(int key, const QString &text);
    Q_INVOKABLE void backToReview();
    // "Fermer" or the dialog going away: nothing is returned.
    Q_INVOKABLE void dismiss();

    // The decision itself, for the auto-submit and the tests.
    QCoro::Task<void> submit(QString action);

Q_SIGNALS:
    void changed();
    // A decision the service confirmed: `applied` or `rejected`.
    void decided(const QString &status);
    // The viewer changed: the dialog goes away without a result.
    void closeRequested();

private:
    // The route shown when the PIN step began, and whether it is still the
    // one shown (a page pushed over the dialog's stops its automatic send).
    static QString routeLocation();
    bool routeOnTop() const;
    QString pinRoute_;

    void confirmWithPin(const QString &action);
    void viewerChanged();
    void clearDigits();
    QString tierNameOf(const std::optional<OrderedJson> &code) const;

    OrderedJson approval_;
    QVariantMap approvalMap_;
    QList<OrderedJson> tiers_;
    QVariantList tiersMap_;
    QString actorId_;
    QString viewerScope_;
    QString notes_;
    QString digits_;
    QString action_ = QStringLiteral("approve");
    bool pinStep_ = false;
    QString error_;
    bool busy_ = false;
    bool closing_ = false;
    bool dismissed_ = false;
    QTimer autoSubmit_;
    std::unique_ptr<RootAccountTiersService> service_;
};
