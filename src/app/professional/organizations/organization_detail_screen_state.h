#pragma once

// The workspace of one organization: the loading of the whole workspace,
// its six tabs, the information tab (record, profile, balances), the
// editing and the closing of the organization. The record is shown only
// once the holder's organization is the route's one.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthProvider;
class MoneyStepOutcome;
// Its property of that type needs the whole class where moc reads it.
Q_MOC_INCLUDE("foundation/moneystep/money_step.h")
struct MoneyStep;
class OperationReview;
class OrganizationProvider;

class OrganizationDetailScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString orgId READ orgId WRITE setOrgId NOTIFY changed)
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool hasOrganization READ hasOrganization NOTIFY changed)
    Q_PROPERTY(bool showInfoError READ showInfoError NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList infoRows READ infoRows NOTIFY changed)
    Q_PROPERTY(QVariantList profileRows READ profileRows NOTIFY changed)
    Q_PROPERTY(QString balanceUsd READ balanceUsd NOTIFY changed)
    Q_PROPERTY(QString balanceCdf READ balanceCdf NOTIFY changed)
    Q_PROPERTY(bool isEducation READ isEducation NOTIFY changed)
    Q_PROPERTY(bool listLoading READ listLoading NOTIFY changed)
    Q_PROPERTY(QVariantList staffRows READ staffRows NOTIFY changed)
    Q_PROPERTY(QVariantList transactionRows READ transactionRows NOTIFY changed)
    Q_PROPERTY(QVariantList definitionRows READ definitionRows NOTIFY changed)
    Q_PROPERTY(QVariantList counterRows READ counterRows NOTIFY changed)
    Q_PROPERTY(QVariantList documentRows READ documentRows NOTIFY changed)
    // Money actions wait for the route's organization.
    Q_PROPERTY(bool moneyActionsEnabled READ moneyActionsEnabled NOTIFY changed)
    Q_PROPERTY(QVariantList menuEntries READ menuEntries CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The add-member dialog: the offered roles and the permissions in the
    // order the dialog lists them ({value, text} and {key, label}).
    Q_PROPERTY(QVariantList staffRoleChoices READ staffRoleChoices CONSTANT)
    Q_PROPERTY(QVariantList staffPermissionChoices READ staffPermissionChoices CONSTANT)
    Q_PROPERTY(bool addingStaff READ addingStaff NOTIFY changed)
    // Payment definitions: the categories of the fee dialog and the one it
    // starts on.
    Q_PROPERTY(QVariantList feeCategories READ feeCategories CONSTANT)
    Q_PROPERTY(QString defaultFeeCategory READ defaultFeeCategory NOTIFY changed)
    Q_PROPERTY(bool creatingFee READ creatingFee NOTIFY changed)
    // The education counter: "Frais a payer", the channels, the payer, the
    // last receipt and the submission.
    Q_PROPERTY(QVariantList counterDefinitionChoices READ counterDefinitionChoices NOTIFY changed)
    Q_PROPERTY(QVariantList counterChannels READ counterChannels CONSTANT)
    Q_PROPERTY(QVariant payer READ payer NOTIFY changed)
    Q_PROPERTY(QVariantMap counterErrors READ counterErrors NOTIFY changed)
    Q_PROPERTY(bool counterSubmitting READ counterSubmitting NOTIFY changed)
    // The counter payment's told outcome and its receipt.
    Q_PROPERTY(MoneyStepOutcome *counterOutcome READ counterOutcome CONSTANT)
    // The withdrawal's told outcome and its receipt.
    Q_PROPERTY(MoneyStepOutcome *withdrawalOutcome READ withdrawalOutcome CONSTANT)
    Q_PROPERTY(QVariantMap lastReceipt READ lastReceipt NOTIFY changed)
    // Movements: a withdrawal in progress disables both actions.
    Q_PROPERTY(bool movementBusy READ movementBusy NOTIFY changed)
    // Documents: the checklist, its pill, the history, the types offered.
    Q_PROPERTY(QVariantList checklistRows READ checklistRows NOTIFY changed)
    Q_PROPERTY(QVariantMap checklistPill READ checklistPill NOTIFY changed)
    Q_PROPERTY(QVariantList eventRows READ eventRows NOTIFY changed)
    Q_PROPERTY(QVariantList documentTypes READ documentTypes CONSTANT)

public:
    explicit OrganizationDetailScreenState(QObject *parent = nullptr);
    OrganizationDetailScreenState(OrganizationProvider *holder, QObject *parent = nullptr);
    ~OrganizationDetailScreenState() override;

    QString orgId() const { return orgId_; }
    void setOrgId(const QString &id);
    bool pageCurrent() const { return pageCurrent_; }
    void setPageCurrent(bool current);

    // The holder's organization when it is the route's one.
    std::optional<OrderedJson> organization() const;
    QString title() const;
    bool hasOrganization() const { return organization().has_value(); }
    bool showInfoError() const;
    QString errorText() const;
    QVariantList infoRows() const;
    QVariantList profileRows() const;
    QString balanceUsd() const;
    QString balanceCdf() const;
    bool isEducation() const;
    bool listLoading() const;
    QVariantList staffRows() const;
    QVariantList transactionRows() const;
    QVariantList definitionRows() const;
    QVariantList counterRows() const;
    QVariantList documentRows() const;
    bool moneyActionsEnabled() const { return hasOrganization(); }
    QVariantList menuEntries() const;
    bool busy() const { return busy_; }
    static QVariantList staffRoleChoices();
    static QVariantList staffPermissionChoices();
    bool addingStaff() const { return addingStaff_; }
    static QVariantList feeCategories();
    QString defaultFeeCategory() const;
    bool creatingFee() const { return creatingFee_; }
    QVariantList counterDefinitionChoices() const;
    static QVariantList counterChannels();
    QVariant payer() const;
    QVariantMap counterErrors() const { return counterErrors_; }
    bool counterSubmitting() const { return counterSubmitting_; }
    MoneyStepOutcome *counterOutcome() const { return counterOutcome_; }
    MoneyStepOutcome *withdrawalOutcome() const { return withdrawalOutcome_; }
    QVariantMap lastReceipt() const;
    bool movementBusy() const { return movementBusy_; }
    QVariantList checklistRows() const;
    QVariantMap checklistPill() const;
    QVariantList eventRows() const;
    static QVariantList documentTypes();

    // The typed PIN for a money change, asked in the shared dialog (tests
    // put their own answer here).
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle)>;
    // A PIN asked this way replaces the money step's own PIN card; the
    // review ask replaces its review (answers whether it was confirmed).
    void setPinAsk(PinAsk ask)
    {
        pinAsk_ = std::move(ask);
        pinScripted_ = true;
    }
    using ReviewAsk = std::function<QCoro::Task<bool>(QObject *where, OperationReview review, QString description)>;
    void setReviewAsk(ReviewAsk ask) { reviewAsk_ = std::move(ask); }
    void setAuth(AuthProvider *auth);

    // The whole workspace: the record, then the five lists together, then
    // the counter payments of an education organization.
    Q_INVOKABLE void reload();
    // A menu entry or a header action by its value.
    Q_INVOKABLE void act(const QString &value);
    // The edit dialog: its fields (base then profile), and "Enregistrer".
    Q_INVOKABLE QVariantList editFields() const;
    Q_INVOKABLE void saveEdit(const QVariantList &fields);
    // "Fermer" of the close confirmation.
    Q_INVOKABLE void confirmClose();

    // The ordered set of the dialog's ticked permissions: a key ticked is
    // appended once, a key unticked is taken out, the others keep their place.
    Q_INVOKABLE static QStringList toggledPermissions(const QStringList &keys, const QString &key, bool ticked);
    // The refusal of a scanned text as a member ("" for a personal QR).
    Q_INVOKABLE static QString staffScanRefusal(const QString &qrText);
    // "Ajouter" of the add-member dialog: the scanned QR's raw text is
    // classified again here, so only a personal QR is ever sent; the list is
    // reloaded after a success. Answers through `notice`.
    Q_INVOKABLE void addStaffMember(const QString &qrText, const QString &role, const QStringList &permissions);

    // Members: "Desactiver", "Reactiver" and "Retirer" by their action
    // value (deactivate, activate, remove); the role and the permissions
    // once their dialog gave them. A member without id is left alone.
    Q_INVOKABLE void staffAction(const QString &staffId, const QString &action);
    Q_INVOKABLE void changeStaffRole(const QString &staffId, const QString &role);
    Q_INVOKABLE void changeStaffPermissions(const QString &staffId, const QStringList &keys);

    // "Enregistrer" of the fee dialog: the refusal of the amount ("" when
    // it goes), checked before the dialog closes; then the creation.
    Q_INVOKABLE static QString feeAmountRefusal(const QString &amountText);
    Q_INVOKABLE void createFee(const QString &name, const QString &category, const QString &amountText,
                               const QString &currency, const QString &description);
    // The exact decimal text of a typed amount ("1250.5"), or none.
    static std::optional<QString> parsedAmount(const QString &text);

    // The counter: a scanned payer (its refusal, "" once kept), a fee
    // chosen in "Frais a payer" (its currency and amount to preset), the
    // submission of the form's texts, and the receipt handed over.
    Q_INVOKABLE QString acceptPayer(const QVariant &payload);
    Q_INVOKABLE QVariantMap selectCounterDefinition(const QString &definitionId);
    Q_INVOKABLE void submitCounter(const QVariantMap &form);
    Q_INVOKABLE void markReceiptPrinted();
    // The body of a counter payment without the PIN, in the wire's order.
    OrderedJson counterBody(const QVariantMap &form) const;

    // Movements: "Recevoir" leads to one of its two routes
    // ("pay" or "qr"); "Retrait" sends the dialog's values.
    Q_INVOKABLE void receiveBy(const QString &way);
    Q_INVOKABLE void beginWithdrawal();
    Q_INVOKABLE void cancelWithdrawal();
    // `person`: the scanned QR (its payload, with the name the scanner
    // read, or its raw text).
    Q_INVOKABLE void withdraw(const QVariant &person, const QString &amountText, const QString &currency,
                              const QString &reference, const QString &description);

    // Documents: the file picked (its name, or its refusal before any
    // byte is read), the addition, the actions and the opening of a file.
    Q_INVOKABLE QVariantMap pickDocumentFile(const QUrl &file);
    Q_INVOKABLE void addDocumentEntry(const QString &type, const QString &title, const QString &reference,
                                      const QString &link, const QString &notes, const QUrl &file);
    Q_INVOKABLE void documentAction(const QString &documentId, const QString &action, const QString &reason = QString());
    Q_INVOKABLE void openDocument(const QString &address);
    // The address a document's file opens at (relative ones under the
    // service), or an empty URL for anything but http(s).
    static QUrl documentUrl(const QString &address, const QString &base);
    // The publication dialog: its settings, and "Enregistrer".
    Q_INVOKABLE QVariantMap publicationSettings() const;
    Q_INVOKABLE void savePublication(const QVariantMap &settings);

    // The route under the workspace (`rest` without its leading "/").
    QString routeTo(const QString &rest) const;
    // The edit body for the given texts (base keys then profile_data).
    OrderedJson editBody(const QVariantList &fields) const;

