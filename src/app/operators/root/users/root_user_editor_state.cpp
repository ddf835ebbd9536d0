/*
 * Holds what a root types into a user's details and turns it into a request carrying only the
 * differences. The constructor merges the dossier's values into a baseline and fills one text per
 * catalog field; sections() lays out the allowed fields, and each changed() signal rebuilds the
 * row model from it. submit() validates, builds the request and hands it to the opener's callback
 * through doSubmit(). An empty answer closes the editor with finished(true), while a text answer
 * is shown and leaves the typed values in place. submitting_ blocks edits to the fields, a second
 * submit and cancelling while an answer is awaited.
 */
#include "root_user_editor_state.h"

#include "root_user_rules.h"
#include "foundation/shell/validators.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace {

// Booleans become "1" or "0" because those are the values of the built-in Oui/Non choices, so the
// current state comes up selected. Missing and null both give an empty text, and an object or
// array is shown as its serialized JSON.
QString initialText(const OrderedJson *value)
{
    if (!value || value->isNull())
        return {};
    if (value->isBool())
        return value->toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value->isString() || value->isNumber())
        return value->scalarText();
    return QString::fromUtf8(value->serialize());
}

// An option without an entry is its own label, so a new word from the dossier still appears in the
// list, only untranslated.
QString choiceLabel(const QString &option)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("male"), QStringLiteral("Homme")},
        {QStringLiteral("homme"), QStringLiteral("Homme")},
        {QStringLiteral("female"), QStringLiteral("Femme")},
        {QStringLiteral("femme"), QStringLiteral("Femme")},
        {QStringLiteral("other"), QStringLiteral("Autre")},
        {QStringLiteral("autre"), QStringLiteral("Autre")},
        {QStringLiteral("individual"), QStringLiteral("Client")},
        {QStringLiteral("superuser"), QStringLiteral("Superutilisateur")},
        {QStringLiteral("merchant"), QStringLiteral("Marchand")},
        {QStringLiteral("bank_staff"), QStringLiteral("Guichetier")},
        {QStringLiteral("bank_admin"), QStringLiteral("Admin banque")},
        {QStringLiteral("agency_admin"), QStringLiteral("Admin agence")},
        {QStringLiteral("identity_pending"), QStringLiteral("Identité en attente")},
        {QStringLiteral("identity_verified"), QStringLiteral("Identité OK")},
        {QStringLiteral("enhanced_pending"), QStringLiteral("Vérification avancée en attente")},
        {QStringLiteral("enhanced_verified"), QStringLiteral("Vérification avancée OK")},
        {QStringLiteral("unstarted"), QStringLiteral("À compléter")},
        {QStringLiteral("rejected"), QStringLiteral("Rejeté")},
        {QStringLiteral("approved"), QStringLiteral("Approuvé")},
    };
    return labels.value(option, option);
}

QVariantMap choice(const QString &value, const QString &label)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

// The field an item of the editable-fields list names.
QString namedBy(const OrderedJson &item)
{
    if (!item.isObject())
        return item.isString() ? item.toString() : QString();
    // The first of these names that is present decides, even when its value is no string:
    // {"field": 3, "name": "city"} names nothing, and the constructor then skips the item.
    for (const char *key : {"field", "name", "key"}) {
        const OrderedJson *value = item.find(QString::fromLatin1(key));
        if (value)
            return value->isString() ? value->toString() : QString();
    }
    return {};
}

} // namespace

