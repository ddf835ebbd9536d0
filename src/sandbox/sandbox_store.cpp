#include "sandbox_store.h"

#include "sandbox_money.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlError>
#include <QUuid>

namespace {

const char *const schema[] = {
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE users (id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, password_salt BLOB NOT NULL,"
    " password_hash TEXT NOT NULL, pin_salt BLOB, pin_hash TEXT, user_type TEXT NOT NULL, first_name TEXT NOT NULL,"
    " last_name TEXT NOT NULL, phone TEXT NOT NULL UNIQUE, account_number TEXT NOT NULL UNIQUE,"
    " account_id TEXT NOT NULL UNIQUE, account_product TEXT NOT NULL, professional_agent INTEGER NOT NULL,"
    " agent_workspace TEXT, tfa_enabled INTEGER NOT NULL, active_account_id TEXT, context_version INTEGER NOT NULL,"
    " created_at TEXT NOT NULL)",
    "CREATE TABLE balances (account_id TEXT NOT NULL, currency TEXT NOT NULL, units INTEGER NOT NULL,"
    " PRIMARY KEY (account_id, currency))",
    "CREATE TABLE sessions (family TEXT PRIMARY KEY, user_id TEXT NOT NULL, access_id TEXT NOT NULL,"
    " refresh_hash TEXT, revoked INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, last_used_at TEXT NOT NULL)",
    "CREATE TABLE spent_refresh (refresh_hash TEXT PRIMARY KEY, family TEXT NOT NULL)",
    "CREATE TABLE tfa_challenges (user_id TEXT PRIMARY KEY, code_hash TEXT NOT NULL, expires_at TEXT NOT NULL)",
    "CREATE TABLE trusted_devices (token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, expires_at TEXT NOT NULL)",
    "CREATE TABLE quotes (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, kind TEXT NOT NULL, currency TEXT NOT NULL,"
    " amount_units INTEGER NOT NULL, fee_units INTEGER NOT NULL, recipient_id TEXT, source_account_id TEXT,"
    " recipient_account_id TEXT, to_currency TEXT, converted_units INTEGER, channel TEXT, agency_id TEXT,"
    " created_at TEXT NOT NULL, expires_at TEXT NOT NULL)",
    "CREATE TABLE operations (id TEXT PRIMARY KEY, reference TEXT NOT NULL UNIQUE, kind TEXT NOT NULL,"
    " status TEXT NOT NULL, source_user_id TEXT, recipient_user_id TEXT, source_account_id TEXT,"
    " recipient_account_id TEXT, currency TEXT NOT NULL, amount_units INTEGER NOT NULL, fee_units INTEGER NOT NULL,"
    " note TEXT, created_at TEXT NOT NULL)",
    "CREATE TABLE entries (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, operation_id TEXT NOT NULL,"
    " user_id TEXT NOT NULL, entry_type TEXT NOT NULL, amount_units INTEGER NOT NULL, currency TEXT NOT NULL,"
    " description TEXT NOT NULL, counterparty_user_id TEXT, created_at TEXT NOT NULL)",
    "CREATE INDEX entries_by_user ON entries (user_id, seq)",
    "CREATE TABLE intents (user_id TEXT NOT NULL, key TEXT NOT NULL, kind TEXT NOT NULL, fingerprint TEXT NOT NULL,"
    " state TEXT NOT NULL, response_status INTEGER, response TEXT, created_at TEXT NOT NULL,"
    " PRIMARY KEY (user_id, key))",
    "CREATE TABLE tickets (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, operation_id TEXT NOT NULL, code TEXT NOT NULL,"
    " amount_units INTEGER NOT NULL, fee_units INTEGER NOT NULL, currency TEXT NOT NULL, channel TEXT NOT NULL,"
    " agency_id TEXT, source_account_id TEXT NOT NULL, status TEXT NOT NULL, created_at TEXT NOT NULL,"
    " expires_at TEXT NOT NULL)",
    "CREATE TABLE notifications (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
    " user_id TEXT NOT NULL, kind TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL,"
    " is_read INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL)",
    "CREATE TABLE presence (user_id TEXT PRIMARY KEY, foreground INTEGER NOT NULL, platform TEXT, version TEXT,"
    " seen_at TEXT NOT NULL)",
};

// What later versions added: run on every opening, so that a data folder
// of an earlier version keeps working without --reset.
const char *const addedTables[] = {
    "CREATE TABLE IF NOT EXISTS statement_quotes (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, account_id TEXT NOT NULL,"
    " currency TEXT NOT NULL, period_from TEXT NOT NULL, period_to TEXT NOT NULL, fee_units INTEGER NOT NULL,"
    " fee_usd_units INTEGER NOT NULL, pricing_tier TEXT NOT NULL, expires_at TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS statements (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, account_id TEXT NOT NULL,"
    " currency TEXT NOT NULL, period_from TEXT NOT NULL, period_to TEXT NOT NULL, issued_at TEXT NOT NULL,"
    " last_entry_seq INTEGER NOT NULL, entry_count INTEGER NOT NULL, fee_currency TEXT NOT NULL,"
    " fee_units INTEGER NOT NULL, operation_id TEXT, UNIQUE (account_id, currency, period_from, period_to))",
};
struct AddedColumn {
    const char *table;
    const char *column;
    const char *type;
};
const AddedColumn addedColumns[] = {
    {"quotes", "bank_id", "TEXT"},
    {"quotes", "branch_id", "TEXT"},
    {"tickets", "bank_id", "TEXT"},
    {"tickets", "branch_id", "TEXT"},
    {"tickets", "funds_status", "TEXT NOT NULL DEFAULT 'reserved'"},
    {"tickets", "closed_at", "TEXT"},
};

SandboxDemoUser demo(QString id, QString role, QString userType, QString first, QString last, QString email,
                     QString phone, QString number, QString accountId, QString usd, QString cdf)
{
    SandboxDemoUser u;
    u.id = std::move(id);
    u.role = std::move(role);
    u.userType = std::move(userType);
    u.firstName = std::move(first);
    u.lastName = std::move(last);
    u.email = std::move(email);
    u.phone = std::move(phone);
    u.accountNumber = std::move(number);
    u.accountId = std::move(accountId);
    u.product = QStringLiteral("money");
    u.usd = std::move(usd);
    u.cdf = std::move(cdf);
    return u;
}

QList<SandboxDemoUser> makeDemoUsers()
{
    QList<SandboxDemoUser> users;
    users << demo(QStringLiteral("5a1c0d2e-0001-4a00-8000-000000000001"), QStringLiteral("particulier"),
                  QStringLiteral("individual"), QStringLiteral("Amani"), QStringLiteral("Mukendi"),
                  QStringLiteral("amani@demo.zorvane.cd"), QStringLiteral("+243810000001"),
                  QStringLiteral("243000000000017"), QStringLiteral("7b2e0000-0001-4a00-9000-000000000001"),
                  QStringLiteral("1250.0000"), QStringLiteral("350000.0000"));
    users << demo(QStringLiteral("5a1c0d2e-0002-4a00-8000-000000000002"), QStringLiteral("particulier"),
                  QStringLiteral("individual"), QStringLiteral("Bintou"), QStringLiteral("Kalala"),
                  QStringLiteral("bintou@demo.zorvane.cd"), QStringLiteral("+243810000002"),
                  QStringLiteral("243000000000025"), QStringLiteral("7b2e0000-0002-4a00-9000-000000000002"),
                  QStringLiteral("300.0000"), QStringLiteral("120000.0000"));
    SandboxDemoUser merchant = demo(QStringLiteral("5a1c0d2e-0003-4a00-8000-000000000003"), QStringLiteral("commerçant"),
                                    QStringLiteral("merchant"), QStringLiteral("Boutique"), QStringLiteral("Kivu"),
                                    QStringLiteral("boutique@demo.zorvane.cd"), QStringLiteral("+243810000003"),
                                    QStringLiteral("243000000000033"),
                                    QStringLiteral("7b2e0000-0003-4a00-9000-000000000003"),
                                    QStringLiteral("4800.0000"), QStringLiteral("2500000.0000"));
    merchant.twoFactor = true;
    users << merchant;
    users << demo(QStringLiteral("5a1c0d2e-0004-4a00-8000-000000000004"), QStringLiteral("agence"),
                  QStringLiteral("agency_admin"), QStringLiteral("Agence"), QStringLiteral("Gombe"),
                  QStringLiteral("agence@demo.zorvane.cd"), QStringLiteral("+243810000004"),
                  QStringLiteral("243000000000041"), QStringLiteral("7b2e0000-0004-4a00-9000-000000000004"),
                  QStringLiteral("25000.0000"), QStringLiteral("40000000.0000"));
    SandboxDemoUser cabine = demo(QStringLiteral("5a1c0d2e-0005-4a00-8000-000000000005"), QStringLiteral("point de retrait (cabine)"),
                                  QStringLiteral("agency"), QStringLiteral("Cabine"), QStringLiteral("Matonge"),
                                  QStringLiteral("cabine@demo.zorvane.cd"), QStringLiteral("+243810000005"),
                                  QStringLiteral("243000000000058"),
                                  QStringLiteral("7b2e0000-0005-4a00-9000-000000000005"),
                                  QStringLiteral("8000.0000"), QStringLiteral("15000000.0000"));
    cabine.product = QStringLiteral("enterprise");
    cabine.professionalAgent = true;
    cabine.agentWorkspace = QStringLiteral("cabine");
    users << cabine;
    SandboxDemoUser bank = demo(QStringLiteral("5a1c0d2e-0006-4a00-8000-000000000006"), QStringLiteral("guichet bancaire"),
                                QStringLiteral("bank_staff"), QStringLiteral("Guichet"), QStringLiteral("Lumumba"),
                                QStringLiteral("banque@demo.zorvane.cd"), QStringLiteral("+243810000006"),
                                QStringLiteral("243000000000066"),
                                QStringLiteral("7b2e0000-0006-4a00-9000-000000000006"),
                                QStringLiteral("50000.0000"), QStringLiteral("90000000.0000"));
    bank.product = QStringLiteral("enterprise");
    bank.professionalAgent = true;
    bank.agentWorkspace = QStringLiteral("bank");
    users << bank;
    users << demo(QStringLiteral("5a1c0d2e-0007-4a00-8000-000000000007"), QStringLiteral("administrateur"),
                  QStringLiteral("admin"), QStringLiteral("Admin"), QStringLiteral("Zorvane"),
                  QStringLiteral("admin@demo.zorvane.cd"), QStringLiteral("+243810000007"),
                  QStringLiteral("243000000000074"), QStringLiteral("7b2e0000-0007-4a00-9000-000000000007"),
                  QStringLiteral("100.0000"), QStringLiteral("50000.0000"));
    users << demo(QStringLiteral("5a1c0d2e-0008-4a00-8000-000000000008"), QStringLiteral("root"),
                  QStringLiteral("root"), QStringLiteral("Root"), QStringLiteral("Zorvane"),
                  QStringLiteral("root@demo.zorvane.cd"), QStringLiteral("+243810000008"),
                  QStringLiteral("243000000000082"), QStringLiteral("7b2e0000-0008-4a00-9000-000000000008"),
                  QStringLiteral("100.0000"), QStringLiteral("50000.0000"));
    return users;
}

} // namespace

const QString SandboxStore::demoPassword = QStringLiteral("Demo2026!");
const QString SandboxStore::demoPin = QStringLiteral("1234");

QString SandboxDemoUser::qrCode() const
{
    return QStringLiteral("ZORVANE:USER:V3:%1:%2:3").arg(id, accountNumber);
}

const QList<SandboxDemoUser> &SandboxStore::demoUsers()
{
    static const QList<SandboxDemoUser> users = makeDemoUsers();
    return users;
}

SandboxStore::SandboxStore()
    : connection_(QStringLiteral("zorvane-sandbox-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

SandboxStore::~SandboxStore()
{
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

bool SandboxStore::open(const QString &filePath, bool reset, QString *error)
{
    const QFileInfo info(filePath);
    if (!QDir().mkpath(info.absolutePath())) {
        *error = QStringLiteral("cannot create the data folder %1").arg(info.absolutePath());
        return false;
    }
    if (reset) {
        for (const QString &suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            if (QFile::exists(filePath + suffix) && !QFile::remove(filePath + suffix)) {
                *error = QStringLiteral("cannot remove %1").arg(filePath + suffix);
                return false;
            }
        }
    }
    const bool fresh = !QFile::exists(filePath);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db_.setDatabaseName(filePath);
    if (!db_.open()) {
        *error = db_.lastError().text();
        return false;
    }
    try {
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        exec(QStringLiteral("PRAGMA synchronous = FULL"));
        if (fresh) {
            SandboxTransaction transaction(*this);
            createSchema();
            seed();
            transaction.commit();
        } else if (!scalar(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {QStringLiteral("schema")}).isValid()) {
            *error = QStringLiteral("%1 is not a sandbox database (start with --reset)").arg(filePath);
            return false;
        }
        SandboxTransaction upgrade(*this);
        upgradeSchema();
        upgrade.commit();
    } catch (const SandboxStoreError &e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

QSqlQuery SandboxStore::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db_);
    if (!query.prepare(sql))
        throw SandboxStoreError(("prepare: " + query.lastError().text() + " in " + sql).toStdString());
    // A null text is bound as an empty text; only an invalid QVariant is NULL.
    for (const QVariant &value : values) {
        if (value.metaType().id() == QMetaType::QString && value.toString().isNull())
            query.addBindValue(QStringLiteral(""));
        else
            query.addBindValue(value);
    }
    if (!query.exec())
        throw SandboxStoreError(("exec: " + query.lastError().text() + " in " + sql).toStdString());
    return query;
}

QVariant SandboxStore::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

void SandboxStore::begin()
{
    if (!db_.transaction())
        throw SandboxStoreError("cannot begin a transaction");
}

void SandboxStore::commit()
{
    if (!db_.commit())
        throw SandboxStoreError("cannot commit");
}

void SandboxStore::rollback()
{
    db_.rollback();
}

QByteArray SandboxStore::newSalt()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof(words));
}

QString SandboxStore::randomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        data[i] = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(data.toHex());
}

QString SandboxStore::hashSecret(const QString &secret, const QByteArray &salt)
{
    return QString::fromLatin1(
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, secret.toUtf8(), salt, 10000, 32).toHex());
}

