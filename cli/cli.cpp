/*
 * Turns one r5ctl argument list into at most one command run. parse sorts the arguments into
 * global option fields, per-command values and flags, and positional words; runCli then settles
 * --version, help and --help before any command runs, looks the first word up in the command
 * table, and rejects any value or flag that command does not list. Only a command line that passes
 * all of this gets a Session: its JSON gets the command name, the command runs, and the exit code
 * comes back through session.finish. Every usage error goes through usageError and yields
 * ExitUsage.
 */
#include "cli.h"

#include "cli_session.h"
#include "mouse_values.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace r5ctl {

namespace {

// One entry of the command table. options lists only the per-command values and flags it accepts;
// --trace, --modules, --emulate and --json never appear here because parse keeps them in their own
// fields. text may hold the %SENSORS% placeholder that commandHelp fills in.
struct Command {
    const char *name;
    int (*run)(Session &);
    QStringList options; // command options it takes
    const char *usage;
    const char *text;
};

// Builds one line per sensor model, from 0 up to kSensorModels - 1: the sensor's label, then its
// DPI menu joined by spaces. The result replaces %SENSORS% in the dpi help text.
QString sensorMenus()
{
    QString text;
    for (int sensor = 0; sensor < MouseValues::kSensorModels; ++sensor) {
        QStringList values;
        for (int value : MouseValues::dpiMenu(sensor))
            values << QString::number(value);
        text += QStringLiteral("  %1  %2\n").arg(MouseValues::sensorLabel(sensor), values.join(' '));
    }
    return text;
}

// A function-local static, built on the first call and kept for the life of the program, so the
// pointers that findCommand hands out stay valid. The watch entry is compiled only outside
// Windows; there, both "watch" and "help watch" end as usage errors.
const QList<Command> &commands()
{
    static const QList<Command> list = {
        {"info", cmdInfo, {},
         "r5ctl info",
         "Lists the devices of the device table and the HID interfaces found for\n"
         "them, the state of the link to the mouse (connected, demo, or why it\n"
         "failed), the mouse's sensor, its DPI stage count and the DPI values it\n"
         "holds, and the keyboard's firmware version.\n"
         "Exit code 3 when no mouse can be used, 4 when it does not answer.\n"},
        {"rate", cmdRate, {"profile"},
         "r5ctl rate 125|250|500|1000 [--profile SLOT]",
         "Sets the mouse's report rate in Hz and records it in the profile.\n"
         "\n"
         "  --profile SLOT   the profile to record it in, P01-P10 or 1-10; default 1\n"},
        {"dpi", cmdDpi, {"stage", "profile"},
         "r5ctl dpi V1 [V2 ... V8] [--stage N] [--profile SLOT]",
         "Sets the DPI value of stages 1 to 8 and records them in the profile.\n"
         "Stages not given are off; 0 (or \"off\") switches a stage off. Each value\n"
         "must be one that the mouse's sensor offers (r5ctl info names the sensor):\n"
         "%SENSORS%"
         "\n"
         "  --stage N        also make stage N (1-8) the current stage\n"
         "  --profile SLOT   the profile to record them in, P01-P10 or 1-10; default 1\n"},
        {"light", cmdLight, {"brightness", "speed", "profile"},
         "r5ctl light off|static|breathing|neon [--brightness 0-7] [--speed 0-7] [--profile SLOT]",
         "Sets the lighting effect and records it in the profile. Brightness\n"
         "sets static light (and off), speed breathing and neon. A slider not given\n"
         "keeps the profile's position (7 when the profile has none).\n"
         "\n"
         "  --brightness B   brightness 0-7\n"
         "  --speed S        speed 0-7\n"
         "  --profile SLOT   the profile to record it in, P01-P10 or 1-10; default 1\n"},
        {"macro", cmdMacro, {"names"},
         "r5ctl macro list [--names] | show NAME | send NAME SLOT",
         "The macro library of r5conf (its modules/macro folder).\n"
         "\n"
         "  list        the macros, with the mouse slot each is placed in\n"
         "              (--names: the names only, one a line)\n"
         "  show NAME   a macro's steps and the bytes the mouse receives\n"
         "  send NAME SLOT\n"
         "              places the macro in the mouse's macro slot SLOT (1-12) and\n"
         "              checks that it arrived; a button plays it when its function\n"
         "              is the macro of that slot\n"},
        {"profile", cmdProfile, {},
         "r5ctl profile list | export SLOT FILE | import SLOT FILE | reset SLOT",
         "The ten profiles P01-P10; SLOT is P01-P10 or 1-10.\n"
         "\n"
         "  list               what each profile holds\n"
         "  export SLOT FILE   writes a copy of the profile to FILE (a .pf file)\n"
         "  import SLOT FILE   replaces the profile by FILE\n"
         "  reset SLOT         replaces the profile by the defaults\n"
         "\n"
         "Nothing is sent to the mouse: r5ctl apply SLOT does that.\n"},
        {"apply", cmdApply, {},
         "r5ctl apply SLOT",
         "Sends everything profile SLOT (P01-P10 or 1-10) holds to the mouse,\n"
         "in the order r5conf's pages apply it: the macros its buttons play, the\n"
         "button functions with their gun layers, the DPI table (encoded for the\n"
         "mouse's sensor), the DPI indicator colours, the lighting, the report\n"
         "rate, the current DPI stage and the scroll swap; then the desktop's\n"
         "pointer settings.\n"
         "A setting the profile lacks is sent (and recorded) at its default.\n"
         "Then it reads back the button layer, the DPI table and the macros in use\n"
         "and names every difference (exit code 4).\n"},
        {"rules", cmdRules, {},
         "r5ctl rules list | add WINDOW PROFILE | remove N | default PROFILE | stay",
         "The game rules r5ctl watch follows (setting/gameProfiles.bin): which\n"
         "profile the mouse takes while a window has the focus. The first rule that\n"
         "matches wins; WINDOW is a window class, its instance name or the program's\n"
         "name (r5ctl watch --json shows the three), compared ignoring case.\n"
         "\n"
         "  list                   the rules, numbered, and the default\n"
         "  add WINDOW PROFILE     a rule at the end; PROFILE is P01-P10 or 1-10\n"
         "  remove N               removes rule N\n"
         "  default PROFILE        the profile when no rule matches\n"
         "  stay                   when no rule matches, keep the profile the mouse holds\n"},
#ifndef Q_OS_WIN
        {"watch", cmdWatch, {},
         "r5ctl watch",
         "Follows the focused window and applies the profile the game rules choose\n"
         "for it (as r5ctl apply does), once the focus has stayed 500 ms, and only\n"
         "when it differs from the profile last applied. One line per switch (--json:\n"
         "a line of JSON). Runs until SIGTERM or Ctrl+C; an unplugged mouse gets the\n"
         "profile when it comes back.\n"
         "\n"
         "The focus is read from the X server (_NET_ACTIVE_WINDOW). Under Wayland\n"
         "the X server sees X11 and XWayland windows only (most games, Proton's\n"
         "included); native Wayland windows do not switch the profile. Exit code 3\n"
         "when no X server answers.\n"},
#endif
    };
    return list;
}

// A linear, exact and case-sensitive match on the name. It returns null when nothing matches, and
// both callers turn that into a usage error.
const Command *findCommand(const QString &name)
{
    for (const Command &c : commands()) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

QString generalHelp()
{
    return QStringLiteral(
        "Usage: r5ctl [options] COMMAND [arguments]\n"
        "\n"
        "The R5 mouse from the command line, on r5conf's data: its profiles, macros\n"
        "and settings.\n"
        "\n"
        "Commands:\n"
        "  info                        devices, link state, sensor, DPI, keyboard firmware\n"
        "  rate HZ                     report rate: 125, 250, 500 or 1000\n"
        "  dpi V1 [... V8] [--stage N] DPI value of each stage\n"
        "  light EFFECT                off, static, breathing or neon\n"
        "  macro list|show|send        the macro library; place a macro in a slot\n"
        "  profile list|export|import|reset\n"
        "                              the profiles P01-P10\n"
        "  apply SLOT                  send a profile to the mouse and check it\n"
        "  rules list|add|remove|default|stay\n"
        "                              which profile follows which focused window\n"
        "  watch                       apply the rules as the focus changes (X11)\n"
        "  help [COMMAND]              this text, or a command's (also COMMAND --help)\n"
        "\n"
        "Options:\n"
        "  --emulate        use an emulated R5 mouse and keyboard, not real devices\n"
        "  --trace FILE     write every HID report that crosses the interface to FILE\n"
        "                   (also R5CONF_TRACE=FILE)\n"
        "  --modules DIR    the modules folder itself (the one holding setting/ and\n"
        "                   macro/); default: modules/ beside r5ctl when writable,\n"
        "                   else the per-user copy in ~/.local/share/r5conf/modules\n"
        "  --json           print one JSON object on standard output\n"
        "  -h, --help       help\n"
        "  --version        the version\n"
        "\n"
        "Exit codes: 0 done, 2 wrong command line, 3 no usable device, 4 the device\n"
        "refused, did not answer or holds other settings than sent, 5 a file could\n"
        "not be read or written.\n");
}

// Only the dpi text contains %SENSORS%, so for every other command the replace changes nothing.
// The output is "Usage: <usage line>", a blank line, then the text.
QString commandHelp(const Command &c)
{
    QString text = QString::fromUtf8(c.text);
    text.replace(QLatin1String("%SENSORS%"), sensorMenus());
    return QStringLiteral("Usage: %1\n\n%2").arg(QString::fromUtf8(c.usage), text);
}

// Options may stand anywhere on the line; "--" ends them.
bool parse(const QStringList &args, Options *options, QString *error)
{
    // These options take a value, either inline as --name=value or as the next argument. The next
    // argument is taken even when it starts with '-': "--profile --json" sets profile to "--json"
    // and leaves json off.
    static const QStringList valued = {"trace", "modules", "stage", "brightness", "speed", "profile"};
    // Flags that take no value but belong to single commands. runCli checks them against the
    // command's option list, as it does the valued ones.
    static const QStringList commandFlags = {"names"};
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // Positional words are everything after "--", anything not starting with '-', and a lone
        // "-". The order of words is kept because runCli reads the command and its arguments by
        // position.
        if (optionsEnded || !arg.startsWith('-') || arg == QLatin1String("-")) {
            options->words << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            options->help = true;
            continue;
        }
        // Any single-dash argument other than "-h" and "-" is an error: "dpi -5" fails with
        // "unknown option -5", while "dpi -- -5" passes "-5" as a word.
        if (!arg.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("unknown option %1").arg(arg);
            return false;
        }
        // The split happens at the first '=': "--profile=P03" gives name "profile" and value
        // "P03", and "--modules=a=b" gives value "a=b". "--profile=" gives an empty value that is
        // still accepted.
        QString name = arg.mid(2), value;
        const int equals = name.indexOf('=');
        const bool inlineValue = equals >= 0;
        if (inlineValue) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        }
        if (valued.contains(name)) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    *error = QStringLiteral("--%1 needs a value").arg(name);
                    return false;
                }
                value = args[++i];
            }
            // trace and modules are global and go to their own fields. Every other valued option
            // goes into the values map, which runCli later checks against the command.
            if (name == QLatin1String("trace"))
                options->trace = value;
            else if (name == QLatin1String("modules"))
                options->modules = value;
            else
                options->values.insert(name, value);
            continue;
        }
        // A valueless option written with '=', such as "--json=1", is refused rather than having
        // its value dropped.
        if (inlineValue) {
            *error = QStringLiteral("--%1 takes no value").arg(name);
            return false;
        }
        if (name == QLatin1String("emulate"))
            options->emulate = true;
        else if (name == QLatin1String("json"))
            options->json = true;
        else if (name == QLatin1String("version"))
            options->version = true;
        else if (commandFlags.contains(name))
            options->flags.insert(name);
        else {
            *error = QStringLiteral("unknown option --%1").arg(name);
            return false;
        }
    }
    return true;
}

