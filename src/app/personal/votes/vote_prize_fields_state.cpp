/*
 * Holds the editable prize tiers as a list of drafts and turns them into rows for the view and
 * into data to send. Edits change a draft and emit changed(), after which tiers() works out each
 * row again with its gift, errors and image source. Picking an image is the one asynchronous path:
 * pickImage() marks the row busy, and pick() finds it again by serial, since rows may have moved
 * meanwhile. validate() must come before tierMaps() and tierImages(), which do no checking of
 * their own.
 */
#include "vote_prize_fields_state.h"

#include "platform/file_selector.h"
#include "foundation/shell/wallet_app.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

VotePrizeFieldsState::VotePrizeFieldsState(QObject *parent)
    : QObject(parent)
{
}

VotePrizeFieldsState::~VotePrizeFieldsState() = default;

void VotePrizeFieldsState::setEnabled(bool enabled)
{
    if (enabled_ != enabled) {
        enabled_ = enabled;
        Q_EMIT changed();
    }
}

void VotePrizeFieldsState::setEditable(bool editable)
{
    if (editable_ != editable) {
        editable_ = editable;
        Q_EMIT changed();
    }
}

void VotePrizeFieldsState::setLegacyTiers(bool legacy)
{
    if (legacy_ != legacy) {
        legacy_ = legacy;
        Q_EMIT changed();
    }
}

std::optional<qint64> VotePrizeFieldsState::cents(const QString &text)
{
    QString decimal = text.trimmed();
    decimal.replace(u',', u'.');
    // "12,5" becomes "12.5", and the padded fraction "50" gives 1250 cents. A sign, a trailing
    // separator or a third decimal is refused. The limit of 14 digits keeps both the amount in
    // cents and its product with 45 in giftCents() within 64 bits.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(\\d{1,14})(?:\\.(\\d{1,2}))?")));
    const QRegularExpressionMatch m = pattern.match(decimal);
    if (!m.hasMatch())
        return std::nullopt;
    const QString fraction = m.captured(2).leftJustified(2, u'0');
    return m.captured(1).toLongLong() * 100 + fraction.toLongLong();
}

QString VotePrizeFieldsState::formatCents(qint64 cents, QChar separator)
{
    // The remainder is padded to two digits, so 1205 gives "12,05" and not "12,5".
    return QString::number(cents / 100) + separator + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString VotePrizeFieldsState::displayAmount(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // The 'f' format keeps large doubles out of exponent notation, which cents() would refuse.
    QString text = value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest)
                                                       : value.toString();
    // Zeros are stripped only after a decimal point, otherwise "100" would become "1". The point
    // goes last, once no zeros follow it.
    if (text.contains(u'.')) {
        static const QRegularExpression zeros(QStringLiteral("0+\\z"));
        static const QRegularExpression dot(QStringLiteral("\\.\\z"));
        text.remove(zeros);
        text.remove(dot);
    }
    return text;
}

QString VotePrizeFieldsState::imageExtension(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpeg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("png");
    // RIFF is a container shared with other formats such as WAV, so the type at bytes 8 to 11 must
    // be checked too.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("webp");
    return QString();
}