// This fixed list decides which fields exist here, in what order, and which kind of check and
// input each gets. The last number is the length limit used when the dossier gives no max_length.
// A key outside it is ignored by setText() and never reaches a request, even if the dossier allows
// it.
const QList<std::pair<QString, QList<RootUserEditorState::Field>>> &RootUserEditorState::catalog()
{
    static const QList<std::pair<QString, QList<Field>>> sections{
        {QStringLiteral("Identité et activité"),
         {{"first_name", "text", "Prénom", 100},
          {"middle_name", "text", "Deuxième prénom", 100},
          {"last_name", "text", "Nom", 100},
          {"date_of_birth", "date", "Date de naissance", 10},
          {"gender", "gender", "Genre", 20},
          {"occupation", "text", "Profession", 150},
          {"employer", "text", "Employeur", 150}}},
        {QStringLiteral("Coordonnées et adresse"),
         {{"email", "email", "Adresse e-mail", 150},
          {"phone", "phone", "Téléphone", 30},
          {"address_line", "text", "Adresse", 255},
          {"commune", "text", "Commune", 100},
          {"city", "text", "Ville", 100},
          {"province", "text", "Province", 100},
          {"country", "country", "Code pays", 2}}},
        {QStringLiteral("Vérification et pièce d’identité"),
         {{"kyc_status", "kyc", "Statut de vérification", 30},
          {"is_verified", "bool", "Compte vérifié", 1},
          {"identity_document_type", "text", "Type de pièce", 50},
          {"identity_document_number", "text", "Numéro de pièce", 100},
          {"identity_document_country", "country", "Pays de délivrance", 2},
          {"identity_document_issued_at", "date", "Date de délivrance", 10},
          {"identity_document_expires_at", "date", "Date d’expiration", 10}}},
        {QStringLiteral("Accès et risque"),
         {{"user_type", "role", "Rôle", 30},
          {"is_active", "bool", "Accès actif", 1},
          {"risk_score", "risk", "Score de risque (0–100)", 3}}},
    };
    return sections;
}

// The pointer leads into the static catalog, so it stays valid for the life of the program. Null
// means the key is not in the catalog.
const RootUserEditorState::Field *RootUserEditorState::fieldOf(const QString &key)
{
    for (const auto &[title, fields] : catalog()) {
        for (const Field &field : fields) {
            if (key == QLatin1String(field.key))
                return &field;
        }
    }
    return nullptr;
}

RootUserEditorState::RootUserEditorState(const OrderedJson &user, const OrderedJson &editValues,
                                         const OrderedJson &editableFields, Submit submit, QObject *parent)
    : QObject(parent)
    , editable_(editableFields)
    , submit_(std::move(submit))
{
    if (user.isObject())
        initial_ = user;
    // The edit values are laid over the user record, so where both hold a key the edit value is
    // the baseline. This merged record feeds the starting texts, the comparison in baseText() and
    // the expected values of the request.
    if (editValues.isObject()) {
        for (const auto &[key, value] : editValues.members())
            initial_.set(key, value);
    }
    // Two shapes are understood: an object whose keys are the fields, or an array of names and of
    // objects that name a field. With any other shape allowed_ stays unset, which isAllowed()
    // reads differently from an empty set.
    if (editableFields.isObject()) {
        QSet<QString> keys;
        for (const auto &[key, value] : editableFields.members())
            keys.insert(key);
        allowed_ = keys;
    } else if (editableFields.isArray()) {
        QSet<QString> keys;
        for (const OrderedJson &item : editableFields.elements()) {
            const QString key = namedBy(item);
            if (!key.isEmpty())
                keys.insert(key);
        }
        allowed_ = keys;
    }
    for (const auto &[title, fields] : catalog()) {
        for (const Field &field : fields) {
            const QString key = QString::fromLatin1(field.key);
            // Fields that are not allowed get a text too, but sections() and buildRequest() pass
            // over them.
            texts_.insert(key, initialText(initial_.find(key)));
        }
    }
    // The rows are filled once by hand because no signal has been emitted yet. Qt runs slots in
    // connection order, so with this connection made first the model is already up to date when
    // later listeners hear changed().
    sectionRows_.setRows(sections());
    connect(this, &RootUserEditorState::changed, this, [this] { sectionRows_.setRows(sections()); });
}

RootUserEditorState::~RootUserEditorState()
{
    *alive_ = false;
}

// Without a list every field is open, whereas an empty object or array closes them all.
bool RootUserEditorState::isAllowed(const QString &key) const
{
    return !allowed_ || allowed_->contains(key);
}

