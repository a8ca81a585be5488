/*
 * Implements the keyboard and R5 commands as 8-byte blocks sent over a channel that DeviceLink
 * provides. A Set goes through runSet, which takes the channel by polling, fills the outgoing
 * block and payload, and hands the write to the global thread pool. That pool task emits
 * commandFinished exactly once. A Get goes through runGet on the caller's thread: it reads
 * synchronously, can check the echo and checksum, records lastRead, and emits commandFinished only
 * on failure. The getters then copy reply bytes or the payload into their parameters. Presets make
 * a failed read write back the values the caller passed in.
 */
#include "hid_thread.h"

#include "scramble.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <cstring>

namespace {
void logFailed(const char *code)
{
    // An empty code string logs "cmd Failed" without a command name.
    if (*code)
        qDebug().noquote() << QStringLiteral("cmd Failed %1").arg(QLatin1String(code));
    else
        qDebug().noquote() << QStringLiteral("cmd Failed");
}
} // namespace

Hid_Thread::Hid_Thread(hid::Backend *backend, QObject *parent) : DeviceLink(backend, parent)
{
    qRegisterMetaType<CommandOutcome>();
}

Hid_Thread::~Hid_Thread()
{
    // A Set command's transfer may still run on the pool and use this object
    // (it reports its outcome after giving the channel back).
    waitForIdle(10000);
}

uchar Hid_Thread::hidCS(uchar *cmd) { return Scramble::checksum(cmd); }

void Hid_Thread::USBDataEncryption(uchar FIFOBuf[], uchar SecrecyCode[]) { Scramble::encrypt(FIFOBuf, SecrecyCode); }

void Hid_Thread::USBDataDecipher(uchar FIFOBuf[], uchar SecrecyCode[]) { Scramble::decrypt(FIFOBuf, SecrecyCode); }

bool Hid_Thread::waitChannel()
{
    // Lets the GUI run while another exchange is in progress.
    for (int poll = 0; poll < kChannelPolls; ++poll) {
        if (tryTakeChannel())
            return true;
        pausePoll(m_channelPause, kChannelPollMs);
        // Events are processed only on the application's main thread. On any other thread the loop
        // just pauses between attempts.
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            QCoreApplication::processEvents();
    }
    return false;
}

void Hid_Thread::fillOutgoing(const Block &block)
{
    // Byte 0 is 0 and bytes 1..7 hold the block. Block zero-fills unnamed bytes, so {0x01, rate}
    // sends rate followed by five zeros.
    m_outgoing[0] = 0x00;
    std::memcpy(m_outgoing + 1, block.data(), block.size());
    // Byte 8 is the checksum over the seven block bytes that start at m_outgoing + 1.
    m_outgoing[8] = Scramble::checksum(m_outgoing + 1);
}

namespace {
CommandOutcome::Reason reasonOf(TransferFailure failure)
{
    switch (failure) {
    case TransferFailure::None: return CommandOutcome::Reason::None;
    case TransferFailure::NoDevice: return CommandOutcome::Reason::NoDevice;
    case TransferFailure::NoAcknowledge: return CommandOutcome::Reason::NoAcknowledge;
    case TransferFailure::SendFailed:
    // A failed send and a failed write both show as WriteError.
    case TransferFailure::WriteFailed: return CommandOutcome::Reason::WriteError;
    case TransferFailure::ReadFailed: return CommandOutcome::Reason::NoReply;
    case TransferFailure::ShortReply: return CommandOutcome::Reason::BadReply;
    }
    // Reached only for a value outside the listed enumerators.
    return CommandOutcome::Reason::None;
}

CommandOutcome outcomeOf(int code, TransferFailure failure)
{
    if (failure == TransferFailure::None)
        return CommandOutcome::done(code);
    // The readable text comes from describe(failure), so it matches the link's own wording.
    return CommandOutcome::failed(code, reasonOf(failure), describe(failure));
}

const QString kBusyText = QStringLiteral("the link stayed busy");
} // namespace

void Hid_Thread::reportFailure(int code, CommandOutcome::Reason reason, const QString &text)
{
    emit commandFinished(CommandOutcome::failed(code, reason, text));
}

