#pragma once

// Deals ("Bons plans"), neighbourhood challenges and orders: the customer's
// face at /merchant-extras (deals on sale, bought through the merchant
// checkout; challenges he joins and his cards; his orders) and the
// merchant's face at /merchant-extras/manage (his own deals, challenges and
// paid orders to hand over; he publishes and withdraws deals, creates
// challenges and records hand-offs, each inside the PIN dialog's
// validation, so that a refusal shows there and the PIN can be typed again).
//
// A purchase keeps its idempotency key per deal until a complete answer, so
// a press after a lost answer reaches the same order; a publication keeps
// its key while its content is unchanged. A change of session,
// user or lock stops the page silently: answers of the old session are
// dropped.

#include "professional/merchant/merchant_context.h"
#include "professional/merchant/merchant_extras_service.h"
#include "professional/merchant/merchant_publication_form.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QDateTime>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class MerchantExtrasScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Route arguments.
    Q_PROPERTY(bool manage READ manage WRITE setManage NOTIFY changed)
    Q_PROPERTY(bool challenges READ challenges WRITE setChallenges NOTIFY changed)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)

    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    // "offers", "challenges" or "orders".
    Q_PROPERTY(QString section READ section NOTIFY changed)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(QString sectionHint READ sectionHint NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // One map per card: kind, title, lines, canBuy, canJoin, canResume, highlighted.
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    // The hand-off at the counter (merchant's face).
    Q_PROPERTY(bool hasLastPreview READ hasLastPreview NOTIFY changed)
    // The page's confirmation: a hand-off, a deal withdrawn, an order cancelled.
    Q_PROPERTY(bool confirmOpen READ confirmOpen NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    // "Scanner une remise": the camera dialog, open until a pick-up or
    // reward code is read or it is closed.
    Q_PROPERTY(bool scannerOpen READ scannerOpen NOTIFY changed)
    // The form of "Publier un bon plan" and "Créer un défi".
    Q_PROPERTY(MerchantPublicationForm *publication READ publication CONSTANT)
    // The customer's pick-up or reward code, shown at most 90 seconds.
    Q_PROPERTY(bool codeOpen READ codeOpen NOTIFY changed)
    Q_PROPERTY(QString codePayload READ codePayload NOTIFY changed)
    Q_PROPERTY(QString codeText READ codeText NOTIFY changed)

public:
    explicit MerchantExtrasScreenState(QObject *parent = nullptr);
    MerchantExtrasScreenState(MerchantContext context, QObject *parent = nullptr);
    ~MerchantExtrasScreenState() override;

    bool manage() const { return manage_; }
    void setManage(bool manage);
    bool challenges() const { return challenges_; }
    void setChallenges(bool challenges);
    const QString &reference() const { return reference_; }
    void setReference(const QString &reference);

    QString title() const;
    bool signedIn() const { return context_.session().usable(); }
    const QString &section() const { return section_; }
    QVariantList sections() const;
    QString sectionHint() const;
    bool loading() const { return loading_; }
    bool busy() const { return busy_; }
    const QString &errorText() const { return errorText_; }
    QVariantList items() const;
    bool empty() const { return !loading_ && errorText_.isEmpty() && records_.isEmpty() && cards_.isEmpty(); }
    const QList<OrderedJson> &records() const { return records_; }
    const QList<OrderedJson> &cards() const { return cards_; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void selectSection(const QString &section);
    // "Acheter": prepares the order of a deal and opens its checkout.
    Q_INVOKABLE void buy(int index);
    // "Participer".
    Q_INVOKABLE void join(int index);
    // "Reprendre le paiement" of a pending order.
    Q_INVOKABLE void resumePayment(int index);
    // A code read or pasted at the counter: a pick-up or reward code of this
    // system (after trimming) is previewed, confirmed, then recorded with the
    // PIN; anything else is ignored.
    Q_INVOKABLE bool handOff(const QString &text);
    // "Vérifier la dernière remise": the PIN step again for the same code,
    // subject and key.
    Q_INVOKABLE void resumeHandOff();
    Q_INVOKABLE void answerConfirm(bool yes);
    // "Scanner une remise" and its dialog: the first detected text that is
    // a pick-up or reward code of this system closes it and starts the
    // hand-off; other texts are ignored.
    Q_INVOKABLE void openScanner();
    Q_INVOKABLE void closeScanner();
    Q_INVOKABLE void detected(const QStringList &texts);
    // "Retirer de la vente" (merchant's face): confirmed, then sent inside
    // the PIN step.
    Q_INVOKABLE void withdraw(int index);
    // "Annuler" of an order not paid yet (customer's face).
    Q_INVOKABLE void cancelOrder(int index);
    // "Publier un bon plan" (deals) or "Créer un défi" (challenges).
    Q_INVOKABLE void openPublication();
    // "Continuer": the form's body sent inside the PIN step.
    Q_INVOKABLE void submitPublication();
    // "Fermer" (not while sending).
    Q_INVOKABLE void closePublication();
    // "Présenter mon code de retrait" (an order) or "... de récompense" (a card).
    Q_INVOKABLE void showCode(int index, bool card);
    Q_INVOKABLE void closeCode();

    bool codeOpen() const { return codeOpen_; }
    // Empty once the code has expired.
    QString codePayload() const { return codeRemaining() > 0 ? codePayload_ : QString(); }
    QString codeText() const;
    int codeRemaining() const;
    QCoro::Task<void> requestCode(QString path);

    static bool isHandOffCode(const QString &trimmed);
    // Asks the PIN with a validation that sends the request: answers whether
    // it was accepted. Tests give their own.
    using PinStep = std::function<QCoro::Task<bool>(QString title, std::function<QCoro::Task<std::optional<QString>>(QString pin)> send)>;
    void setPinStep(PinStep step) { pinStep_ = std::move(step); }

    bool hasLastPreview() const { return lastPreview_.isObject(); }
    bool confirmOpen() const { return confirmOpen_; }
    const QString &confirmTitle() const { return confirmTitle_; }
    const QString &confirmText() const { return confirmText_; }
    const QString &confirmLabel() const { return confirmLabel_; }
    bool scannerOpen() const { return scannerOpen_; }
    MerchantPublicationForm *publication() const { return publication_; }
    QCoro::Task<void> scan(QString code, bool resume);
    QCoro::Task<void> closeOffer(int index);
    QCoro::Task<void> cancel(int index);
    QCoro::Task<void> publish();

    QCoro::Task<void> load();
    QCoro::Task<void> prepare(int index);
    QCoro::Task<void> joinChallenge(int index);

Q_SIGNALS:
    void changed();
    void noticeRequested(const QString &text, bool failure);
    // Opens a route on top of the page (the checkout of an order).
    void openRequested(const QString &route);
    void confirmAnswered();

private:
    // A change starts: the page is busy; the generation it belongs to.
    qint64 beginChange();
    bool current(const MerchantSession &seen, qint64 generation) const;
    // An action of that face on a record of that section may start now.
    bool mayAct(int index, bool merchant, QStringView section, const MerchantSession &seen) const;
    // The id of a deal still on sale that this face may act on; empty otherwise.
    QString openOfferId(int index, bool merchant, const MerchantSession &seen) const;
    void sessionChanged();
    // The confirmation dialog; yes only when its button was pressed and the
    // page is still current.
    QCoro::Task<bool> askConfirm(QString title, QString text, QString label, MerchantSession seen, qint64 generation);
    // The PIN step: `path` with `body` plus the typed PIN, sent inside the
    // PIN dialog's validation; a refusal shows there. With `requiredStatus`,
    // an answer of another status is refused. Yes when accepted and current.
    QCoro::Task<bool> confirmPin(QString title, QString path, OrderedJson body, QString requiredStatus,
                                 MerchantSession seen, qint64 generation);
    // An action starts: busy, and the page told.
    void beginBusy();
    // An action's answer came: false when it no longer belongs to the page,
    // else no longer busy (the page not told yet).
    bool leaveBusy(const MerchantSession &seen, qint64 generation);
    void endBusy(const MerchantSession &seen, qint64 generation);

    MerchantContext context_;
    std::unique_ptr<MerchantExtrasService> service_;
    MerchantSession session_;
    bool manage_ = false;
    bool challenges_ = false;
    QString reference_;
    QString section_ = QStringLiteral("offers");
    bool loading_ = false;
    bool busy_ = false;
    QString errorText_;
    qint64 generation_ = 0;
    QList<OrderedJson> records_;
    QList<OrderedJson> cards_;
    QString lastQr_;
    OrderedJson lastPreview_;
    bool confirmOpen_ = false;
    bool confirmYes_ = false;
    QString confirmTitle_;
    QString confirmText_;
    QString confirmLabel_;
    bool scannerOpen_ = false;
    bool scannerDone_ = false;
    MerchantPublicationForm *publication_ = nullptr;
    PinStep pinStep_;
    bool codeOpen_ = false;
    QString codePayload_;
    QDateTime codeExpires_;
    QTimer *codeTimer_ = nullptr;
};