// For an array that describes a field twice, `last` picks the later entry; maxLength() takes the
// first and choices() the last. A field listed by bare name has no description. In the object form
// the value may be of any type, so callers check isObject() before reading it. The pointer leads
// into editable_.
const OrderedJson *RootUserEditorState::description(const QString &key, bool last) const
{
    if (editable_.isObject())
        return editable_.find(key);
    const OrderedJson *found = nullptr;
    if (editable_.isArray()) {
        for (const OrderedJson &item : editable_.elements()) {
            if (item.isObject() && namedBy(item) == key) {
                found = &item;
                if (!last)
                    break;
            }
        }
    }
    return found;
}

int RootUserEditorState::maxLength(const QString &key) const
{
    const Field *field = fieldOf(key);
    const OrderedJson *desc = description(key, false);
    const OrderedJson *max = desc && desc->isObject() ? desc->find(u"max_length") : nullptr;
    // Going through double accepts a number written as 2.0 or 2e0, which a direct integer parse
    // would refuse.
    if (max && max->isNumber())
        return int(max->numberText().toDouble());
    return field ? field->max : 0;
}

// An empty result means the field is typed freely, and validate() relies on that to tell the two
// sorts apart. Options sent by the dossier replace the built-in ones entirely, so an empty options
// array turns even a gender field into free text.
QVariantList RootUserEditorState::choices(const Field &field) const
{
    QVariantList out;
    const OrderedJson *desc = description(QString::fromLatin1(field.key), true);
    const OrderedJson *options = desc && desc->isObject() ? desc->find(u"options") : nullptr;
    if (options && options->isArray()) {
        const OrderedJson *nullable = desc->find(u"nullable");
        // The blank entry exists only for a nullable field, and picking it is how such a field is
        // cleared.
        if (nullable && nullable->isBool() && nullable->toBool())
            out.append(choice(QString(), QStringLiteral("Non renseigné")));
        for (const OrderedJson &option : options->elements()) {
            if (option.isString())
                out.append(choice(option.toString(), choiceLabel(option.toString())));
        }
        return out;
    }
    const QString kind = QString::fromLatin1(field.kind);
    if (kind == u"bool")
        return {choice(QStringLiteral("1"), QStringLiteral("Oui")), choice(QStringLiteral("0"), QStringLiteral("Non"))};
    if (kind == u"gender")
        return {choice(QString(), QStringLiteral("Non renseigné")), choice(QStringLiteral("female"), QStringLiteral("Femme")),
                choice(QStringLiteral("male"), QStringLiteral("Homme")), choice(QStringLiteral("other"), QStringLiteral("Autre"))};
    if (kind == u"kyc")
        return {choice(QStringLiteral("unstarted"), QStringLiteral("À compléter")),
                choice(QStringLiteral("basic"), QStringLiteral("Basic")),
                choice(QStringLiteral("identity_pending"), QStringLiteral("Identité en attente")),
                choice(QStringLiteral("identity_verified"), QStringLiteral("Identité OK")),
                choice(QStringLiteral("enhanced_pending"), QStringLiteral("Vérification avancée en attente")),
                choice(QStringLiteral("enhanced_verified"), QStringLiteral("Vérification avancée OK")),
                choice(QStringLiteral("rejected"), QStringLiteral("Rejeté"))};
    if (kind == u"role") {
        for (const auto &[key, label] : RootUserRules::roles())
            out.append(choice(key, label));
    }
    return out;
}

