/*
 * Two states feed the dialogs: one holds the raw branches and the display rows made from them, the
 * other holds the edited copy of a single branch. Neither loads nor saves before its `open`, which
 * ties it to the root session of that moment. The editor does not know the list: it tells its end
 * through `finished`, and nothing in these classes links that signal to a reload.
 */
#pragma once

// "Guichets · <banque>": the branches of one partner bank, and the editor
// of one branch. A new branch, or a change of one, goes to the service,
// which applies it or keeps it for a second root; the list reloads only
// after a change that took effect.

#include "client/json/ordered_json.h"
#include "root_editor_opening.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class RootProvider;

class RootBankBranchesState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // name, address, state.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit RootBankBranchesState(QObject *parent = nullptr);
    ~RootBankBranchesState() override;

    void open(const OrderedJson &bank);
    const OrderedJson &bank() const { return bank_; }
    // The raw objects behind `rows`, at the same indexes.
    const QList<OrderedJson> &branches() const { return branches_; }

    QString title() const;
    bool loading() const { return loading_; }
    QString error() const { return error_; }
    QVariantList rows() const;

    Q_INVOKABLE void load();
    QCoro::Task<void> loadNow();
    // Hands the editor the bank and the branch at `index` (-1: a new one).
    Q_INVOKABLE void bindEditor(QObject *editor, int index) const;
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    QPointer<RootProvider> root_;
    // The root's session when the dialog opened, or -1 without a root; a load that returns under
    // another epoch closes the dialog.
    qint64 epoch_ = -1;
    OrderedJson bank_;
    QList<OrderedJson> branches_;
    // Starts true, so the view shows a load in progress rather than an empty list before the first
    // answer.
    bool loading_ = true;
    bool shown_ = false;
    // Counts loads as well as openings and dismissals, whereas the editor's inherited counter does
    // not move for a save.
    quint64 generation_ = 0;
    QString error_;
};

// QObject has to stay the first base, as moc requires. The second base brings the root, epoch,
// generation and the shown and saving flags.
class RootBankBranchEditorState : public QObject, public RootEditorOpening
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString branchName READ branchName NOTIFY changed)
    Q_PROPERTY(QString city READ city NOTIFY changed)
    Q_PROPERTY(QString province READ province NOTIFY changed)
    Q_PROPERTY(QString addressLine READ addressLine NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)
    Q_PROPERTY(bool bankReady READ bankReady NOTIFY changed)
    Q_PROPERTY(bool canToggle READ canToggle NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool awaitingApproval READ awaitingApproval NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    explicit RootBankBranchEditorState(QObject *parent = nullptr);
    ~RootBankBranchEditorState() override;

    void open(const OrderedJson &bank, std::optional<OrderedJson> branch);

    bool isNew() const { return !branch_.has_value(); }
    QString title() const;
    QString branchName() const { return texts_.value(QStringLiteral("branch_name")); }
    QString city() const { return texts_.value(QStringLiteral("city")); }
    QString province() const { return texts_.value(QStringLiteral("province")); }
    QString addressLine() const { return texts_.value(QStringLiteral("address_line")); }
    QString nameError() const { return nameError_; }
    bool active() const { return active_; }
    void setActive(bool active);
    bool bankReady() const;
    // `setActive` tests this itself, so a call made while the switch is disabled changes nothing.
    bool canToggle() const { return bankReady() && !saving_ && !awaiting_; }
    bool saving() const { return saving_; }
    bool awaitingApproval() const { return awaiting_; }
    QString message() const { return message_; }

    Q_INVOKABLE void setText(const QString &key, const QString &text);
    OrderedJson body() const;
    Q_INVOKABLE void save();
    QCoro::Task<void> saveNow();
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();
    // True once the service confirmed the change; false when the session changed and the editor
    // closed without a confirmation. A request left for a second root emits nothing, as the editor
    // stays open.
    void finished(bool applied);

private:
    OrderedJson bank_;
    // The branch as received, left unedited so that `body` can compare with it; empty for a new
    // one.
    std::optional<OrderedJson> branch_;
    // Filled by `open` with a fixed set of keys; before that it is empty and `setText` refuses
    // every key.
    QHash<QString, QString> texts_;
    bool active_ = false;
    // Set while the change waits for a second root; it blocks typing, the switch and another save
    // until the next `open`.
    bool awaiting_ = false;
    QString nameError_;
    QString message_;
};
