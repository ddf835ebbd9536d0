#pragma once

// The prize tiers ("paliers") of a vote as an operator sets them: per tier
// a threshold of confirmed revenue in USD, the gift's name and its image.
// A gift is worth 45 % of its threshold rounded down to the cent, counted in
// whole cents (never a floating-point number); the service applies the
// rule, so no gift value is sent. Thresholds go out with two decimals.
//
// Images are judged by their bytes, never by their names; their size is
// read from the header before anything is decoded, and an image too large
// to send as it is is scaled down step by step and sent as PNG.

#include "vote_records.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <variant>

class VotePrizeFieldsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool editable READ editable WRITE setEditable NOTIFY changed)
    Q_PROPERTY(bool legacyTiers READ legacyTiers WRITE setLegacyTiers NOTIFY changed)
    Q_PROPERTY(bool switchOn READ switchOn NOTIFY changed)
    Q_PROPERTY(QVariantList tiers READ tiers NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(bool isConfigured READ isConfigured NOTIFY changed)

public:
    static constexpr int maxTiers = 10;
    static constexpr qint64 maxSourceBytes = 12'582'912;
    static constexpr qint64 maxSentBytes = 716'800;

    explicit VotePrizeFieldsState(QObject *parent = nullptr);
    ~VotePrizeFieldsState() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool editable() const { return editable_; }
    void setEditable(bool editable);
    bool legacyTiers() const { return legacy_; }
    void setLegacyTiers(bool legacy);
    bool switchOn() const { return on_; }
    QVariantList tiers() const;
    bool canAdd() const { return editable_ && drafts_.size() < maxTiers; }
    bool isConfigured() const { return enabled_ && on_; }

    // The tiers a vote holds (`threshold_usd`, `title`, `image_url`); the
    // switch starts on when there is one.
    Q_INVOKABLE void setInitialTiers(const QVariantList &tiers);
    Q_INVOKABLE void toggle(bool on);
    Q_INVOKABLE void addTier();
    Q_INVOKABLE void removeTier(int index);
    Q_INVOKABLE void setThreshold(int index, const QString &text);
    Q_INVOKABLE void setTitle(int index, const QString &text);
    Q_INVOKABLE void pickImage(int index);
    // Shows every field's error; true when the tiers may be sent.
    Q_INVOKABLE bool validate();

    // What the host sends after a successful validation (empty when not
    // configured): the tier maps in order and the newly chosen images.
    QVariantList tierMaps() const;
    QMap<int, VotePrizeImage> tierImages() const;

    // A typed amount in cents: digits, at most two decimals, "," or ".".
    static std::optional<qint64> cents(const QString &text);
    static QString formatCents(qint64 cents, QChar separator);
    static qint64 giftCents(qint64 thresholdCents) { return thresholdCents * 45 / 100; }
    // A stored threshold as put in the field: 5.5000 → 5.5, 10.0000 → 10.
    static QString displayAmount(const QVariant &value);
    // The format word of an image's first bytes, or empty.
    static QString imageExtension(const QByteArray &bytes);
    // The image as sent, or the French refusal.
    static std::variant<VotePrizeImage, QString> prepareImage(const QByteArray &bytes);
    static QString thresholdError(const std::optional<qint64> &cents, const std::optional<qint64> &previous);

    // Where a pick reads its file (the platform picker by default).
    std::function<QCoro::Task<QString>()> choose;

Q_SIGNALS:
    void changed();

private:
    struct Draft {
        QString threshold;
        QString title;
        QString imageUrl;
        std::optional<VotePrizeImage> picked;
        bool busy = false;
        QString pickError;
        qint64 serial = 0;
    };
    QCoro::Task<void> pick(qint64 serial);
    int indexOf(qint64 serial) const;

    QList<Draft> drafts_;
    bool enabled_ = true;
    bool editable_ = true;
    bool legacy_ = false;
    bool on_ = false;
    bool showErrors_ = false;
    qint64 nextSerial_ = 1;
};
