#pragma once

// The professional side of the wallet holder: the user's agencies and cash
// points (cabines) with the selected one of each kind, their dashboards,
// till openings and closures and revenue; the money operations that go
// through an agency or a cash point; the bank desk (tickets, payouts, cash
// deposits, dashboards) and the user's bank accounts; the draw games.
//
// It lives inside `WalletProvider` and shares its generation, error text,
// identity-level refusal and operation flag; its fields go with the
// holder's reset. Operations return a neutral result (nothing, false, an
// empty map or list) and leave the French reason in the holder's `error`.
//
// Amounts are exact decimal texts; they are written to the service as JSON
// numbers with that very text. A money call that carries no idempotency key
// and may have reached the service is "not confirmed": the next attempt of
// the same kind first reloads what the screen shows and sends nothing. A
// keyed money call that is not confirmed keeps its key for the same filled
// form, so that a retry finds the same operation instead of paying twice.
//
// One file per desk: wallet_desk_structures.cpp (what agencies and cash
// points share: selection, dashboards, tills, activation, funding),
// wallet_desk_agency.cpp, wallet_desk_cabine.cpp, wallet_desk_bank.cpp and
// wallet_desk_draws.cpp; wallet_desk.cpp holds the common part and
// `moneyCall`, the one path of a money call; wallet_desk_private.h what
// they share.

#include "client/core/wallet_exception.h"
#include "client/outcomes/write_outcome.h"
#include "client/json/ordered_json.h"
#include "client/records/agency_dashboard.h"
#include "client/records/bank_ticket.h"
#include "client/records/cabine_dashboard.h"
#include "financial_intent_keying.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class UnsettledItems;
class WalletProvider;

class WalletDesk : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’application")
    Q_PROPERTY(QVariantList myAgencies READ myAgenciesValue NOTIFY changed)
    Q_PROPERTY(QString selectedAgencyId READ selectedAgencyIdText NOTIFY changed)
    Q_PROPERTY(bool hasAgencyDashboard READ hasAgencyDashboard NOTIFY changed)
    Q_PROPERTY(QVariantList myCabines READ myCabinesValue NOTIFY changed)
    Q_PROPERTY(QString selectedCabineId READ selectedCabineIdText NOTIFY changed)
    Q_PROPERTY(bool hasCabineDashboard READ hasCabineDashboard NOTIFY changed)
    Q_PROPERTY(bool isLoadingAgency READ isLoadingAgency NOTIFY changed)
    Q_PROPERTY(bool isLoadingBankTickets READ isLoadingBankTickets NOTIFY changed)
    Q_PROPERTY(bool isLoadingBankDashboard READ isLoadingBankDashboard NOTIFY changed)
    Q_PROPERTY(QVariantMap bankStaff READ bankStaffValue NOTIFY changed)

