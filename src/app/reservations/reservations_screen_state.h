/*
 * Declares a QML element that keeps a handful of private fields and derives its displayed
 * properties from them. Those properties share the changed signal, so one emission makes QML read
 * them again together; the form has its own signal and the review object is constant. The
 * invokable methods are the page's commands, while load, close and payStage are coroutines that
 * C++ calls but QML cannot. An empty reservation id selects the list and any other id the detail,
 * and both modes share the loading, busy and error fields.
 */
#pragma once

// The reservations pages: without an id the user's reservations as
// customer or provider, with one the reservation with its payments, the
// withdraw or decline decision (keyed per version) and the payment of the
// deposit or the balance (quote, review with the terms accepted, PIN,
// financial intent). The page is bound to the session it was built in
// (user, user type, session epoch): when any of them moves, it starts over.

#include "rentals/booking_context.h"
#include "rentals/booking_rules.h"
#include "reservations/reservation_form_state.h"
#include "reservations/reservation_records.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>


class ReservationService;

class ReservationsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString reservationId READ reservationId WRITE setReservationId NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool detail READ isDetail NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(int role READ role NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool hasReservation READ hasReservation NOTIFY changed)
    Q_PROPERTY(QVariantMap card READ card NOTIFY changed)
    Q_PROPERTY(QVariantList payments READ paymentValues NOTIFY changed)
    Q_PROPERTY(QString closeLabel READ closeLabel NOTIFY changed)
    Q_PROPERTY(bool actionsEnabled READ actionsEnabled NOTIFY changed)
    Q_PROPERTY(bool pinMissing READ pinMissing NOTIFY changed)
    Q_PROPERTY(BookingReviewState *review READ review CONSTANT)
    Q_PROPERTY(ReservationFormState *form READ form NOTIFY formChanged)

public:
    static inline const QString genericText = QStringLiteral("Actualisez pour vérifier le résultat de cette demande.");
    static inline const QString accountText = QStringLiteral("Sélectionnez votre compte Money personnel.");
    static inline const QString pinText = QStringLiteral("Configurez votre PIN de transaction pour payer.");
    static inline const QString mismatchText =
        QStringLiteral("Le devis diffère de la proposition. Actualisez la réservation.");
    static inline const QString expiredText = QStringLiteral("Le devis a expiré. Demandez un nouveau devis.");
    static inline const QString pinStaleText = QStringLiteral("Le devis ou le compte a changé.");
    static inline const QString paidText = QStringLiteral("Paiement confirmé. Consultez le reçu dans la réservation.");
    static inline const QString proposedText =
        QStringLiteral("Proposition envoyée. Le client peut consulter les conditions.");

    explicit ReservationsScreenState(QObject *parent = nullptr);
    ReservationsScreenState(BookingContext context, QObject *parent = nullptr);
    // Defined out of line because ReservationService is only forward declared here: the unique_ptr
    // needs the complete type where its deleter is generated.
    ~ReservationsScreenState() override;

    const QString &reservationId() const { return reservationId_; }
    void setReservationId(const QString &id);
    // Narrower than the name suggests: it reports whether the page's own scope is still current,
    // not merely that a session exists.
    bool signedIn() const { return scopeCurrent(); }
    bool isDetail() const { return !reservationId_.isEmpty(); }
    QString title() const { return isDetail() ? QStringLiteral("Réservation") : QStringLiteral("Réservations"); }
    int role() const { return int(role_); }
    bool loading() const { return loading_; }
    bool busy() const { return busy_; }
    // No error reads as an empty string in QML, whereas actionsEnabled tests the optional itself,
    // so even an error holding an empty text would disable the actions.
    QString errorText() const { return error_.value_or(QString()); }
    bool hasMore() const { return hasMore_; }
    QVariantList rows() const;
    const QList<Reservation> &reservations() const { return rows_; }
    QString emptyText() const;
    bool hasReservation() const { return reservation_.has_value(); }
    const std::optional<Reservation> &reservation() const { return reservation_; }
    QVariantMap card() const;
    QVariantList paymentValues() const;
    QString closeLabel() const;
    // False right after construction, since loading_ starts true, and false again for as long as
    // an error is held: with busy_ and loading_ both false but error_ set, the result is still
    // false.
    bool actionsEnabled() const { return !busy_ && !loading_ && !error_; }
    bool pinMissing() const { return pinMissing_; }
    // Exposed as CONSTANT, so QML does not read it again; the pointer has to stay the same for the
    // life of the page.
    BookingReviewState *review() const { return review_; }
    ReservationFormState *form() const { return form_; }
    bool scopeCurrent() const;

    Q_INVOKABLE void reload();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void selectRole(int role);
    Q_INVOKABLE QString reservationRoute(const QString &id) const;
    Q_INVOKABLE void closeProposal();
    Q_INVOKABLE void pay(int index);
    Q_INVOKABLE void propose();
    Q_INVOKABLE void closeForm();
    Q_INVOKABLE void dismissPinMissing();

    QCoro::Task<void> load(bool append);
    QCoro::Task<void> close();
    // The payment is taken by value so that the coroutine frame owns its copy, which stays valid
    // if reservation_ is replaced while the task is suspended.
    QCoro::Task<void> payStage(ReservationPayment payment);

Q_SIGNALS:
    void changed();
    void formChanged();
    void noticeRequested(const QString &text, int tone, const QString &key);
    void openRequested(const QString &path);

private:
    // The session values the page is bound to. The epoch of -1 is the value before a session has
    // been captured.
    struct Scope {
        QString userId;
        QString userType;
        qint64 epoch = -1;
    };
    // The optional lets a caller tell that there is no scope to capture from a scope with empty
    // fields.
    std::optional<Scope> captureScope() const;
    void sessionMoved();
    ReservationService &service();
    void notice(const QString &text, int tone, const QString &key = {});
    void proposed(const QString &key, const QString &reservationId);

    BookingContext context_;
    std::unique_ptr<ReservationService> service_;
    std::optional<Scope> scope_;
    BookingReviewState *review_ = nullptr;
    ReservationFormState *form_ = nullptr;
    QString reservationId_;
    ReservationRole role_ = ReservationRole::customer;
    QList<Reservation> rows_;
    std::optional<Reservation> reservation_;
    // One key per reservation version: looking up the same version again finds the same key, while
    // a new version has an entry of its own.
    QMap<qint64, QString> closeKeys_;
    std::optional<QString> error_;
    // Starts true so that a page that has not loaded yet does not pass for one with an empty
    // result.
    bool loading_ = true;
    bool busy_ = false;
    bool hasMore_ = false;
    bool pinMissing_ = false;
    bool started_ = false;
    qint64 generation_ = 0;
};
