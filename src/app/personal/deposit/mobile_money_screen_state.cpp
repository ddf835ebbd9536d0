/*
 * Both functions name one compiled-in QML file: "qrc:/" serves as its URL, ":/" as its file path.
 */
#include "personal/deposit/mobile_money_screen_state.h"

#include <QFile>

QUrl MobileMoneyScreenState::serviceScreen()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Deposit/ManualServiceScreen.qml"));
}

bool MobileMoneyScreenState::available()
{
    return QFile::exists(QStringLiteral(":/qt/qml/Zorvane/Deposit/ManualServiceScreen.qml"));
}
