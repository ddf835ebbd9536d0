#pragma once

// The system settings catalogue of the root workspace as the service sends
// it: the strict check of the answer (one fault refuses the whole
// catalogue, nothing of it is shown), the order of categories and settings,
// the labels, which settings are simulation references or editable, their
// value texts, and the check of an integer edit.

#include "client/json/ordered_json.h"

#include <QList>
#include <QString>

#include <optional>

namespace RootSettingsRules {

struct Setting {
    QString key;
    QString type; // "boolean", "integer" or "string"
    OrderedJson value;
    std::optional<QString> label;
    QString description;
    bool isPublic = false;
    std::optional<bool> editable;
    std::optional<bool> operational;
    std::optional<bool> persisted;
    QString scope;
    std::optional<QString> scopeMessage;
    QString source;
};

struct Group {
    QString key;
    QList<Setting> settings;
};

// The checked and ordered catalogue of the answer's `settings`, or none on
// any fault.
std::optional<QList<Group>> parse(const OrderedJson &settings);
QString groupTitle(const QString &key);
QString label(const Setting &setting);
bool isSimulation(const Setting &setting);
bool isEditable(const Setting &setting);
// The text of a value as loaded or typed (a boolean "true"/"false").
QString valueText(const OrderedJson &value);
QString displayValue(const Setting &setting, const OrderedJson &value);
// An integer edit: optional sign, digits only, 0 to 2147483647 (spaces
// around it allowed); none otherwise.
std::optional<qint64> integerEdit(const QString &text);

} // namespace RootSettingsRules
