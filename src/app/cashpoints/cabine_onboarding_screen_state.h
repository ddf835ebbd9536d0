/*
 * Declares the QML face of the screen. The properties share one notify signal, so a single
 * emission makes QML reread them, those computed from the desk included. Form fields declared with
 * MEMBER are written straight into the object without a hand-written setter, while the view, the
 * requested id and the deposit currency pass through setters that normalise or compare them. The
 * slow work sits in private coroutines behind invokable methods that return at once.
 */
#pragma once

// The owner's cash points: the list (tiles, help), the registration of a new
// cash point, and the details of the selected one (summary, finalization
// tasks, the free dossier, the tier, the shared activation panel, the
// initial capital and the bank funding instructions). The screen keeps no
// cash point data of its own: the wallet holder's desk lists, selects,
// registers and completes; the activation panel pays.

#include "structures/structure_activation_panel_state.h"
#include "structures/structure_registration.h"

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class WalletProvider;
class WalletDesk;

// QObject has to be the first base class, as moc requires. StructureActivationHost is the second,
// plain base, through which refreshStructures can be called without knowing this class.
class CabineOnboardingScreenState : public QObject, public StructureActivationHost
{
    Q_OBJECT
    QML_ELEMENT
    // Route parameters: the view asked ("create", "details") and a cash point to select.
    Q_PROPERTY(QString requestedView READ requestedView WRITE setRequestedView NOTIFY changed)
    Q_PROPERTY(QString requestedId READ requestedId WRITE setRequestedId NOTIFY changed)
    Q_PROPERTY(QString currentView READ currentView NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // List view and help
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QStringList helpMissing READ helpMissing NOTIFY changed)
    // Registration view and dossier form
    Q_PROPERTY(QString publicName MEMBER publicName_ NOTIFY changed)
    Q_PROPERTY(QString legalName MEMBER legalName_ NOTIFY changed)
    Q_PROPERTY(QString depositCurrency READ depositCurrency WRITE setDepositCurrency NOTIFY changed)
    Q_PROPERTY(QString country MEMBER country_ NOTIFY changed)
    Q_PROPERTY(QString city MEMBER city_ NOTIFY changed)
    Q_PROPERTY(QString province MEMBER province_ NOTIFY changed)
    Q_PROPERTY(QString commune MEMBER commune_ NOTIFY changed)
    Q_PROPERTY(QString avenue MEMBER avenue_ NOTIFY changed)
    Q_PROPERTY(QString address MEMBER address_ NOTIFY changed)
    // Details view
    Q_PROPERTY(bool hasSelected READ hasSelected NOTIFY changed)
    Q_PROPERTY(QVariantMap selectedCabine READ selectedCabineValue NOTIFY changed)
    Q_PROPERTY(QString detailsTitle READ detailsTitle NOTIFY changed)
    Q_PROPERTY(bool selectedCanOperate READ selectedCanOperate NOTIFY changed)
    Q_PROPERTY(QStringList summaryPills READ summaryPills NOTIFY changed)
    Q_PROPERTY(QVariantList tasks READ tasks NOTIFY changed)
    Q_PROPERTY(QString activeTask READ activeTask NOTIFY changed)
    Q_PROPERTY(QString tierCode READ tierCode NOTIFY changed)
    Q_PROPERTY(QVariantMap capitalPanel READ capitalPanel NOTIFY changed)
    // The message dialog and the bank instructions dialog
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString messageTitle READ messageTitle NOTIFY changed)
    Q_PROPERTY(bool messageWarning READ messageWarning NOTIFY changed)
    Q_PROPERTY(QVariantMap bankInstructions READ bankInstructions NOTIFY changed)