void Hid_Thread::runSet(const char *code, const Block &block, const uchar *src, int n, bool ackWait, bool pause)
{
    // B0 is the command code, which is reported in the outcome.
    const int command = block[0];
    if (!waitChannel()) {
        logFailed(code);
        // Nothing was sent, so the Busy outcome is emitted at once on the caller's thread.
        return reportFailure(command, CommandOutcome::Reason::Busy, kBusyText);
    }
    fillOutgoing(block);
    // The payload is copied into m_payload before the task starts, so the caller's buffer can be
    // reused as soon as runSet returns.
    if (n > 0)
        std::memcpy(m_payload, src, size_t(n));
    // Nobody waits for a Set: the transfer gives the channel back when it
    // ends and the outcome follows as a signal.
    taskStarted();
    (void)QtConcurrent::run(QThreadPool::globalInstance(), [this, command, n, ackWait] {
        TransferFailure why = TransferFailure::None;
        writeTransfer(n, ackWait, &why);
        emit commandFinished(outcomeOf(command, why));
        taskEnded();
    });
    // This optional pause sleeps on the caller's thread after the transfer has been handed off; it
    // does not wait for the transfer to finish.
    if (pause)
        QThread::msleep(kSetPauseMs);
}

Hid_Thread::GetResult Hid_Thread::runGet(const Block &block, const uchar *preset, uchar *buffer, int n, Reply reply)
{
    GetResult result;
    const int command = block[0];
    if (!waitChannel()) {
        // The Busy outcome is stored in m_lastRead and also emitted, so both the caller and
        // listeners see it. obtained stays false.
        m_lastRead = CommandOutcome::failed(command, CommandOutcome::Reason::Busy, kBusyText);
        emit commandFinished(m_lastRead);
        return result;
    }
    result.obtained = true;
    fillOutgoing(block);
    // The reply buffer is reset before every read, so stale bytes from an earlier Get never show
    // through.
    std::memset(m_reply, 0, sizeof m_reply);
    if (preset)
        std::memcpy(m_reply + 1, preset, 8);
    if (n > 0)
        std::memcpy(m_payload, buffer, size_t(n));
    TransferFailure why = TransferFailure::None;
    result.ok = readTransfer(n, &why);
    m_lastRead = outcomeOf(command, why);
    if (result.ok && reply == Reply::Checked &&
        (replyByte(0) != command || replyByte(7) != Scramble::checksum(m_reply + 1))) {
        result.ok = false;
        m_lastRead = CommandOutcome::failed(command, CommandOutcome::Reason::BadReply,
                                            QStringLiteral("the reply failed its check"));
    }
    if (!result.ok) {
        emit commandFinished(m_lastRead);
        // Whatever part of a reply came is not used.
        std::memset(m_reply, 0, sizeof m_reply);
        // After a failure, getters that write back replyByte values get the preset again. For
        // example, hid_81H with rate 3 leaves rate at 3.
        if (preset)
            std::memcpy(m_reply + 1, preset, 8);
    }
    return result;
}

bool Hid_Thread::exchangeChallenge(uchar &b1, uchar &b2, uchar &b3, uchar &b4)
{
    // The four challenge bytes go out in B1..B4, and the reply's R1..R4 overwrite them in place.
    const GetResult r = runGet({0x00, b1, b2, b3, b4, 0, 0}, nullptr, nullptr, 0);
    if (!r.obtained) {
        logFailed("00");
        return false;
    }
    b1 = replyByte(1);
    b2 = replyByte(2);
    b3 = replyByte(3);
    b4 = replyByte(4);
    return r.ok;
}

// ---- Keyboard family ------------------------------------------------------

void Hid_Thread::hid_00H_GetSecrecyCode(uchar &byte1, uchar &byte2, uchar &byte3, uchar &byte4)
{
    exchangeChallenge(byte1, byte2, byte3, byte4);
}

// Setting the report rate waits for acknowledgement and does not pause afterwards.
void Hid_Thread::hid_01H_SetReportRate(uchar rate) { runSet("01", {0x01, rate}, nullptr, 0, true, false); }

