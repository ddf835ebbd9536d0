#pragma once

// The contacts page: the user's contacts in two tabs (people and
// structures) with a search on the service, the pending contact requests,
// favourites and deletion, the three ways to add a contact (scanning the
// contact's QR, creating an invitation code, typing one), and the actions
// of a contact, which open the money, chat and sharing pages pre-filled.
//
// Everything belongs to the contact session: the signed-in, unlocked user
// and the HTTP client's session generation. A change of it empties the page
// and loads again for the new session; every answer is checked against the
// session, its load generation and, for the contacts, the search text it was
// asked for, and dropped when any of them changed. Writes are sent only for
// the user whose session asked for them (the client refuses them under
// another user), and a money page opens only for a contact read again from
// the service just before.

#include "client/json/ordered_json.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/write_door.h"
#include "personal/contacts/contact_intents.h"
#include "personal/contacts/contact_rows.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class BackgroundPageRefresh;
class HttpClient;
class QTimer;
class WalletService;

class BeneficiariesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY changed)
    // 0 people, 1 structures.
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
    // The cards of the rows shown on the tab, in the service's order.
    Q_PROPERTY(QVariantList contacts READ contactCards NOTIFY listsChanged)
    Q_PROPERTY(QVariantList requests READ requestTiles NOTIFY listsChanged)
    Q_PROPERTY(bool contactsLoading READ contactsLoading NOTIFY changed)
    Q_PROPERTY(bool requestsLoading READ requestsLoading NOTIFY changed)
    // The contacts load, or on the people tab the requests load.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString contactsError READ contactsError NOTIFY changed)
    Q_PROPERTY(QString requestsError READ requestsError NOTIFY changed)
    // The line under the directory tiles of an empty structures tab.
    Q_PROPERTY(QString structuresEmptyText READ structuresEmptyText NOTIFY changed)
    // The people tab has nothing to show: 0 nothing (the banner speaks),
    // 1 loading, 2 no match, 3 no contact yet.
    Q_PROPERTY(int emptyState READ emptyState NOTIFY changed)
    Q_PROPERTY(QString generateLabel READ generateLabel NOTIFY changed)
    // The transient message at the foot of the page and its palette role
    // ("success", "danger" or "warning").
    Q_PROPERTY(QString snackText READ snackText NOTIFY snackChanged)
    Q_PROPERTY(QString snackTone READ snackTone NOTIFY snackChanged)

    // The dialog that shows a new invitation code.
    Q_PROPERTY(bool inviteShareOpen READ inviteShareOpen NOTIFY changed)
    Q_PROPERTY(QString inviteCode READ inviteCode NOTIFY sessionNoticeChanged)
    Q_PROPERTY(bool inviteShareCurrent READ inviteShareCurrent NOTIFY sessionNoticeChanged)
    Q_PROPERTY(bool inviteCopied READ inviteCopied NOTIFY changed)
    // The code entry dialog and the session it was opened in.
    Q_PROPERTY(bool codeDialogOpen READ codeDialogOpen NOTIFY changed)
    Q_PROPERTY(QString codeDialogActor READ codeDialogActor NOTIFY changed)
    Q_PROPERTY(qint64 codeDialogGeneration READ codeDialogGeneration NOTIFY changed)
    // The deletion's confirmation.
    Q_PROPERTY(bool deleteConfirmOpen READ deleteConfirmOpen NOTIFY changed)
    Q_PROPERTY(QString deleteConfirmName READ deleteConfirmName NOTIFY changed)
    // The contact QR sheet and the confirmation of the scanned holder.
    Q_PROPERTY(bool qrSheetOpen READ qrSheetOpen NOTIFY changed)
    Q_PROPERTY(bool qrConfirmOpen READ qrConfirmOpen NOTIFY changed)
    Q_PROPERTY(QVariant qrIdentity READ qrIdentity NOTIFY changed)
    // The actions of a tapped contact: entries {action, label, icon}.
    Q_PROPERTY(bool actionSheetOpen READ actionSheetOpen NOTIFY changed)
    Q_PROPERTY(QString actionSheetTitle READ actionSheetTitle NOTIFY changed)
    Q_PROPERTY(QVariantList actionEntries READ actionEntries NOTIFY changed)
    // The sheet in which a tontine, a group purchase, a collection pot or an
    // event is chosen: options {name}.
    Q_PROPERTY(bool choiceOpen READ choiceOpen NOTIFY changed)
    Q_PROPERTY(QString choiceTitle READ choiceTitle NOTIFY changed)
    Q_PROPERTY(bool choiceLoading READ choiceLoading NOTIFY changed)
    Q_PROPERTY(QString choiceMessage READ choiceMessage NOTIFY sessionNoticeChanged)
    Q_PROPERTY(QVariantList choiceOptions READ choiceOptions NOTIFY sessionNoticeChanged)