QVariantList RootUserEditorState::sections() const
{
    QVariantList out;
    for (const auto &[title, fields] : catalog()) {
        QVariantList shown;
        for (const Field &field : fields) {
            const QString key = QString::fromLatin1(field.key);
            if (!isAllowed(key))
                continue;
            QVariantList options = choices(field);
            const QString current = texts_.value(key);
            if (!options.isEmpty()) {
                // A stored value outside the options is added as one more choice, so the list can
                // show it and does not force a change. With options "male" and "female" and a
                // stored "homme", the list gains a third entry "homme"; an empty value is labelled
                // "Non renseigné".
                const bool listed = std::any_of(options.cbegin(), options.cend(), [&](const QVariant &c) {
                    return c.toMap().value(QStringLiteral("value")).toString() == current;
                });
                if (!listed)
                    options.append(choice(current, current.isEmpty() ? QStringLiteral("Non renseigné") : current));
            }
            shown.append(QVariantMap{{QStringLiteral("key"), key},
                                     {QStringLiteral("label"), QString::fromUtf8(field.label)},
                                     {QStringLiteral("kind"), QString::fromLatin1(field.kind)},
                                     {QStringLiteral("hint"), qstrcmp(field.kind, "date") == 0 ? QStringLiteral("AAAA-MM-JJ") : QString()},
                                     {QStringLiteral("maxLength"), maxLength(key)},
                                     {QStringLiteral("text"), current},
                                     {QStringLiteral("error"), errors_.value(key)},
                                     {QStringLiteral("choices"), options}});
        }
        if (!shown.isEmpty())
            out.append(QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("fields"), shown}});
    }
    return out;
}

void RootUserEditorState::setReason(const QString &text)
{
    if (text == reason_)
        return;
    // Only the first 500 UTF-16 units are kept; the surrounding blanks go later, in
    // buildRequest().
    reason_ = text.left(500);
    Q_EMIT changed();
}

void RootUserEditorState::setText(const QString &key, const QString &text)
{
    // Refusing edits while a request is out keeps the texts equal to what was sent. The equality
    // test also stops a control that writes back its own value from causing another changed().
    if (submitting_ || !fieldOf(key) || texts_.value(key) == text)
        return;
    texts_.insert(key, text);
    // The old message goes as soon as the text changes; the new text is judged at the next
    // buildRequest().
    errors_.remove(key);
    Q_EMIT changed();
}

QString RootUserEditorState::validate(const QString &key) const
{
    const Field *field = fieldOf(key);
    // A field with choices is not checked, since its value is picked from a list that also
    // contains the stored value.
    if (!field || !choices(*field).isEmpty())
        return {};
    const QString kind = QString::fromLatin1(field->kind);
    const QString text = texts_.value(key).trimmed();
    if (kind == u"email")
        return Validators::email(text).value_or(QString());
    const int max = maxLength(key);
    if (text.size() > max)
        return QString::number(max) + QStringLiteral(" caractères maximum.");
    // Blank is valid for the kinds that reach this point: it means the field is to be cleared.
    if (text.isEmpty())
        return {};
    if (kind == u"country") {
        static const QRegularExpression letters(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]+")));
        // The length in the message follows the limit: with a maximum of 2 it reads "Code pays à 2
        // lettres.", with 3 "Code pays à 2 ou 3 lettres."
        if (!letters.match(text).hasMatch() || text.size() < 2 || text.size() > max)
            return QStringLiteral("Code pays à 2") + (max >= 3 ? QStringLiteral(" ou ") + QString::number(max) : QString())
                + QStringLiteral(" lettres.");
        return {};
    }
    if (kind == u"date")
        return RootUserRules::isDate(text) ? QString() : QStringLiteral("Date au format AAAA-MM-JJ.");
    if (kind == u"risk")
        return RootUserRules::riskScore(text) ? QString() : QStringLiteral("Entier de 0 à 100.");
    return {};
}

// Applies to the stored value the same trimming and case as buildRequest() applies to the typed
// one. The two must stay in step, or an untouched field would count as changed: a stored "cd" and
// a typed "CD " both become "CD" and give no change.
QString RootUserEditorState::baseText(const Field &field) const
{
    QString text = initialText(initial_.find(QString::fromLatin1(field.key))).trimmed();
    if (qstrcmp(field.kind, "email") == 0)
        text = text.toLower();
    if (qstrcmp(field.kind, "country") == 0)
        text = text.toUpper();
    return text;
}

