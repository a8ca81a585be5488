// The connection object: the command slots of the keyboard family and of the
// R5 mouse family, on the execution wrapper that serialises them. A command
// slot never looks at the device type: the caller picks the slot that fits.
#pragma once

#include "command_outcome.h"
#include "device_link.h"

#include <QString>

#include <array>
#include <initializer_list>

class Hid_Thread : public DeviceLink {
    Q_OBJECT
public:
    static constexpr int kChannelPolls = 255;
    static constexpr int kChannelPollMs = 8;
    static constexpr int kSetPauseMs = 8;

    explicit Hid_Thread(hid::Backend *backend, QObject *parent = nullptr);
    ~Hid_Thread() override;

    // The polls of a command's wait for the channel (see setAckPause).
    void setChannelPause(Pause pause) { m_channelPause = std::move(pause); }

    // The owner window, for whoever needs to address it (message boxes, close request).
    void setOwnerWindow(QObject *window) { m_ownerWindow = window; }
    QObject *ownerWindow() const { return m_ownerWindow; }

    // How the last Get ended: ok only when the exchange ran and its reply
    // passed its check. Gets run on the caller's thread, so the caller reads
    // it right after the Get.
    CommandOutcome lastRead() const { return m_lastRead; }
    // A failure its caller found: a Set it did not send (its read-modify-write
    // read failed, or a value is out of range), or a reply whose value is out
    // of range. Reported like the link's own.
    void reportFailure(int code, CommandOutcome::Reason reason, const QString &text);

signals:
    // Every Set's outcome, once: at once when the link stays taken, else
    // from the pool thread when its transfer has ended. A Get reports here
    // only when it failed (the caller has its result and lastRead()).
    void commandFinished(const CommandOutcome &outcome);

public slots:
    uchar hidCS(uchar *cmd);
    void USBDataEncryption(uchar FIFOBuf[], uchar SecrecyCode[]);
    void USBDataDecipher(uchar FIFOBuf[], uchar SecrecyCode[]);

    // Keyboard family.
    void hid_00H_GetSecrecyCode(uchar &byte1, uchar &byte2, uchar &byte3, uchar &byte4);
    void hid_01H_SetReportRate(uchar rate);
    void hid_02H_SetCurrentProfile(uchar profile);
    void hid_03H_SetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4);
    void hid_04H_SetButtonSensitivity(uchar sens1, uchar sens2, uchar sens3, uchar sens4, uchar index);
    void hid_07H_SetControlIndicatorLight(uchar effect, uchar frequenty);
    void hid_08H_SetLEDType(uchar option, uchar effect, uchar speed, uchar light, uchar color, uchar direction);
    void hid_0DH_SetKeyMatrix(uchar *src512);
    void hid_0EH_SetKeyOnOff(uchar *src21);
    void hid_09H_SetKeyboardMode(uchar mode);
    void hid_11H_SetMacroKey(uchar macroId, uchar *src192);
    void hid_12H_SetUserPicture(uchar index, uchar option, uchar *src512);
    void hid_13H_SetRecoveryData();
    void hid_14H_SetColor(uchar index, uchar rValue, uchar gValue, uchar bValue);
    void hid_80H_GetFWVersion(QString &version);
    void hid_81H_GetReportRate(uchar &rate);
    void hid_82H_GetCurrentProfile(uchar &profile);
    void hid_83H_GetKeyboardoption(uchar &byte1, uchar &byte2, uchar &byte3, uchar &byte4);
    void hid_84H_GetButtonSensitivity(uchar &sens1, uchar &sens2, uchar &sens3, uchar &sens4);
    void hid_88H_GetLEDType(uchar &effect, uchar &speed, uchar &light, uchar &color, uchar &direction);
    void hid_89H_GetKeyboardMode(uchar &mode);
    void hid_8DH_GetKeyMatrix(uchar *src512);
    void hid_8EH_GetKeyOnOff(uchar *src21);
    void hid_91H_GetMacroKey(uchar macroId, uchar *src192);
    void hid_92H_GetUserPicture(uchar index, uchar *src512);
    void hid_94H_GetColor(uchar index, uchar &rValue, uchar &gValue, uchar &bValue);

    // R5 family.
    void hid_03H_SetFunctionOption(uchar type, uchar rate, uchar option1, uchar option2);
    void hid_07H_SetLEDInstructFunction(uchar type, uchar option1, uchar option2, uchar option3);
    void hid_0BH_SetCurrentDPIStage(uchar dpiStage);
    void hid_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2);
    void hid_10H_SetLED8StageColor(uchar type, uchar *src24);
    void hid_11H_SetDPISet(uchar dpiStage, uchar *src8);
    void hid_12H_SetKeyMatrix(uchar *src64, uchar index);
    void hid_13H_SetMacroKey(uchar macroId, uchar *src128);
    void hid_83H_GetFunctionOption(uchar &type, uchar &option1, uchar &option2);
    bool hid_87H_GetLEDInstructFunction(uchar type, uchar &option1, uchar &option2, uchar &option3);
    void hid_8BH_GetCurrentDPIStage(uchar &dpiStage);
    void hid_8DH_GetRGBLedEffect(uchar &effect, uchar &option1, uchar &option2);
    void hid_90H_GetLED8StageColor(uchar type, uchar *src24);
    bool hid_91H_GetDPISet(uchar &dpiMAXStage, uchar *src8);
    void hid_92H_GetKeyMatrix(uchar *src64);
    void hid_93H_GetMacroKey(uchar macroId, uchar *src128);

protected:
    bool exchangeChallenge(uchar &b1, uchar &b2, uchar &b3, uchar &b4) override;

private:
    using Block = std::array<uchar, 7>; // B0..B6; B7 is the checksum
    struct GetResult {
        bool obtained = false; // the channel was taken and the transfer ran
        bool ok = false;       // the read transfer succeeded (and the reply passed its check)
    };
    // Whether a Get's reply block is checked before its bytes are used: the
    // replies that feed a later Set or a verdict echo the command code in R0
    // and carry the checksum of R0..R6 in R7.
    enum class Reply { AsItCame, Checked };

    bool waitChannel();
    void fillOutgoing(const Block &block);
    void runSet(const char *code, const Block &block, const uchar *src, int n, bool ackWait, bool pause);
    // preset: the reply bytes R0..R7 to start from (null: all zero); a reply
    // that fails its check is put back to them.
    GetResult runGet(const Block &block, const uchar *preset, uchar *buffer, int n, Reply reply = Reply::AsItCame);
    uchar replyByte(int i) const { return m_reply[1 + i]; }

    QObject *m_ownerWindow = nullptr;
    Pause m_channelPause;
    CommandOutcome m_lastRead;
};
