#pragma once

// The rent pages: without a rental id the signed-in user's agreements by
// role (landlord first), with one the agreement, its installments, the
// decisions (accept, decline, end, each keyed per version) and the payment
// of an installment (quote, review, PIN, financial intent, receipt). The
// page is bound to the session it was built in (user, role text, session
// generation): when any of them moves, the page starts over, and answers
// of the older page are dropped.

#include "foundation/moneystep/money_step.h"
#include "personal/rentals/booking_page_state.h"
#include "personal/rentals/rental_invitation_state.h"
#include "personal/rentals/rental_records.h"

#include <QCoroTask>
#include <QMap>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>
#include <tuple>


class RentalService;

class RentalsScreenState : public BookingPageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString rentalId READ rentalId WRITE setRentalId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(int role READ role NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool hasAgreement READ hasAgreement NOTIFY changed)
    Q_PROPERTY(QVariantMap card READ card NOTIFY changed)
    Q_PROPERTY(bool canAnswer READ canAnswer NOTIFY changed)
    Q_PROPERTY(QString endLabel READ endLabel NOTIFY changed)
    Q_PROPERTY(bool showInstallments READ showInstallments NOTIFY changed)
    Q_PROPERTY(QVariantList installments READ installmentValues NOTIFY changed)
    Q_PROPERTY(bool actionsEnabled READ actionsEnabled NOTIFY changed)
    Q_PROPERTY(RentalInvitationState *invitation READ invitation NOTIFY invitationChanged)
    // The rent payment's told outcome and its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    static inline const QString genericText =
        QStringLiteral("Cette action n’a pas pu être confirmée. Actualisez pour vérifier.");
    static inline const QString signedOutText = QStringLiteral("Connectez-vous pour consulter vos loyers.");
    static inline const QString accountText =
        QStringLiteral("Sélectionnez votre compte Money personnel pour payer ce loyer.");
    static inline const QString pinText = QStringLiteral("Configurez votre PIN de transaction pour payer ce loyer.");
    static inline const QString mismatchText =
        QStringLiteral("Le devis ne correspond pas à cette échéance. Actualisez le dossier.");
    static inline const QString expiredText = QStringLiteral("Ce devis a expiré. Demandez un nouveau devis.");
    static inline const QString pinStaleText = QStringLiteral("La session ou le devis a changé.");
    static inline const QString receiptText = QStringLiteral("Le reçu de ce loyer doit être vérifié dans le suivi.");
    static inline const QString paidText = QStringLiteral("Loyer payé. Consultez son reçu dans Échéances.");
    static inline const QString invitedText =
        QStringLiteral("Invitation envoyée. Le dossier attend l’acceptation du locataire.");

    explicit RentalsScreenState(QObject *parent = nullptr);
    RentalsScreenState(BookingContext context, QObject *parent = nullptr);
    ~RentalsScreenState() override;

    const QString &rentalId() const { return itemId(); }
    void setRentalId(const QString &id) { setItemId(id); }
    QString title() const { return isDetail() ? QStringLiteral("Dossier de loyer") : QStringLiteral("Loyers"); }
    int role() const { return int(role_); }
    QVariantList rows() const;
    const QList<RentalAgreement> &agreements() const { return rows_; }
    QString emptyText() const;
    bool hasAgreement() const { return agreement_.has_value(); }
    const std::optional<RentalAgreement> &agreement() const { return agreement_; }
    QVariantMap card() const;
    bool canAnswer() const;
    QString endLabel() const;
    bool showInstallments() const;
    const QList<RentInstallment> &installments() const { return installments_; }
    QVariantList installmentValues() const;
    bool actionsEnabled() const { return !busy_ && !loading_; }
    RentalInvitationState *invitation() const { return invitation_; }
    MoneyStepOutcome *outcome() const { return outcome_; }

    Q_INVOKABLE void selectRole(int role);
    // The path of an agreement page.
    Q_INVOKABLE QString rentalRoute(const QString &rentalId) const;
    Q_INVOKABLE void accept() { startDecision(RentalAction::accept); }
    Q_INVOKABLE void decline() { startDecision(RentalAction::decline); }
    Q_INVOKABLE void end() { startDecision(RentalAction::end); }
    Q_INVOKABLE void pay(int index);
    Q_INVOKABLE void invite();
    Q_INVOKABLE void closeInvitation();

    QCoro::Task<void> decide(RentalAction action);
    QCoro::Task<void> payInstallment(RentInstallment installment);

protected:
    QCoro::Task<void> loadPage(bool append, QString actor, std::function<bool()> still) override;
    void clearPage() override;

Q_SIGNALS:
    void invitationChanged();

private:
    RentalService &service();
    void startDecision(RentalAction action);
    void invitationDone(const QString &key, const QString &rentalId);
    MoneyStep paymentStep(const RentPaymentQuote &quote, const RentalAgreement &agreement, const Payment &payment);

    std::unique_ptr<RentalService> service_;
    RentalInvitationState *invitation_ = nullptr;
    MoneyStepOutcome *outcome_ = nullptr;
    RentalRole role_ = RentalRole::landlord;
    // Whether the role shown is settled: chosen by the person, or read from
    // the first list (someone with leases only as a tenant opens on them).
    bool roleSettled_ = false;
    QList<RentalAgreement> rows_;
    std::optional<RentalAgreement> agreement_;
    QList<RentInstallment> installments_;
    // One key per rental, action and agreement version: the same decision
    // on the same version is sent again under its key, another rental or a
    // newer version gets its own.
    using DecisionSlot = std::tuple<QString, int, qint64>;
    QMap<DecisionSlot, QString> decisionKeys_;
};
