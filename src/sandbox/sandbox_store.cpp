/*
 * Keeps the sandbox's data in one SQLite file and brings it to the current shape at every opening.
 * open() creates and seeds a new file, runs the repeatable upgrades, then seeds each feature that
 * has not been seeded yet; rows in `meta` remember the schema version and the seeds done.
 * Statements go through exec(), which throws SandboxStoreError on failure, and open() turns that
 * into its error text. SandboxTransaction wraps begin(), commit() and rollback(), which nest
 * through the shared `depth_` by using savepoints.
 */
#include "sandbox_store.h"

#include "sandbox_feature.h"
#include "sandbox_ledger.h"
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

// Run once, on a new file only, so a change made here alone does not reach existing files: these
// get their additions from upgradeSchema(). Each entry holds a single statement because exec()
// prepares one at a time. Amounts are stored as integer units.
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
    " refresh_hash TEXT, revoked INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, last_used_at TEXT NOT NULL,"
    " expires_at TEXT NOT NULL DEFAULT '', user_agent TEXT NOT NULL DEFAULT '', ip_address TEXT NOT NULL DEFAULT '')",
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
    "CREATE TABLE notifications (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
    " user_id TEXT NOT NULL, kind TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL,"
    " is_read INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL)",
};

// What later versions of the core added: run at every opening, so that a
// data file of an earlier version keeps working without --reset.
const char *const addedCoreTables[] = {
    // Wrong secrets in a row (PIN, password, second-factor code) per user
    // and kind, and the end of the lock they led to.
    "CREATE TABLE IF NOT EXISTS attempts (kind TEXT NOT NULL, subject TEXT NOT NULL, failures INTEGER NOT NULL,"
    " locked_until TEXT, PRIMARY KEY (kind, subject))",
};

// Features whose demo rows the core seeded itself before features seeded
// their own: a data file of that time already holds them.
const char *const seededByTheFirstVersion[] = {"history", "notifications"};

// Fills what every demo user has and sets the product to "money". Two-factor, the professional
// flag and the workspace keep their defaults, for the caller to change afterwards. The two
// balances are decimal texts that addDemoUser() parses.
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

// Ids, e-mails, phones and account numbers must differ from one user to the next: the columns are
// UNIQUE and the rows go in with INSERT OR IGNORE, so a clash would drop a user without an error.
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
    // Both values go into one arg() call, which replaces them in a single pass, so a value
    // containing "%2" would not be expanded again.
    return QStringLiteral("ZORVANE:USER:V3:%1:%2:3").arg(id, accountNumber);
}

const QList<SandboxDemoUser> &SandboxStore::demoUsers()
{
    // Built on first use and kept for the life of the process, so the references handed out by
    // demoUser() stay valid.
    static const QList<SandboxDemoUser> users = makeDemoUsers();
    return users;
}

// The key is the part of the e-mail before the "@", such as "amani". An unknown key ends the
// process through qFatal, so this is for keys fixed in code and not for input.
const SandboxDemoUser &SandboxStore::demoUser(QStringView key)
{
    for (const SandboxDemoUser &user : demoUsers()) {
        if (user.email.section(u'@', 0, 0) == key)
            return user;
    }
    qFatal("no demo user %s", qPrintable(key.toString()));
}

