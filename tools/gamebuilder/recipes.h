// Media made at build time from one-line recipes, so a source folder can stay
// free of binary files. A recipe file holds lines "NAME: KIND ARGS | OP ARGS ...":
//   hall.png: image 320x200 #304050 | rect 0,150 320,200 #806040 | circle 160,60 20 #ffee00
//   sky.png: image 320x200 #102040 #405080    (two colours: a gradient from top to bottom)
//   Image steps: rect X1,Y1 X2,Y2 C; circle X,Y R C; ellipse X,Y RX,RY C;
//   polygon X,Y X,Y X,Y ... C; line X1,Y1 X2,Y2 WIDTH C; gradient X1,Y1 X2,Y2 TOP BOTTOM.
//   Colours are #rrggbb, #rrggbbaa or none.
//   door.wav: tone 440 0.25        (also: silence SECONDS, noise SECONDS)
//   theme.ogg: melody 0.3 A3 C4 E4*2 - G4   (notes of 0.3 s; *N holds N beats, - rests)
//   intro.avi: video 64x48 1.5     (a test picture with a tone: AVI MPEG-4 and PCM,
//                                   MP4 H.264 and AAC, WebM VP8 and Vorbis, OGV Theora
//                                   and Vorbis, MPG MPEG-1 and MP2, WMV WMV 8 and WMA)
//   moon.mp4: film 320x200 2 #000010 | picture sky.png 400x260 0,60 0,0 | picture hall.png 320x200 0,0
//                                  (the game's own pictures, scaled, laid over each
//                                   other and moved from the first place to the second)
// A line ending in "\" goes on in the next one.
// Images are made with ImageMagick's convert, sounds and videos with ffmpeg; the
// format follows NAME's extension.
#pragma once

#include <string>
#include <vector>

namespace qv {

// Makes every recipe of recipefile in outfolder; returns the paths made. A
// film's pictures are looked up in picturefolders, in order.
// Throws std::runtime_error naming the file and the line.
std::vector<std::string> makerecipes(const std::string& recipefile, const std::string& outfolder,
                                     const std::vector<std::string>& picturefolders = {});

// hole.png for the circle transition: a white disc fading to black.
void makeholeimage(const std::string& file);
// A plain loading picture of the game's size.
void makeloadingimage(const std::string& file, int width, int height);

}  // namespace qv