Q_SIGNALS:
    void changed();
    void navigate(const QString &route);
    void back();
    void editRequested();
    void closeRequested();
    void notice(const QString &text, bool failure);
    void openExternally(const QUrl &url);
    void publicationRequested();
    void feeRequested();
    // A counter payment went through: the form starts empty.
    void counterCleared();
    // A withdrawal went through: its dialog closes.
    void withdrawalDone();

private:
    QCoro::Task<void> loadWorkspace();
    // Sends the changes of organization `id`, then reads it again: whether
    // they were saved. Busy meanwhile; none once the page is gone.
    QCoro::Task<std::optional<bool>> sendUpdate(QString id, OrderedJson body);
    QCoro::Task<void> save(OrderedJson body);
    QCoro::Task<void> close();
    QCoro::Task<void> addStaffTask(QString userId, QString qrText, QString role, QStringList permissions);

    QCoro::Task<void> staffChange(QString staffId, std::optional<QString> role, std::optional<bool> active,
                                  std::optional<QStringList> permissions, bool remove);
    QCoro::Task<void> createFeeTask(QString category, QString title, std::optional<QString> description,
                                    std::optional<QString> amount, QString currency,
                                    std::optional<OrderedJson> requiredFields);
    QCoro::Task<void> counterTask(OrderedJson body);
    QCoro::Task<void> markTask(QString paymentId);
    QCoro::Task<void> withdrawTask(QString qrText, QString personName, QString amount, QString currency,
                                   QString reference, QString description);
    QCoro::Task<void> documentTask(QString type, QString title, QString reference, QString link, QString notes,
                                   QString filePath);
    QCoro::Task<void> documentActionTask(QString documentId, QString action, QString reason);
    QCoro::Task<void> publicationTask(OrderedJson body);
    QCoro::Task<std::optional<QString>> askPin(QString title, QString subtitle);
    // The scope a money change or a receipt was made under.
    struct Scope {
        QString userId;
        QString userType;
        qint64 session = 0;
        qint64 generation = 0;
        QString orgId;
    };
    Scope scope() const;
    bool holds(const Scope &scope) const;
    QString fallback(const QString &text) const;
    AuthProvider *auth() const;

    QPointer<OrganizationProvider> holder_;
    QPointer<AuthProvider> auth_;
    PinAsk pinAsk_;
    bool pinScripted_ = false;
    ReviewAsk reviewAsk_;
    MoneyStepOutcome *counterOutcome_ = nullptr;
    MoneyStepOutcome *withdrawalOutcome_ = nullptr;
    // The PIN and the review of a money step: the shared ones unless a
    // test put its own.
    void scriptStep(MoneyStep &step) const;
    bool creatingFee_ = false;
    bool counterSubmitting_ = false;
    bool movementBusy_ = false;
    bool marking_ = false;
    QVariantMap counterErrors_;
    QString payerQr_;
    QString payerName_;
    std::optional<OrderedJson> lastReceipt_;
    std::optional<Scope> lastReceiptScope_;
    std::optional<Scope> withdrawalScope_;
    QString orgId_;
    bool pageCurrent_ = true;
    bool started_ = false;
    bool busy_ = false;
    bool addingStaff_ = false;
};