std::optional<RootUserEditRequest> RootUserEditorState::buildRequest()
{
    // A first pass checks every allowed field before anything is built, so all the messages appear
    // together and an invalid form never yields a partial request.
    bool valid = true;
    for (const auto &[title, fields] : catalog()) {
        for (const Field &field : fields) {
            const QString key = QString::fromLatin1(field.key);
            if (!isAllowed(key))
                continue;
            const QString message = validate(key);
            if (!message.isEmpty()) {
                errors_.insert(key, message);
                valid = false;
            }
        }
    }
    if (!valid) {
        Q_EMIT changed();
        return std::nullopt;
    }
    RootUserEditRequest request;
    for (const auto &[title, fields] : catalog()) {
        for (const Field &field : fields) {
            const QString key = QString::fromLatin1(field.key);
            if (!isAllowed(key))
                continue;
            QString typed = texts_.value(key).trimmed();
            const QString kind = QString::fromLatin1(field.kind);
            if (kind == u"country")
                typed = typed.toUpper();
            if (kind == u"email")
                typed = typed.toLower();
            if (typed == baseText(field))
                continue;
            // Stays default-constructed when the field was cleared, so a cleared field is not sent
            // as an empty string.
            OrderedJson value;
            if (kind == u"bool") {
                value = OrderedJson(typed == u"1");
            } else if (kind == u"risk") {
                // A blank score gives no number here, and the value then stays as constructed.
                const std::optional<int> score = RootUserRules::riskScore(typed);
                if (score)
                    value = OrderedJson::integer(*score);
            } else if (!typed.isEmpty()) {
                value = OrderedJson(typed);
            }
            request.changes.set(key, value);
            // The expected value is the baseline as received, not the normalised text: for a
            // verified flag switched off, changes holds false and expected holds the original
            // true. A key missing from the baseline gets a default-constructed value.
            const OrderedJson *before = initial_.find(key);
            request.expected.set(key, before ? *before : OrderedJson());
        }
    }
    request.reason = reason_.trimmed();
    return request;
}

void RootUserEditorState::submit()
{
    if (submitting_ || closed_)
        return;
    std::optional<RootUserEditRequest> request = buildRequest();
    if (!request)
        return;
    // A reason alone is not enough to send: at least one field must differ.
    if (request->changes.members().empty()) {
        error_ = QStringLiteral("Aucune information n’a été modifiée.");
        Q_EMIT changed();
        return;
    }
    // Set before the coroutine starts, because a QCoro task runs at once up to its first
    // suspension and its answer may arrive before doSubmit() returns. The returned task is
    // dropped, and the coroutine carries on without it.
    submitting_ = true;
    error_.reset();
    Q_EMIT changed();
    doSubmit(std::move(*request));
}

// The request is taken by value so that it lives in the coroutine frame across the wait and can
// become result_ afterwards.
QCoro::Task<void> RootUserEditorState::doSubmit(RootUserEditRequest request)
{
    // A copy of the shared flag outlives the editor. The destructor sets it to false, so it must
    // be tested after the wait before any member is read.
    const std::shared_ptr<bool> alive = alive_;
    std::optional<QString> answer;
    // Covers both a callback that throws before returning its task and one that fails while
    // awaited; either ends as an ordinary error text with the editor still open.
    try {
        QCoro::Task<std::optional<QString>> task = submit_(request);
        answer = co_await std::move(task);
    } catch (...) {
        answer = failedText;
    }
    if (!*alive || closed_)
        co_return;
    if (!answer) {
        // State and result are set before the signals, so a listener on finished() can read
        // result() and a repeated submit() or cancel() does nothing. No member is touched after
        // finished().
        closed_ = true;
        result_ = request;
        submitting_ = false;
        Q_EMIT changed();
        Q_EMIT finished(true);
        co_return;
    }
    submitting_ = false;
    error_ = *answer;
    Q_EMIT changed();
}

// Has no effect while a request is out, since its outcome decides how the editor closes. closed_
// makes sure finished() is sent once.
void RootUserEditorState::cancel()
{
    if (submitting_ || closed_)
        return;
    closed_ = true;
    Q_EMIT finished(false);
}
