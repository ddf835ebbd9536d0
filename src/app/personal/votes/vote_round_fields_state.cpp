/*
 * Holds the form fields for a vote's stage, competition key and place, and turns them into the map
 * sent to the service. initFromVote() fills the fields, setters change them, validate() sets the
 * error texts and payload() builds the result. The stage drives the rest: level() derives the
 * effective scope from it, and the show methods decide from that which fields are displayed,
 * checked and sent.
 */
#include "vote_round_fields_state.h"

#include "root_vote_rules.h"
#include "vote_records.h"

#include <QJsonObject>

namespace R = RootVoteRules;

VoteRoundFieldsState::VoteRoundFieldsState(QObject *parent)
    : QObject(parent)
{
}

// Replaces all fields and clears old errors, then signals once, so listeners do not see a
// half-filled form.
void VoteRoundFieldsState::initFromVote(const QVariantMap &vote)
{
    const VoteGeography place = VoteGeography::fromVote(vote);
    stage_ = int(VoteStages::fromVote(vote));
    standaloneLevel_ = int(place.level());
    // An absent and an empty country are treated alike: both prefill "CD".
    country_ = place.countryCode().value_or(QString());
    if (country_.isEmpty())
        country_ = QStringLiteral("CD");
    province_ = place.province().value_or(QString());
    city_ = place.city().value_or(QString());
    const QVariant key = vote.value(QStringLiteral("competition_key"));
    key_ = key.isValid() && !key.isNull() ? key.toString() : QString();
    keyError_.clear();
    countryError_.clear();
    provinceError_.clear();
    cityError_.clear();
    Q_EMIT changed();
}

// Shared by the text setters. Equal text sends no signal, which keeps a two-way binding from
// looping. Error texts stay as they are until the next validate() or initFromVote().
void VoteRoundFieldsState::set(QString &field, const QString &text)
{
    if (field == text)
        return;
    field = text;
    Q_EMIT changed();
}

void VoteRoundFieldsState::setStage(int stage)
{
    // stage_ is cast to VoteStage and used as a table index elsewhere, so values outside 0 to 2
    // are ignored.
    if (stage < 0 || stage > 2 || stage == stage_)
        return;
    stage_ = stage;
    Q_EMIT changed();
}

// Changes the choice kept for standalone votes. It survives a switch to another stage and applies
// again on return.
void VoteRoundFieldsState::setStandaloneLevel(int level)
{
    if (level < 0 || level > 3 || level == standaloneLevel_)
        return;
    standaloneLevel_ = level;
    Q_EMIT changed();
}

void VoteRoundFieldsState::setCompetitionKey(const QString &text) { set(key_, text); }
void VoteRoundFieldsState::setCountry(const QString &text) { set(country_, text); }
void VoteRoundFieldsState::setProvince(const QString &text) { set(province_, text); }
void VoteRoundFieldsState::setCity(const QString &text) { set(city_, text); }

QVariantList VoteRoundFieldsState::stages() const
{
    QVariantList out;
    for (VoteStage stage : {VoteStage::standalone, VoteStage::provincial, VoteStage::nationalFinal})
        out.append(QVariantMap{{QStringLiteral("key"), int(stage)}, {QStringLiteral("label"), VoteStages::label(stage)}});
    return out;
}

// The keys are the integers setStandaloneLevel() accepts. Wording is specific to this form: the
// global level reads "Sans lieu défini" here, not "Global".
QVariantList VoteRoundFieldsState::levels() const
{
    return {QVariantMap{{QStringLiteral("key"), int(VoteScopeLevel::global)}, {QStringLiteral("label"), QStringLiteral("Sans lieu défini")}},
            QVariantMap{{QStringLiteral("key"), int(VoteScopeLevel::country)}, {QStringLiteral("label"), QStringLiteral("Pays")}},
            QVariantMap{{QStringLiteral("key"), int(VoteScopeLevel::province)}, {QStringLiteral("label"), QStringLiteral("Province ou région")}},
            QVariantMap{{QStringLiteral("key"), int(VoteScopeLevel::city)}, {QStringLiteral("label"), QStringLiteral("Ville")}}};
}

// The effective level: provincial rounds are fixed to a province and the national final to a
// country, whatever standaloneLevel_ holds. Code that needs the scope must use this and not the
// field.
int VoteRoundFieldsState::level() const
{
    switch (VoteStage(stage_)) {
    case VoteStage::provincial:
        return int(VoteScopeLevel::province);
    case VoteStage::nationalFinal:
        return int(VoteScopeLevel::country);
    case VoteStage::standalone:
        break;
    }
    return standaloneLevel_;
}

bool VoteRoundFieldsState::isFinal() const { return VoteStage(stage_) == VoteStage::nationalFinal; }
bool VoteRoundFieldsState::showKey() const { return VoteStage(stage_) != VoteStage::standalone; }
bool VoteRoundFieldsState::showLevel() const { return VoteStage(stage_) == VoteStage::standalone; }
bool VoteRoundFieldsState::showCountry() const { return level() != int(VoteScopeLevel::global); }
bool VoteRoundFieldsState::showProvince() const
{
    return level() == int(VoteScopeLevel::province) || level() == int(VoteScopeLevel::city);
}
bool VoteRoundFieldsState::showCity() const { return level() == int(VoteScopeLevel::city); }

QString VoteRoundFieldsState::placeNote() const
{
    switch (VoteScopeLevel(level())) {
    case VoteScopeLevel::country:
        return QStringLiteral("Le vote est réservé aux résidents vérifiés de ce pays.");
    case VoteScopeLevel::province:
        return QStringLiteral("Le vote est réservé aux résidents vérifiés de cette province.");
    case VoteScopeLevel::city:
        return QStringLiteral("Le vote est réservé aux résidents vérifiés de cette ville.");
    case VoteScopeLevel::global:
        break;
    }
    return QString();
}

// Checks every displayed field, so all errors appear together. A hidden field gets an empty error
// and cannot block the form: in a national final, leftover province text is not checked.
bool VoteRoundFieldsState::validate()
{
    keyError_ = showKey() ? R::validateCompetitionKey(key_).value_or(QString()) : QString();
    countryError_ = showCountry() ? R::validateCountryCode(country_).value_or(QString()) : QString();
    provinceError_ = showProvince() ? R::validatePlace(province_).value_or(QString()) : QString();
    cityError_ = showCity() ? R::validatePlace(city_).value_or(QString()) : QString();
    Q_EMIT changed();
    return keyError_.isEmpty() && countryError_.isEmpty() && provinceError_.isEmpty() && cityError_.isEmpty();
}

// Does not validate; call validate() first. Hidden fields are left out though their text is kept,
// so a city typed earlier is not sent for a province. Visible text is trimmed and the country
// upper-cased: " cd " becomes "CD".
QVariantMap VoteRoundFieldsState::payload() const
{
    const VoteScopeLevel effective = VoteScopeLevel(level());
    std::optional<QString> country;
    std::optional<QString> province;
    std::optional<QString> city;
    if (showCountry())
        country = country_.trimmed().toUpper();
    if (showProvince())
        province = province_.trimmed();
    if (showCity())
        city = city_.trimmed();
    const VoteGeography place(effective, country, province, city);
    return {{QStringLiteral("competition_stage"), VoteStages::apiValue(VoteStage(stage_))},
            {QStringLiteral("competition_key"), showKey() ? QVariant(key_.trimmed()) : QVariant::fromValue(nullptr)},
            {QStringLiteral("geographic_scope"), place.toJson().toVariantMap()}};
}
