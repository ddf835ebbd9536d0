#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <stdexcept>

// A failure of the database: the request ends with a 500 answer.
class SandboxStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One demo user as seeded: README and the console list these.
struct SandboxDemoUser {
    QString id;
    QString role;       // what the role is called for people
    QString userType;   // the service word
    QString firstName;
    QString lastName;
    QString email;
    QString phone;
    QString accountNumber;
    QString accountId;
    QString product;    // "money" or "enterprise"
    bool professionalAgent = false;
    QString agentWorkspace;
    bool twoFactor = false;
    QString usd;
    QString cdf;

    QString displayName() const { return firstName + u' ' + lastName; }
    // The receiving QR code of the user.
    QString qrCode() const;
};

// The SQLite file of the sandbox. Every statement binds its values; no SQL
// text is ever built from input.
class SandboxStore
{
public:
    static const QString demoPassword;
    static const QString demoPin;
    static const QList<SandboxDemoUser> &demoUsers();
    // The demo user by the name before the @ of its e-mail ("amani",
    // "bintou", "boutique", "agence", "cabine", "banque", "admin", "root").
    static const SandboxDemoUser &demoUser(QStringView key);
    // When the demo users opened their accounts (thirty days ago).
    static QString seedTime();
    // Adds a user of the demo world with its account and balances, unless
    // it is there already (features add their own demo users this way).
    void addDemoUser(const SandboxDemoUser &user);

    SandboxStore();
    ~SandboxStore();
    SandboxStore(const SandboxStore &) = delete;
    SandboxStore &operator=(const SandboxStore &) = delete;

    // Opens (creating and seeding when new, or when `reset`) the file.
    bool open(const QString &filePath, bool reset, QString *error);

    // Runs one statement with its bound values; throws SandboxStoreError.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // The first row's first column, or an invalid QVariant.
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    // Transactions nest: inside one, begin() opens a savepoint that
    // commit() releases and rollback() undoes alone.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return depth_ > 0; }
    // True while the demo rows are written (the core's and the features'
    // seeds): what a seed moves is the demo world's past, not a request.
    bool seeding() const { return seeding_; }
    // How long a protected account waits, once its holder's codes are
    // renewed, before an operator may release its spending (24 hours; a
    // walk of the demo may start the sandbox with less).
    int releaseDelayMinutes() const { return releaseDelayMinutes_; }
    void setReleaseDelayMinutes(int minutes) { releaseDelayMinutes_ = minutes; }

    static QString hashSecret(const QString &secret, const QByteArray &salt);
    static QByteArray newSalt();
    // `bytes` bytes of the system's secure random generator, in lowercase hex.
    static QString randomHex(int bytes);
    static QString sha256(const QString &text);
    static QString now();
    static QString isoTime(const QDateTime &time);
    // Business days are Kinshasa's (UTC+1 all year, no summer time): the
    // day of `utc` there, today's by default.
    static QDate kinshasaDay(const QDateTime &utc = QDateTime::currentDateTimeUtc());
    // The instant (in UTC) of `time` on `day` in Kinshasa.
    static QDateTime kinshasaTime(QDate day, QTime time);

private:
    bool seeding_ = false;
    int releaseDelayMinutes_ = 24 * 60;
    void createSchema();
    void upgradeSchema();
    void addColumn(const QString &table, const QString &column, const QString &type);
    // The core's demo world: the users, their accounts and balances.
    void seed();
    // Each feature's demo rows, once per file.
    void seedFeatures();

    QString connection_;
    QSqlDatabase db_;
    int depth_ = 0;
};

// Rolls back unless committed.
class SandboxTransaction
{
public:
    explicit SandboxTransaction(SandboxStore &store);
    ~SandboxTransaction();
    void commit();

private:
    SandboxStore &store_;
    bool done_ = false;
};
