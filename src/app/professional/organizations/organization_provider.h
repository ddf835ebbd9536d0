#pragma once

// The one session-wide holder of the organization requests: the user's
// organizations, the public directory, the workspace of one organization
// (its record, members, documents, validation events, payment definitions,
// movements and education counter payments) and an organization's
// collection dashboard. Records stay the answer's JSON objects.
//
// Every answer of an older generation (a reset, the disposal) is dropped;
// the public directory and the payment definitions also drop the answer of
// an older call of their kind. Each operation has one fixed French failure
// text; a money change (withdrawal, counter payment, institution payment)
// whose answer was lost after sending reads as interrupted, never as
// refused, and carries no key of its own.

#include "client/json/ordered_json.h"
#include "client/outcomes/write_outcome.h"
#include "foundation/shell/holder_interfaces.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class HttpClient;
class OrganizationWire;
class PublicInstitutionService;

class OrganizationProvider : public QObject, public ObservableHolder, public ResettableHolder
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’application")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY changed)
    Q_PROPERTY(int generation READ generationValue NOTIFY changed)

public:
    static inline const QString sessionChangedText = QStringLiteral("Organization session changed.");
    static inline const QString interruptedText =
        QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre.");

    explicit OrganizationProvider(HttpClient &client, QObject *parent = nullptr);
    ~OrganizationProvider() override;

    // ObservableHolder
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override;
    // ResettableHolder: a new generation, every list emptied.
    void reset() override;
    void dispose();

    const QList<OrderedJson> &myOrganizations() const { return myOrganizations_; }
    const QList<OrderedJson> &publicOrganizations() const { return publicOrganizations_; }
    const std::optional<OrderedJson> &currentOrganization() const { return currentOrganization_; }
    const QList<OrderedJson> &staffMembers() const { return staffMembers_; }
    const QList<OrderedJson> &paymentDefinitions() const { return paymentDefinitions_; }
    const QList<OrderedJson> &organizationDocuments() const { return organizationDocuments_; }
    const QList<OrderedJson> &requiredDocuments() const { return requiredDocuments_; }
    const OrderedJson &documentSummary() const { return documentSummary_; }
    const QList<OrderedJson> &validationEvents() const { return validationEvents_; }
    const QList<OrderedJson> &organizationTransactions() const { return organizationTransactions_; }
    const QList<OrderedJson> &academicCounterPayments() const { return academicCounterPayments_; }
    const std::optional<OrderedJson> &lastAcademicReceipt() const { return lastAcademicReceipt_; }
    const std::optional<OrderedJson> &collectionDashboard() const { return collectionDashboard_; }
    const std::optional<QString> &paymentDefinitionsOrganizationId() const { return definitionsOrganizationId_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString> &errorMessage() const { return errorMessage_; }
    QString errorText() const { return errorMessage_.value_or(QString()); }
    qint64 generation() const { return generation_; }
    int generationValue() const { return int(generation_); }
    bool isDisposed() const { return disposed_; }

    // Loads: they never throw; the caller reads the fields.
    QCoro::Task<void> loadMyOrganizations();
    QCoro::Task<void> getOrganization(QString id);
    QCoro::Task<void> loadStaff(QString id);
    QCoro::Task<void> loadDocuments(QString id);
    QCoro::Task<void> loadValidationEvents(QString id);
    QCoro::Task<void> loadPaymentDefinitions(QString id);
    QCoro::Task<void> loadPublicPaymentDefinitions(QString id);
    QCoro::Task<void> loadOrgTransactions(QString id);
    QCoro::Task<void> loadAcademicCounterPayments(QString id);
    QCoro::Task<void> loadCollectionDashboard(QString id);
    QCoro::Task<void> loadPublicOrganizations(std::optional<QString> type, std::optional<QString> search);

    // Changes: true (or the answer) on success; false (or none) on a
    // failure or a dropped answer, with `errorMessage` set for a failure.
    QCoro::Task<bool> updateOrganization(QString id, OrderedJson fields);
    QCoro::Task<bool> closeOrganization(QString id);
    QCoro::Task<bool> addStaff(QString id, QString userId, QString qrPayload, QString role, QStringList permissions);
    QCoro::Task<bool> updateStaff(QString id, QString staffId, std::optional<QString> role,
                                  std::optional<bool> isActive, std::optional<QStringList> permissions);
    QCoro::Task<bool> removeStaff(QString id, QString staffId);
    QCoro::Task<bool> addDocument(QString id, OrderedJson fields);
    // `fields` are the texts of the form (document_type, title,
    // reference_number, notes); the file goes last as the part `file`.
    QCoro::Task<bool> uploadDocument(QString id, OrderedJson fields, QByteArray bytes, QString fileName);
    QCoro::Task<bool> updateDocument(QString id, QString documentId, OrderedJson fields);
    QCoro::Task<bool> deleteDocument(QString id, QString documentId);
    // `fixedAmount` is the exact decimal text (none: a free amount).
    QCoro::Task<bool> createPaymentDefinition(QString id, QString category, QString title,
                                              std::optional<QString> description, std::optional<QString> fixedAmount,
                                              QString currency, std::optional<OrderedJson> requiredFields);
    // `body`: the members of the counter payment without the PIN, amounts
    // as exact decimal texts under `amount`.
    QCoro::Task<std::optional<OrderedJson>> createAcademicCounterPayment(QString id, OrderedJson body, QString pin);
    QCoro::Task<std::optional<OrderedJson>> markAcademicReceiptPrinted(QString id, QString paymentId);
    QCoro::Task<bool> withdrawOrganization(QString id, QString amount, QString currency, QString reference,
                                           QString description, QString relatedUserId, QString qrPayload,
                                           QString pin);
    QCoro::Task<std::optional<OrderedJson>> payInstitution(QString id, QString currency,
                                                           std::optional<QString> definitionId,
                                                           std::optional<OrderedJson> formData, QString pin,
                                                           QString amount);
    // Whether the last money change failed after it may have been carried
    // out (its answer lost): the caller reloads before offering it again.
    bool lastChangeUncertain() const { return lastChangeUncertain_; }
    // What the last money change came to, as the door read it (the
    // service's own reason for a refusal).
    const WriteOutcome &lastMoneyOutcome() const { return lastMoneyOutcome_; }

    // The two creation requests: no busy flag, no error text, no notice;
    // sent only under `actorId` and the bound business account
    // `accountId`. The quote is the applied answer's `data` object, else
    // the answer; anything else is a WalletException (a refusal with the
    // service's text and code), and a change of generation meanwhile fails
    // with `sessionChangedText`. The creation is its outcome.
    QCoro::Task<OrderedJson> quoteCreation(OrderedJson form, QString actorId, QString accountId);
    QCoro::Task<WriteOutcome> confirmCreation(OrderedJson body, QString actorId, QString accountId);
    // The key the write door keeps for the creation of `body` (the form
    // with its quote), drawn as it is sent; released when nothing was
    // sent under it.
    QCoro::Task<QString> creationKey(OrderedJson body);
    void releaseCreationKey(OrderedJson body);

    // Keys read at the top level of an answer.
    static QList<OrderedJson> objectsOf(const OrderedJson &answer, QStringView key);
    static std::optional<OrderedJson> objectOf(const OrderedJson &answer, QStringView key);
    // The path of an organization, each id one encoded segment (an empty
    // or dots-only id is refused).
    static QString organizationPath(const QString &id, const QString &rest = QString());

Q_SIGNALS:
    void changed();
    // The account's data was dropped: an open page loads again.
    void wasReset();

private:
    // A read of the payment definitions of organization `id` starts: older
    // reads are dropped, and another organization's definitions forgotten.
    void beginDefinitionsRead(const QString &id);
    using Read = std::function<QCoro::Task<OrderedJson>()>;
    using Write = std::function<QCoro::Task<WriteOutcome>()>;
    using Store = std::function<void(const OrderedJson &)>;
    using Serial = qint64 OrganizationProvider::*;

    bool current(qint64 generation) const { return !disposed_ && generation_ == generation; }
    void notify();
    void begin();
    void fail(qint64 generation, const QString &text);
    QCoro::Task<void> runLoad(Read read, Store store, QString failureText, Serial serial = nullptr);
    // runLoad of a GET of the organisation's path (`suffix` after its id),
    // unless the holder is disposed.
    QCoro::Task<void> loadPath(QString id, QString suffix, Store store, QString failureText, Serial serial = nullptr);
    // A new read of the payment definitions of `id`: older answers are
    // dropped, another organisation's definitions forgotten.
    void startDefinitions(const QString &id);
    QCoro::Task<std::optional<OrderedJson>> runChange(Write send, QString failureText, bool money = false);
    // A change followed by "busy off, notify", or by the reload of the documents.
    QCoro::Task<bool> simpleChange(Write send, QString failureText);
    QCoro::Task<bool> documentChange(Write send, QString failureText, QString id);

    std::unique_ptr<OrganizationWire> wire_;
    std::unique_ptr<PublicInstitutionService> institutions_;

    QList<OrderedJson> myOrganizations_;
    QList<OrderedJson> publicOrganizations_;
    std::optional<OrderedJson> currentOrganization_;
    QList<OrderedJson> staffMembers_;
    QList<OrderedJson> paymentDefinitions_;
    QList<OrderedJson> organizationDocuments_;
    QList<OrderedJson> requiredDocuments_;
    OrderedJson documentSummary_ = OrderedJson::object();
    QList<OrderedJson> validationEvents_;
    QList<OrderedJson> organizationTransactions_;
    QList<OrderedJson> academicCounterPayments_;
    std::optional<OrderedJson> lastAcademicReceipt_;
    std::optional<OrderedJson> collectionDashboard_;
    bool isLoading_ = false;
    std::optional<QString> errorMessage_;
    qint64 generation_ = 0;
    bool disposed_ = false;
    bool lastChangeUncertain_ = false;
    WriteOutcome lastMoneyOutcome_;
    qint64 publicOrganizationsSerial_ = 0;
    qint64 paymentDefinitionsSerial_ = 0;
    std::optional<QString> definitionsOrganizationId_;
};
