/*
 * Forwards the properties and calls of the airtime pages to their session and keeps no copy, so a
 * binding read again after `changed` gets the session's present value. The pointer starts null in
 * the header, so a page must set it before the first read.
 */
#include "personal/airtime/airtime_session_page.h"

#include "personal/airtime/airtime_cabine_session.h"

bool AirtimeSessionPage::loading() const { return session_->loading(); }
bool AirtimeSessionPage::busy() const { return session_->busy(); }
// QML gets an empty string when there is no failure.
QString AirtimeSessionPage::failure() const { return session_->failure().value_or(QString()); }
QString AirtimeSessionPage::notice() const { return session_->notice(); }
bool AirtimeSessionPage::intentsPresent() const { return session_->holders().intents; }
void AirtimeSessionPage::dismissNotice() { session_->showNotice(QString()); }

bool AirtimeDialogPage::dialogOpen() const { return session_->dialogOpen(); }
bool AirtimeDialogPage::dialogCurrent() const { return session_->dialogCurrent(); }
QString AirtimeDialogPage::dialogTitle() const { return session_->dialogTitle(); }
QStringList AirtimeDialogPage::dialogLines() const { return session_->dialogLines(); }
QString AirtimeDialogPage::dialogConfirmLabel() const { return session_->dialogConfirmLabel(); }
void AirtimeDialogPage::answerDialog(bool confirmed) { session_->answerDialog(confirmed); }