QString SandboxStore::sha256(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString SandboxStore::isoTime(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QString SandboxStore::now()
{
    return isoTime(QDateTime::currentDateTimeUtc());
}

void SandboxStore::createSchema()
{
    for (const char *statement : schema)
        exec(QString::fromLatin1(statement));
    exec(QStringLiteral("INSERT INTO meta (key, value) VALUES (?, ?)"), {QStringLiteral("schema"), QStringLiteral("1")});
    exec(QStringLiteral("INSERT INTO meta (key, value) VALUES (?, ?)"), {QStringLiteral("token_secret"), randomHex(32)});
}

void SandboxStore::upgradeSchema()
{
    for (const char *statement : addedTables)
        exec(QString::fromLatin1(statement));
    for (const AddedColumn &added : addedColumns) {
        const QString table = QString::fromLatin1(added.table);
        // Names from the list above only, never from input.
        QSqlQuery columns = exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
        bool present = false;
        while (columns.next())
            present = present || columns.value(0).toString() == QLatin1String(added.column);
        if (!present)
            exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                     .arg(table, QString::fromLatin1(added.column), QString::fromLatin1(added.type)));
    }
    // Tickets of an earlier version said "pending" for an open ticket.
    exec(QStringLiteral("UPDATE tickets SET status = 'issued' WHERE status = 'pending'"));
}

void SandboxStore::seed()
{
    const QString created = isoTime(QDateTime::currentDateTimeUtc().addDays(-30));
    for (const SandboxDemoUser &u : demoUsers()) {
        const QByteArray passwordSalt = newSalt();
        const QByteArray pinSalt = newSalt();
        exec(QStringLiteral(
                 "INSERT INTO users (id, email, password_salt, password_hash, pin_salt, pin_hash, user_type, first_name,"
                 " last_name, phone, account_number, account_id, account_product, professional_agent, agent_workspace,"
                 " tfa_enabled, active_account_id, context_version, created_at)"
                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {u.id, u.email, passwordSalt, hashSecret(demoPassword, passwordSalt), pinSalt, hashSecret(demoPin, pinSalt),
              u.userType, u.firstName, u.lastName, u.phone, u.accountNumber, u.accountId, u.product,
              u.professionalAgent ? 1 : 0, u.agentWorkspace.isEmpty() ? QVariant() : QVariant(u.agentWorkspace),
              u.twoFactor ? 1 : 0, u.accountId, 1, created});
        exec(QStringLiteral("INSERT INTO balances (account_id, currency, units) VALUES (?, ?, ?)"),
             {u.accountId, QStringLiteral("USD"), *SandboxMoney::parseText(u.usd, true)});
        exec(QStringLiteral("INSERT INTO balances (account_id, currency, units) VALUES (?, ?, ?)"),
             {u.accountId, QStringLiteral("CDF"), *SandboxMoney::parseText(u.cdf, true)});
        exec(QStringLiteral("INSERT INTO notifications (id, user_id, kind, title, body, created_at) VALUES (?, ?, ?, ?, ?, ?)"),
             {QUuid::createUuid().toString(QUuid::WithoutBraces), u.id, QStringLiteral("system"),
              QStringLiteral("Bienvenue dans le bac à sable"),
              QStringLiteral("Données de démonstration : aucun argent réel n’est en jeu."), created});
    }

    // A little history between the demo users (balances above already hold it).
    const QList<SandboxDemoUser> &users = demoUsers();
    struct Past {
        int from;
        int to;
        const char *amount;
        const char *currency;
        const char *kind;
        const char *sent;
        const char *received;
        int hoursAgo;
    };
    const Past history[] = {
        {3, 0, "500.0000", "USD", "deposit", "Dépôt en espèces pour Amani Mukendi", "Dépôt en espèces — Agence Gombe", 50},
        {0, 2, "25.5000", "USD", "payment", "Paiement — Boutique Kivu", "Paiement reçu — Amani Mukendi", 26},
        {1, 0, "20000.0000", "CDF", "transfer", "Transfert envoyé — Amani Mukendi", "Transfert reçu — Bintou Kalala", 5},
        {0, 1, "15.0000", "USD", "transfer", "Transfert envoyé — Bintou Kalala", "Transfert reçu — Amani Mukendi", 2},
    };
    int n = 0;
    for (const Past &p : history) {
        const SandboxDemoUser &from = users.at(p.from);
        const SandboxDemoUser &to = users.at(p.to);
        const QString at = isoTime(QDateTime::currentDateTimeUtc().addSecs(-3600LL * p.hoursAgo));
        const QString operation = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString reference = QStringLiteral("UNI-%1-DE%2")
                                      .arg(QDateTime::currentDateTimeUtc().addSecs(-3600LL * p.hoursAgo).toString(
                                               QStringLiteral("yyyyMMdd")))
                                      .arg(++n, 4, 16, QChar(u'0'));
        const qint64 units = *SandboxMoney::parseText(QString::fromLatin1(p.amount));
        const QString currency = QString::fromLatin1(p.currency);
        exec(QStringLiteral("INSERT INTO operations (id, reference, kind, status, source_user_id, recipient_user_id,"
                            " source_account_id, recipient_account_id, currency, amount_units, fee_units, note, created_at)"
                            " VALUES (?, ?, ?, 'completed', ?, ?, ?, ?, ?, ?, 0, '', ?)"),
             {operation, reference, QString::fromLatin1(p.kind), from.id, to.id, from.accountId, to.accountId, currency,
              units, at});
        exec(QStringLiteral("INSERT INTO entries (id, operation_id, user_id, entry_type, amount_units, currency,"
                            " description, counterparty_user_id, created_at) VALUES (?, ?, ?, 'debit', ?, ?, ?, ?, ?)"),
             {QUuid::createUuid().toString(QUuid::WithoutBraces), operation, from.id, units, currency,
              QString::fromUtf8(p.sent), to.id, at});
        exec(QStringLiteral("INSERT INTO entries (id, operation_id, user_id, entry_type, amount_units, currency,"
                            " description, counterparty_user_id, created_at) VALUES (?, ?, ?, 'credit', ?, ?, ?, ?, ?)"),
             {QUuid::createUuid().toString(QUuid::WithoutBraces), operation, to.id, units, currency,
              QString::fromUtf8(p.received), from.id, at});
    }
}

SandboxTransaction::SandboxTransaction(SandboxStore &store)
    : store_(store)
{
    store_.begin();
}

SandboxTransaction::~SandboxTransaction()
{
    if (!done_)
        store_.rollback();
}

void SandboxTransaction::commit()
{
    store_.commit();
    done_ = true;
}
