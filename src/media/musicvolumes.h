// The arithmetic of the two music channels' volumes: each channel's share of
// the music level at a cross-fade position, the volume it gets under the
// ducking factor, and the ducking factor's step while a voice speaks.
#pragma once

namespace qv {

// The ducking factor's range: it falls to the floor while a voice speaks and
// rises back to full volume afterwards.
constexpr double musicduckfloor = 0.28;
constexpr double musicduckfull = 1.0;

// Shares 0..100 of the first and the second channel at cross-fade position
// fadepos (1000: the first alone, -1000: the second alone) and music level
// levelnow 0..1000.
struct MusicShares {
  int first = 0;
  int second = 0;
};
MusicShares musicshares(int fadepos, int levelnow);

// The volume 0..100 of a channel of that share, ducked.
int duckedvolume(int share, double duckfactor);
// The same, but a channel whose share is above 24 never drops below 25, so a
// fading channel ducked under a voice is not cut to near silence.
int flooredvolume(int share, double duckfactor);

// The ducking factor one tick later: down by 0.07 toward the floor while a
// voice plays (landing on the floor once below 0.3), else up by 0.004 to full.
double nextduckfactor(double factor, bool voiceplaying);

}  // namespace qv
