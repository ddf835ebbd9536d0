#pragma once

#include "client/json/ordered_json.h"
#include "client/records/transaction.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>

#include <optional>

// The person behind a dashboard.
class DashboardProfile
{
    Q_GADGET
    Q_PROPERTY(QString userId READ userId CONSTANT)
    Q_PROPERTY(QString accountNumber READ accountNumberText CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString phone READ phoneText CONSTANT)
    Q_PROPERTY(QString userType READ userType CONSTANT)
    Q_PROPERTY(QString tierCode READ tierCode CONSTANT)
    Q_PROPERTY(QString tierName READ tierName CONSTANT)
    Q_PROPERTY(QString kycStatus READ kycStatus CONSTANT)
    Q_PROPERTY(bool verified READ verified CONSTANT)
    Q_PROPERTY(qint64 onboardingStep READ onboardingStep CONSTANT)
    Q_PROPERTY(QString firstName READ firstNameText CONSTANT)
    Q_PROPERTY(QString lastName READ lastNameText CONSTANT)
    Q_PROPERTY(QString city READ cityText CONSTANT)
    Q_PROPERTY(QString country READ countryText CONSTANT)

public:
    struct Fields {
        QString userId;
        std::optional<QString> accountNumber;
        QString email;
        std::optional<QString> phone;
        QString userType = QStringLiteral("individual");
        QString tierCode = QStringLiteral("basic");
        QString tierName = QStringLiteral("Basic");
        QString kycStatus = QStringLiteral("unstarted");
        bool verified = false;
        qint64 onboardingStep = 0;
        std::optional<QString> firstName;
        std::optional<QString> lastName;
        std::optional<QString> city;
        std::optional<QString> country;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    DashboardProfile() = default;
    explicit DashboardProfile(Fields fields);

    // Throws JsonFormatError when zorvane_account_number is not a text.
    static DashboardProfile fromJson(const OrderedJson &json);

    // The service's tier words, old and new, folded onto the current codes.
    static QString normalizeTierCode(const QString &code);
    static QString tierLabel(const QString &code);

    const QString &userId() const { return f_.userId; }
    const std::optional<QString> &accountNumber() const { return f_.accountNumber; }
    const QString &email() const { return f_.email; }
    const std::optional<QString> &phone() const { return f_.phone; }
    const QString &userType() const { return f_.userType; }
    const QString &tierCode() const { return f_.tierCode; }
    const QString &tierName() const { return f_.tierName; }
    const QString &kycStatus() const { return f_.kycStatus; }
    bool verified() const { return f_.verified; }
    qint64 onboardingStep() const { return f_.onboardingStep; }
    const std::optional<QString> &firstName() const { return f_.firstName; }
    const std::optional<QString> &lastName() const { return f_.lastName; }
    const std::optional<QString> &city() const { return f_.city; }
    const std::optional<QString> &country() const { return f_.country; }

    QString accountNumberText() const { return f_.accountNumber.value_or(QString()); }
    QString phoneText() const { return f_.phone.value_or(QString()); }
    QString firstNameText() const { return f_.firstName.value_or(QString()); }
    QString lastNameText() const { return f_.lastName.value_or(QString()); }
    QString cityText() const { return f_.city.value_or(QString()); }
    QString countryText() const { return f_.country.value_or(QString()); }

