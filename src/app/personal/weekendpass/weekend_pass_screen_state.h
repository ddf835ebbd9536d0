#pragma once

// The weekend pass page: the passes on sale ("Découvrir"), the user's
// purchases with their entitlements ("Mes pass") and the passes he
// publishes or takes part in as a partner merchant ("Mes offres"). The
// page belongs to the user signed in: each change of user (sign-in,
// sign-out, lock) empties it, forgets the kept idempotency keys and
// reloads it; answers of older loads and actions are dropped. One action
// runs at a time. A purchase is a money step: the account chosen with the
// sale terms, the quote, the shared review and PIN card, its outcome told
// once under the tabs with its receipt (a refusal in the choice opened
// again). The redemption and the refund are money steps too: the quote
// read within the press, the shared review and PIN card, told once under
// the tabs with their receipt. Every road stops silently when the session
// or the active Money account changed on the way.

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step.h"
#include "personal/savings/savings_context.h"
#include "personal/weekendpass/weekend_pass_dialog.h"
#include "personal/weekendpass/weekend_pass_editor_state.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class WeekendPassService;

class WeekendPassScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pass READ pass WRITE setPass NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool canPublish READ canPublish NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    // The same cards as rows that change in place, keyed by their pass or
    // order: a card stays open, with its controls and the keyboard, across
    // a reload.
    Q_PROPERTY(FormRowsModel *cardRows READ cardRows CONSTANT)
    Q_PROPERTY(WeekendPassDialog *dialog READ dialog CONSTANT)
    Q_PROPERTY(WeekendPassEditorState *editor READ editor CONSTANT)
    // The told outcome of the purchase, refund or redemption, with its
    // receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    // The last step was an order's refund: its outcome is told in that
    // order's card, beside its button, not under the tabs.
    Q_PROPERTY(bool toldInCard READ toldInCard NOTIFY changed)