void Hid_Thread::hid_02H_SetCurrentProfile(uchar profile) { runSet("02", {0x02, profile}, nullptr, 0, false, true); }

void Hid_Thread::hid_03H_SetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4)
{
    runSet("03", {0x03, byte1, byte2, byte3, byte4}, nullptr, 0, false, true);
}

void Hid_Thread::hid_04H_SetButtonSensitivity(uchar sens1, uchar sens2, uchar sens3, uchar sens4, uchar index)
{
    runSet("04", {0x04, sens1, sens2, sens3, sens4, index}, nullptr, 0, true, false);
}

void Hid_Thread::hid_07H_SetControlIndicatorLight(uchar effect, uchar frequenty)
{
    runSet("07", {0x07, effect, frequenty}, nullptr, 0, false, true);
}

void Hid_Thread::hid_08H_SetLEDType(uchar option, uchar effect, uchar speed, uchar light, uchar color, uchar direction)
{
    runSet("08", {0x08, option, effect, speed, light, color, direction}, nullptr, 0, true, false);
}

// B3 and the 512-byte payload travel together. For example, 0x08 with 512 bytes, and 0x15 with 21
// bytes for 0E.
void Hid_Thread::hid_0DH_SetKeyMatrix(uchar *src512) { runSet("0D", {0x0D, 0, 0, 0x08}, src512, 512, true, false); }

void Hid_Thread::hid_0EH_SetKeyOnOff(uchar *src21) { runSet("0E", {0x0E, 0, 0, 0x15}, src21, 21, true, false); }

void Hid_Thread::hid_09H_SetKeyboardMode(uchar mode) { runSet("09", {0x09, mode}, nullptr, 0, true, false); }

void Hid_Thread::hid_11H_SetMacroKey(uchar macroId, uchar *src192)
{
    runSet("11", {0x11, 0, macroId, 0x03}, src192, 192, true, false);
}

void Hid_Thread::hid_12H_SetUserPicture(uchar index, uchar option, uchar *src512)
{
    runSet("12", {0x12, 0, index, 0x08, option}, src512, 512, true, false);
}

// Sent with B1 set to 0xFF and no payload, followed by the pause.
void Hid_Thread::hid_13H_SetRecoveryData() { runSet("13", {0x13, 0xFF}, nullptr, 0, false, true); }

void Hid_Thread::hid_14H_SetColor(uchar index, uchar rValue, uchar gValue, uchar bValue)
{
    runSet("14", {0x14, 0, index, rValue, gValue, bValue}, nullptr, 0, false, true);
}

void Hid_Thread::hid_80H_GetFWVersion(QString &version)
{
    const GetResult r = runGet({0x80}, nullptr, nullptr, 0);
    if (!r.obtained) {
        logFailed("");
        return;
    }
    // Both bytes are shown in hexadecimal and the minor byte is padded to two upper-case digits.
    // For example, R1 = 0x1 and R2 = 0xA give "1.0A". A failed read gives "unknown".
    version = r.ok ? QString::number(replyByte(1), 16) + '.' + QString::number(replyByte(2), 16).toUpper().rightJustified(2, '0')
                   : QStringLiteral("unknown");
}

void Hid_Thread::hid_81H_GetReportRate(uchar &rate)
{
    const uchar preset[8] = {0x81, rate};
    // The reply is checked, so a reply with a bad echo or checksum leaves rate as the caller
    // passed it, through the preset.
    if (!runGet({0x81}, preset, nullptr, 0, Reply::Checked).obtained)
        return logFailed("");
    rate = replyByte(1);
}

void Hid_Thread::hid_82H_GetCurrentProfile(uchar &profile)
{
    const uchar preset[8] = {0x82, profile};
    if (!runGet({0x82}, preset, nullptr, 0).obtained)
        return logFailed("");
    profile = replyByte(1);
}

void Hid_Thread::hid_83H_GetKeyboardoption(uchar &byte1, uchar &byte2, uchar &byte3, uchar &byte4)
{
    const uchar preset[8] = {0x83, byte1, byte2, byte3, byte4};
    if (!runGet({0x83}, preset, nullptr, 0, Reply::Checked).obtained)
        return logFailed("");
    byte1 = replyByte(1);
    byte2 = replyByte(2);
    byte3 = replyByte(3);
    byte4 = replyByte(4);
}

