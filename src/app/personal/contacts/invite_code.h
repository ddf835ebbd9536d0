#pragma once

// Contact invitation codes: eight characters of a 31-character alphabet
// (capital letters without I, L and O, digits 2 to 9) written as two groups
// of four joined by a hyphen ("K7MT-4R9X"), and the formatter of the field
// in which a person types or pastes one.

#include <QString>
#include <QStringView>

namespace InviteCode {

inline constexpr QStringView alphabet = u"ABCDEFGHJKMNPQRSTUVWXYZ23456789";

// Exactly "XXXX-XXXX" in the alphabet, upper case only.
bool isComplete(QStringView text);

// The code characters of a text, upper-cased and filtered, at most eight.
QString rawCode(QStringView text);
// The raw code written with its hyphen: four characters or more get the
// hyphen after the fourth ("ABCD" gives "ABCD-").
QString formatted(QStringView raw);

// One edit of the field: the text and selection before, and what the edit
// made of them.
struct FieldValue {
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;
    friend bool operator==(const FieldValue &, const FieldValue &) = default;
};

// The field's value after an edit. While an input method is composing, the
// edit is kept as it is. Deleting the hyphen with the caret right after it
// also deletes the character before it. Otherwise the text is formatted and
// each end of the selection stays on the same code character (before the
// hyphen when it stood right before it after four characters).
FieldValue applyEdit(const FieldValue &previous, const FieldValue &edited, bool composing = false);

} // namespace InviteCode