public:
    // Whether a money call on `item` ("bank:ticket:<id>") ended without a
    // confirmed outcome and waits for a reading of its state.
    bool holds(const QString &item) const;
    // What the last money call of the desk did, as one write outcome: its
    // `answer` applied; a refusal (the service's, with its code, or the
    // desk's own before sending); a call that may have reached the service
    // (or that read a held item instead of sending) not confirmed. Each in
    // the French words the desk left in the holder's `error`.
    WriteOutcome outcomeOf(const std::optional<OrderedJson> &answer) const;

    enum class Structure { Agency, Cabine };
    using Map = OrderedJson;
    using ReceiptCallback = std::function<void(const OrderedJson &)>;

    explicit WalletDesk(WalletProvider &wallet);
    ~WalletDesk() override;

    // Back to the state of a fresh holder (the holder's reset calls it).
    void reset();

    // ---- agencies and cash points ----
    QCoro::Task<void> loadMyStructures(Structure kind);
    QCoro::Task<void> selectStructure(Structure kind, QString id);
    QCoro::Task<void> loadStructureDashboard(Structure kind, bool force = false);
    QCoro::Task<void> loadCashClosures(Structure kind, QString currency);
    // `balance` is the exact decimal text of the counted till.
    QCoro::Task<bool> openCashClosure(Structure kind, QString closureDate, QString currency, QString notes,
                                      QString openingBalance);
    QCoro::Task<bool> createCashClosure(Structure kind, QString closureDate, QString currency, QString notes,
                                        QString declaredBalance);
    QCoro::Task<OrderedJson> loadRevenueReport(Structure kind);
    QCoro::Task<std::optional<OrderedJson>> getActivationQuote(Structure kind, QString tierCode);
    QCoro::Task<bool> createStructure(Structure kind, OrderedJson payload);
    QCoro::Task<bool> completeActivation(Structure kind, OrderedJson payload);
    // The owner's funding of the selected structure from his personal
    // account: its answer, or none with outcomeOf telling what happened
    // (refused, or not confirmed and read again before any new funding).
    QCoro::Task<std::optional<OrderedJson>> fundFromWallet(Structure kind, QString currency, QString pin,
                                                           QString amount);

    QCoro::Task<void> loadMyAgencies() { return loadMyStructures(Structure::Agency); }
    QCoro::Task<void> loadMyCabines() { return loadMyStructures(Structure::Cabine); }
    QCoro::Task<void> selectAgency(QString id) { return selectStructure(Structure::Agency, std::move(id)); }
    QCoro::Task<void> selectCabine(QString id) { return selectStructure(Structure::Cabine, std::move(id)); }
    QCoro::Task<void> loadAgencyDashboard(bool force = false) { return loadStructureDashboard(Structure::Agency, force); }
    QCoro::Task<void> loadCabineDashboard(bool force = false) { return loadStructureDashboard(Structure::Cabine, force); }

    // The selection made from a list on screen; never fails.
    Q_INVOKABLE void chooseAgency(const QString &id);
    Q_INVOKABLE void chooseCabine(const QString &id);

    // ---- agency transfers and cash-point deposits ----
    QCoro::Task<std::optional<OrderedJson>> createAgencyTransfer(QString amount, QString currency,
                                                                 std::optional<QString> expectedActorId, QString pin,
                                                                 QString recipientName, QString routeId,
                                                                 QString sourceAccountId);
    // A person's own national transfer, run as a financial intent of
    // `expectedActorId`: its key is the journal's, handed as `keying` says.
    QCoro::Task<std::optional<OrderedJson>> createAgencyTransfer(QString amount, QString currency,
                                                                 QString expectedActorId, FinancialIntentKeying keying,
                                                                 QString pin, QString recipientName, QString routeId,
                                                                 QString sourceAccountId);
    QCoro::Task<QList<OrderedJson>> loadAgencyRoutes(QString currency);
    QCoro::Task<bool> saveAgencyLocation(OrderedJson payload);
    QCoro::Task<bool> saveAgencyRoute(OrderedJson payload);
    struct InternationalTransfer {
        QString amount;
        QString destinationCity;
        QString destinationCountry;
        std::optional<QString> expectedActorId;
        QString originCity;
        QString pin;
        QString recipientDocument;
        QString recipientName;
        QString recipientPhone;
        QString senderIdentity;
        QString senderPin;
        QString sourceIdentifier;
    };
    QCoro::Task<std::optional<OrderedJson>> agencyInternationalTransfer(InternationalTransfer transfer);
    // The service's quote of that transfer (its PINs unused): the
    // answer map, or nothing with the French reason in `error`.
    QCoro::Task<std::optional<OrderedJson>> quoteAgencyInternationalTransfer(InternationalTransfer transfer);
    QCoro::Task<std::optional<OrderedJson>> agencyConfirmInternational(QString pickupCode, QString pin,
                                                                       QString transferId);
    // The deposit's answer once credited, or nothing (outcomeOf tells what
    // happened).
    QCoro::Task<std::optional<OrderedJson>> cabineCashDeposit(QString amount, QString currency, QString customerUserId,
                                        std::optional<QString> expectedActorId, std::optional<QString> notes, ReceiptCallback onReceipt, QString pin,
                                        QString targetIdentifier);
    // The service's quote of that deposit at the selected cash point: the
    // answer map, or nothing with the French reason in `error`.
    QCoro::Task<std::optional<OrderedJson>> quoteCabineCashDeposit(QString amount, QString currency,
                                                                   QString customerUserId,
                                                                   std::optional<QString> expectedActorId,
                                                                   QString targetIdentifier);

    // ---- bank desk and bank accounts ----
    QCoro::Task<void> loadBankTickets(bool force = false, bool silent = false,
                                      std::optional<QString> status = std::nullopt);
    QCoro::Task<void> loadBankDashboard(bool force = false, std::optional<QString> bankId = std::nullopt,
                                        bool silent = false);
    QCoro::Task<void> loadBankPartnerPortal(std::optional<QString> bankId);
    QCoro::Task<std::optional<OrderedJson>> validateBankTicket(QString expectedActorId, QString pin, QString ticketCode);
    QCoro::Task<std::optional<OrderedJson>> payBankTicket(bool bankReceiptChecked, std::optional<QString> bankReference,
                                                          std::optional<QString> evidenceId,
                                                          std::optional<QString> expectedActorId, QString pin,
                                                          QString ticketId);
    struct CashTicketCompletion {
        std::optional<bool> bankReceiptChecked;
        std::optional<QString> bankReference;
        std::optional<QString> countedAmount;
        std::optional<QString> currency;
        std::optional<QString> evidenceId;
        std::optional<QString> expectedActorId;
        QString pin;
        QString ticketId;
    };
    QCoro::Task<std::optional<OrderedJson>> completeBankCashTicket(CashTicketCompletion completion);
    QCoro::Task<std::optional<OrderedJson>> resolveBankCashTarget(QString currency,
                                                                  std::optional<QString> expectedActorId,
                                                                  QString qrText, QString targetIdentifier);
    struct BankCashDeposit {
        std::optional<QString> bankId;
        QString bankReceivedOn;
        std::optional<QString> branchId;
        std::optional<QString> cashDepositRequestId;
        QString currency;
        QString depositorName;
        std::optional<QString> evidenceId;
        QString amount; // exact decimal text
        std::optional<QString> expectedActorId;
        QString expectedBankAccountLabel;
        QString notes;
        QString pin;
        QString sourceKind;
        QString sourceReference;
        QString targetIdentifier;
    };
    QCoro::Task<std::optional<OrderedJson>> createBankCashDeposit(BankCashDeposit deposit);
    QCoro::Task<OrderedJson> listBanksPublic();
    QCoro::Task<OrderedJson> listUserBankAccounts();
    QCoro::Task<OrderedJson> createUserBankAccount(QString bankId);

    // ---- draw games ----
    QCoro::Task<OrderedJson> tirageGames();
    QCoro::Task<OrderedJson> tirageGame(QString gameId);
    QCoro::Task<std::optional<OrderedJson>> tirageBuyTokens(QString gameId, QString pin, qint64 tokenCount);
    QCoro::Task<std::optional<OrderedJson>> tirageShuffle(QString gameId);
    QCoro::Task<std::optional<OrderedJson>> tirageDraw(QString gameId, QString pin);

    // ---- fields ----
    const QList<OrderedJson> &myAgencies() const { return agencies_.list; }
    const std::optional<QString> &selectedAgencyId() const { return agencies_.selected; }
    const std::optional<AgencyDashboard> &agencyDashboard() const { return agencyDashboard_; }
    const QList<OrderedJson> &agencyRoutes() const { return agencyRoutes_; }
    const QList<OrderedJson> &agencyClosures() const { return agencies_.closures; }
    const std::optional<OrderedJson> &agencyTodaySummary() const { return agencies_.todaySummary; }
    const QList<OrderedJson> &myCabines() const { return cabines_.list; }
    const std::optional<QString> &selectedCabineId() const { return cabines_.selected; }
    const std::optional<CabineDashboard> &cabineDashboard() const { return cabineDashboard_; }
    const QList<OrderedJson> &cabineClosures() const { return cabines_.closures; }
    const std::optional<OrderedJson> &cabineTodaySummary() const { return cabines_.todaySummary; }
    bool isLoadingAgency() const { return loadingAgency_; }

    const QList<BankTicket> &bankTickets() const { return bankTickets_; }
    bool isLoadingBankTickets() const { return loadingBankTickets_; }
    bool isLoadingBankDashboard() const { return loadingBankDashboard_; }
    const std::optional<OrderedJson> &bankDashboard() const { return bankDashboard_; }
    const std::optional<OrderedJson> &bankPartnerPortal() const { return bankPartnerPortal_; }
    const std::optional<OrderedJson> &bankStaff() const { return bankStaff_; }

    QVariantList myAgenciesValue() const { return listValue(agencies_.list); }
    QVariantList myCabinesValue() const { return listValue(cabines_.list); }
    QString selectedAgencyIdText() const { return agencies_.selected.value_or(QString()); }
    QString selectedCabineIdText() const { return cabines_.selected.value_or(QString()); }
    bool hasAgencyDashboard() const { return agencyDashboard_.has_value(); }
    bool hasCabineDashboard() const { return cabineDashboard_.has_value(); }
    QVariantMap bankStaffValue() const;

    static inline const QString agencyPreference = QStringLiteral("selected_agency_id");
    static inline const QString cabinePreference = QStringLiteral("selected_cabine_id");

