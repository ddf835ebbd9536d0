#include "personal/settings/help_support_screen_state.h"

#include "foundation/shell/app_constants.h"

#include <QVariantMap>

const QList<QPair<QString, QString>> &HelpSupportScreenState::frequentQuestions()
{
    static const QList<QPair<QString, QString>> list = {
        {QStringLiteral("Je n’arrive pas à me connecter"),
         QStringLiteral("Vérifiez votre adresse e-mail et saisissez le mot de passe de votre compte. Si vous l’avez oublié, "
                        "utilisez « Mot de passe oublié ? » sur la page de connexion. Un code de vérification peut aussi être demandé.")},
        {QStringLiteral("J’ai oublié mon code PIN"),
         QStringLiteral("Depuis l’écran de déverrouillage ou de connexion, choisissez « PIN oublié ? ». Après vérification de "
                        "votre identité, l’assistance vous remet un jeton à usage unique pour choisir un nouveau PIN à quatre chiffres.")},
        {QStringLiteral("Je ne retrouve pas une opération"),
         QStringLiteral("Ouvrez l’historique des opérations, vérifiez sa date et son état, puis ouvrez son détail. Conservez la "
                        "référence affichée pour identifier précisément l’opération.")},
        {QStringLiteral("Un dépôt ou un retrait reste en attente"),
         QStringLiteral("Consultez l’état de l’opération dans l’historique et gardez sa référence. Si vous préparez une demande "
                        "d’assistance, indiquez la date, le montant, la devise et la référence, sans communiquer de code confidentiel.")},
        {QStringLiteral("Où retrouver mes notifications ?"),
         QStringLiteral("Appuyez sur la cloche pour ouvrir votre boîte Zorvane. Elle s’actualise pendant l’utilisation de "
                        "l’application. Les catégories se règlent dans Réglages → Notifications dans Zorvane.")},
        {QStringLiteral("Comment modifier mes coordonnées ?"),
         QStringLiteral("Ouvrez Profil → Mes informations pour consulter et modifier vos informations personnelles. Le "
                        "changement du téléphone dispose de son propre formulaire de confirmation.")},
    };
    return list;
}

void HelpSupportScreenState::setQuery(const QString &query)
{
    if (query_ == query)
        return;
    query_ = query;
    Q_EMIT changed();
}

QVariantList HelpSupportScreenState::questions() const
{
    // A plain substring of the lower-case question, a space and the answer.
    const QString needle = query_.trimmed().toLower();
    QVariantList out;
    for (const auto &[question, answer] : frequentQuestions()) {
        if (!needle.isEmpty() && !(question + u' ' + answer).toLower().contains(needle))
            continue;
        out.append(QVariantMap{{QStringLiteral("question"), question},
                               {QStringLiteral("answer"), answer},
                               {QStringLiteral("expanded"), expanded_.value(question, false)}});
    }
    return out;
}

void HelpSupportScreenState::setExpanded(const QString &question, bool expanded)
{
    if (expanded_.value(question, false) == expanded)
        return;
    expanded_.insert(question, expanded);
    Q_EMIT changed();
}

QString HelpSupportScreenState::supportMail()
{
    return QStringLiteral("mailto:assistance@") + AppConstants::officialWebHost.toString();
}

QString HelpSupportScreenState::claimsMail()
{
    return QStringLiteral("mailto:reclamations@") + AppConstants::officialWebHost.toString();
}

QString HelpSupportScreenState::fraudMail()
{
    return QStringLiteral("mailto:fraude@") + AppConstants::officialWebHost.toString();
}

QString HelpSupportScreenState::privacyMail()
{
    return QStringLiteral("mailto:confidentialite@") + AppConstants::officialWebHost.toString();
}

QString HelpSupportScreenState::site()
{
    return QStringLiteral("https://") + AppConstants::officialWebHost.toString() + QStringLiteral("/securite-assistance/");
}
