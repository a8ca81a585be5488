// The sounds the scene asks for. The view only passes the requests on; the
// application shell, which owns the media players, implements this.
#pragma once

#include <QtGlobal>

class SoundCuePlayer {
public:
    virtual ~SoundCuePlayer() = default;
    virtual void setEnableAudio(bool isEnable) = 0;
    // 0 the background, 1..4 a cue.
    virtual void playMedia_Index(uchar index) = 0;
    virtual void playMedia_Background() = 0;
    virtual void clearAllMedia() = 0;
    // While held, sounds asked for wait, in the order asked, and start when
    // the hold ends; clearAllMedia() drops them.
    virtual void setHeld(bool held) = 0;
};