public:
    enum class Tab { people = 0, structures = 1 };
    struct ShareOption {
        QString name;  // shown
        QString value; // the id or the public link
        QString label; // the name the service gave, possibly empty
    };

    explicit BeneficiariesScreenState(QObject *parent = nullptr);
    BeneficiariesScreenState(AuthProvider *auth, HttpClient &client, QObject *parent = nullptr);
    ~BeneficiariesScreenState() override;

    bool embedded() const { return embedded_; }
    void setEmbedded(bool embedded);
    int tab() const { return int(tab_); }
    void setTab(int tab);
    const QString &searchText() const { return searchText_; }
    void setSearchText(const QString &text);
    bool hasSession() const { return key_.has_value(); }
    QVariantList contactCards() const;
    QVariantList requestTiles() const;
    bool contactsLoading() const { return contactsLoading_; }
    bool requestsLoading() const { return requestsLoading_; }
    bool loading() const { return contactsLoading_ || (tab_ == Tab::people && requestsLoading_); }
    bool busy() const { return busy_; }
    const QString &contactsError() const { return contactsError_; }
    const QString &requestsError() const { return requestsError_; }
    QString structuresEmptyText() const;
    int emptyState() const;
    QString generateLabel() const;
    const QString &snackText() const { return snackText_; }
    const QString &snackTone() const { return snackTone_; }
    bool inviteShareOpen() const { return inviteShare_.has_value(); }
    QString inviteCode() const;
    bool inviteShareCurrent() const;
    bool inviteCopied() const { return inviteCopied_; }
    bool codeDialogOpen() const { return codeDialog_.has_value(); }
    QString codeDialogActor() const { return codeDialog_ ? codeDialog_->actor : QString(); }
    qint64 codeDialogGeneration() const { return codeDialog_ ? codeDialog_->generation : -1; }
    bool deleteConfirmOpen() const { return pendingDelete_.has_value(); }
    QString deleteConfirmName() const;
    bool qrSheetOpen() const { return qrSheetOpen_; }
    bool qrConfirmOpen() const { return qrConfirm_.has_value(); }
    QVariant qrIdentity() const;
    bool actionSheetOpen() const { return actionSheet_.has_value(); }
    QString actionSheetTitle() const;
    QVariantList actionEntries() const;
    bool choiceOpen() const { return choice_.has_value(); }
    QString choiceTitle() const;
    bool choiceLoading() const { return choice_ && choice_->loading; }
    QString choiceMessage() const;
    QVariantList choiceOptions() const;

    // The rows as the service sent them (all tabs), for tests and for the
    // debt and money actions.
    const QList<OrderedJson> &contactRows() const { return contacts_; }
    const QList<OrderedJson> &requestRows() const { return requests_; }
    // The session the page belongs to now.
    const std::optional<ContactSessionKey> &sessionKey() const { return key_; }

    // The clock of the last-transfer ages (tests fix it).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // Both lists again.
    Q_INVOKABLE void refresh();
    // The search field was submitted, its button pressed or it was cleared.
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE void retryContacts();
    Q_INVOKABLE void retryRequests();
    // `index`: the position of the card on the tab.
    Q_INVOKABLE void toggleFavorite(int index);
    Q_INVOKABLE void deleteContact(int index);
    Q_INVOKABLE void answerDelete(bool confirmed);
    Q_INVOKABLE void generateInviteCode();
    Q_INVOKABLE void copyInviteCode();
    Q_INVOKABLE void closeInviteShare();
    Q_INVOKABLE void enterInviteCode();
    // The code entry dialog closed; `sent` when a request went out.
    Q_INVOKABLE void codeDialogClosed(bool sent);
    Q_INVOKABLE void decideRequest(int index, bool accept);
    Q_INVOKABLE void openQrScanner();
    Q_INVOKABLE void closeQrScanner();
    // The texts of the codes of one capture of the camera.
    Q_INVOKABLE void qrCodesDetected(const QStringList &texts);
    Q_INVOKABLE void answerQrContact(bool confirmed);
    Q_INVOKABLE void openContactActions(int index);
    // An entry's action word ("transfer", "message", ...).
    Q_INVOKABLE void chooseAction(const QString &action);
    Q_INVOKABLE void dismissActions();
    Q_INVOKABLE void chooseOption(int index);
    Q_INVOKABLE void dismissChoice();
    Q_INVOKABLE void dismissSnack();
    // A directory tile of the structures tab.
    Q_INVOKABLE void openRoute(const QString &route);

    // The silent refresh of the background sync: the requests, and the
    // contacts only while their error is shown.
    QCoro::Task<void> refreshPageInBackground();
    // The re-read of a contact before a money action: exactly one row of
    // the list for the page's search that names the same user (and the same
    // contact id when the row has one), else none with a warning.
    QCoro::Task<std::optional<OrderedJson>> refreshFinancialContact(OrderedJson row, QString contactUserId,
                                                                   ContactSessionKey key);
    // The share options of "group", "campaign" or "event" for `actor`;
    // throws on a failure (a malformed pot or event token among them).
    QCoro::Task<QList<ShareOption>> contactShareOptions(QString action, QString actor);

    static inline const QString contactsFailedText = QStringLiteral("Impossible de charger les contacts. Réessayez.");
    static inline const QString requestsFailedText
        = QStringLiteral("Impossible de charger les demandes de contact. Réessayez.");
    static inline const QString inviteFailedText = QStringLiteral("Le code n’a pas pu être généré. Réessayez.");
    static inline const QString holderUnconfirmedText
        = QStringLiteral("Le titulaire ne peut pas être confirmé. Présentez un QR Zorvane à jour.");
    static inline const QString recheckFailedText
        = QStringLiteral("Impossible de vérifier ce contact. Actualisez Contacts et sélectionnez-le à nouveau.");
    static inline const QString noMoneyAccountText = QStringLiteral("Le compte Money de ce contact est indisponible.");

