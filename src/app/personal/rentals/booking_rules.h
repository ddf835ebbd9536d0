#pragma once

// What the rent and reservation pages share: amounts as exact integers of
// ten-thousandths, the refusals that settle a request, the Kinshasa month
// and dates, the one request road of their services, and the review
// dialog that stands before a decision or a payment.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

class HttpClient;

// Amounts of up to 16 integer digits and 4 decimals: wider than 64 bits.
using BookingUnits = __int128;

namespace BookingRules {

// `exactFinancialAmount` of the value without its point: the amount in
// ten-thousandths. Throws JsonFormatError for anything else (and for zero
// unless allowed).
BookingUnits units(const OrderedJson &value, bool allowZero = false);
BookingUnits units(const QString &text, bool allowZero = false);

// A definite refusal: a WalletException with a status from 400 to 499 other
// than 408, 409, 425 and 429. No status, those four and 5xx stay unsettled.
bool definitive(std::exception_ptr failure);
bool definitiveStatus(std::optional<int> status);

// The present month in Kinshasa (UTC+1): "2026-04".
QString kinshasaMonth(const QDateTime &nowUtc = QDateTime::currentDateTimeUtc());
// Today in Kinshasa.
QDate kinshasaToday(const QDateTime &nowUtc = QDateTime::currentDateTimeUtc());
// "Avril 2026" for "2026-04"; any other text unchanged.
QString monthLabel(const QString &text);
// "05/03/2026": a date-time (with "T") in Kinshasa time, a leading
// "YYYY-MM-DD" as it is; any other text unchanged.
QString dateLabel(const QString &text);
// An account of the holder: its label (or "Compte Zorvane"), " · ", its number.
QString accountLabel(const OrderedJson &account);
// The receiving account as the service masks it ("Money ••••0017"), shown
// under the account word the app uses: "Compte Zorvane ••••0017". A text
// without the mask is shown as it is.
QString receivingAccountLabel(const QString &masked);
// A payment's reference as a person reads it: nothing for an internal
// operation id (a UUID), any other reference as it is.
QString shownReference(const std::optional<QString> &reference);
// The WalletException message, or `fallback`.
QString failureText(std::exception_ptr failure, const QString &fallback);

// The texts a service uses for what it could not read or confirm.
struct ServiceTexts {
    QString incomplete;
    QString unconfirmed;
};

// The request road of the booking services, sent with the actor check. A
// read (a GET, a quote) returns an answer whose `success` is true whole; any
// other answer becomes a WalletException with the service's `error`, its
// `error_code` and the status; a body that is not an object is `incomplete`.
// A write goes through the write door: an applied answer is returned whole,
// a refusal is thrown in the service's words with its status and code, and
// a result left unconfirmed as a WriteNotConfirmedException (`unconfirmed`).
QCoro::Task<OrderedJson> request(HttpClient &client, QByteArray method, QString path, OrderedJson query,
                                 std::optional<OrderedJson> body, QString actorId, ServiceTexts texts);

} // namespace BookingRules

// The review before a decision or a payment: the title, "label : value"
// lines, the confirm label, and the still-current test asked at every
// rebuild and at the press.
class BookingReviewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QStringList lines READ lines NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)

public:
    using Line = std::pair<QString, QString>;
    static inline const QString expiredTitle = QStringLiteral("Vérification expirée");

    explicit BookingReviewState(QObject *parent = nullptr);
    ~BookingReviewState() override;

    // Rebuilt when one of these notifies.
    void watch(QObject *holder, const char *signal);

    // True only when confirmed while `stillCurrent` held.
    QCoro::Task<bool> ask(QString title, QString confirmLabel, QList<Line> lines, std::function<bool()> stillCurrent);

    bool isOpen() const { return open_; }
    bool isCurrent() const { return open_ && stillCurrent_ && stillCurrent_(); }
    QString title() const { return isCurrent() ? title_ : expiredTitle; }
    QStringList lines() const;
    const QString &confirmLabel() const { return confirmLabel_; }
    bool canConfirm() const { return isCurrent(); }

    Q_INVOKABLE void confirm();
    Q_INVOKABLE void close();
    // Re-evaluates the test (a clock moved, a holder changed).
    Q_INVOKABLE void rebuild() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
    void finished();

private:
    void finish(bool confirmed);

    QString title_;
    QString confirmLabel_;
    QList<Line> lines_;
    std::function<bool()> stillCurrent_;
    bool open_ = false;
    bool confirmed_ = false;
};
