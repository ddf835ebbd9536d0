#include "public_institutions_screen_state.h"

#include "public_institution_service.h"

#include <QPointer>
#include <QVariantMap>

PublicInstitutionsScreenState::PublicInstitutionsScreenState(QObject *parent)
    : PublicInstitutionsScreenState(PaymentHolders::fromApp(), parent)
{
}

PublicInstitutionsScreenState::PublicInstitutionsScreenState(PaymentHolders holders, QObject *parent)
    : QObject(parent)
    , holders_(std::move(holders))
{
    if (holders_.client)
        service_ = std::make_unique<PublicInstitutionService>(*holders_.client);
    reload();
}

PublicInstitutionsScreenState::~PublicInstitutionsScreenState()
{
    ++serial_;
}

QString PublicInstitutionsScreenState::typeLabel(const QString &type)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("university"), QStringLiteral("Université")},
        {QStringLiteral("hospital"), QStringLiteral("Hôpital")},
        {QStringLiteral("preschool"), QStringLiteral("Ecole maternelle")},
        {QStringLiteral("primary_school"), QStringLiteral("Ecole primaire")},
        {QStringLiteral("secondary_school"), QStringLiteral("Ecole secondaire")},
        {QStringLiteral("public_institution"), QStringLiteral("Institution publique")},
    };
    const QString key = type.isEmpty() ? QStringLiteral("public_institution") : type;
    return labels.value(key, key);
}

QVariantList PublicInstitutionsScreenState::filters() const
{
    const QList<std::pair<QString, QString>> rows = {
        {QString(), QStringLiteral("Toutes")},
        {QStringLiteral("university"), QStringLiteral("Universités")},
        {QStringLiteral("hospital"), QStringLiteral("Hôpitaux")},
        {QStringLiteral("preschool"), QStringLiteral("Maternelles")},
        {QStringLiteral("primary_school"), QStringLiteral("Primaires")},
        {QStringLiteral("secondary_school"), QStringLiteral("Secondaires")},
        {QStringLiteral("public_institution"), QStringLiteral("Institutions")},
    };
    QVariantList out;
    for (const auto &[value, label] : rows)
        out.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}});
    return out;
}

void PublicInstitutionsScreenState::setSearchText(const QString &text)
{
    if (text == search_)
        return;
    search_ = text;
    Q_EMIT changed();
    reload();
}

void PublicInstitutionsScreenState::chooseType(const QString &type)
{
    type_ = type;
    Q_EMIT changed();
    reload();
}

void PublicInstitutionsScreenState::reload()
{
    QCoro::Task<> loading = load(type_, search_.trimmed());
    Q_UNUSED(loading);
}

QCoro::Task<> PublicInstitutionsScreenState::load(QString type, QString search)
{
    if (!service_)
        co_return;
    QPointer<PublicInstitutionsScreenState> self(this);
    const qint64 serial = ++serial_;
    const PaymentSession seen = holders_.session();
    loading_ = true;
    Q_EMIT changed();
    QList<OrderedJson> list;
    bool ok = true;
    try {
        QCoro::Task<QList<OrderedJson>> reading = service_->organizations(type, search);
        list = co_await std::move(reading);
    } catch (...) {
        ok = false;
    }
    if (!self || serial != serial_ || !(holders_.session() == seen))
        co_return;
    loading_ = false;
    if (ok) {
        institutions_.clear();
        for (const OrderedJson &entry : list) {
            const QString city = entry.value(u"city").toString();
            institutions_.append(QVariantMap{
                {QStringLiteral("organizationId"), entry.value(u"organization_id").toString()},
                {QStringLiteral("name"), entry.value(u"name").toString()},
                {QStringLiteral("typeLabel"), typeLabel(entry.value(u"organization_type").toString())},
                {QStringLiteral("city"), city},
            });
        }
    }
    Q_EMIT changed();
}
