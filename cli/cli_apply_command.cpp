// r5ctl apply: a profile to the mouse through the controller, then read back.
#include "cli_commands_shared.h"
#include "cli_session.h"
#include "controller.h"
#include "hid_thread.h"
#include "mouse_values.h"

#include <QFileInfo>

namespace r5ctl {

using namespace MouseValues;

// ---- apply -------------------------------------------------------------------

int cmdApply(Session &s)
{
    const QStringList &words = s.options().words;
    // The command takes exactly one word after its name; a missing or extra slot is a usage error
    // before anything is opened.
    if (words.size() != 2)
        return s.fail(ExitUsage, QStringLiteral("apply takes a profile slot, P01 to P10 (or 1 to 10)"));
    int slot = 0;
    // slotArgument reports its own failure through s.fail and returns that code, so a nonzero code
    // is simply passed up.
    if (const int code = slotArgument(s, words[1], &slot))
        return code;
    if (const int code = s.open())
        return code;
    Controller &ctl = s.controller();
    // The slot's file is checked after opening the data folder but before connecting the mouse, so
    // an empty slot fails without any device exchange. Slots are 1-based here and 0-based in the
    // store: P03 is index 2.
    if (!QFileInfo::exists(ctl.profiles().slotPath(slot - 1)))
        return s.fail(ExitFile, QStringLiteral("%1 holds nothing yet (no %2); r5ctl profile reset %3 fills it with the defaults")
                                    .arg(slotName(slot), ctl.profiles().slotPath(slot - 1))
                                    .arg(slot));
    if (const int code = s.connectMouse())
        return code;
    // The whole apply and its read-back: another program's exchanges between
    // them would change what is read back.
    const DeviceLock::Hold wholeApply = s.link().holdDevice();
    // The chosen slot becomes the controller's current profile before applyProfile runs; slot 1 is
    // index 0.
    ctl.ui_02H_SetCurrentProfile(slot - 1);

    // Every exchange after this mark is judged by the next settle call, and a nonzero result from
    // settle becomes the command's exit code.
    Session::Mark mark = s.mark();
    const ProfileApplication sent = ctl.applyProfile();
    // Failed queries end the command with whatever settle reports for this mark.
    if (sent.status == ProfileApplication::Status::QueriesFailed)
        return s.settle(mark, QStringLiteral("did not answer the sensor and DPI queries"));
    // A sensor model with no known DPI values is a device error, reported with the model number
    // the mouse gave.
    if (sent.status == ProfileApplication::Status::UnknownSensor)
        return s.fail(ExitDevice, QStringLiteral("%1 reports sensor model %2, for which no DPI values are known")
                                      .arg(s.mouseName())
                                      .arg(sent.sensor));
    // Warnings from the application are printed as notes and do not change the exit code.
    for (const QString &warning : sent.warnings)
        s.note(warning);
    if (const int code = s.settle(mark, QStringLiteral("did not take the profile")))
        return code;

    QByteArray records;
    // Each button value is cut to its low byte, so the records become a byte array for printing,
    // JSON and the key-matrix comparison.
    for (int v : sent.records)
        records.append(char(v & 0xFF));
    const int effect = sent.lighting[0];
    // The rate byte is mapped to an index and then to Hz, so the output carries a rate in Hz
    // rather than the raw byte.
    const int rateIndex = reportRateIndex(uint(sent.rateByte));
    QJsonObject json{{"macros", QJsonArray::fromStringList(sent.macros.values())},
                     {"buttons", jsonBytes(records)},
                     {"dpiStages", sent.stageCount},
                     {"dpi", jsonInts(sent.dpi)},
                     {"dpiBytes", jsonBytes(sent.dpiBytes)},
                     {"stage", sent.stage},
                     {"indicator", sent.logoLight ? QStringLiteral("indexes") : QStringLiteral("rgb")},
                     {"lighting", QJsonObject{{"effect", effectName(effect)},
                                              {"brightness", sent.lighting[1]},
                                              {"speed", sent.lighting[2]},
                                              {"option1", sent.option1},
                                              {"option2", kLightingOption2}}},
                     {"rateHz", reportRateHz(rateIndex)},
                     {"scrollSwap", sent.scrollSwap},
                     {"cursorSpeed", int(sent.pointer[0])},
                     {"scrollLines", int(sent.pointer[1])},
                     {"doubleClickSpeed", int(sent.pointer[2])}};
    s.json().insert(QStringLiteral("profile"), slot);
    s.json().insert(QStringLiteral("sent"), json);
    s.line(QStringLiteral("%1 applied to %2 (%3, %4 DPI stages)%5")
               .arg(slotName(slot), s.mouseName(), sensorText(sent.sensor))
               .arg(sent.stageCount)
               .arg(s.isDemo() ? QStringLiteral(" in demo mode: nothing sent") : QString()));
    // QMap iterates in key order, so macros print by ascending slot number.
    for (auto it = sent.macros.constBegin(); it != sent.macros.constEnd(); ++it)
        s.line(QStringLiteral("  macro slot %1: %2").arg(it.key()).arg(it.value()));
    s.line(QStringLiteral("  buttons: %1").arg(hex(records)));
    s.line(QStringLiteral("  DPI: %1 (%2)").arg(dpiText(sent.dpi), hex(sent.dpiBytes)));
    s.line(QStringLiteral("  current DPI stage: %1").arg(sent.stage));
    s.line(QStringLiteral("  indicator colours: %1").arg(sent.logoLight ? QStringLiteral("8-colour indexes") : QStringLiteral("RGB")));
    s.line(QStringLiteral("  lighting: %1, brightness %2, speed %3").arg(effectName(effect)).arg(sent.lighting[1]).arg(sent.lighting[2]));
    s.line(QStringLiteral("  report rate: %1 Hz").arg(reportRateHz(rateIndex)));
    s.line(QStringLiteral("  scroll swap: %1").arg(sent.scrollSwap ? QStringLiteral("on") : QStringLiteral("off")));
    s.line(QStringLiteral("  pointer: cursor speed %1, scroll lines %2, double-click speed %3")
               .arg(sent.pointer[0])
               .arg(sent.pointer[1])
               .arg(sent.pointer[2]));
    // Pointer settings the desktop refused are only noted; they do not fail the command.
    const QStringList refused = s.pointerRefusals();
    if (!refused.isEmpty())
        s.note(QStringLiteral("the desktop did not take the %1; they are recorded in %2")
                   .arg(refused.join(QLatin1String(", ")), slotName(slot)));
    // Demo mode sends nothing, so there is nothing to read back and the command succeeds here.
    if (s.isDemo()) {
        s.note(QStringLiteral("demo mode: nothing to read back"));
        return ExitOk;
    }

    // What the mouse can report back.
    mark = s.mark();
    // The key matrix comes back as four bytes per button, fixed to 4 * kButtons bytes so it lines
    // up with the expected layer below.
    const QByteArray layer = Controller::toBytes(ctl.ui_92H_GetKeyMatrix(), 4 * kButtons);
    // The DPI buffer starts zeroed, so a failed read leaves zeros; dpiRead is checked only after
    // settle, so a link failure seen by settle is reported first.
    uchar heldStages = 0, heldDpi[kDpiStages] = {};
    const bool dpiRead = s.link().hid_91H_GetDPISet(heldStages, heldDpi);
    QMap<int, QByteArray> heldMacros;
    for (auto it = sent.macros.constBegin(); it != sent.macros.constEnd(); ++it)
        heldMacros.insert(it.key(), Controller::toBytes(ctl.ui_93H_GetMacroKey(uchar(it.key())), Controller::kMouseMacroBytes));
    // Type 2 is the 8-colour index form and type 1 the RGB form, chosen by what sent.logoLight
    // says was sent.
    const uchar indicatorType = sent.logoLight ? 2 : 1;
    const QByteArray sentIndicator =
        Controller::indicatorBytes(indicatorType, Controller::toVariants(sent.logoLight ? sent.indexes : sent.rgb));
    // The 24-byte buffer is large enough for the RGB form; it is cut to the length of the sent
    // bytes so both sides compare the same span.
    QByteArray heldIndicator(24, '\0');
    s.link().hid_90H_GetLED8StageColor(indicatorType, reinterpret_cast<uchar *>(heldIndicator.data()));
    heldIndicator.truncate(sentIndicator.size());
    if (const int code = s.settle(mark, QStringLiteral("did not answer the read-back")))
        return code;
    if (!dpiRead)
        return s.fail(ExitDevice, QStringLiteral("%1 did not answer the DPI read-back").arg(s.mouseName()));

    QStringList differences;
    // Differences are collected rather than returned at the first, so the report lists every
    // mismatch, starting with each button's four held bytes against the layer built from the sent
    // records.
    const QByteArray expectedLayer = keyMatrixLayer1(records);
    for (int k = 0; k < kButtons; ++k) {
        if (layer.mid(4 * k, 4) != expectedLayer.mid(4 * k, 4))
            differences << QStringLiteral("button %1: the mouse holds %2, sent %3")
                               .arg(k)
                               .arg(hex(layer.mid(4 * k, 4)), hex(expectedLayer.mid(4 * k, 4)));
    }
    if (heldStages != sent.stageCount)
        differences << QStringLiteral("DPI stage count: the mouse holds %1, sent %2").arg(heldStages).arg(sent.stageCount);
    // DPI stages are compared as raw bytes; the held byte is decoded only for the message, and a
    // byte decodeDpi cannot place (negative) shows as ?.
    for (int i = 0; i < kDpiStages; ++i) {
        if (heldDpi[i] != uchar(sent.dpiBytes[i])) {
            const int held = decodeDpi(sent.sensor, heldDpi[i]);
            differences << QStringLiteral("DPI stage %1: the mouse holds %2 (%3), sent %4 (%5)")
                               .arg(i + 1)
                               .arg(hexByte(heldDpi[i]), held < 0 ? QStringLiteral("?") : dpiText({held}),
                                    hexByte(uchar(sent.dpiBytes[i])), dpiText({sent.dpi[i]}));
        }
    }
    if (heldIndicator != sentIndicator)
        differences << QStringLiteral("indicator colours: the mouse holds %1, sent %2").arg(hex(heldIndicator), hex(sentIndicator));
    for (auto it = sent.macros.constBegin(); it != sent.macros.constEnd(); ++it) {
        // Each macro slot's held bytes are compared with the bytes the controller builds for that
        // macro name; firstDifference gives -1 only when both match, else the first differing byte
        // index.
        const int at = firstDifference(heldMacros.value(it.key()), ctl.mouseMacroBytes(it.value()));
        if (at >= 0)
            differences << QStringLiteral("macro slot %1 (%2): the mouse holds other bytes, first at byte %3")
                               .arg(QString::number(it.key()), it.value(), QString::number(at));
    }
    // verified and differences go into the JSON in both outcomes, so a caller reading JSON sees
    // the list even on failure.
    s.json().insert(QStringLiteral("verified"), differences.isEmpty());
    s.json().insert(QStringLiteral("differences"), QJsonArray::fromStringList(differences));
    if (differences.isEmpty()) {
        s.line(QStringLiteral("Read back: the mouse holds what was sent (buttons, DPI table, indicator colours%1)")
                   .arg(sent.macros.isEmpty() ? QString() : QStringLiteral(", %1 macro(s)").arg(sent.macros.size())));
        return ExitOk;
    }
    s.line(QStringLiteral("Read back: %1 difference(s)").arg(differences.size()));
    for (const QString &d : std::as_const(differences))
        s.line(QStringLiteral("  ") + d);
    // After each difference is printed, the command fails as a device error with all differences
    // joined by semicolons.
    return s.fail(ExitDevice, QStringLiteral("%1 does not hold what was sent: %2. Run r5ctl apply %3 again; if it persists, "
                                             "unplug the mouse and plug it in again")
                                  .arg(s.mouseName(), differences.join(QLatin1String("; ")))
                                  .arg(slot));
}

} // namespace r5ctl
