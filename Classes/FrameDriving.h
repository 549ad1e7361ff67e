#pragma once

// The frame driver's plain functions; the frames themselves are the app
// delegate's (prepareRunLoop, RepaintDisplayLink, Repaint, startRendering).

// The engine's target frame rate changed: the display link, if there is
// one, fires every (60 / fps)th refresh, at least every refresh.
void SetDisplayLinkFrameInterval(int framesPerSecond);
// The display link's interval, 0 while there is no display link.
int GetDisplayLinkFrameInterval();
// How long the timing thread sleeps after a frame whose wait took waited
// seconds in a period of period seconds: the rest of the period; 1 ms after
// an overrun of more than 1 ms; nothing after a smaller overrun.
double TimingThreadSleepSeconds(double period, double waited);
// Ends the display link or the timing thread and forgets the accelerometer
// state: as before prepareRunLoop.
void StopFrameDriving();