public:
    explicit CabineOnboardingScreenState(QObject *parent = nullptr);
    // Takes the holder from the caller instead of the running application. The holder is not
    // owned, and null is accepted.
    explicit CabineOnboardingScreenState(WalletProvider *wallet, QObject *parent = nullptr);
    ~CabineOnboardingScreenState() override;

    const QString &requestedView() const { return requestedView_; }
    void setRequestedView(const QString &value);
    const QString &requestedId() const { return requestedId_; }
    void setRequestedId(const QString &value);
    const QString &currentView() const { return view_; }
    QString title() const;
    bool busy() const;
    bool loading() const { return loading_; }

    QVariantList tiles() const;
    QStringList helpMissing() const;

    const QString &depositCurrency() const { return depositCurrency_; }
    void setDepositCurrency(const QString &value);

    // Filters the list and looks up the selection at each read, so prefer a local copy of
    // selectedCabine() when the record is needed as well.
    bool hasSelected() const { return selectedCabine().has_value(); }
    QVariantMap selectedCabineValue() const;
    QString detailsTitle() const;
    bool selectedCanOperate() const;
    QStringList summaryPills() const;
    QVariantList tasks() const;
    const QString &activeTask() const { return task_; }
    const QString &tierCode() const { return tierCode_; }
    QVariantMap capitalPanel() const;
    const QString &message() const { return message_; }
    const QString &messageTitle() const { return messageTitle_; }
    bool messageWarning() const { return messageWarning_; }
    QVariantMap bankInstructions() const { return bank_; }

    // The records the screen works on.
    QList<OrderedJson> visibleCabines() const;
    // The raw record for C++ callers. The QML property of the same name reads selectedCabineValue
    // instead, which is a map.
    std::optional<OrderedJson> selectedCabine() const;
    // Returned by value, so the result stays usable after the desk or the quote has changed.
    std::optional<OrderedJson> effectiveRequirements() const;
    // A reference into quote_: it lives as long as the screen, but its content changes when the
    // quote is dropped or asked again. Copy it before a co_await.
    const std::optional<OrderedJson> &activationQuote() const { return quote_.answer; }
    int quoteRequests() const { return quote_.requests; }

    // StructureActivationHost: the list, then the quote.
    QCoro::Task<void> refreshStructures() override;

    // These methods give QML no result. Those that start a coroutine report later through changed,
    // a message or navigate.
    Q_INVOKABLE void showView(const QString &view);
    Q_INVOKABLE void back();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void openDashboard(const QString &agencyId);
    Q_INVOKABLE void openFromList(const QString &agencyId);
    Q_INVOKABLE void createCabine();
    Q_INVOKABLE void setTask(const QString &task);
    Q_INVOKABLE void chooseTier(const QString &tierCode);
    Q_INVOKABLE void showTierFees();
    Q_INVOKABLE void completeCabine();
    Q_INVOKABLE void depositFromWallet();
    Q_INVOKABLE void showBankInstructions();
    Q_INVOKABLE void dismissMessage();
    Q_INVOKABLE void closeBankInstructions();

Q_SIGNALS:
    void changed();
    // The screen leaves for a route (the dashboard of a cash point, home).
    void navigate(const QString &route);
    void push(const QString &route);

private:
    WalletDesk *desk() const;
    void holderChanged();
    void holderReset();
    void syncSelected();
    void scheduleQuoteRefresh();
    void showMessage(const QString &text, const QString &title = QString(), bool warning = false);
    QCoro::Task<> refreshQuote();
    QCoro::Task<> doStart();
    QCoro::Task<> doReload();
    QCoro::Task<> doOpen(QString agencyId, bool dashboard);
    QCoro::Task<> doCreate();
    QCoro::Task<> doComplete();
    QCoro::Task<> doTierFees();

    // Not owned. The QPointer turns null if the holder dies first, and desk() relies on that.
    QPointer<WalletProvider> wallet_;
    QString requestedView_;
    QString requestedId_;
    // One of "list", "create" and "details". The setter and showView replace other words with
    // "list", and title() counts on it.
    QString view_ = QStringLiteral("list");
    // True during doStart and doReload, and holderReset does nothing meanwhile.
    bool loading_ = false;
    // Turns true at the end of the first load, even a failed one, and is not set back.
    bool started_ = false;
    // The wallet's generation when doStart or doReload last asked for the list. -1 stands for no
    // request yet.
    qint64 listGeneration_ = -1;
    QString publicName_;
    QString legalName_;
    QString depositCurrency_ = QStringLiteral("USD");
    QString country_ = QStringLiteral("CD");
    QString city_;
    QString province_;
    QString commune_;
    QString avenue_;
    QString address_;
    // Together with the record's id, this is what a held quote is checked against, so changing it
    // makes the held quote unusable.
    QString tierCode_ = QStringLiteral("gold");
    // Empty when no task is open, otherwise "form", "tier", "fees" or "capital".
    QString task_;

    StructureQuote quote_;
    // The id whose recorded tier was last looked at. Kept apart from the next marker so that
    // doCreate can force the form to refill without undoing a chosen tier.
    std::optional<QString> tierSyncedAgencyId_;
    // The id whose record last filled the form. While it matches, the user's edits are kept.
    std::optional<QString> detailsSyncedAgencyId_;

    // Empty text means that there is no message, whatever the title and the flag still hold.
    QString message_;
    QString messageTitle_;
    bool messageWarning_ = false;
    QVariantMap bank_;
};