// Refusals the user can act on come back as text, while unreadable data throws; pick() turns the
// exception into a message.
std::variant<VotePrizeImage, QString> VotePrizeFieldsState::prepareImage(const QByteArray &bytes)
{
    if (bytes.size() > maxSourceBytes)
        return QStringLiteral("L’image source doit faire 12 Mio maximum.");
    const QString format = imageExtension(bytes);
    if (format.isEmpty())
        return QStringLiteral("Choisissez une image JPEG, PNG ou WebP.");
    QSize size;
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format.toLatin1());
        size = reader.size();
    }
    if (!size.isValid() || size.isEmpty())
        throw std::runtime_error("unreadable image");
    const qint64 longest = std::max(size.width(), size.height());
    // Both limits are needed: 6000 × 5000 passes the side limit but has 30 million pixels. The
    // product is computed in 64 bits so that large header values do not overflow an int.
    if (longest > 8192 || qint64(size.width()) * size.height() > 25'000'000)
        return QStringLiteral("Choisissez une image aux dimensions plus petites.");
    // An image that already fits is sent with its original bytes, without being encoded again.
    if (longest <= 2048 && bytes.size() <= maxSentBytes)
        return VotePrizeImage{bytes, QStringLiteral("cadeau.") + format, QStringLiteral("image/") + format};
    qint64 tried = -1;
    for (const qint64 target : {2048, 1440, 960, 640, 400}) {
        // The minimum prevents enlarging, and `tried` skips sizes that come out the same. A
        // longest side of 1000 is tried at 1000, 960, 640 and 400, with 1000 only once.
        const qint64 side = std::min(target, longest);
        if (side == tried)
            continue;
        tried = side;
        const double scale = double(side) / double(longest);
        // A 4000 × 3000 image is first scaled by 0.512 to 2048 × 1536. The lower bound of 1 keeps
        // a very thin image from rounding to a zero side.
        const int w = std::max(1, int(std::lround(size.width() * scale)));
        const int h = std::max(1, int(std::lround(size.height() * scale)));
        QByteArray png;
        {
            QBuffer in;
            in.setData(bytes);
            in.open(QIODevice::ReadOnly);
            QImageReader reader(&in, format.toLatin1());
            reader.setScaledSize(QSize(w, h));
            const QImage image = reader.read();
            if (image.isNull())
                throw std::runtime_error("unreadable image");
            QBuffer out(&png);
            out.open(QIODevice::WriteOnly);
            image.save(&out, "PNG");
        }
        // An empty result, as after a failed save, counts as not fitting, and the next smaller
        // size is tried.
        if (!png.isEmpty() && png.size() <= maxSentBytes)
            return VotePrizeImage{png, QStringLiteral("cadeau.png"), QStringLiteral("image/png")};
    }
    return QStringLiteral("Choisissez une image plus légère.");
}

QString VotePrizeFieldsState::thresholdError(const std::optional<qint64> &amount, const std::optional<qint64> &previous)
{
    if (!amount || *amount == 0)
        return QStringLiteral("Montant positif requis.");
    // Three cents is the smallest threshold whose gift is not zero: 3 × 45 / 100 gives 1 cent,
    // while 2 gives 0.
    if (*amount < 3)
        return QStringLiteral("Le seuil minimum est de 0,03 USD.");
    if (previous) {
        if (*previous >= *amount)
            return QStringLiteral("Le seuil doit augmenter.");
        // A higher threshold can still round down to the same gift: 3 and 4 cents both give 1
        // cent, so 0,04 after 0,03 is refused and 0,05, worth 2 cents, passes. If the previous
        // threshold is unreadable, both comparisons are skipped and that row shows its own error.
        if (giftCents(*previous) >= giftCents(*amount))
            return QStringLiteral("Le cadeau doit valoir plus que le précédent.");
    }
    return QString();
}

QVariantList VotePrizeFieldsState::tiers() const
{
    QVariantList out;
    // Only `enabled` empties the list; with the switch off, the drafts are still returned.
    if (!enabled_)
        return out;
    const QString base = WalletApp::current() && WalletApp::current()->client().isInitialised()
        ? WalletApp::current()->client().baseUrl()
        : QString();
    for (int i = 0; i < drafts_.size(); ++i) {
        const Draft &d = drafts_.at(i);
        const std::optional<qint64> amount = cents(d.threshold);
        const std::optional<qint64> previous = i > 0 ? cents(drafts_.at(i - 1).threshold) : std::nullopt;
        const bool hasImage = d.picked.has_value() || !d.imageUrl.isEmpty();
        QString source;
        // A newly picked image hides the stored one and is embedded as a data URL. A stored
        // address is shown only under the upload path and with a known base URL, so hasImage can
        // be true while the source is empty.
        if (d.picked)
            source = QStringLiteral("data:") + d.picked->type + QStringLiteral(";base64,")
                + QString::fromLatin1(d.picked->bytes.toBase64());
        else if (d.imageUrl.startsWith(u"/uploads/vote_prizes/") && !base.isEmpty())
            source = base + d.imageUrl;
        QString imageError;
        if (d.busy)
            imageError = QStringLiteral("Attendez la fin de la sélection.");
        else if (!hasImage)
            imageError = QStringLiteral("Image du cadeau requise.");
        out.append(QVariantMap{
            {QStringLiteral("number"), i + 1},
            {QStringLiteral("threshold"), d.threshold},
            {QStringLiteral("title"), d.title},
            {QStringLiteral("gift"), amount ? formatCents(giftCents(*amount), u',') + QStringLiteral(" USD") : QStringLiteral("—")},
            {QStringLiteral("thresholdError"), showErrors_ ? thresholdError(amount, previous) : QString()},
            {QStringLiteral("titleError"),
             showErrors_ && d.title.trimmed().isEmpty() ? QStringLiteral("Nom du cadeau requis.") : QString()},
            {QStringLiteral("imageError"), showErrors_ ? imageError : QString()},
            {QStringLiteral("pickError"), d.pickError},
            {QStringLiteral("hasImage"), hasImage},
            {QStringLiteral("imageSource"), source},
            {QStringLiteral("busy"), d.busy},
            {QStringLiteral("canRemove"), editable_ && drafts_.size() >= 2}});
    }
    return out;
}

