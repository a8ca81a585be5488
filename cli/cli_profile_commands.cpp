// r5ctl profile list, export, import and reset.
#include "cli_commands_shared.h"
#include "cli_session.h"
#include "controller.h"
#include "mouse_values.h"
#include "profile_values.h"
#include "storage_files.h"

#include <QFileInfo>
#include <QSettings>

namespace r5ctl {

using namespace MouseValues;

// ---- profile -----------------------------------------------------------------

namespace {

// Prints one line per profile slot from its file: "(empty)" when the file is missing, otherwise
// rate, DPI, stage and lighting where stored.
int profileList(Session &s)
{
    ProfileStore &store = s.controller().profiles();
    QJsonArray list;
    for (int i = 0; i < ProfileStore::slotCount; ++i) {
        QJsonObject entry{{"slot", i + 1}, {"name", slotName(i + 1)}};
        // A slot counts as empty only when its file is absent. A file with none of the keys below
        // prints "(no mouse settings)".
        if (!QFileInfo::exists(store.slotPath(i))) {
            entry.insert(QStringLiteral("empty"), true);
            list.append(entry);
            s.line(QStringLiteral("%1  (empty)").arg(slotName(i + 1)));
            continue;
        }
        const QSettings &p = *store.slot(i);
        entry.insert(QStringLiteral("empty"), false);
        QStringList parts;
        if (p.contains(QStringLiteral("sensor/reportRate_R5"))) {
            // The stored rate setting is turned into an index, then into Hz, for display.
            const int hz = reportRateHz(reportRateIndex(p.value(QStringLiteral("sensor/reportRate_R5")).toUInt()));
            entry.insert(QStringLiteral("rateHz"), hz);
            parts << QStringLiteral("%1 Hz").arg(hz);
        }
        QList<int> dpi;
        // DPI is read as a stored list; an absent key gives no entries and so no DPI part.
        for (const QString &v : StorageFiles::listOf(p.value(QStringLiteral("sensor/dpi_R5"))))
            dpi << v.toInt();
        if (!dpi.isEmpty()) {
            entry.insert(QStringLiteral("dpi"), jsonInts(dpi));
            parts << QStringLiteral("DPI %1").arg(dpiText(dpi));
        }
        if (p.contains(QStringLiteral("sensor/stage_R5"))) {
            const int stage = p.value(QStringLiteral("sensor/stage_R5")).toInt();
            entry.insert(QStringLiteral("stage"), stage);
            parts << QStringLiteral("stage %1").arg(stage);
        }
        const QStringList light = StorageFiles::listOf(p.value(QStringLiteral("color_R5/ledEffect")));
        // Lighting is shown only when exactly effect, brightness and speed are stored; any other
        // count is left out.
        if (light.size() == 3) {
            entry.insert(QStringLiteral("lighting"), QJsonObject{{"effect", effectName(light[0].toInt())},
                                                                 {"brightness", light[1].toInt()},
                                                                 {"speed", light[2].toInt()}});
            parts << QStringLiteral("lighting %1 (brightness %2, speed %3)").arg(effectName(light[0].toInt()), light[1], light[2]);
        }
        list.append(entry);
        s.line(QStringLiteral("%1  %2").arg(slotName(i + 1), parts.isEmpty() ? QStringLiteral("(no mouse settings)") : parts.join(QLatin1String(", "))));
    }
    s.json().insert(QStringLiteral("profiles"), list);
    return ExitOk;
}

} // namespace

// Handles profile list, export, import and reset. Arguments and the slot are checked before the
// session is opened, and the user's 1-based slot is passed to the store as slot - 1.
int cmdProfile(Session &s)
{
    const QStringList &words = s.options().words;
    const QString sub = words.value(1);
    // wanted is the full word count, including "profile" and the subcommand: list 2, export and
    // import 4 (slot and file), reset 3 (slot).
    const int wanted = sub == QLatin1String("list")                                       ? 2
                       : sub == QLatin1String("export") || sub == QLatin1String("import") ? 4
                       : sub == QLatin1String("reset")                                    ? 3
                                                                                          : -1;
    if (wanted < 0)
        return s.fail(ExitUsage, sub.isEmpty() ? QStringLiteral("profile needs list, export, import or reset")
                                               : QStringLiteral("'%1' is not a profile command: give list, export, import or reset").arg(sub));
    if (words.size() != wanted)
        return s.fail(ExitUsage, sub == QLatin1String("list") ? QStringLiteral("profile list takes no arguments")
                                 : wanted == 4 ? QStringLiteral("profile %1 takes a slot and a file").arg(sub)
                                               : QStringLiteral("profile reset takes a slot"));
    int slot = 0;
    if (sub != QLatin1String("list")) {
        // slotArgument reports its own error; on success slot holds the 1-based number.
        if (const int code = slotArgument(s, words[2], &slot))
            return code;
    }
    // Only export and import take a file, made absolute through the session.
    const QString file = wanted == 4 ? s.absolute(words[3]) : QString();
    if (const int code = s.open())
        return code;
    if (sub == QLatin1String("list"))
        return profileList(s);

    ProfileStore &store = s.controller().profiles();
    s.json().insert(QStringLiteral("profile"), slot);
    // A nonempty refusal from notRegularFile stops the command with ExitFile before the store is
    // touched.
    if (const QString refusal = StorageFiles::notRegularFile(file); !refusal.isEmpty())
        return s.fail(ExitFile, refusal + QStringLiteral(": give the name of a file"));
    if (sub == QLatin1String("export")) {
        // Exporting a slot whose file does not exist is refused, and the message points at reset
        // to create it.
        if (!QFileInfo::exists(store.slotPath(slot - 1)))
            return s.fail(ExitFile, QStringLiteral("%1 holds nothing yet (no %2); r5ctl profile reset %3 fills it with the defaults")
                                        .arg(slotName(slot), store.slotPath(slot - 1))
                                        .arg(slot));
        if (!store.exportSlot(slot - 1, file))
            return s.fail(ExitFile, QStringLiteral("could not write %1: check the folder and the free space").arg(file));
        s.json().insert(QStringLiteral("file"), file);
        s.line(QStringLiteral("%1 written to %2").arg(slotName(slot), file));
        return ExitOk;
    }
    if (sub == QLatin1String("import")) {
        const QFileInfo info(file);
        if (!info.isFile() || !info.isReadable())
            return s.fail(ExitFile, QStringLiteral("cannot read %1").arg(file));
        // The file must pass holdsProfile before the slot file is replaced, so a readable file
        // without profile keys is refused.
        if (!ProfileValues::holdsProfile(*StorageFiles::open(file)))
            return s.fail(ExitFile, QStringLiteral("%1 is not a profile: none of its keys is a profile key holding a "
                                                   "value in range (such as sensor/reportRate_R5=1)")
                                        .arg(file));
        // Import replaces only the stored slot; the message tells the user to run apply to send it
        // to the mouse.
        if (!store.importSlot(slot - 1, file))
            return s.fail(ExitFile, QStringLiteral("could not replace %1 by %2").arg(slotName(slot), file));
        s.json().insert(QStringLiteral("file"), file);
        s.line(QStringLiteral("%1 replaced by %2; r5ctl apply %3 sends it to the mouse").arg(slotName(slot), file).arg(slot));
        return ExitOk;
    }
    // Reaching here means reset, which copies the defaults file over the slot.
    if (!store.resetSlot(slot - 1))
        return s.fail(ExitFile, QStringLiteral("could not copy the defaults %1 into %2").arg(store.defaultPath(), slotName(slot)));
    s.line(QStringLiteral("%1 reset to the defaults").arg(slotName(slot)));
    return ExitOk;
}

} // namespace r5ctl