void Hid_Thread::hid_84H_GetButtonSensitivity(uchar &sens1, uchar &sens2, uchar &sens3, uchar &sens4)
{
    const uchar preset[8] = {0x84, sens1, sens2, sens3, sens4};
    if (!runGet({0x84}, preset, nullptr, 0).obtained)
        return logFailed("");
    sens1 = replyByte(1);
    sens2 = replyByte(2);
    sens3 = replyByte(3);
    sens4 = replyByte(4);
}

void Hid_Thread::hid_88H_GetLEDType(uchar &effect, uchar &speed, uchar &light, uchar &color, uchar &direction)
{
    // The preset puts the caller's values in R2..R6, the same slots that are read back.
    const uchar preset[8] = {0x88, 0, effect, speed, light, color, direction};
    if (!runGet({0x88}, preset, nullptr, 0).obtained)
        return logFailed("");
    effect = replyByte(2);
    speed = replyByte(3);
    light = replyByte(4);
    color = replyByte(5);
    direction = replyByte(6);
}

void Hid_Thread::hid_89H_GetKeyboardMode(uchar &mode)
{
    const uchar preset[8] = {0x89, mode};
    if (!runGet({0x89}, preset, nullptr, 0).obtained)
        return logFailed("");
    mode = replyByte(1);
}

// The keyboard gets the checksum on this block like on every other one.
void Hid_Thread::hid_8DH_GetKeyMatrix(uchar *src512)
{
    if (!runGet({0x8D}, nullptr, src512, 512).obtained)
        return logFailed("");
    // The payload is copied back only when the channel was obtained. Otherwise the caller's buffer
    // is left untouched.
    std::memcpy(src512, m_payload, 512);
}

void Hid_Thread::hid_8EH_GetKeyOnOff(uchar *src21)
{
    if (!runGet({0x8E}, nullptr, src21, 21).obtained)
        return logFailed("");
    std::memcpy(src21, m_payload, 21);
}

void Hid_Thread::hid_91H_GetMacroKey(uchar macroId, uchar *src192)
{
    if (!runGet({0x91, 0, macroId}, nullptr, src192, 192).obtained)
        return logFailed("");
    std::memcpy(src192, m_payload, 192);
}

void Hid_Thread::hid_92H_GetUserPicture(uchar index, uchar *src512)
{
    if (!runGet({0x92, 0, index}, nullptr, src512, 512).obtained)
        return logFailed("");
    std::memcpy(src512, m_payload, 512);
}

void Hid_Thread::hid_94H_GetColor(uchar index, uchar &rValue, uchar &gValue, uchar &bValue)
{
    // R3..R5 hold the colour, behind the index in R2.
    const uchar preset[8] = {0x94, 0, index, rValue, gValue, bValue};
    if (!runGet({0x94, 0, index}, preset, nullptr, 0).obtained)
        return logFailed("");
    rValue = replyByte(3);
    gValue = replyByte(4);
    bValue = replyByte(5);
}

// ---- R5 family ------------------------------------------------------------

void Hid_Thread::hid_03H_SetFunctionOption(uchar type, uchar rate, uchar option1, uchar option2)
{
    // This Set both waits for acknowledgement and pauses afterwards.
    runSet("03", {0x03, type, rate, option1, option2}, nullptr, 0, true, true);
}

void Hid_Thread::hid_07H_SetLEDInstructFunction(uchar type, uchar option1, uchar option2, uchar option3)
{
    runSet("07", {0x07, type, option1, option2, option3}, nullptr, 0, false, false);
}

void Hid_Thread::hid_0BH_SetCurrentDPIStage(uchar dpiStage) { runSet("0B", {0x0B, dpiStage}, nullptr, 0, true, false); }

void Hid_Thread::hid_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2)
{
    runSet("0D", {0x0D, effect, option1, option2}, nullptr, 0, true, false);
}

