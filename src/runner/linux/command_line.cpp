/*
 * Decodes the program's arguments from the locale's encoding into UTF-8.
 */
#include "command_line.h"

#include <QStringDecoder>

std::string argumentToUtf8(const char *argument)
{
    if (!argument || !*argument)
        return {};
    QStringDecoder decode(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    const QString text = decode(QByteArrayView(argument));
    if (decode.hasError())
        return {};
    return text.toStdString();
}

std::vector<std::string> commandLineArguments(int argc, char **argv)
{
    std::vector<std::string> arguments;
    // An argument that cannot be decoded still adds an empty entry, so the later ones keep their
    // positions.
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argumentToUtf8(argv[i]));
    return arguments;
}