Q_SIGNALS:
    void changed();
    // The rows shown changed (a load, a reset, another tab).
    void listsChanged();
    // What the open dialogs show for the session may have changed; also
    // after every `changed`.
    void sessionNoticeChanged();
    void searchTextChanged();
    void snackChanged();
    // A page to open, with its route extra (the navigator opens it).
    void navigationRequested(const QString &route, const QVariant &extra);

private:
    // Awaits a change: true when it went through while the session `key`
    // holds; a failure shows as a snack.
    // A change of one item (`id` in the family of `item`) through the
    // write door, for `actor`; with a `tail`, the path goes on with the
    // id's segment and the tail.
    QCoro::Task<WriteOutcome> sendChange(WriteRequest request, QString id, std::optional<QString> tail, QString item,
                                         QString actor);
    // Whether the change was applied; its other outcomes are shown.
    QCoro::Task<bool> changeWent(QCoro::Task<WriteOutcome> sending, ContactSessionKey key, QString refusedText);
    static QString contactItem(const QString &contactId);
    // Whether the item waits for a reading of its state (and says so).
    bool heldNow(const QString &item);
    struct PendingDelete {
        OrderedJson row;
        ContactSessionKey key;
    };
    struct QrConfirm {
        QString text;
        QString actor;
        QVariant identity;
    };
    struct ActionSheet {
        OrderedJson row;
        ContactRows::ContactFacts facts;
        ContactSessionKey key;
        QList<QString> actions;
    };
    struct Choice {
        QString action; // "tontine", "group", "campaign", "event"
        ContactRows::ContactFacts facts;
        ContactSessionKey key;
        bool loading = true;
        QString message;
        QList<ShareOption> options;
        quint64 generation = 0;
    };

    // The rows of one list reply, or the text of its failure.
    struct ReadRows {
        std::optional<QList<OrderedJson>> rows;
        QString failure;
    };
    static QCoro::Task<ReadRows> readRows(QCoro::Task<OrderedJson> call, QString key, QString fallback);

    void listen();
    void dependenciesChanged();
    bool sessionIsCurrent(const ContactSessionKey &key) const;
    void showSnack(const QString &text, const QString &tone);
    QList<int> shownRows() const;
    std::optional<OrderedJson> shownRow(int index) const;

    QCoro::Task<> refreshContacts();
    QCoro::Task<> loadContacts(bool silent);
    QCoro::Task<> loadRequests(bool silent);
    QCoro::Task<> runToggleFavorite(OrderedJson row, ContactSessionKey key);
    QCoro::Task<> runDelete(OrderedJson row, ContactSessionKey key);
    QCoro::Task<> runCreateInvite(ContactSessionKey key);
    QCoro::Task<> runDecide(OrderedJson row, bool accept, ContactSessionKey key);
    QCoro::Task<> runConfirmQrContact(QString text, QString actor);
    QCoro::Task<> runCreateContact(QString text, QString actor);
    QCoro::Task<> runAction(QString action, OrderedJson row, ContactRows::ContactFacts facts, ContactSessionKey key);
    QCoro::Task<> runLoadChoice(quint64 generation, QString action, QString actor);
    void openChat(const ContactRows::ContactFacts &facts, const ContactSessionKey &key, const QString &draftText,
                  const QString &groupPurchaseId, const QString &groupPurchaseName, const QString &tontineId,
                  const QString &tontineName);

    QPointer<AuthProvider> auth_;
    HttpClient &client_;
    // Each call in flight holds it, so it outlives a page that goes meanwhile.
    std::shared_ptr<WalletService> service_;
    std::unique_ptr<BackgroundPageRefresh> pageRefresh_;
    std::function<QDateTime()> clock_;
    QTimer *debounce_ = nullptr;
    QTimer *snackTimer_ = nullptr;
    QTimer *copiedTimer_ = nullptr;

    bool embedded_ = false;
    Tab tab_ = Tab::people;
    QString searchText_;
    QList<OrderedJson> contacts_;
    QList<OrderedJson> requests_;
    bool contactsLoading_ = false;
    bool requestsLoading_ = false;
    bool busy_ = false;
    bool checking_ = false;
    QString contactsError_;
    QString requestsError_;
    qint64 contactsGeneration_ = 0;
    qint64 requestsGeneration_ = 0;
    std::optional<ContactSessionKey> key_;
    bool keyResolved_ = false;

    QString snackText_;
    QString snackTone_;
    struct InviteShare {
        QString code;
        ContactSessionKey key;
    };
    std::optional<InviteShare> inviteShare_;
    bool inviteCopied_ = false;
    std::optional<ContactSessionKey> codeDialog_;
    std::optional<PendingDelete> pendingDelete_;
    bool qrSheetOpen_ = false;
    bool qrHandled_ = false;
    std::optional<QrConfirm> qrConfirm_;
    std::optional<ActionSheet> actionSheet_;
    std::optional<Choice> choice_;
    quint64 choiceGeneration_ = 0;
};
