#pragma once

#include "client/json/ordered_json.h"
#include "client/outcomes/key_form.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class HttpClient;
class SecureStore;
class SerialChain;
class WriteOutcome;

// The one store of the keys of the client's writes, and of the items a
// write may have acted on while the client does not know it. A key is kept
// per intent (the digest of what the write asks, secrets left out; never
// its route), so two intents on one route never share or replace a key;
// an item (an escrow, a bill, a game, an order, a transfer, named by its
// family and id: "bill:42", never by a bearer code) is held while a write
// on it is not confirmed. One for the client (`of`), kept with the session
// in the secure store for the signed-in user alone, so that keys and holds
// outlive a page, a failed reload, the kind of action pressed next, a
// sign-out and sign-in of the same person and a restart; another user's
// are never read.
//
// A write whose outcome is not confirmed keeps its key until the service
// settles that intent, and the same intent goes again only under it; with
// an item, the item also takes no new action of any kind until a reading
// of its state succeeded. A refusal of the client's own guards, which sent
// nothing, leaves both as they were.
class UnsettledItems : public QObject
{
    Q_OBJECT
public:
    explicit UnsettledItems(QObject *parent = nullptr);

    // The one of `http`: what it holds is the signed-in user's.
    static UnsettledItems &of(HttpClient &http);
    // Completes once the signed-in user's kept items are read (at once when
    // they are, or when nobody is signed in), the stored session read first
    // when the client does not know its user yet. Throws a WalletException
    // (unreadableText()) when the store of the user's items cannot be read:
    // a write then goes nowhere rather than under a new key. The write door
    // awaits it.
    static QCoro::Task<void> loaded(HttpClient &http);
    // What a write stopped by an unreadable store shows.
    static QString unreadableText();

    // What a held item shows, and the action that reads it again.
    static QString resultToVerify();
    static QString verifyAction();

    // The key a write of `intent` (what it asks, secrets left out) goes
    // under: the one it was given while no answer settled it, else a new
    // one. `item` (empty for a write without one) is what it acts on.
    // `form` names the form of a key drawn here (see WriteRequest).
    QString keyFor(const QString &item, const QString &intent, const std::optional<KeyForm> &form = std::nullopt);
    // The same, where the sender brings a key of its own (`given`, a key
    // the service defines, as a quote's id, or one an earlier version
    // kept): the key kept for the intent wins, else `given` becomes the
    // intent's kept key, else a new one is drawn.
    QString keyOf(const QString &item, const QString &intent, const QString &given,
                  const std::optional<KeyForm> &form = std::nullopt);
    // A key drawn for another request of the same content that the person
    // confirmed after an unknown outcome ("make a second one"): the next
    // write that brings it goes under it as a new intent, and the earlier
    // attempt's key ends. Kept in memory until that write.
    static void takeAsAnother(const QString &key);
    // The same with a key this store draws: what a page hands to its
    // sender for that second request, and again for its resends.
    static QString another();
    // The key kept for the intent, empty when none is kept.
    QString keptKey(const QString &item, const QString &intent) const;
    // What the write of `intent` on `item` did. A write whose outcome is
    // not confirmed keeps its key; `hold` (with an item) also holds the
    // item. A settled outcome ends the intent's key.
    void record(const QString &item, const QString &intent, const WriteOutcome &outcome, bool hold = true);
    // The same for an intent the client library sent under its own name
    // (its money sends): `settled` ends the key, else it stays.
    void recordSent(const QString &intent, bool settled);
    // The intent was settled where no write of it saw the answer (its
    // result was read again): its key ends.
    void end(const QString &intent);
    // A caller that reads more into an answer than the send path did (a
    // desk that asks its own proof of a money send, a page the id of what
    // it created) and finds it lacking: the intent the door or the send
    // path settled last in this session gets its key back, so that the
    // same intent goes again under it.
    void reopenLastSettled();
    // Whether a write of `intent` was sent and its outcome is not known.
    bool unsettled(const QString &intent) const;

    // Whether the item takes no new action.
    bool holds(const QString &item) const;
    // Whether any item of `family` ("bill:") is held.
    bool holdsAny(QStringView family) const;

    // Its state was read: it takes actions again (its key stays for a
    // resend of the same intent). A failed reading changes nothing. A
    // reading made before the user's kept items came from the store counts
    // for them too: an item held since an earlier session is not held
    // again when the store answers after the page read its state.
    void read(const QString &item);
    // The same for every item of `family` (a whole list read again).
    void readAll(QStringView family);
    // Forgets what is in memory (what is kept for a user stays kept).
    void clear();

    // What a write asks, as its key is kept for it: the method, the path
    // and the body without what a person types to prove who they are (its
    // PIN, password or one-time code) and without its key; a bearer code
    // (a pick-up or ticket code) stands as its digest.
    static QString intentOf(const QByteArray &method, const QString &path, const std::optional<OrderedJson> &body);

    // The secure store's entry of a user's items.
    static QString storageKey(const QString &userId);

Q_SIGNALS:
    void changed();

private:
    // A kept key, by its intent's digest.
    struct Kept {
        QString key;
        QString item;
        qint64 at = 0;      // when it was drawn (ms since the epoch)
        bool sent = false;  // a send of it ended without a settled outcome
    };
    void follow(HttpClient &http);
    void save();
    void prune();
    void readStored(const QString &text);
    QCoro::Task<void> load(HttpClient &http);

    QHash<QString, Kept> keys_;
    // The intent the send path settled last, with its key.
    std::optional<std::pair<QString, Kept>> lastSettled_;
    // Held items, with the digest of the intent that holds each.
    QHash<QString, QString> held_;
    qint64 epoch_ = -1;
    QPointer<SecureStore> store_;
    SerialChain *writes_ = nullptr;
    // Whose items are in memory, and whether the kept ones were read.
    QString user_;
    bool loaded_ = false;
    // What was read again before the kept items were read (see read).
    QSet<QString> readItems_;
    QStringList readFamilies_;
};