// The message and hint always go to err. The JSON error object goes to out only when --json was
// already parsed. The function returns ExitUsage so that callers can return its result directly.
int usageError(const Options &options, QTextStream &out, QTextStream &err, const QString &message, const QString &hint)
{
    err << "r5ctl: " << message << '\n' << hint << '\n';
    err.flush();
    if (options.json) {
        const QJsonObject result{{"ok", false}, {"exitCode", ExitUsage}, {"error", message}};
        out << QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact)) << '\n';
        out.flush();
    }
    return ExitUsage;
}

} // namespace

int runCli(const QStringList &args, QTextStream &out, QTextStream &err, const Environment &env)
{
    Options options;
    QString error;
    const QString generalHint = QStringLiteral("r5ctl --help lists the commands and options.");
    // When parsing fails, options holds only what was read before the bad argument. A --json
    // placed after it therefore produces no JSON line.
    if (!parse(args, &options, &error))
        return usageError(options, out, err, error, generalHint);

    // --version takes precedence over everything else, including help, --help and any command
    // word, and runs no command.
    if (options.version) {
        out << "r5ctl " << R5CONF_VERSION << '\n';
        out.flush();
        return ExitOk;
    }

    QString name = options.words.value(0);
    // "help" takes at most one topic word; "help" alone prints the general text. An unknown topic
    // is a usage error, not an empty help page.
    if (name == QLatin1String("help")) {
        if (options.words.size() > 2)
            return usageError(options, out, err, QStringLiteral("help takes at most one command"), generalHint);
        const QString topic = options.words.value(1);
        if (topic.isEmpty()) {
            out << generalHelp();
            out.flush();
            return ExitOk;
        }
        const Command *c = findCommand(topic);
        if (!c)
            return usageError(options, out, err, QStringLiteral("no command '%1'").arg(topic), generalHint);
        out << commandHelp(*c);
        out.flush();
        return ExitOk;
    }
    // With no command word, --help alone is a success; an empty command line is a usage error.
    if (name.isEmpty()) {
        if (options.help) {
            out << generalHelp();
            out.flush();
            return ExitOk;
        }
        return usageError(options, out, err, QStringLiteral("no command given"), generalHint);
    }
    const Command *command = findCommand(name);
    if (!command)
        return usageError(options, out, err, QStringLiteral("unknown command '%1'").arg(name), generalHint);
    // COMMAND --help prints the command's help before options are checked against the command.
    // "rate --stage 2 --help" therefore prints help instead of failing.
    if (options.help) {
        out << commandHelp(*command);
        out.flush();
        return ExitOk;
    }
    const QString hint = QStringLiteral("Usage: %1\n(r5ctl help %2 says more.)").arg(QString::fromUtf8(command->usage), name);
    // Each valued option and flag must appear in the command's list: "rate --stage 2" fails with
    // "rate takes no --stage", so nothing reaches the device.
    for (auto it = options.values.constBegin(); it != options.values.constEnd(); ++it) {
        if (!command->options.contains(it.key()))
            return usageError(options, out, err, QStringLiteral("%1 takes no --%2").arg(name, it.key()), hint);
    }
    for (const QString &flag : std::as_const(options.flags)) {
        if (!command->options.contains(flag))
            return usageError(options, out, err, QStringLiteral("%1 takes no --%2").arg(name, flag), hint);
    }

    // A Session is created only after the whole command line has been checked, so a usage error
    // found up to here never opens the device or the data folder.
    Session session(options, out, err, env);
    session.json().insert(QStringLiteral("command"), name);
    const int code = command->run(session);
    // When the command itself reports ExitUsage, it has already printed the specific message; only
    // the usage hint is added here.
    if (code == ExitUsage) {
        // Nothing was sent or written; the command named what was wrong.
        err << hint << '\n';
        err.flush();
    }
    return session.finish(code);
}

// A convenience overload that sets only the backend. pointerSettings, appDir and dataHome stay
// empty, so the defaults described in cli.h apply.
int runCli(const QStringList &args, hid::Backend *backend, QTextStream &out, QTextStream &err)
{
    Environment env;
    env.backend = backend;
    return runCli(args, out, err, env);
}

} // namespace r5ctl
