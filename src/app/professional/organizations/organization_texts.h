#pragma once

// The French words of organizations shared by the list, the creation and
// the workspace: type labels and groups, statuses, and the value readers.

#include <QString>
#include <QStringView>

class OrderedJson;

namespace OrganizationTexts {

// The member as text (a number or a boolean as its text); empty when absent
// or null.
QString textOf(const OrderedJson &object, QStringView key);
// The label of the list's type table, the raw type for any other text.
QString listTypeLabel(const QString &type);
// The icon of a type on the list.
QString typeIcon(const QString &type);
// "institution" for the eight institution types, else "commerce".
QString typeGroup(const QString &type);
// The list's status chip and its palette role.
QString listStatusLabel(const QString &status);
QString statusRole(const QString &status);
// The workspace's words.
QString workspaceTypeLabel(const QString &type);
QString workspaceStatusLabel(const QString &status);
QString profileTypeLabel(const QString &value);
QString profileValueLabel(const QString &value);
bool isEducationType(const QString &type);
// `text`, or `fallback` when it is empty.
inline QString orText(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}
// Owner from owner: the first letter upper-cased, the rest unchanged.
QString capitalize(const QString &text);

} // namespace OrganizationTexts