SandboxStore::SandboxStore()
    : connection_(QStringLiteral("zorvane-sandbox-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

SandboxStore::~SandboxStore()
{
    db_.close();
    // The member must let go of the connection before removeDatabase(), because Qt expects no
    // QSqlDatabase copy to be in use when a connection is removed.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

// Returns false with `*error` filled when the folder, the reset, the opening or a statement fails;
// `error` must not be null. A reset deletes the file first, so the rest then runs as for a new
// one.
bool SandboxStore::open(const QString &filePath, bool reset, QString *error)
{
    const QFileInfo info(filePath);
    if (!QDir().mkpath(info.absolutePath())) {
        *error = QStringLiteral("cannot create the data folder %1").arg(info.absolutePath());
        return false;
    }
    if (reset) {
        // The side files go with the database: SQLite could otherwise take an old journal or
        // write-ahead log as belonging to the new file of the same name.
        for (const QString &suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            if (QFile::exists(filePath + suffix) && !QFile::remove(filePath + suffix)) {
                *error = QStringLiteral("cannot remove %1").arg(filePath + suffix);
                return false;
            }
        }
    }
    // Has to be asked before db_.open(), which creates a missing file; afterwards every file would
    // look like an existing one.
    const bool fresh = !QFile::exists(filePath);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db_.setDatabaseName(filePath);
    if (!db_.open()) {
        *error = db_.lastError().text();
        return false;
    }
    try {
        // These settings come before any transaction: inside one, SQLite ignores a change of
        // foreign_keys and cannot switch to WAL.
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        // In WAL mode FULL syncs the log at each commit, so a committed operation survives a power
        // cut, at the price of slower writes.
        exec(QStringLiteral("PRAGMA synchronous = FULL"));
        if (fresh) {
            // Tables, version row and demo users are committed together, so a failure halfway
            // leaves none of them behind.
            SandboxTransaction transaction(*this);
            createSchema();
            seeding_ = true;
            seed();
            seeding_ = false;
            transaction.commit();
        } else if (!scalar(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {QStringLiteral("schema")}).isValid()) {
            *error = QStringLiteral("%1 is not a sandbox database (start with --reset)").arg(filePath);
            return false;
        }
        // The upgrade is one transaction of its own, committed before the features are seeded,
        // because their rows need the tables and columns it adds.
        SandboxTransaction upgrade(*this);
        upgradeSchema();
        upgrade.commit();
        seedFeatures();
    } catch (const SandboxStoreError &e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

// Values are bound to the "?" marks in order. The query comes back before its first row, so the
// caller must call next() before reading. Both a failed prepare and a failed run throw, with the
// SQL in the message.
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

// Gives the first column of the first row, or an invalid QVariant when there is no row; callers
// use isValid() to ask whether a key exists in `meta`.
QVariant SandboxStore::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

// The outermost call opens a real transaction and each inner one a savepoint named after the
// current depth: the second begin() makes level1, the third level2. The depth goes up only after
// success, so a begin() that throws leaves it as it was.
void SandboxStore::begin()
{
    if (depth_ == 0) {
        if (!db_.transaction())
            throw SandboxStoreError("cannot begin a transaction");
    } else {
        exec(QStringLiteral("SAVEPOINT level%1").arg(depth_));
    }
    ++depth_;
}

// The depth is lowered first so that the name matches the one begin() used: from depth 2 it
// becomes 1 and level1 is released. Releasing a savepoint only hands its changes to the enclosing
// transaction; they reach the file when the outermost one commits.
void SandboxStore::commit()
{
    --depth_;
    if (depth_ == 0) {
        if (!db_.commit()) {
            db_.rollback();
            throw SandboxStoreError("cannot commit");
        }
    } else {
        exec(QStringLiteral("RELEASE level%1").arg(depth_));
    }
}

// Reached from the destructor of SandboxTransaction, possibly while an exception is under way, so
// it runs plain queries whose errors are not thrown, unlike exec(): a second exception there would
// end the process.
void SandboxStore::rollback()
{
    --depth_;
    if (depth_ == 0) {
        db_.rollback();
        return;
    }
    // Undone and ended; the enclosing transaction goes on.
    QSqlQuery undo(db_);
    undo.exec(QStringLiteral("ROLLBACK TO level%1").arg(depth_));
    // ROLLBACK TO undoes the changes but keeps the savepoint open; the release removes it, so that
    // a later begin() at this depth can use the name afresh.
    undo.exec(QStringLiteral("RELEASE level%1").arg(depth_));
}

// Sixteen bytes from the system's random source, drawn anew on each call.
QByteArray SandboxStore::newSalt()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof(words));
}

// The text is twice as long as `bytes`: 32 bytes give 64 hexadecimal digits.
QString SandboxStore::randomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        data[i] = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(data.toHex());
}

// PBKDF2 makes each guess at a short secret costly. The hash algorithm, the 10000 rounds and the
// 32-byte length are not stored beside the hash, so changing one of them makes every hash already
// in a data file stop matching.
QString SandboxStore::hashSecret(const QString &secret, const QByteArray &salt)
{
    return QString::fromLatin1(
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, secret.toUtf8(), salt, 10000, 32).toHex());
}

// Without a salt, so the same text always gives the same 64 digits and a stored value can be found
// by its hash.
QString SandboxStore::sha256(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Always in UTC and with milliseconds, so the texts have one fixed layout and comparing them as
// strings, in SQL too, orders them by time.
QString SandboxStore::isoTime(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QString SandboxStore::now()
{
    return isoTime(QDateTime::currentDateTimeUtc());
}

namespace {
// A fixed hour ahead of UTC, with no summer time to take into account.
constexpr int kinshasaOffsetSeconds = 3600;
}

// The calendar day in Kinshasa at a UTC moment: 23:30 UTC is already 00:30 there, so it counts for
// the next day.
QDate SandboxStore::kinshasaDay(const QDateTime &utc)
{
    return utc.toUTC().addSecs(kinshasaOffsetSeconds).date();
}

// The reverse of kinshasaDay(): midnight in Kinshasa is 23:00 UTC of the day before, which gives
// the UTC bounds of a local day.
QDateTime SandboxStore::kinshasaTime(QDate day, QTime time)
{
    return QDateTime(day, time, Qt::UTC).addSecs(-kinshasaOffsetSeconds);
}

// Runs inside the transaction of open(). The "schema" row is what open() later looks for to
// recognise a sandbox database, and its "2" keeps upgradeSchema() from treating a new file as one
// of the first version.
void SandboxStore::createSchema()
{
    for (const char *statement : schema)
        exec(QString::fromLatin1(statement));
    exec(QStringLiteral("INSERT INTO meta (key, value) VALUES (?, ?)"), {QStringLiteral("schema"), QStringLiteral("2")});
    // Drawn per file, so each data file has its own secret and a reset replaces it.
    exec(QStringLiteral("INSERT INTO meta (key, value) VALUES (?, ?)"), {QStringLiteral("token_secret"), randomHex(32)});
}

// SQLite has no "ADD COLUMN IF NOT EXISTS", so the present columns are read first and a repeated
// call does nothing. The names are put into the SQL text because identifiers cannot be bound. A
// NOT NULL type needs a non-null default, as the session columns have, or SQLite refuses to add
// it.
void SandboxStore::addColumn(const QString &table, const QString &column, const QString &type)
{
    // Names from the features' own lists only, never from input.
    QSqlQuery columns = exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    bool present = false;
    while (columns.next())
        present = present || columns.value(0).toString() == column;
    if (!present)
        exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type));
}

// Runs at every opening, on new files too, so each statement must bear being repeated. The order
// matters: the core tables and the ledger come first, then each feature's tables before its added
// columns. A feature that adds a column to another feature's table must therefore be registered
// after it.
void SandboxStore::upgradeSchema()
{
    for (const char *statement : addedCoreTables)
        exec(QString::fromLatin1(statement));
    // The end, the client and the address of a session, shown on its list.
    for (const char *column : {"expires_at", "user_agent", "ip_address"})
        addColumn(QStringLiteral("sessions"), QString::fromLatin1(column), QStringLiteral("TEXT NOT NULL DEFAULT ''"));
    for (const QString &statement : SandboxLedger::schema())
        exec(statement);
    for (const SandboxFeature *feature : SandboxFeatures::all()) {
        for (const QString &statement : feature->schema)
            exec(statement);
        for (const SandboxAddedColumn &added : feature->addedColumns)
            addColumn(QString::fromLatin1(added.table), QString::fromLatin1(added.column), QString::fromLatin1(added.type));
    }
    // A file of the first version: its core seed holds the rows of the
    // features that were part of it.
    if (scalar(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {QStringLiteral("schema")}).toString() == u"1") {
        // Marks these features as seeded before seedFeatures() looks, so their demo rows are not
        // inserted twice. The version then moves to 2, and this branch does not run again for the
        // file.
        for (const char *name : seededByTheFirstVersion)
            exec(QStringLiteral("INSERT OR IGNORE INTO meta (key, value) VALUES (?, ?)"),
                 {QStringLiteral("seeded:") + QString::fromLatin1(name), now()});
        exec(QStringLiteral("UPDATE meta SET value = '2' WHERE key = 'schema'"));
    }
}

// Seeds each feature once per data file, in registration order. A feature added to the program
// later finds no "seeded:" row and gets its demo rows at the next opening of an existing file. If
// one seed fails, the features before it stay committed.
void SandboxStore::seedFeatures()
{
    for (const SandboxFeature *feature : SandboxFeatures::all()) {
        const QString key = QStringLiteral("seeded:") + feature->name;
        if (!feature->seed || scalar(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {key}).isValid())
            continue;
        // The rows and the "seeded:" mark share one transaction: a mark without rows would leave
        // the feature empty for good, and rows without a mark would be seeded again.
        SandboxTransaction transaction(*this);
        seeding_ = true;
        try {
            feature->seed(*this);
        } catch (...) {
            // The flag must not stay set after a failure; the exception then goes on, and the
            // transaction's destructor undoes the rows.
            seeding_ = false;
            throw;
        }
        seeding_ = false;
        exec(QStringLiteral("INSERT INTO meta (key, value) VALUES (?, ?)"), {key, now()});
        transaction.commit();
    }
}

// Thirty days before the moment of the call, so demo accounts look a month old whenever the file
// is made. It is computed anew each time, so two calls can differ slightly.
QString SandboxStore::seedTime()
{
    return isoTime(QDateTime::currentDateTimeUtc().addDays(-30));
}

void SandboxStore::seed()
{
    for (const SandboxDemoUser &u : demoUsers())
        addDemoUser(u);
}

namespace {

// The demo users all share the published password and PIN: their salted
// hashes are made once per process (each costs the key derivation's ten
// thousand rounds, and a fresh sandbox seeds every demo user).
struct DemoSecrets {
    // Every demo user row gets these same salts and hashes, so equal hashes among demo users are
    // expected. Another process draws other salts.
    QByteArray passwordSalt;
    QString passwordHash;
    QByteArray pinSalt;
    QString pinHash;
};

const DemoSecrets &demoSecrets()
{
    // A local static is initialised once, on first use, even when several threads arrive together;
    // later stores in the process reuse the result.
    static const DemoSecrets secrets = [] {
        DemoSecrets made;
        made.passwordSalt = SandboxStore::newSalt();
        made.passwordHash = SandboxStore::hashSecret(SandboxStore::demoPassword, made.passwordSalt);
        made.pinSalt = SandboxStore::newSalt();
        made.pinHash = SandboxStore::hashSecret(SandboxStore::demoPin, made.pinSalt);
        return made;
    }();
    return secrets;
}

} // namespace

// INSERT OR IGNORE leaves rows that already exist as they are, so adding a user again neither
// fails nor puts an account's balance back to its starting amount.
void SandboxStore::addDemoUser(const SandboxDemoUser &u)
{
    const DemoSecrets &secrets = demoSecrets();
    // The nineteen values must follow the order of the column list. A user without a workspace
    // gets an invalid QVariant, which is bound as NULL; an empty QString would be stored as an
    // empty text instead.
    exec(QStringLiteral(
             "INSERT OR IGNORE INTO users (id, email, password_salt, password_hash, pin_salt, pin_hash, user_type, first_name,"
             " last_name, phone, account_number, account_id, account_product, professional_agent, agent_workspace,"
             " tfa_enabled, active_account_id, context_version, created_at)"
             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {u.id, u.email, secrets.passwordSalt, secrets.passwordHash, secrets.pinSalt, secrets.pinHash,
          u.userType, u.firstName, u.lastName, u.phone, u.accountNumber, u.accountId, u.product,
          u.professionalAgent ? 1 : 0, u.agentWorkspace.isEmpty() ? QVariant() : QVariant(u.agentWorkspace),
          u.twoFactor ? 1 : 0, u.accountId, 1, seedTime()});
    // The text must be a canonical amount, as the result is used without a test; zero is allowed.
    // "1250.0000" becomes 12500000 units.
    exec(QStringLiteral("INSERT OR IGNORE INTO balances (account_id, currency, units) VALUES (?, ?, ?)"),
         {u.accountId, QStringLiteral("USD"), *SandboxMoney::parseText(u.usd, true)});
    exec(QStringLiteral("INSERT OR IGNORE INTO balances (account_id, currency, units) VALUES (?, ?, ?)"),
         {u.accountId, QStringLiteral("CDF"), *SandboxMoney::parseText(u.cdf, true)});
}

// Ties a transaction to a scope. If begin() throws, the object was never built and its destructor
// does not run, so nothing is undone that was not begun.
SandboxTransaction::SandboxTransaction(SandboxStore &store)
    : store_(store)
{
    store_.begin();
}

// Undoes the work when the scope is left without reaching commit(), by an early return as well as
// by an exception. Nested transactions must end in the reverse order of their creation, which
// local variables do by themselves.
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
