#pragma once

// What the agency's and the cash point's onboarding pages share: the owner's
// structures of one kind as the wallet holder's desk lists them (the tiles),
// the registration form and its dossier fields, the details of the selected
// structure (summary, capital panel), the activation quote of the chosen
// tier, the two writes (the new structure, its completed dossier), the bank
// instructions and the page's message. The page moves no money: everything
// goes through the desk, and the activation through StructureActivationPanel.
// Each page adds its own views (the agency's focus panel, the cash point's
// finalization tasks) and says through the hooks below where it differs.

#include "structure_activation_panel_state.h"
#include "structure_registration.h"

#include "client/json/ordered_json.h"
#include "foundation/wallet/wallet_desk.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class WalletProvider;

class StructureOnboardingState : public QObject, public StructureActivationHost
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString requestedView READ requestedView WRITE setRequestedView NOTIFY changed)
    Q_PROPERTY(QString currentView READ currentView NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // List view
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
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
    Q_PROPERTY(QString detailsTitle READ detailsTitle NOTIFY changed)
    Q_PROPERTY(bool selectedCanOperate READ selectedCanOperate NOTIFY changed)
    Q_PROPERTY(QStringList summaryPills READ summaryPills NOTIFY changed)
    Q_PROPERTY(QString tierCode READ tierCode NOTIFY changed)
    Q_PROPERTY(QVariantMap capitalPanel READ capitalPanel NOTIFY changed)
    // The page's message dialog and the bank instructions dialog
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // A refusal of the creation or of the dossier, said once under the
    // button that was pressed: `refusalPlace` is "create" or "complete".
    Q_PROPERTY(QString refusal READ refusal NOTIFY changed)
    Q_PROPERTY(QString refusalPlace READ refusalPlace NOTIFY changed)
    Q_PROPERTY(QVariantMap bankInstructions READ bankInstructions NOTIFY changed)

public:
    // The page's words for its kind of structure.
    struct Words {
        QString listTitle;
        QString createTitle;
        QString finalizeTitle;
        QString manageTitle;
        QString noneSelected;
        // A tile's name while the record has none.
        QString unnamed;
        QString nameRequired;
        QString created;
    };

    ~StructureOnboardingState() override;

    const QString &requestedView() const { return requestedView_; }
    void setRequestedView(const QString &value);
    const QString &currentView() const { return view_; }
    QString title() const;
    bool busy() const;

    QVariantList tiles() const;

    const QString &depositCurrency() const { return depositCurrency_; }
    void setDepositCurrency(const QString &value);

    bool hasSelected() const { return selected().has_value(); }
    QString detailsTitle() const;
    bool selectedCanOperate() const;
    QStringList summaryPills() const;
    const QString &tierCode() const { return tierCode_; }
    QVariantMap capitalPanel() const;
    const QString &message() const { return message_; }
    const QString &refusal() const { return refusal_; }
    const QString &refusalPlace() const { return refusalPlace_; }
    QVariantMap bankInstructions() const { return bank_; }

    // The records the page works on: the desk's structures of its kind that
    // it lists, the one selected (the desk's selection, else the first
    // listed) and its requirements (those of the quote held for it and the
    // chosen tier, else its own).
    QList<OrderedJson> listed() const;
    std::optional<OrderedJson> selected() const;
    std::optional<OrderedJson> effectiveRequirements() const;
    const std::optional<OrderedJson> &activationQuote() const { return quote_.answer; }
    int quoteRequests() const { return quote_.requests; }

    // StructureActivationHost: the list, then the quote.
    QCoro::Task<void> refreshStructures() override;

    Q_INVOKABLE void showView(const QString &view);
    Q_INVOKABLE void back();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void chooseTier(const QString &tierCode);
    Q_INVOKABLE void depositFromWallet();
    Q_INVOKABLE void showBankInstructions();
    Q_INVOKABLE void dismissMessage();
    Q_INVOKABLE void closeBankInstructions();

Q_SIGNALS:
    void changed();
    // The page leaves for a route (the structure's dashboard, home).
    void navigate(const QString &route);

protected:
    StructureOnboardingState(WalletProvider *wallet, WalletDesk::Structure kind, Words words, QObject *parent);

    static QString idOf(const OrderedJson &record);
    WalletDesk *desk() const;
    // The desk's selection of this kind (empty without one).
    QString selectedId() const;
    // The five first requirements the selected structure still misses.
    QStringList missingSteps() const;
    void holderChanged();
    void scheduleQuoteRefresh();
    void showMessage(const QString &text, const QString &title = QString(), bool warning = false);
    // A refusal under the button of `place` ("create", "complete"); an
    // empty text takes the line away.
    void refuse(const QString &text, const QString &place);
    QCoro::Task<> refreshQuote();
    QCoro::Task<> doCreate();
    QCoro::Task<> doComplete();

    // ---- where the pages differ
    // Whether the page lists a record of the desk's list.
    virtual bool isListed(const OrderedJson &record) const = 0;
    // The requirements a quote answer carries, if any.
    virtual std::optional<OrderedJson> quotedRequirements(const OrderedJson &answer) const;
    // What a page's tiles carry beyond the shared facts.
    virtual void addTileFacts(QVariantMap &tile, const OrderedJson &record) const;
    // Fills the dossier fields from the selected record.
    virtual void readDossier(const OrderedJson &record);
    // The first read of the list; by default the list, then the page's state.
    virtual QCoro::Task<> doStart();
    virtual QCoro::Task<> doReload();
    // Closes an open step of the details view; true when one was open.
    virtual bool closeTask() { return false; }
    // The deposit explanation is shown: the page opens what goes with it.
    virtual void showDepositStep() {}
    // After a registration went through (the message already shown).
    virtual void registered();
    // Before the dossier is sent: false (having said why) to keep it.
    virtual bool dossierReady() { return true; }
    virtual void dossierSent() {}

    QPointer<WalletProvider> wallet_;
    const WalletDesk::Structure kind_;
    const Words words_;
    QString requestedView_;
    QString view_ = QStringLiteral("list");
    // Whether the route may ask the details view (the cash point's
    // dashboard links to its details); else it asks the list or the form.
    bool routeOpensDetails_ = false;
    // A page may hold its quote back until its first list was read.
    bool started_ = true;
    // The wallet's session generation the list was last asked under: a
    // new one, once the first read is over, has it read again.
    qint64 listedUnder_ = -1;
    QString publicName_;
    QString legalName_;
    QString depositCurrency_ = QStringLiteral("USD");
    QString country_ = QStringLiteral("CD");
    QString city_;
    QString province_;
    QString commune_;
    QString avenue_;
    QString address_;
    QString tierCode_ = QStringLiteral("gold");

    StructureQuote quote_;
    std::optional<QString> tierSyncedId_;
    std::optional<QString> detailsSyncedId_;

    QString message_;
    QString refusal_;
    QString refusalPlace_;
    QString messageTitle_;
    bool messageWarning_ = false;
    QVariantMap bank_;

private:
    void syncSelected();
};