    friend bool operator==(const DashboardProfile &a, const DashboardProfile &b) { return a.f_ == b.f_; }

private:
    Fields f_;
};

// One money account of the dashboard.
class DashboardBalance
{
    Q_GADGET
    Q_PROPERTY(QString currency READ currency CONSTANT)
    Q_PROPERTY(double balance READ balance CONSTANT)
    Q_PROPERTY(QString accountCode READ accountCodeText CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(qint64 decimalPlaces READ decimalPlaces CONSTANT)
    Q_PROPERTY(bool enabled READ enabled CONSTANT)

public:
    struct Fields {
        QString currency = QStringLiteral("USD");
        double balance = 0.0;
        // The balance as the service wrote it, when a plain decimal.
        std::optional<QString> exactBalance;
        std::optional<QString> accountCode;
        QString displayName = QStringLiteral("USD");
        QString symbol = QStringLiteral("USD");
        qint64 decimalPlaces = 0;
        bool enabled = true;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    DashboardBalance() = default;
    explicit DashboardBalance(Fields fields);
    static DashboardBalance fromJson(const OrderedJson &json);

    const QString &currency() const { return f_.currency; }
    double balance() const { return f_.balance; }
    const std::optional<QString> &exactBalance() const { return f_.exactBalance; }
    const std::optional<QString> &accountCode() const { return f_.accountCode; }
    QString accountCodeText() const { return f_.accountCode.value_or(QString()); }
    const QString &displayName() const { return f_.displayName; }
    const QString &symbol() const { return f_.symbol; }
    qint64 decimalPlaces() const { return f_.decimalPlaces; }
    bool enabled() const { return f_.enabled; }

    friend bool operator==(const DashboardBalance &a, const DashboardBalance &b) { return a.f_ == b.f_; }

private:
    Fields f_;
};

// The platform's total in one currency.
class PlatformAssetBalance
{
    Q_GADGET
    Q_PROPERTY(QString currency READ currency CONSTANT)
    Q_PROPERTY(double totalBalance READ totalBalance CONSTANT)

public:
    PlatformAssetBalance() = default;
    PlatformAssetBalance(QString currency, double totalBalance);
    static PlatformAssetBalance fromJson(const OrderedJson &json);

    const QString &currency() const { return currency_; }
    double totalBalance() const { return totalBalance_; }

    friend bool operator==(const PlatformAssetBalance &, const PlatformAssetBalance &) = default;

private:
    QString currency_ = QStringLiteral("USD");
    double totalBalance_ = 0.0;
};

// Platform counts shown to operators. A count the service did not report
// reads 0 with its `...Reported` flag false.
class DashboardPlatformStats
{
    Q_GADGET
    Q_PROPERTY(qint64 usersCount READ usersCount CONSTANT)
    Q_PROPERTY(bool usersCountReported READ usersCountReported CONSTANT)
    Q_PROPERTY(qint64 assetAccountsCount READ assetAccountsCount CONSTANT)
    Q_PROPERTY(qint64 journalEntriesCount READ journalEntriesCount CONSTANT)
    Q_PROPERTY(bool journalEntriesReported READ journalEntriesReported CONSTANT)
    Q_PROPERTY(qint64 financialOperationsCount READ financialOperationsCount CONSTANT)
    Q_PROPERTY(qint64 activeCurrenciesCount READ activeCurrenciesCount CONSTANT)
    Q_PROPERTY(QVariantList assetBalances READ assetBalancesVariant CONSTANT)

public:
    struct Fields {
        qint64 usersCount = 0;
        bool usersCountReported = false;
        qint64 assetAccountsCount = 0;
        qint64 journalEntriesCount = 0;
        bool journalEntriesReported = false;
        qint64 financialOperationsCount = 0;
        qint64 activeCurrenciesCount = 0;
        QList<PlatformAssetBalance> assetBalances;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    DashboardPlatformStats() = default;
    explicit DashboardPlatformStats(Fields fields);
    static DashboardPlatformStats fromJson(const OrderedJson &json);

    qint64 usersCount() const { return f_.usersCount; }
    bool usersCountReported() const { return f_.usersCountReported; }
    qint64 assetAccountsCount() const { return f_.assetAccountsCount; }
    qint64 journalEntriesCount() const { return f_.journalEntriesCount; }
    bool journalEntriesReported() const { return f_.journalEntriesReported; }
    qint64 financialOperationsCount() const { return f_.financialOperationsCount; }
    qint64 activeCurrenciesCount() const { return f_.activeCurrenciesCount; }
    const QList<PlatformAssetBalance> &assetBalances() const { return f_.assetBalances; }
    QVariantList assetBalancesVariant() const;

    friend bool operator==(const DashboardPlatformStats &a, const DashboardPlatformStats &b) { return a.f_ == b.f_; }

private:
    Fields f_;
};

// The answer of the dashboard request.
class DashboardSnapshot
{
    Q_GADGET
    Q_PROPERTY(QDateTime generatedAt READ generatedAtValue CONSTANT)
    Q_PROPERTY(bool hasProfile READ hasProfile CONSTANT)
    Q_PROPERTY(DashboardProfile profile READ profileValue CONSTANT)
    Q_PROPERTY(QVariantList balances READ balancesVariant CONSTANT)
    Q_PROPERTY(QVariantList transactions READ transactionsVariant CONSTANT)
    Q_PROPERTY(qint64 recentTotal READ recentTotal CONSTANT)
    Q_PROPERTY(DashboardPlatformStats platformStats READ platformStats CONSTANT)
    Q_PROPERTY(QVariantList limits READ limitsVariant CONSTANT)
    Q_PROPERTY(QVariantList accountTiers READ accountTiersVariant CONSTANT)

public:
    struct Fields {
        std::optional<QDateTime> generatedAt;
        std::optional<DashboardProfile> profile;
        QList<DashboardBalance> balances;
        QList<Transaction> transactions;
        qint64 recentTotal = 0;
        DashboardPlatformStats platformStats;
        QList<OrderedJson> limits;
        QList<OrderedJson> accountTiers;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    DashboardSnapshot() = default;
    explicit DashboardSnapshot(Fields fields);

    // Throws JsonFormatError when a transaction or the profile has a strict
    // member of the wrong kind.
    static DashboardSnapshot fromJson(const OrderedJson &json);

    const std::optional<QDateTime> &generatedAt() const { return f_.generatedAt; }
    const std::optional<DashboardProfile> &profile() const { return f_.profile; }
    const QList<DashboardBalance> &balances() const { return f_.balances; }
    const QList<Transaction> &transactions() const { return f_.transactions; }
    qint64 recentTotal() const { return f_.recentTotal; }
    const DashboardPlatformStats &platformStats() const { return f_.platformStats; }
    const QList<OrderedJson> &limits() const { return f_.limits; }
    const QList<OrderedJson> &accountTiers() const { return f_.accountTiers; }

    QDateTime generatedAtValue() const { return f_.generatedAt.value_or(QDateTime()); }
    bool hasProfile() const { return f_.profile.has_value(); }
    DashboardProfile profileValue() const { return f_.profile.value_or(DashboardProfile()); }
    QVariantList balancesVariant() const;
    QVariantList transactionsVariant() const;
    QVariantList limitsVariant() const;
    QVariantList accountTiersVariant() const;

    friend bool operator==(const DashboardSnapshot &a, const DashboardSnapshot &b) { return a.f_ == b.f_; }

private:
    Fields f_;
};

size_t qHash(const DashboardProfile &profile, size_t seed = 0);
size_t qHash(const DashboardBalance &balance, size_t seed = 0);
size_t qHash(const PlatformAssetBalance &balance, size_t seed = 0);
size_t qHash(const DashboardPlatformStats &stats, size_t seed = 0);
size_t qHash(const DashboardSnapshot &snapshot, size_t seed = 0);

Q_DECLARE_METATYPE(DashboardProfile)
Q_DECLARE_METATYPE(DashboardBalance)
Q_DECLARE_METATYPE(PlatformAssetBalance)
Q_DECLARE_METATYPE(DashboardPlatformStats)
Q_DECLARE_METATYPE(DashboardSnapshot)
