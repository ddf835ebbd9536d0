#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class HttpClient;
class SecureStore;
class SerialChain;
class WriteOutcome;

// The items a write may have acted on while the client does not know it:
// per item (an escrow, a bill, a game, an order, named by its family and
// id: "bill:42"), the key of the intent sent on it and whether it waits
// for a reading of its state. One for the client (`of`), kept with the
// session in the secure store for the signed-in user alone, so that the
// key and the hold outlive a page, a failed reload, the kind of action
// pressed next, a sign-out and sign-in of the same person and a restart;
// another user's items are never read.
//
// A write whose outcome is not confirmed holds its item: the item takes no
// new action of any kind until a reading of its state succeeded, and the
// same intent goes again only under its first key. An outcome the service
// settled ends the key; a refusal of the client's own guards, which sent
// nothing, leaves both as they were.
class UnsettledItems : public QObject
{
    Q_OBJECT
public:
    explicit UnsettledItems(QObject *parent = nullptr);

    // The one of `http`: what it holds is the signed-in user's.
    static UnsettledItems &of(HttpClient &http);
    // Completes once the signed-in user's kept items are read (at once when
    // they are, or when nobody is signed in). The write door awaits it.
    static QCoro::Task<void> loaded(HttpClient &http);

    // What a held item shows, and the action that reads it again.
    static QString resultToVerify();
    static QString verifyAction();

    // The key a write of `intent` (what it asks, secrets left out) on
    // `item` goes under: the one it was given while no answer settled it,
    // else a new one.
    QString keyFor(const QString &item, const QString &intent);
    // The key kept for the item's intent, empty when none is kept.
    QString keptKey(const QString &item, const QString &intent) const;
    // What the write of `intent` on `item` did. `hold` false keeps only the
    // key of a write whose outcome is not confirmed, for its resend.
    void record(const QString &item, const QString &intent, const WriteOutcome &outcome, bool hold = true);

    // Whether the item takes no new action.
    bool holds(const QString &item) const;
    // Whether any item of `family` ("bill:") is held.
    bool holdsAny(QStringView family) const;

    // Its state was read: it takes actions again (its key stays for a
    // resend of the same intent). A failed reading changes nothing.
    void read(const QString &item);
    // The same for every item of `family` (a whole list read again).
    void readAll(QStringView family);
    // Forgets what is in memory (what is kept for a user stays kept).
    void clear();

    // The secure store's entry of a user's items.
    static QString storageKey(const QString &userId);

Q_SIGNALS:
    void changed();

private:
    struct Entry {
        QString intent;
        QString key;
        bool held = false;
    };
    void follow(HttpClient &http);
    void save();
    QCoro::Task<void> load(HttpClient &http);

    QHash<QString, Entry> items_;
    qint64 epoch_ = -1;
    QPointer<SecureStore> store_;
    SerialChain *writes_ = nullptr;
    // Whose items are in memory, and whether the kept ones were read.
    QString user_;
    bool loaded_ = false;
};