public:
    static inline const QString unavailableText = QStringLiteral("Le pass est momentanément indisponible.");
    static inline const QString accountText = QStringLiteral("Un compte Money personnel actif est requis.");
    static inline const QString pinMissingText = QStringLiteral("Configurez votre PIN de transaction dans Sécurité.");
    static inline const QString codeText = QStringLiteral("Le QR de cette prestation est indisponible.");
    static inline const QString termsText = QStringLiteral(
        "Le prix couvre toutes les prestations. Les fonds sont réservés après le paiement. Chaque prestation a son "
        "propre QR et sa part est versée au marchand qui la valide. Après la fin ou l’annulation du pass, demandez "
        "le remboursement des prestations inutilisées vers le compte Money débité.");

    // The PIN question: the four digits, or none when dismissed.
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle,
                                                                     std::function<bool()> stillCurrent)>;
    using Clock = std::function<QDateTime()>;

    explicit WeekendPassScreenState(QObject *parent = nullptr);
    WeekendPassScreenState(SavingsContext context, QObject *parent = nullptr);
    ~WeekendPassScreenState() override;

    void setPinAsk(PinAsk ask) { pinAsk_ = std::move(ask); }
    // The money steps' review and PIN (tests replace them).
    void setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
    {
        stepReview_ = std::move(review);
        stepPin_ = std::move(pin);
    }
    void setClock(Clock clock);

    const QString &pass() const { return pass_; }
    void setPass(const QString &id);
    bool signedIn() const { return actor_.has_value(); }
    int tab() const { return tab_; }
    void setTab(int tab);
    bool loading() const { return loading_; }
    bool busy() const { return busy_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool canPublish() const { return canPublish_; }
    bool hasMore() const { return tab_ == 0 ? catalogueMore_ : mineMore_; }
    QString emptyText() const;
    // The shown cards of the tab, in order (the asked pass first on tab 0).
    QVariantList cards() const;
    FormRowsModel *cardRows() { return &cardRows_; }
    WeekendPassDialog *dialog() const { return dialog_; }
    WeekendPassEditorState *editor() const { return editor_; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    bool toldInCard() const { return !refundingOrder_.isEmpty(); }
    const QList<OrderedJson> &listOf(int tab) const { return lists_[std::clamp(tab, 0, 2)]; }
    qint64 sessionGeneration() const { return sessionGeneration_; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void loadMore();
    // A pull on the list: reloads even while a page loads (the last load wins).
    Q_INVOKABLE void pullRefresh();
    // `index` is a row of the tab's list (the cards carry it).
    Q_INVOKABLE void buy(int index);
    Q_INVOKABLE void refund(int index);
    Q_INVOKABLE void accept(int index, int component);
    Q_INVOKABLE void cancelOffer(int index);
    Q_INVOKABLE void showCode(int index, int entitlement);
    Q_INVOKABLE void redeem();
    Q_INVOKABLE void create();

    QCoro::Task<void> load(std::optional<int> more);

Q_SIGNALS:
    void changed();

private:
    enum class Act { buy, refund, accept, cancel, code, redeem, create };
    std::optional<QString> signedInActor() const;
    void sessionChanged();
    bool current(qint64 generation) const;
    WeekendPassService &service();
    void start(Act act, int index, int sub);
    QCoro::Task<void> run(Act act, int index, int sub);
    QCoro::Task<void> act(Act act, QString actor, qint64 generation, int index, int sub);
    QCoro::Task<std::optional<QString>> pin(QString title, QString message, qint64 generation);
    QCoro::Task<std::optional<QString>> chooseAccount(QString actor, QString title, QString message,
                                                      QString confirmLabel, std::optional<QString> fixed,
                                                      std::optional<QString> preferred = std::nullopt,
                                                      QString refusal = QString());
    QCoro::Task<void> pay(QString action, QString actor, OrderedJson body, qint64 revision, qint64 generation);
    QCoro::Task<void> buyPass(QString actor, qint64 generation, OrderedJson row);
    MoneyStep purchaseStep(const OrderedJson &row, const OrderedJson &quote, const QString &sourceId,
                           std::function<bool()> valid);
    // A step whose form closed when it was sent: the lists read again
    // after it; `valid` checked after every wait.
    void closeOnSend(MoneyStep &step, std::function<bool()> valid);
    QCoro::Task<void> acceptPart(QString actor, qint64 generation, OrderedJson row, OrderedJson component);
    QCoro::Task<void> cancelPass(QString actor, qint64 generation, OrderedJson row);
    QCoro::Task<void> openCode(QString actor, qint64 generation, OrderedJson entitlement);
    QCoro::Task<void> scanAndRedeem(QString actor, qint64 generation);
    QCoro::Task<void> createPass(QString actor, qint64 generation);
    QCoro::Task<OrderedJson> submitPass(QString actor, qint64 generation, OrderedJson body);
    qint64 revision() const;
    QVariantMap offerCard(const OrderedJson &row, int index, bool partner) const;
    QVariantMap orderCard(const OrderedJson &row, int index) const;

    SavingsContext context_;
    std::unique_ptr<WeekendPassService> service_;
    PinAsk pinAsk_;
    Clock clock_;
    WeekendPassDialog *dialog_ = nullptr;
    WeekendPassEditorState *editor_ = nullptr;
    MoneyStepOutcome *outcome_ = nullptr;
    decltype(MoneyStep::askReview) stepReview_;
    decltype(MoneyStep::askPin) stepPin_;
    QString pass_;
    std::optional<QString> actor_;
    QList<OrderedJson> lists_[3];
    std::optional<QString> error_;
    qint64 sessionGeneration_ = 0;
    qint64 loadGeneration_ = 0;
    int catalogueOffset_ = 0;
    int mineOffset_ = 0;
    int tab_ = 0;
    bool loading_ = true;
    bool busy_ = false;
    // The order whose refund the page is busy with, else empty.
    QString refundingOrder_;
    FormRowsModel cardRows_{this, QStringLiteral("key")};
    bool canPublish_ = false;
    bool catalogueMore_ = false;
    bool mineMore_ = false;
    bool started_ = false;
};