void VotePrizeFieldsState::setInitialTiers(const QVariantList &tiers)
{
    drafts_.clear();
    for (const QVariant &item : tiers) {
        if (item.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap map = item.toMap();
        Draft d;
        d.threshold = displayAmount(map.value(QStringLiteral("threshold_usd")));
        d.title = map.value(QStringLiteral("title")).toString();
        d.imageUrl = map.value(QStringLiteral("image_url")).toString();
        // Fresh serials mean that a pick begun on the replaced rows no longer finds its row, and
        // its result is dropped.
        d.serial = nextSerial_++;
        drafts_.append(d);
    }
    on_ = !drafts_.isEmpty();
    showErrors_ = false;
    Q_EMIT changed();
}

void VotePrizeFieldsState::toggle(bool on)
{
    if (!editable_ || on_ == on)
        return;
    on_ = on;
    // Switching off keeps the drafts, so switching on again brings them back; the default tiers
    // are added only to an empty list. The title uses the size before appending, giving numbers 1
    // to 7.
    if (on_ && drafts_.isEmpty()) {
        for (const int threshold : {1000, 5000, 10000, 20000, 30000, 50000, 100000}) {
            Draft d;
            d.threshold = QString::number(threshold);
            d.title = QStringLiteral("Cadeau du palier %1").arg(drafts_.size() + 1);
            d.serial = nextSerial_++;
            drafts_.append(d);
        }
    }
    Q_EMIT changed();
}

void VotePrizeFieldsState::addTier()
{
    if (!canAdd())
        return;
    Draft d;
    d.serial = nextSerial_++;
    drafts_.append(d);
    Q_EMIT changed();
}

void VotePrizeFieldsState::removeTier(int index)
{
    // The last remaining tier cannot be removed. A busy row can, because pick() copes with a
    // vanished serial.
    if (!editable_ || drafts_.size() < 2 || index < 0 || index >= drafts_.size())
        return;
    drafts_.removeAt(index);
    Q_EMIT changed();
}

void VotePrizeFieldsState::setThreshold(int index, const QString &text)
{
    if (!editable_ || index < 0 || index >= drafts_.size() || drafts_[index].threshold == text)
        return;
    drafts_[index].threshold = text;
    Q_EMIT changed();
}

void VotePrizeFieldsState::setTitle(int index, const QString &text)
{
    if (!editable_ || index < 0 || index >= drafts_.size() || drafts_[index].title == text)
        return;
    drafts_[index].title = text.left(120);
    Q_EMIT changed();
}

bool VotePrizeFieldsState::validate()
{
    // This must be set before tiers() is read: without it the error texts stay empty and every
    // tier would pass.
    showErrors_ = true;
    Q_EMIT changed();
    if (!isConfigured())
        return true;
    for (const QVariant &tier : tiers()) {
        const QVariantMap t = tier.toMap();
        // A row still picking fails through imageError. A pickError alone does not block, so a row
        // that kept an earlier image still passes after a failed pick.
        if (!t.value(QStringLiteral("thresholdError")).toString().isEmpty()
            || !t.value(QStringLiteral("titleError")).toString().isEmpty()
            || !t.value(QStringLiteral("imageError")).toString().isEmpty())
            return false;
    }
    return true;
}

QVariantList VotePrizeFieldsState::tierMaps() const
{
    QVariantList out;
    if (!isConfigured())
        return out;
    for (const Draft &d : drafts_) {
        // An unreadable threshold would go out as "0.00", which validate() rules out beforehand.
        // "1000" goes out as "1000.00".
        QVariantMap map{{QStringLiteral("threshold_usd"), formatCents(cents(d.threshold).value_or(0), u'.')},
                        {QStringLiteral("title"), d.title.trimmed()}};
        // The stored address is left out when a new image replaces it; tierImages() then carries
        // that image.
        if (!d.picked && !d.imageUrl.isEmpty())
            map.insert(QStringLiteral("image_url"), d.imageUrl);
        out.append(map);
    }
    return out;
}

QMap<int, VotePrizeImage> VotePrizeFieldsState::tierImages() const
{
    QMap<int, VotePrizeImage> out;
    if (!isConfigured())
        return out;
    for (int i = 0; i < drafts_.size(); ++i) {
        // The keys are the positions in tierMaps(), so rows without a new image leave gaps.
        if (drafts_.at(i).picked)
            out.insert(i, *drafts_.at(i).picked);
    }
    return out;
}

int VotePrizeFieldsState::indexOf(qint64 serial) const
{
    for (int i = 0; i < drafts_.size(); ++i) {
        if (drafts_.at(i).serial == serial)
            return i;
    }
    return -1;
}

void VotePrizeFieldsState::pickImage(int index)
{
    if (!editable_ || index < 0 || index >= drafts_.size() || drafts_.at(index).busy)
        return;
    // Set before the coroutine starts, so a second call for this row returns early; other rows can
    // still pick at the same time.
    drafts_[index].busy = true;
    drafts_[index].pickError.clear();
    Q_EMIT changed();
    QCoro::Task<void> running = pick(drafts_.at(index).serial);
    // Dropping the task does not cancel it: QCoro lets the coroutine run on, which is why pick()
    // guards its own lifetime.
    Q_UNUSED(running);
}

QCoro::Task<void> VotePrizeFieldsState::pick(qint64 serial)
{
    const QPointer<VotePrizeFieldsState> self(this);
    QString path;
    bool failed = false;
    try {
        if (choose) {
            QCoro::Task<QString> choosing = choose();
            path = co_await std::move(choosing);
        } else {
            QPointer<FileSelector> files = WalletApp::current() ? WalletApp::current()->fileSelector() : nullptr;
            if (!files)
                throw std::runtime_error("no file selector");
            FileSelectorRequest asked;
            asked.title = QStringLiteral("Image du cadeau");
            asked.nameFilters = QStringList{QStringLiteral("Images (*.jpg *.jpeg *.png *.webp)")};
            QCoro::Task<QString> choosing = files->openFile(asked);
            path = co_await std::move(choosing);
        }
    } catch (...) {
        // The failure is only noted here, because no member may be touched until the check below
        // shows that the object still exists.
        failed = true;
    }
    if (!self)
        co_return;
    const int index = indexOf(serial);
    if (index < 0)
        co_return;
    // The reference is taken after the last co_await, and nothing changes the list before the
    // function ends. Taken earlier, it could dangle once rows were added or removed.
    Draft &d = drafts_[index];
    d.busy = false;
    if (failed) {
        d.pickError = QStringLiteral("Impossible de lire cette image.");
    } else if (!path.isEmpty()) {
        try {
            QFile file(path);
            if (QFileInfo(path).size() > maxSourceBytes) {
                d.pickError = QStringLiteral("L’image source doit faire 12 Mio maximum.");
            } else if (!file.open(QIODevice::ReadOnly)) {
                d.pickError = QStringLiteral("Impossible de lire cette image.");
            } else {
                // Reading one byte past the limit lets prepareImage() refuse a file that grew
                // after the size check.
                std::variant<VotePrizeImage, QString> prepared = prepareImage(file.read(maxSourceBytes + 1));
                if (auto *image = std::get_if<VotePrizeImage>(&prepared))
                    d.picked = *image;
                else
                    d.pickError = std::get<QString>(prepared);
            }
        } catch (...) {
            d.pickError = QStringLiteral("Impossible de lire cette image.");
        }
    }
    Q_EMIT changed();
}
