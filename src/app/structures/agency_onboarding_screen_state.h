/*
 * Declares the state object a QML page binds to, with several views of one screen kept in a single
 * instance. QML reads the properties and calls the invokable methods, which return nothing, while
 * the private coroutines declared beside them carry the steps that have to wait. Every property
 * notifies through the one `changed` signal, so a single emission makes QML read all its bindings
 * on this object again. The quote for an agency and a tier lives in one StructureQuote, whose
 * answer and request count C++ callers can read.
 */
#pragma once

// The agency onboarding page: the user's agencies (list view with its
// introduction, the finalization panel of the focus agency and the tiles),
// the registration of a new agency (creation view) and the details view of
// the selected agency (summary, dossier sent free of charge, the structure
// activation panel, the capital panel and the bank funding instructions).
// The page moves no money: everything goes through the wallet holder's
// agency desk, and the activation through StructureActivationPanel.

#include "structure_activation_panel_state.h"
#include "structure_registration.h"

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

// QObject has to stay the first base, as moc requires; the second is the interface that
// refreshStructures implements.
class AgencyOnboardingScreenState : public QObject, public StructureActivationHost
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString requestedView READ requestedView WRITE setRequestedView NOTIFY changed)
    Q_PROPERTY(QString currentView READ currentView NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // List view
    Q_PROPERTY(QStringList introMissing READ introMissing NOTIFY changed)
    Q_PROPERTY(QVariantMap focusPanel READ focusPanel NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    // Creation view and dossier form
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
    Q_PROPERTY(QVariantMap selectedAgency READ selectedAgencyValue NOTIFY changed)
    Q_PROPERTY(QString detailsTitle READ detailsTitle NOTIFY changed)
    Q_PROPERTY(bool selectedCanOperate READ selectedCanOperate NOTIFY changed)
    Q_PROPERTY(QStringList summaryPills READ summaryPills NOTIFY changed)
    Q_PROPERTY(QString tierCode READ tierCode NOTIFY changed)
    Q_PROPERTY(QVariantMap capitalPanel READ capitalPanel NOTIFY changed)
    // The page's message dialog and the bank instructions dialog
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QVariantMap bankInstructions READ bankInstructions NOTIFY changed)

public:
    // QML_ELEMENT lets the engine create this type, which needs a constructor callable without
    // arguments.
    explicit AgencyOnboardingScreenState(QObject *parent = nullptr);
    // A bare nullptr matches both constructors equally well and does not compile, so pass a typed
    // pointer.
    explicit AgencyOnboardingScreenState(WalletProvider *wallet, QObject *parent = nullptr);
    ~AgencyOnboardingScreenState() override;

    const QString &requestedView() const { return requestedView_; }
    void setRequestedView(const QString &value);
    const QString &currentView() const { return view_; }
    QString title() const;
    bool busy() const;

    QStringList introMissing() const;
    QVariantMap focusPanel() const;
    QVariantList tiles() const;

    const QString &depositCurrency() const { return depositCurrency_; }
    // The currency goes through a setter, while the other form fields are MEMBER properties that
    // generated code writes directly, emitting `changed` only when the value differs. C++ code
    // that assigns those members has to emit the signal itself.
    void setDepositCurrency(const QString &value);

    // Looks the record up again on each call, so there is no separate flag to keep in step with
    // the selection.
    bool hasSelected() const { return selectedAgency().has_value(); }
    QVariantMap selectedAgencyValue() const;
    QString detailsTitle() const;
    bool selectedCanOperate() const;
    QStringList summaryPills() const;
    const QString &tierCode() const { return tierCode_; }
    QVariantMap capitalPanel() const;
    const QString &message() const { return message_; }
    QVariantMap bankInstructions() const { return bank_; }

    // The records the page works on.
    QList<OrderedJson> visibleAgencies() const;
    std::optional<OrderedJson> selectedAgency() const;
    std::optional<OrderedJson> effectiveRequirements() const;
    // A reference into quote_: a later read can replace or reset the answer, so copy it before any
    // co_await.
    const std::optional<OrderedJson> &activationQuote() const { return quote_.answer; }
    // refreshStructureQuote raises this count only when a structure is selected, just before it
    // asks the desk.
    int quoteRequests() const { return quote_.requests; }

    // StructureActivationHost
    QCoro::Task<void> refreshStructures() override;

    Q_INVOKABLE void showView(const QString &view);
    Q_INVOKABLE void back();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void tapTile(const QString &agencyId);
    Q_INVOKABLE void openAgency(const QString &agencyId);
    Q_INVOKABLE void createAgency();
    Q_INVOKABLE void chooseTier(const QString &tierCode);
    Q_INVOKABLE void completeAgency();
    Q_INVOKABLE void depositFromWallet();
    Q_INVOKABLE void showBankInstructions();
    Q_INVOKABLE void focusFinalize();
    Q_INVOKABLE void focusDeposit();
    Q_INVOKABLE void focusBank();
    Q_INVOKABLE void dismissMessage();
    Q_INVOKABLE void closeBankInstructions();

    // Being static, it works from the given requirements alone and never from the page's state.
    static QVariantMap capitalFigures(const std::optional<OrderedJson> &requirements);

Q_SIGNALS:
    void changed();
    // The page leaves for a route (the agency dashboard, the home page).
    void navigate(const QString &route);

private:
    WalletDesk *desk() const;
    std::optional<OrderedJson> focusAgency() const;
    std::optional<OrderedJson> requirementsForListAgency(const OrderedJson &focus) const;
    void holderChanged();
    void syncSelected();
    void scheduleQuoteRefresh();
    void showMessage(const QString &text);
    void showBankFor(const std::optional<OrderedJson> &agency);
    // A QCoro task starts at once and runs on even when its Task object is dropped. After each
    // suspension the page may therefore be gone, and members may be touched only once that has
    // been ruled out.
    QCoro::Task<> refreshQuote();
    QCoro::Task<> doStart();
    QCoro::Task<> doReload();
    // The id is taken by value so that the coroutine frame owns it; a reference could dangle after
    // the first suspension.
    QCoro::Task<> doOpen(QString agencyId);
    QCoro::Task<> doCreate();
    QCoro::Task<> doComplete();
    QCoro::Task<> doFocus(QString agencyId, int action);

    // Not owned: the pointer turns null when the provider is destroyed, so test it again after
    // each wait.
    QPointer<WalletProvider> wallet_;
    QString requestedView_;
    QString view_ = QStringLiteral("list");
    QString publicName_;
    QString legalName_;
    QString depositCurrency_ = QStringLiteral("USD");
    QString country_ = QStringLiteral("CD");
    QString city_;
    QString province_;
    QString commune_;
    QString avenue_;
    QString address_;
    // A tier is set from the start, so a quote can be asked for before the user chooses one.
    QString tierCode_ = QStringLiteral("gold");

    StructureQuote quote_;
    // Unset is distinct from an empty id, for both of these fields.
    std::optional<QString> tierSyncedAgencyId_;
    std::optional<QString> detailsSyncedAgencyId_;

    QString message_;
    QVariantMap bank_;
};