void Hid_Thread::hid_10H_SetLED8StageColor(uchar type, uchar *src24)
{
    // Type 2 sends 4 bytes and every other type sends 24. The length also goes out in B2.
    const uchar length = type == 2 ? 4 : 24;
    runSet("10", {0x10, type, length}, src24, length, true, false);
}

void Hid_Thread::hid_11H_SetDPISet(uchar dpiStage, uchar *src8) { runSet("11", {0x11, dpiStage, 0x08}, src8, 8, true, false); }

void Hid_Thread::hid_12H_SetKeyMatrix(uchar *src64, uchar index)
{
    runSet("12", {0x12, index, 0x40, 0x08}, src64, 64, true, false);
}

void Hid_Thread::hid_13H_SetMacroKey(uchar macroId, uchar *src128)
{
    runSet("13", {0x13, macroId, 0x80}, src128, 128, true, false);
}

void Hid_Thread::hid_83H_GetFunctionOption(uchar &type, uchar &option1, uchar &option2)
{
    // Without a preset, a failed read sets all three outputs to 0.
    if (!runGet({0x83}, nullptr, nullptr, 0, Reply::Checked).obtained)
        return logFailed("");
    type = replyByte(1);
    option1 = replyByte(3);
    option2 = replyByte(4);
}

bool Hid_Thread::hid_87H_GetLEDInstructFunction(uchar type, uchar &option1, uchar &option2, uchar &option3)
{
    const GetResult r = runGet({0x87, type}, nullptr, nullptr, 0, Reply::Checked);
    if (!r.obtained)
        logFailed("");
    // This also returns false when the channel was not obtained, after logging. The outputs are
    // written only after a checked reply.
    if (!r.ok)
        return false;
    option1 = replyByte(2);
    option2 = replyByte(3);
    option3 = replyByte(4);
    return true;
}

void Hid_Thread::hid_8BH_GetCurrentDPIStage(uchar &dpiStage)
{
    if (!runGet({0x8B}, nullptr, nullptr, 0).obtained)
        return logFailed("");
    dpiStage = replyByte(1);
}

void Hid_Thread::hid_8DH_GetRGBLedEffect(uchar &effect, uchar &option1, uchar &option2)
{
    if (!runGet({0x8D}, nullptr, nullptr, 0).obtained)
        return logFailed("");
    effect = replyByte(1);
    option1 = replyByte(2);
    option2 = replyByte(3);
}

void Hid_Thread::hid_90H_GetLED8StageColor(uchar type, uchar *src24)
{
    const int length = type == 2 ? 4 : 24;
    if (!runGet({0x90, type}, nullptr, src24, length).obtained)
        return logFailed("");
    std::memcpy(src24, m_payload, size_t(length));
}

bool Hid_Thread::hid_91H_GetDPISet(uchar &dpiMAXStage, uchar *src8)
{
    const GetResult r = runGet({0x91}, nullptr, src8, 8, Reply::Checked);
    if (!r.obtained)
        logFailed("");
    if (!r.ok)
        return false;
    // The table has eight stages, of which one to eight are in use.
    if (replyByte(1) < 1 || replyByte(1) > 8) {
        m_lastRead = CommandOutcome::failed(0x91, CommandOutcome::Reason::BadReply,
                                            QStringLiteral("the reply names %1 DPI stages").arg(replyByte(1)));
        emit commandFinished(m_lastRead);
        return false;
    }
    dpiMAXStage = replyByte(1);
    // The count and the eight stage bytes are written only after both checks pass.
    std::memcpy(src8, m_payload, 8);
    return true;
}

void Hid_Thread::hid_92H_GetKeyMatrix(uchar *src64)
{
    // B1 is always 1 here. This getter takes no index, unlike hid_12H_SetKeyMatrix.
    if (!runGet({0x92, 0x01}, nullptr, src64, 64).obtained)
        return logFailed("");
    std::memcpy(src64, m_payload, 64);
}

void Hid_Thread::hid_93H_GetMacroKey(uchar macroId, uchar *src128)
{
    if (!runGet({0x93, macroId}, nullptr, src128, 128).obtained)
        return logFailed("");
    std::memcpy(src128, m_payload, 128);
}
