/*
 * Reads the program's arguments before any window exists and turns them into a request: run, print
 * the help, print the version, or refuse with a reason in French. ParseCommandLine walks the
 * arguments once, letting Qt's own options and their values pass through untouched.
 * AnswerCommandLine then turns any request other than Run into the text to print, the stream to
 * use and the exit code. The usage text names this installation's folders, so it is built only
 * when it is answered.
 */
#include "shell/CommandLine.h"

#include <QDir>

#include "data/Settings.h"

namespace {

// The options QGuiApplication and QApplication take out of the arguments themselves.
const QStringList& QtOptionsWithValue() {
    // Names without their leading dash. Each takes a value, either after "=" in the same argument
    // or as the next argument.
    static const QStringList options = {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
        QStringLiteral("style"),           QStringLiteral("stylesheet"),
        QStringLiteral("display"),         QStringLiteral("geometry")};
    return options;
}
// Qt options that take no value. Written with "=" they are not skipped as flags and are then
// refused as unknown options.
const QStringList& QtFlags() {
    static const QStringList options = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                        QStringLiteral("nograb"), QStringLiteral("dograb"),
                                        QStringLiteral("sync")};
    return options;
}

QString Quoted(const QString& argument) {
    // Wraps an argument in French guillemets with no-break spaces, as every refusal message quotes
    // it.
    return QStringLiteral("«\u00a0%1\u00a0»").arg(argument);
}

QString UsageText() {
    const QString guide = QDir(HelpFolder()).filePath(QStringLiteral("guide.pdf"));
    return QStringLiteral(
               "Utilisation\u00a0: velmo [option]\n"
               "\n"
               "Velmo aide l'artisan et le patron d'une petite entreprise de services à\n"
               "calculer le taux horaire à facturer pour couvrir ses frais généraux, payer\n"
               "ses cotisations sociales et se verser le bénéfice souhaité, puis établit\n"
               "ses devis. Sans option, il ouvre sa fenêtre principale.\n"
               "\n"
               "Options\u00a0:\n"
               "  -h, --help      affiche cette aide et quitte\n"
               "  -v, --version   affiche la version et quitte\n"
               "  Les options de Qt (-platform, -style, -reverse…) sont transmises à Qt.\n"
               "\n"
               "Fichiers\u00a0:\n"
               "  dossiers des entreprises  %1\n"
               "  préférences               %2\n"
               "  guide                     %3\n"
               "Dossiers et préférences sont rangés sous $APPDATA/Velmo quand la variable\n"
               "APPDATA est définie, sinon sous ~/.local/share/Velmo.\n"
               "\n"
               "Voir aussi\u00a0: man velmo\n")
        .arg(QDir::toNativeSeparators(ProjectsFolder()),
             QDir::toNativeSeparators(SettingsFilePath()), QDir::toNativeSeparators(guide));
}

}  // namespace

CommandLineRequest ParseCommandLine(const QStringList& arguments) {
    CommandLineRequest request;
    // A refusal ends the parse at once and drops any help or version request seen before it.
    const auto refuse = [](const QString& why) {
        return CommandLineRequest{CommandLineAction::Refuse, why};
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Help wins whatever the order: "-v -h" and "-h -v" both give Help.
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            request.action = CommandLineAction::Help;
            continue;
        }
        if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
            if (request.action != CommandLineAction::Help)
                request.action = CommandLineAction::Version;
            continue;
        }
        // A word without a dash, or a lone "-", is refused.
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
            return refuse(QStringLiteral("argument inattendu %1").arg(Quoted(argument)));
        // Qt reads "--style" as "-style", and "-style=fusion" as "-style fusion".
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        // For "-style=fusion" the name is cut to "style" and the value stays inside the same
        // argument.
        const int equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0) name.truncate(equals);
        if (QtFlags().contains(name) && equals < 0) continue;
        if (!QtOptionsWithValue().contains(name))
            return refuse(QStringLiteral("option inconnue %1").arg(Quoted(argument)));
        // Without "=", the next argument is skipped as the value whatever it holds, so "-style -h"
        // runs rather than helps. A trailing "-style" with nothing after it is refused.
        if (equals < 0 && ++i >= arguments.size())
            return refuse(QStringLiteral("l'option %1 attend une valeur").arg(Quoted(argument)));
    }
    // Run when there are no arguments or only Qt options.
    return request;
}

CommandLineAnswer AnswerCommandLine(const CommandLineRequest& request) {
    switch (request.action) {
        case CommandLineAction::Version:
            // Version and help go to standard output with exit code 0. A refusal goes to standard
            // error with code 2: the reason, a blank line, then the usage.
            return {QStringLiteral("Velmo %1\n").arg(QStringLiteral(VELMO_VERSION)), false, 0};
        case CommandLineAction::Help:
            return {UsageText(), false, 0};
        case CommandLineAction::Refuse:
            return {QStringLiteral("velmo\u00a0: %1\n\n").arg(request.why) + UsageText(), true, 2};
        case CommandLineAction::Run:
            break;
    }
    // Run gets an empty text, standard output and exit code 0.
    return {};
}
