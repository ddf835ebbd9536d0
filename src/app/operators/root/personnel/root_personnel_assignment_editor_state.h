#pragma once

// The proposal of one assignment of a professional identity to a partner
// bank (the whole bank or one branch, with a desk type) or to a cabine, or
// of a change or a deactivation of an existing one. Nothing is changed
// here: the proposal carries only the fields that change with the values
// they hold now, and a second root approves it in "Double validation".
// The viewer and the root session epoch are those of the detail page that
// opened it; once either moved nothing is sent and no outcome is shown.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AuthProvider;
class RootProvider;
class WalletService;

class RootPersonnelAssignmentEditorState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool usable READ usable NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString identityLabel READ identityLabel NOTIFY changed)
    Q_PROPERTY(bool bank READ bank NOTIFY changed)
    Q_PROPERTY(bool existing READ existing NOTIFY changed)
    Q_PROPERTY(bool mayAssign READ mayAssign NOTIFY changed)
    Q_PROPERTY(QString entityName READ entityName NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(bool structuresLoading READ structuresLoading NOTIFY changed)
    Q_PROPERTY(bool structuresFailed READ structuresFailed NOTIFY changed)
    // [{key, label}]
    Q_PROPERTY(QVariantList structureOptions READ structureOptions NOTIFY optionsChanged)
    Q_PROPERTY(bool paging READ paging NOTIFY changed)
    Q_PROPERTY(bool canPrevious READ canPrevious NOTIFY changed)
    Q_PROPERTY(bool canNext READ canNext NOTIFY changed)
    Q_PROPERTY(QString entity READ entity NOTIFY changed)
    Q_PROPERTY(QVariantList roleOptions READ roleOptions NOTIFY optionsChanged)
    Q_PROPERTY(QString role READ role NOTIFY changed)
    Q_PROPERTY(bool branchesLoading READ branchesLoading NOTIFY changed)
    Q_PROPERTY(bool branchesFailed READ branchesFailed NOTIFY changed)
    Q_PROPERTY(QVariantList branchOptions READ branchOptions NOTIFY optionsChanged)
    Q_PROPERTY(QString branch READ branch NOTIFY changed)
    Q_PROPERTY(QVariantList deskOptions READ deskOptions CONSTANT)
    Q_PROPERTY(QString desk READ desk NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool canEnable READ canEnable NOTIFY changed)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    static inline const QString incomplete =
        QStringLiteral("Choisissez une structure et un rôle d’affectation autorisé.");
    static inline const QString nothingToChange = QStringLiteral("Aucun changement à proposer.");
    static inline const QString notConfirmed =
        QStringLiteral("La réponse ne confirme pas la proposition. Relisez la fiche.");
    static inline const QString sendFailed =
        QStringLiteral("La proposition n’a pas pu être confirmée. Relisez la fiche avant de réessayer.");
    static constexpr int cabinePage = 80;

    struct Inputs {
        QString viewer;
        qint64 epoch = -1;
        QString userId;
        QString userType;
        QString identityLabel;
        QString scope; // "bank" or "cabine"
        QStringList existingIds;
        bool identityActive = false;
        std::optional<OrderedJson> current;
    };

    explicit RootPersonnelAssignmentEditorState(QObject *parent = nullptr);
    ~RootPersonnelAssignmentEditorState() override;

    // Fixes the inputs for the dialog's life and starts the first structure read.
    void setup(Inputs inputs);

    bool usable() const;
    QString title() const;
    QString identityLabel() const { return in_.identityLabel; }
    bool bank() const { return in_.scope == u"bank"; }
    bool existing() const { return in_.current.has_value(); }
    bool mayAssign() const { return mayAssign_; }
    QString entityName() const;
    QString searchText() const { return searchText_; }
    void setSearchText(const QString &text);
    bool structuresLoading() const { return structuresLoading_; }
    bool structuresFailed() const { return structuresFailed_; }
    QVariantList structureOptions() const { return structures_; }
    bool paging() const { return !bank() && !existing() && (offset_ > 0 || total_ > cabinePage); }
    bool canPrevious() const { return !busy_ && offset_ > 0; }
    bool canNext() const { return !busy_ && offset_ + cabinePage < total_; }
    QString entity() const { return entity_; }
    QVariantList roleOptions() const;
    QString role() const { return role_; }
    bool branchesLoading() const { return branchesLoading_; }
    bool branchesFailed() const { return branchesFailed_; }
    QVariantList branchOptions() const;
    QString branch() const { return branch_; }
    static QVariantList deskOptions();
    QString desk() const { return desk_; }
    bool enabled() const { return enabled_; }
    bool canEnable() const { return !busy_ && (enabled_ || mayAssign_); }
    QString reason() const { return reason_; }
    void setReason(const QString &text);
    bool busy() const { return busy_; }
    QString error() const { return error_; }
    bool canSubmit() const;

    Q_INVOKABLE void lookup(int offset = 0);
    Q_INVOKABLE void previousPage() { lookup(offset_ - cabinePage); }
    Q_INVOKABLE void nextPage() { lookup(offset_ + cabinePage); }
    Q_INVOKABLE void chooseEntity(const QString &id);
    Q_INVOKABLE void chooseRole(const QString &key);
    Q_INVOKABLE void chooseBranch(const QString &key);
    Q_INVOKABLE void chooseDesk(const QString &key);
    Q_INVOKABLE void setEnabled(bool on);
    Q_INVOKABLE void retryBranches();
    Q_INVOKABLE void submit();

    // The structures a list answer offers, as [{key, label}], in order;
    // `total` gets the answer's total or the count. Throws the format
    // error when the list is missing.
    static QVariantList offeredStructures(const OrderedJson &answer, bool bank, const QStringList &existingIds, qint64 *total);
    // The branches a branch answer lists: the open ones and `chosen`.
    static QVariantList listedBranches(const OrderedJson &answer, const QString &chosen);
    // The proposal's changed fields and their current values.
    struct Proposal {
        OrderedJson changes;
        OrderedJson expected;
    };
    Proposal proposal() const;

    QCoro::Task<void> doReadStructures();
    QCoro::Task<void> doReadBranches();
    QCoro::Task<void> doSubmit();

Q_SIGNALS:
    void changed();
    // The option lists only, so that the drop-downs are rebuilt only when they change.
    void optionsChanged();
    // true: held for a second root; false: the service needed no change.
    void finished(bool heldForSecondRoot);

private:
    void dropBranches();

    QPointer<RootProvider> root_;
    QPointer<AuthProvider> auth_;
    std::shared_ptr<WalletService> service_;
    Inputs in_;
    bool mayAssign_ = false;
    QStringList roles_;

    QString searchText_;
    QString search_;
    int offset_ = 0;
    qint64 total_ = 0;
    bool structuresLoading_ = false;
    bool structuresFailed_ = false;
    QVariantList structures_;
    qint64 structureGeneration_ = 0;

    QString entity_;
    QString role_;
    QString desk_ = QStringLiteral("zorvane_external");
    QString branch_;
    bool enabled_ = true;
    bool branchesLoading_ = false;
    bool branchesFailed_ = false;
    QVariantList branches_;
    qint64 branchGeneration_ = 0;

    QString reason_;
    bool busy_ = false;
    QString error_;
};
