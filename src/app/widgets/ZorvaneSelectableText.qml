import QtQuick

// A read-only text a person may select and copy (a name, an account
// number, a reference, a receipt's body), always plain text. Qt leaves a
// bare TextEdit out of what a screen reader reads: this one is published
// as static text named by what it shows.
TextEdit {
    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    activeFocusOnPress: false
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