Q_SIGNALS:
    void changed();

private:
    struct StructureState {
        QList<OrderedJson> list;
        std::optional<QString> selected;
        QList<OrderedJson> closures;
        std::optional<OrderedJson> todaySummary;
    };
    struct Family;
    static const Family &family(Structure kind);
    StructureState &state(Structure kind) { return kind == Structure::Agency ? agencies_ : cabines_; }
    static QVariantList listValue(const QList<OrderedJson> &list);

    bool current(qint64 generation) const;
    qint64 generation() const;
    bool disposed() const;
    void notify();
    // A desk read or write begins: the loading flag is raised, the error
    // cleared and the pages told.
    void startLoading();
    void setError(const QString &text);
    // What an agency transfer's form holds is checked before anything is
    // sent: true, with the error told, when it cannot go.
    bool refusesTransferForm(const QString &name, const QString &exact, const QString &pin);
    // An agency transfer's form as both of its roads read it: the selected
    // agency, the recipient's name and the exact amount, trimmed; none when
    // the desk has gone or the form is refused (refusesTransferForm).
    struct AgencyTransferForm {
        std::optional<QString> agencyId;
        QString name;
        QString exact;
    };
    std::optional<AgencyTransferForm> agencyTransferForm(const QString &amount, const QString &recipientName,
                                                         const QString &pin);
    void clearError();
    void clearDashboard(Structure kind);
    static std::optional<QString> nonEmpty(const std::optional<QString> &text);
    std::optional<QString> selectedId(Structure kind) { return nonEmpty(state(kind).selected); }

    template<typename T>
    QCoro::Task<T> within(QCoro::Task<T> task, QString timeoutText) const;

    QCoro::Task<bool> restoreSelected(Structure kind, qint64 generation);
    QCoro::Task<void> ensureSelectedBelongsToList(Structure kind, qint64 generation);
    QCoro::Task<void> storeSelection(Structure kind, QString id, qint64 generation);
    QCoro::Task<OrderedJson> closureRequest(Structure kind, bool opening, const std::optional<QString> &id,
                                            const QString &closureDate, const QString &currency, const QString &notes,
                                            const QString &balance) const;
    QCoro::Task<bool> writeCashClosure(Structure kind, bool opening, QString closureDate, QString currency,
                                       QString notes, QString balance);
    QCoro::Task<bool> structureWrite(Structure kind, std::function<QCoro::Task<OrderedJson>()> send,
                                     std::function<QCoro::Task<void>(OrderedJson)> after);
    // A setting of the selected agency (its location, a route): `save`
    // sends the body, the agency named first, then the agency's dashboard
    // is read again.
    QCoro::Task<bool> agencySettingWrite(OrderedJson payload,
                                         std::function<QCoro::Task<OrderedJson>(OrderedJson body)> save);

    // A money call without key that ended without a readable answer holds
    // its item (the session's guard of unsettled writes): the next attempt
    // on it reloads instead of sending, until a reload succeeded.
    UnsettledItems &unsettledItems() const;
    // The game a paid draw action concerns, as the guard names it.
    static QString drawItem(const QString &gameId);
    // The till or the balance of the structure the desk has selected.
    QString structureItem(Structure kind, const QString &what);
    void markUnsettled(const QString &item);
    // Runs `reading` for a held item instead of its write: released when it
    // read without error (the page says the data were read again), else
    // still held, to verify.
    QCoro::Task<void> readHeld(QString item, std::function<QCoro::Task<void>()> reading);
    static bool mayHaveReached(std::exception_ptr failure);

    // The key a caller gave for a filled form; none leaves it to the
    // client's store, which keys the send by its intent.

    // One money call of the desk, keyed or not: the settling reload of a
    // kind left unconfirmed, the send, the proof its answer must give, the
    // unconfirmed mark and the reloads after a success.
    struct MoneyCall {
        std::function<QCoro::Task<OrderedJson>()> send;
        std::function<bool(const OrderedJson &)> proof; // none: any answer proves the call
        QString proofText;     // the error of an answer that proves nothing
        QString uncertainText; // the error of a call that may have reached the service
        std::optional<QString> otherText = QStringLiteral("Erreur de connexion"); // none: other failures reach the caller
        // A call without key: what may have reached the service holds this
        // item, and the next call on it runs `settle` instead of sending.
        QString unsettledKind;
        std::function<QCoro::Task<void>()> settle;
        std::function<QCoro::Task<void>(OrderedJson)> after;
        bool busy = true; // the holder's operation flag is up while it runs
        bool keepKyc = true;
        QString fingerprint; // of the form whose key was kept here, if any
    };
    QCoro::Task<std::optional<OrderedJson>> moneyCall(MoneyCall call);
    // An agency's transfer funded from its account: `call` with the
    // dashboard read again after it, an answer that proves no funding told
    // as not confirmed in `uncertainText`, and the form's fingerprint.
    QCoro::Task<std::optional<OrderedJson>> agencyFundingCall(MoneyCall call, QString uncertainText,
                                                              QString fingerprint);
    // A quote asked before a money step: its answer while the desk's
    // generation holds, or nothing with the reason in `error`.
    QCoro::Task<std::optional<OrderedJson>> quoteCall(std::function<QCoro::Task<OrderedJson>()> send);
    void takeBankStaff(const OrderedJson &staff);
    QCoro::Task<void> reloadDeskAfterPayout(bool withWallet);
    QCoro::Task<OrderedJson> bankAnswer(std::function<QCoro::Task<OrderedJson>()> send,
                                        std::function<OrderedJson(const QString &)> fallback);
    QCoro::Task<OrderedJson> drawRead(std::function<QCoro::Task<OrderedJson>()> send, OrderedJson empty);
    void choose(Structure kind, const QString &id);
    MoneyCall drawCall(std::function<QCoro::Task<OrderedJson>()> send, bool reloadDashboard,
                       const QString &unsettledKind);
    MoneyCall bankPayout(std::function<QCoro::Task<OrderedJson>()> send, const QString &unsettledKind);

    WalletProvider &wallet_;
    // The last money call may have reached the service without an answer
    // that settles it.
    bool lastCallOpen_ = false;

    StructureState agencies_;
    StructureState cabines_;
    std::optional<AgencyDashboard> agencyDashboard_;
    std::optional<CabineDashboard> cabineDashboard_;
    QList<OrderedJson> agencyRoutes_;
    bool loadingAgency_ = false;

    QList<BankTicket> bankTickets_;
    bool loadingBankTickets_ = false;
    bool loadingBankDashboard_ = false;
    qint64 bankDashboardRequest_ = 0;
    std::optional<OrderedJson> bankDashboard_;
    std::optional<OrderedJson> bankPartnerPortal_;
    std::optional<OrderedJson> bankStaff_;
};
