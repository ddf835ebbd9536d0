/*
 * Runs the monthly limits form as one question with one answer. Asking fills the fields, opens the
 * form and suspends; submitting valid amounts, closing, asking again or destroying the form all go
 * through finish, with a result or with none. The fields outlive a submitted answer, so that a
 * refused form can be reopened as typed, but not a dismissal. Being open and being current are
 * separate: after a change of user the form stays open but no longer submits.
 */
#include "personal/family/family_budget_state.h"

#include "foundation/auth/auth_provider.h"
#include "personal/family/family_texts.h"
#include "foundation/moneystep/money_step.h"

#include <QPointer>

using FamilyTexts::text;

namespace {

// The amount of the first entry of `list` whose `key` is `id`, "0.00"
// when there is none or it has no amount.
QString startingAmount(const OrderedJson &budgets, QStringView list, QStringView key, const QString &id)
{
    const OrderedJson *entries = budgets.find(list);
    if (entries && entries->isArray()) {
        for (const OrderedJson &entry : entries->elements()) {
            // Entries that are not objects are passed over. The first match settles the amount,
            // even if a later entry has the same id.
            if (!entry.isObject() || text(entry, key) != id)
                continue;
            const QString amount = text(entry, u"amount");
            return amount.isEmpty() ? QStringLiteral("0.00") : amount;
        }
    }
    return QStringLiteral("0.00");
}

} // namespace

FamilyBudgetState::FamilyBudgetState(FamilyContext context, QObject *parent)
    : FamilyFormState(std::move(context), parent)
{
    // The title and the current flag depend on the signed-in user, so a change there has to
    // refresh the view's bindings.
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &FamilyFormState::changed);
}

FamilyBudgetState::~FamilyBudgetState()
{
    // A form still open when it is destroyed counts as dismissed.
    if (open_)
        finish(std::nullopt);
}

QString FamilyBudgetState::refusalTitle()
{
    return MoneyStepOutcome::refusedTitle;
}

QCoro::Task<std::optional<OrderedJson>> FamilyBudgetState::ask(Request request)
{
    // One answer is awaited at a time: a new question first ends the one still open as dismissed.
    if (open_)
        finish(std::nullopt);
    // The account and the revision stay blank because isCurrent compares only the user, so
    // switching money accounts does not make this form stale.
    session_ = FamilySession{request.actorId, request.userType, {}, 0};
    refusal_ = request.refusal;
    // Asked again after a refusal, what was typed stays.
    if (refusal_.isEmpty()) {
        // The month and currency are renewed together with the fields. A form reopened after a
        // refusal therefore still sends the month it was typed for.
        period_ = text(request.budgets, u"period_key");
        currency_ = text(request.budgets, u"currency");
        categories_.clear();
        members_.clear();
        // Each known category gets a field, in the order of categoryKeys, even when the budgets
        // hold no entry for it. Such a field starts at 0.00.
        for (const QString &key : FamilyTexts::categoryKeys) {
            categories_.append({key, QStringLiteral("Plafond ") + FamilyTexts::category(OrderedJson(key)),
                                startingAmount(request.budgets, u"categories", u"category", key), {}});
        }
        for (const OrderedJson &member : request.members) {
            const QString id = text(member, u"membership_id");
            members_.append({id, QStringLiteral("Plafond membre ") + text(member, u"display_name"),
                             startingAmount(request.budgets, u"members", u"membership_id", id), {}});
        }
    }
    result_.reset();
    open_ = true;
    // Announced before the wait below, so that the view shows the open form while this coroutine
    // is suspended.
    Q_EMIT changed();
    QCoro::Task<std::optional<OrderedJson>> answering = answer();
    std::optional<OrderedJson> result = co_await std::move(answering);
    co_return result;
}

bool FamilyBudgetState::isCurrent() const
{
    return open_ && session_.sameUser(context_.auth);
}

QString FamilyBudgetState::title() const
{
    return isCurrent() ? QStringLiteral("Plafonds du mois") : QStringLiteral("Session modifiée");
}

QString FamilyBudgetState::periodText() const
{
    return QStringLiteral("Mois : ") + period_ + QStringLiteral(" (Kinshasa)");
}

QString FamilyBudgetState::currency() const
{
    return currency_;
}

QVariantList FamilyBudgetState::rows(const QList<Field> &fields)
{
    QVariantList list;
    for (const Field &field : fields) {
        list.append(QVariantMap{{QStringLiteral("key"), field.key},
                                {QStringLiteral("label"), field.label},
                                {QStringLiteral("text"), field.text},
                                {QStringLiteral("error"), field.error}});
    }
    return list;
}

QVariantList FamilyBudgetState::categoryFields() const
{
    return rows(categories_);
}

QVariantList FamilyBudgetState::memberFields() const
{
    return rows(members_);
}

void FamilyBudgetState::setFieldText(bool member, int index, const QString &text)
{
    // The view's fields keep their own text: only the state follows, so
    // the field being typed in is not rebuilt under the cursor.
    QList<Field> &fields = member ? members_ : categories_;
    // An index outside the list is ignored. An error already shown stays until the next submit,
    // which checks the field again.
    if (index >= 0 && index < fields.size())
        fields[index].text = text;
}

// Checks all the fields in one pass, so that all their errors appear together, and answers only
// when no amount was rejected.
void FamilyBudgetState::submit()
{
    if (!isCurrent())
        return;
    bool valid = true;
    auto lines = [&valid](QList<Field> &fields, const QString &name) {
        OrderedJson list = OrderedJson::array();
        for (Field &field : fields) {
            const std::optional<QString> amount = FamilyTexts::amount(field.text, true);
            field.error = amount ? QString() : invalidText;
            // One bad field is enough and later good ones do not undo it: with the second of three
            // fields rejected, the flag goes true, false, false.
            valid = valid && amount.has_value();
            OrderedJson line = OrderedJson::object();
            line.set(name, field.key);
            // A rejected amount is written as an empty string, but that list is dropped at the
            // validity test below and never becomes the result.
            line.set(QStringLiteral("amount"), amount.value_or(QString()));
            list.append(line);
        }
        return list;
    };
    OrderedJson categories = lines(categories_, QStringLiteral("category"));
    OrderedJson members = lines(members_, QStringLiteral("membership_id"));
    // Emitted before the early return, so that new errors are shown and those of corrected fields
    // disappear.
    Q_EMIT changed();
    if (!valid)
        return;
    OrderedJson result = OrderedJson::object();
    result.set(QStringLiteral("period_key"), period_);
    result.set(QStringLiteral("categories"), std::move(categories));
    result.set(QStringLiteral("members"), std::move(members));
    finish(std::move(result));
}

void FamilyBudgetState::close()
{
    if (open_)
        finish(std::nullopt);
}

void FamilyBudgetState::finish(std::optional<OrderedJson> result)
{
    // What was typed and sent stays for the form asked again after a
    // refusal; dismissed, it goes.
    if (!result) {
        categories_.clear();
        members_.clear();
    }
    FamilyFormState::finish(std::move(result));
}
